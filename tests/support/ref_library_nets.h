// Feeding the reference unfolder: the library's LLNet and STGNet as an oracle_net in the
// library's node numbering (with the signals of an STG), and the node order that the library's
// readers give a net, for oracle nets read from the same text.
#pragma once

#include <optional>
#include <string>

#include "netio/stg/stg_net.h"
#include "support/pep_oracle.h"
#include "support/ref_unfolder.h"

// Places and transitions in array (number) order, with their names as the net holds them (STG
// transitions keep their kind prefix).
template <class N>
oracle_net ref_net_of(const N& net) {
  oracle_net out;
  for (const auto* p : net.places) {
    out.place_names.push_back(p->get_name());
    out.initial_tokens.push_back(p->get_init_marking());
    out.current_tokens.push_back(p->current_marking.size());
    out.entry_exit.push_back(int(p->entry_exit));
  }
  for (const auto* t : net.transitions) {
    out.transition_names.push_back(t->get_name());
    out.preset.emplace_back();
    out.postset.emplace_back();
    for (const auto* p : t->preset) out.preset.back().push_back(p->number - 1);
    for (const auto* p : t->postset) out.postset.back().push_back(p->number - 1);
  }
  return out;
}

// The signals of an STG, indexed by signal number, with the nets' initial values.
ref_stg ref_stg_of(const STGNet& net);

struct ref_stg_input {
  oracle_net net;
  ref_stg stg;
};
// Reads ".g" text with the library's reader (through a temporary file); nothing when the read
// reported an error.
std::optional<ref_stg_input> ref_read_g_text(const std::string& text);

// The net with places and transitions reordered as the library sorts them after reading a file:
// by name, a shorter name first, then byte by byte. Names should be unique.
oracle_net ref_name_order(const oracle_net& net);
