#include "check/coding_core.h"

#include "core/messages.h"

namespace {
typedef cmp_numbers<STGevent> by_number;

// a minus b, both sorted by number.
dyn_arr<STGevent*> minus(const dyn_arr<STGevent*>& a, const dyn_arr<STGevent*>& b) {
  dyn_arr<STGevent*> out(a);
  out.setminus<by_number>(b);
  return out;
}
}  // namespace

Core::Core(const dyn_arr<STGevent*>& x, const dyn_arr<STGevent*>& y)
    : conf1(x.size() < y.size() ? x : y), conf2(x.size() < y.size() ? y : x) {
  symdiff = minus(conf1, conf2);
  symdiff.append(minus(conf2, conf1));
  if (!symdiff.empty()) symdiff.sort<by_number>();
  conf1_included = conf1.is_subseteq<by_number>(conf2);
}

void Core::get_core_parts(dyn_arr<STGevent*>& first, dyn_arr<STGevent*>& second) const {
  first = minus(conf2, conf1);
  second.clear();
  if (!conf1_included) second = minus(conf1, conf2);
}

std::string Core::core_string() const {
  if (conf1_included) return "{" + name_string(symdiff) + "}";
  dyn_arr<STGevent*> first, second;
  get_core_parts(first, second);
  return "{" + name_string(first) + " : " + name_string(second) + "}";
}
