// The reading frame of the PEP net readers: opens the file, runs a peplexer over it, closes it,
// and tells whether this read succeeded. The net belongs to the caller throughout; the reader is
// made and destroyed here.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "netio/pep/peplexer.h"

// Reads the file with the reader that make builds over the open stream. A file that cannot be
// opened is reported with cannot_open_file_inp. True when this read reported no error: the
// reader's own and those of its hooks (an inscription that does not parse, say) count, whatever
// the error level was before the read began. On success the caller sorts the net
// (and runs whatever its kind does after reading); after a failure the net holds the nodes and
// arcs inserted before the error, in file order.
bool read_pep_file(const std::string& file, const std::function<std::unique_ptr<peplexer>(FILE*)>& make);

// The low-level read into a net of place and transition nodes.
bool read_pep_ll(pro_net* net, const std::string& file);
