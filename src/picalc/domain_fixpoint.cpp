/*
 * Computes the domains of name variables by a work-list fixpoint. add_action and add_call only
 * record their input, so solve must come after all of them. solve files the actions with concrete
 * channels and attaches the actions with variable channels to their variable. It then runs the
 * call transfers and drains the work list, spreading each gained value to the variables it flows
 * to and to the actions whose channel it is. Finally it writes each non-empty value list, sorted,
 * into the record's domain.
 */
#include "picalc/domain_fixpoint.h"

#include <algorithm>

namespace pi_calc {

void domain_fixpoint::add_action(const Action* a, unsigned thread) { actions.push_back(listed_action{a, thread}); }

// Positions past the shorter list are ignored: a call with 3 names to a declaration with 2
// parameters gives 2 transfers.
void domain_fixpoint::add_call(const TPiExpr* call, const TProcDecl& decl) {
  for (unsigned j = 0; j < decl.params.size() && j < call->names.size(); ++j)
    call_transfers.emplace_back(decl.params[j], call->names[j]);
}

int domain_fixpoint::variable_of(const NameInfo* name) {
  if (const unsigned* known = variable_index.find(name)) return int(*known);
  NameCharacteristics* rec = map.find(name);
  if (!rec) return -1;
  variables.push_back(variable{rec, {}, {}, {}});
  variable_index.emplace(name, unsigned(variables.size() - 1));
  return int(variables.size() - 1);
}

void domain_fixpoint::gain(unsigned x, const NameInfo* value) {
  // Each (variable, value) pair enters values and the work list only once, which is what makes the
  // loop in solve end.
  if (!has_value.emplace(value_key{x, value}, true)) return;
  variables[x].values.push_back(value);
  work.emplace_back(x, value);
}

void domain_fixpoint::transfer(const NameInfo* x, const NameInfo* y) {
  int rx = variable_of(x);
  if (rx < 0) return;
  if (is_concrete_name(y)) {
    gain(unsigned(rx), y);
    return;
  }
  int ry = variable_of(y);
  if (ry < 0) return;
  variables[ry].flows_to.push_back(unsigned(rx));
  // gain only appends to x's values, so the index stays valid even when x is y.
  for (size_t k = 0; k < variables[ry].values.size(); ++k) gain(unsigned(rx), variables[ry].values[k]);
}

void domain_fixpoint::communicate(unsigned a, unsigned b) {
  // The key puts the smaller action number in the high 32 bits, so (3, 7) and (7, 3) both give
  // 3<<32|7, and any pair communicates at most once.
  if (!communicating.emplace(uint64_t(std::min(a, b)) << 32 | std::max(a, b), true)) return;
  // The input side receives: each name it binds takes what the sender's name at the same position
  // may denote.
  const Action* receiver = actions[a].action->kind == ACT_INPUT ? actions[a].action : actions[b].action;
  const Action* sender = receiver == actions[a].action ? actions[b].action : actions[a].action;
  for (unsigned j = 0; j < receiver->names.size(); ++j) transfer(receiver->names[j], sender->names[j]);
}

void domain_fixpoint::channel_gains(unsigned action, const NameInfo* c) {
  const Action& a = *actions[action].action;
  if (const std::vector<unsigned>* partners = filed.partners(c, a.kind, a.names.size()))
    for (unsigned other : *partners)  // communicate only queues work: the list does not change here
      if (actions[other].thread != actions[action].thread) communicate(action, other);
  filed.add(c, a.kind, a.names.size(), action);
}

void domain_fixpoint::solve() {
  for (unsigned k = 0; k < actions.size(); ++k) {
    const NameInfo* c = actions[k].action->channel;
    if (!is_name_variable(c)) {
      channel_gains(k, c);
    } else if (int v = variable_of(c); v >= 0) {
      variables[v].channel_of.push_back(k);
    }
  }
  for (const auto& [formal, argument] : call_transfers) transfer(formal, argument);

  while (!work.empty()) {
    auto [x, value] = work.back();
    work.pop_back();
    // Both lists may grow while they are walked: by index, re-reading their sizes.
    for (size_t k = 0; k < variables[x].flows_to.size(); ++k) gain(variables[x].flows_to[k], value);
    for (size_t k = 0; k < variables[x].channel_of.size(); ++k) channel_gains(variables[x].channel_of[k], value);
  }

  for (variable& v : variables) {
    if (v.values.empty()) continue;
    std::sort(v.values.begin(), v.values.end(), cmp_name_identity::less);
    v.rec->domain.clear();
    for (const NameInfo* n : v.values) v.rec->domain.append(const_cast<NameInfo*>(n));
  }
}

}  // namespace pi_calc
