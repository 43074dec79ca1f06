// The Graphviz writer of nets and prefixes: transitions (events) as boxes, places (conditions) as
// ellipses with their markings, every node pinned to the layer of its rank, implicit places
// contracted out unless the options keep them. Also the quoting of label texts, which the
// merged-process drawing shares. Nothing here keeps anything beyond a call.
#pragma once

#include <cstdio>
#include <string>

#include "core/dyn_arr.h"
#include "net/dot_options.h"

class pro_net;

// The body of a double-quoted Graphviz string showing text: double quotes and stray backslashes
// are escaped, the label hooks' line breaks (backslash n) are kept, NUL bytes are dropped, and a
// long text is cut into pieces joined with the string concatenation " + ", since Graphviz
// refuses a single quoted string of about 16 KB or more. A text that needs none of this comes
// back unchanged.
std::string dot_quoted_body(const std::string& text);

// Opens file for a drawing and writes the graph's opening with its page settings; null (reported
// with Error) when the file cannot be opened. The caller closes the graph and the file.
FILE* open_dot_file(const std::string& file);

// Writes net to file; the ranks are the net's node ranks, indexed by node number minus 1. A file
// that cannot be opened or written is reported with Error (error level 2).
void write_net_dot(const pro_net& net, const dyn_arr<unsigned>& place_ranks, const dyn_arr<unsigned>& transition_ranks,
                   const std::string& file, const dot_options& options);
