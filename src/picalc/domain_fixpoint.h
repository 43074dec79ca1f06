// domain_fixpoint: the domains of the name variables widened to the least fixpoint of the
// transfers along communications (output to input, between actions of different threads whose
// channels may denote a common name) and calls (argument to formal parameter). A work list
// carries each name a variable gains once along every transfer out of the variable, and a
// channel index finds the actions a channel's new name lets communicate, so no pair of actions
// is compared unless their channels share a name. The object lives for one computation and owns
// its work state only; it writes the domains into the map it was given.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/flat_map.h"
#include "picalc/channel_index.h"
#include "picalc/name_characteristics.h"
#include "picalc/pi_process.h"

namespace pi_calc {

class domain_fixpoint {
 public:
  explicit domain_fixpoint(NameCharacteristicsMap& map) : map(map) {}
  domain_fixpoint(const domain_fixpoint&) = delete;
  domain_fixpoint& operator=(const domain_fixpoint&) = delete;

  // An output or input action listed for thread t (an action may be listed for several threads).
  void add_action(const Action* a, unsigned thread);
  // A call of the declaration: each formal parameter receives the argument at its position.
  void add_call(const TPiExpr* call, const TProcDecl& decl);
  // Propagates until nothing changes, then sets every domain it widened, sorted by identity.
  void solve();

 private:
  struct variable {
    NameCharacteristics* rec;
    std::vector<const NameInfo*> values;  // in the order gained
    std::vector<unsigned> flows_to;       // variables that receive what this one gains
    std::vector<unsigned> channel_of;     // the actions whose channel this is
  };
  struct listed_action {
    const Action* action;
    unsigned thread;
  };
  // A variable and a value it holds. The tables have no iteration, so the address of the value
  // can serve as its hash without any order showing.
  struct value_key {
    unsigned variable;
    const NameInfo* value;
  };
  struct value_key_hash {
    size_t operator()(const value_key& k) const {
      return size_t(reinterpret_cast<uintptr_t>(k.value)) ^ (size_t(k.variable) << 32);
    }
  };
  struct value_key_eq {
    bool operator()(const value_key& a, const value_key& b) const {
      return a.variable == b.variable && a.value == b.value;
    }
  };

  // The variable of a name with a record, made on first request; -1 for a name without one.
  int variable_of(const NameInfo* name);
  void gain(unsigned x, const NameInfo* value);
  // x receives what y may denote: y itself when concrete, else y's values now and later.
  void transfer(const NameInfo* x, const NameInfo* y);
  // The action's channel may now denote c: it meets the actions filed under c, then joins them.
  void channel_gains(unsigned action, const NameInfo* c);
  void communicate(unsigned a, unsigned b);

  NameCharacteristicsMap& map;
  std::vector<variable> variables;
  flat_map<const NameInfo*, unsigned> variable_index;
  flat_map<value_key, bool, value_key_hash, value_key_eq> has_value;
  std::vector<listed_action> actions;
  std::vector<std::pair<const NameInfo*, const NameInfo*>> call_transfers;  // (formal, argument)
  channel_index filed;
  flat_map<uint64_t, bool> communicating;  // pairs of action numbers, the smaller first
  std::vector<std::pair<unsigned, const NameInfo*>> work;
};

}  // namespace pi_calc
