// channel_index: output and input actions filed under every concrete name their channel may
// denote, with their direction and number of names, so that the actions one action may
// communicate with are found without comparing it with every other one. It holds the numbers its
// user gives the actions and owns nothing else.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "core/flat_map.h"
#include "picalc/name_characteristics.h"
#include "picalc/pi_process.h"

namespace pi_calc {

class channel_index {
 public:
  // Files the number of an action of the kind (output or input) with arity names under the
  // channel value c.
  void add(const NameInfo* c, int kind, unsigned arity, unsigned number);
  // The numbers filed under c of the actions that an action of the kind and arity may meet there
  // (the other direction, as many names), in filing order; null when there are none.
  const std::vector<unsigned>* partners(const NameInfo* c, int kind, unsigned arity) const;

 private:
  struct key {
    const NameInfo* channel;
    int kind;
    unsigned arity;
    bool operator==(const key&) const = default;
  };
  // The index has no iteration, so the channel's address can serve as its hash without any
  // order showing.
  struct key_hash {
    size_t operator()(const key& k) const {
      return size_t(reinterpret_cast<uintptr_t>(k.channel)) ^ (size_t(k.arity) << 40) ^ (size_t(uint32_t(k.kind)) << 56);
    }
  };
  flat_map<key, unsigned, key_hash> list_of;  // the position in lists
  std::deque<std::vector<unsigned>> lists;    // a deque keeps the lists handed out in place
};

// Calls f on every concrete name the channel may denote as can_synchronise takes it: the
// domain of a name variable, the name itself otherwise.
template <class F>
void for_each_channel_value(const NameInfo* channel, const NameCharacteristicsMap& map, F f) {
  if (is_name_variable(channel)) {
    for (const NameInfo* v : map.get_domain(channel)) f(v);
  } else {
    f(channel);
  }
}

}  // namespace pi_calc
