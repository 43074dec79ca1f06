// Brute-force preset choices for tests: every way of taking one condition of a prefix for each
// preset place of a transition, in the transition's preset order. Plain values owned by the
// caller; the conditions belong to the prefix.
#pragma once

#include <vector>

// The choices of conditions for t's preset places among those that pass keep (condition pointer
// to bool).
template <class P, class TR, class F>
std::vector<std::vector<typename P::CONDITION*>> preset_choices(const P& prefix, const TR* t, F keep) {
  typedef typename P::CONDITION C;
  std::vector<std::vector<C*>> choices(1);
  for (const auto* pl : t->preset) {
    std::vector<std::vector<C*>> longer;
    for (auto& partial : choices)
      for (C* c : prefix.places)
        if (c->label == pl && keep(c)) {
          longer.push_back(partial);
          longer.back().push_back(c);
        }
    choices.swap(longer);
  }
  return choices;
}
