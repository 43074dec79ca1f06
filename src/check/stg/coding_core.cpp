/*
 * Builds a coding-conflict core from two event sets. conf1 is the smaller set (the second one on a
 * tie), and the symmetric difference is kept sorted by number. The core prints whole when conf1
 * lies inside conf2, and otherwise as two parts.
 */
#include "check/coding_core.h"

#include "core/messages.h"

namespace {
typedef cmp_numbers<STGevent> by_number;
}  // namespace

Core::Core(const dyn_arr<STGevent*>& x, const dyn_arr<STGevent*>& y)
    : conf1(x.size() < y.size() ? x : y), conf2(x.size() < y.size() ? y : x) {
  symdiff = events_minus(conf1, conf2);
  symdiff.append(events_minus(conf2, conf1));
  if (!symdiff.empty()) symdiff.sort<by_number>();
  conf1_included = conf1.is_subseteq<by_number>(conf2);
}

void Core::get_core_parts(dyn_arr<STGevent*>& first, dyn_arr<STGevent*>& second) const {
  // The first part is always conf2 minus conf1; the second part stays empty when conf1 is
  // included.
  first = events_minus(conf2, conf1);
  second.clear();
  if (!conf1_included) second = events_minus(conf1, conf2);
}

std::string Core::core_string() const {
  if (conf1_included) return "{" + name_string(symdiff) + "}";
  dyn_arr<STGevent*> first, second;
  get_core_parts(first, second);
  return "{" + name_string(first) + " : " + name_string(second) + "}";
}
