// The binding of a high-level event: the colours of its preset conditions in the order of its
// transition's preset places, which is the order the transition's inscriptions refer to. An
// event's postset values are its output-arc expressions under this binding, both when the
// unfolder makes the postset and when the prefix writer recomputes the postset of a cut-off;
// the event's own preset may be in any order (a finished prefix sorts it by condition number).
// The binding points to the conditions' colours, which stay theirs.
#pragma once

#include <vector>

#include "core/dyn_arr.h"
#include "netio/hl/hl_net.h"
#include "netio/pn_token.h"

// Fills binding with one colour per preset place of e's transition; false when e's preset does
// not hold exactly one condition of each of those places (as many as the place occurs).
template <class E>
bool hl_event_binding(const E* e, dyn_arr<const PNToken*>& binding) {
  binding.clear();
  const HLtransition* t = e->label;
  if (!t || t->preset.size() != e->preset.size()) return false;
  std::vector<bool> taken(e->preset.size());
  for (const HLplace* p : t->preset) {
    unsigned j = 0;
    while (j < e->preset.size() && (taken[j] || e->preset[j]->label != p)) ++j;
    if (j == e->preset.size()) return false;
    taken[j] = true;
    binding.append(e->preset[j]->get_color());
  }
  return true;
}

// The value of t's output arc k under the binding: a new token owned by the caller, or null when
// the arc has no expression or the expression no value.
inline PNToken* hl_arc_value(const HLtransition* t, unsigned k, const dyn_arr<const PNToken*>& binding) {
  if (k >= t->tp_exprs.size() || !t->tp_exprs[k]) return nullptr;
  return t->tp_exprs[k]->value(binding.data());
}
