/*
 * Walks parsed expressions with explicit stacks. get_orbit collects each declaration reachable
 * through calls once, sorted by identity. is_fcp searches every thread and the bodies it calls for
 * a parallel composition. The guard check looks at every choice's branches. The bound counts, for
 * each identifier, the threads whose orbits contain it.
 */
#include "picalc/fcp_checks.h"

#include <unordered_set>

namespace pi_calc {

void PiCalculusProcess::get_orbit(const TPiExpr* e, name_arr& orbit) const {
  orbit.clear();
  std::unordered_set<const NameInfo*> visited;
  dyn_arr<const TPiExpr*> stack;
  stack.append(e);
  while (!stack.empty()) {
    const TPiExpr* n = stack.pop();
    if (n->kind == EXPR_CALL) {
      // The visited set ends recursion: a declaration that calls itself is entered once.
      if (!visited.insert(n->pid).second) continue;
      orbit.append(n->pid);
      if (const TProcDecl* d = declarations.find(n->pid)) stack.append(d->body);
      continue;
    }
    push_subexpressions(n, stack);
  }
  orbit.sort<cmp_name_identity>();
}

bool is_fcp(const PiCalculusProcess& process) {
  expr_arr threads;
  process.get_threads(threads);
  for (const TPiExpr* thread : threads) {
    std::unordered_set<const TPiExpr*> visited;
    dyn_arr<const TPiExpr*> stack;
    stack.append(thread);
    while (!stack.empty()) {
      const TPiExpr* n = stack.pop();
      // Expressions already visited are skipped, so a body reached by two calls is searched once.
      if (!visited.insert(n).second) continue;
      if (n->kind == EXPR_PARALLEL) return false;
      if (n->kind == EXPR_CALL) {
        if (const TProcDecl* d = process.declarations.find(n->pid)) stack.append(d->body);
        continue;
      }
      push_subexpressions(n, stack);
    }
  }
  return true;
}

namespace {
bool choices_guarded(const TPiExpr* e) {
  bool guarded = true;
  for_each_node(e, [&guarded](const TPiExpr* n) {
    if (n->kind != EXPR_CHOICE) return;
    for (const TPiExpr* branch : n->components)
      if (branch->kind != EXPR_PREFIX && branch->kind != EXPR_MATCH && branch->kind != EXPR_MISMATCH)
        guarded = false;
  });
  return guarded;
}
}  // namespace

bool has_guarded_choices(const PiCalculusProcess& process) {
  if (!choices_guarded(process.main)) return false;
  for (const TProcDecl* d : process.declarations)
    if (!choices_guarded(d->body)) return false;
  return true;
}

unsigned get_fcp_orbit_intersection_bound(const PiCalculusProcess& process) {
  expr_arr threads;
  process.get_threads(threads);
  std::unordered_map<const NameInfo*, unsigned> sharing;
  unsigned bound = 0;
  name_arr orbit;
  for (const TPiExpr* thread : threads) {
    process.get_orbit(thread, orbit);
    for (const NameInfo* pid : orbit) {
      // An orbit lists an identifier once, so the count is the number of threads reaching it:
      // orbits {P,Q}, {Q} and {Q} give Q a count of 3 and a bound of 3.
      unsigned count = ++sharing[pid];
      if (count > bound) bound = count;
    }
  }
  return bound;
}

}  // namespace pi_calc
