/*
 * Files action numbers in one list per channel, kind and arity, made on first use. partners looks
 * up the list of the opposite direction; any kind other than ACT_OUTPUT is matched against
 * outputs.
 */
#include "picalc/channel_index.h"

namespace pi_calc {

void channel_index::add(const NameInfo* c, int kind, unsigned arity, unsigned number) {
  const key k{c, kind, arity};
  if (const unsigned* at = list_of.find(k)) {
    lists[*at].push_back(number);
    return;
  }
  list_of.emplace(k, unsigned(lists.size()));
  lists.push_back({number});
}

const std::vector<unsigned>* channel_index::partners(const NameInfo* c, int kind, unsigned arity) const {
  const unsigned* at = list_of.find(key{c, kind == ACT_OUTPUT ? ACT_INPUT : ACT_OUTPUT, arity});
  return at ? &lists[*at] : nullptr;
}

}  // namespace pi_calc
