#include "picalc/channel_index.h"

namespace pi_calc {

void channel_index::add(const NameInfo* c, int kind, unsigned arity, unsigned number) {
  lists[key{c, kind, arity}].push_back(number);
}

const std::vector<unsigned>* channel_index::partners(const NameInfo* c, int kind, unsigned arity) const {
  auto it = lists.find(key{c, kind == ACT_OUTPUT ? ACT_INPUT : ACT_OUTPUT, arity});
  return it == lists.end() ? nullptr : &it->second;
}

}  // namespace pi_calc
