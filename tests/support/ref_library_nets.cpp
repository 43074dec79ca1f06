/*
 * Copies a library STG's signal data into plain vectors, reads .g text through a temporary file,
 * and reorders a reference net so that its places and transitions follow name order, with the arcs
 * renumbered to match.
 */
#include "support/ref_library_nets.h"

#include <algorithm>
#include <numeric>

#include "core/error.h"
#include "support/proc.h"

ref_stg ref_stg_of(const STGNet& net) {
  ref_stg out;
  for (const STGsignal* s : net.signals) {
    out.signal_names.push_back(s->name);
    out.signal_kinds.push_back(s->kind);
    // Codes are 0 or 1 from each signal's initial value, in the net's signal order.
    out.initial_code.push_back(s->initial_value ? 1 : 0);
  }
  for (const STGtransition* t : net.transitions) {
    out.transition_signal.push_back(t->signal->number);
    out.transition_sign.push_back(t->sign);
  }
  return out;
}

std::optional<ref_stg_input> ref_read_g_text(const std::string& text) {
  temp_dir dir;
  dir.write("net.g", text);
  STGNet net;
  unsigned before = error_level(0);
  net.read_stg(dir.file("net.g"));
  // The read fails only when it lifts the error level to 2 or more; if the level was already there
  // beforehand, the net is returned.
  if (error_level(0) >= 2 && before < 2) return std::nullopt;
  return ref_stg_input{ref_net_of(net), ref_stg_of(net)};
}

namespace {

bool name_less(const std::string& a, const std::string& b) {
  // Shorter names come first, so p2 sorts before p10; names of equal length compare as strings.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// The positions of the names in name order.
std::vector<unsigned> name_order(const std::vector<std::string>& names) {
  std::vector<unsigned> order(names.size());
  std::iota(order.begin(), order.end(), 0u);
  // A stable sort keeps equal names in their old order.
  std::stable_sort(order.begin(), order.end(), [&](unsigned i, unsigned j) { return name_less(names[i], names[j]); });
  return order;
}

}  // namespace

oracle_net ref_name_order(const oracle_net& net) {
  std::vector<unsigned> places = name_order(net.place_names), transitions = name_order(net.transition_names);
  std::vector<unsigned> new_place(places.size());
  // new_place maps an old place index to its new one: for names p10 and p2 the order is 1, 0, so
  // p10 gets 1 and p2 gets 0.
  for (unsigned i = 0; i < places.size(); ++i) new_place[places[i]] = i;
  oracle_net out;
  for (unsigned q : places) {
    out.place_names.push_back(net.place_names[q]);
    out.initial_tokens.push_back(net.initial_tokens[q]);
    out.current_tokens.push_back(net.current_tokens[q]);
    out.entry_exit.push_back(net.entry_exit[q]);
  }
  auto renamed = [&](const std::vector<unsigned>& arcs) {
    std::vector<unsigned> r;
    for (unsigned q : arcs) r.push_back(new_place[q]);
    // Arcs are sorted after renumbering so that they follow the new place order.
    std::sort(r.begin(), r.end());
    return r;
  };
  for (unsigned t : transitions) {
    out.transition_names.push_back(net.transition_names[t]);
    out.preset.push_back(renamed(net.preset[t]));
    out.postset.push_back(renamed(net.postset[t]));
  }
  return out;
}
