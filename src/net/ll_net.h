// LLNet: the safe low-level Petri net of places and transitions (ll_nodes.h), one plain token per
// marked place. It adds to PN only its files: PEP files are read by read_llnet; write_file writes
// the PEP format for the format name "ll_net" and the LoLA format for any other name. The net
// owns its nodes; a net handed out by the library is deleted by the client.
#pragma once

#include <cstdio>
#include <string>

#include "net/ll_nodes.h"
#include "net/pn.h"

class LLNet : public PN<place, transition> {
 public:
  LLNet() = default;
  ~LLNet() override;

  // The format name is not used: the file is read as a PEP low-level net.
  void read_fname(const std::string& file, const std::string& format) override;
  // "ll_net" (exactly) gives the PEP format, any other name the LoLA format with node numbers.
  void write_file(FILE* out, const std::string& format) const override;

  // Reads a PEP low-level net file into this (empty) net and sorts it when the read went well;
  // failures are reported through Error and raise the error level.
  void read_llnet(const std::string& file);
  // The PEP low-level format, at the stream's position; the stream is flushed and left open. A
  // name that a PEP file cannot hold, or a failed write, is reported through Error.
  void write_llnet(FILE* out) const;
  // The LoLA format: every place declared safe, the initial marking, one declaration per
  // transition; nodes by number or, without numbers, by name. A failed write is an Error.
  void write_lola(FILE* out, bool numbers) const;
};
