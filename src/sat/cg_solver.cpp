#include "sat/cg_solver.h"

CGSolver::CGSolver() {
  sat.set("phase", 0);  // decide false first
  sat.set("quiet", 1);  // the library reports through its own channels, never on stdout
  // The library's searches are thousands of short incremental solves over formulas rebuilt or
  // extended between them. CaDiCaL's inprocessing (failed-literal probing, vivification,
  // subsumption rounds, ternary resolution, transitive reduction, equivalent-literal
  // substitution) pays on long single runs; here it costs more than it saves. Variable
  // elimination stays: it is what simplify() asks for between the searches.
  for (const char* technique : {"probe", "vivify", "subsume", "ternary", "transred", "decompose"})
    sat.set(technique, 0);
}

variable CGSolver::new_variable() {
  flags.push_back(0);
  return variable(uint32_t(flags.size() - 1));
}

// CaDiCaL counts freezes; ours is one flag per variable, passed on only when it changes.
void CGSolver::sync_frozen(variable v) {
  uint8_t& f = flags[v];
  bool want = f & (USER_FROZEN | HELD | LIVE_SELECTOR);
  bool has = f & CADICAL_FROZEN;
  if (want == has) return;
  int lit = int(v + 1);
  if (want) {
    sat.freeze(lit);
    f |= CADICAL_FROZEN;
  } else {
    sat.melt(lit);
    f &= uint8_t(~CADICAL_FROZEN);
  }
}

void CGSolver::set_frozen(variable v, bool frozen) {
  if (v >= num_vars()) return;
  if (frozen)
    flags[v] |= USER_FROZEN;
  else
    flags[v] &= uint8_t(~USER_FROZEN);
  sync_frozen(v);
}

void CGSolver::hold_frozen(const lit_set& lits) {
  for (literal l : lits) {
    variable v = l.var();
    if (v >= num_vars() || (flags[v] & (CADICAL_FROZEN | HELD))) continue;
    flags[v] |= HELD;
    held.push_back(v);
    sync_frozen(v);
  }
}

void CGSolver::release_held() {
  for (variable v : held) {
    flags[v] &= uint8_t(~HELD);
    sync_frozen(v);
  }
  held.clear();
}

ClauseGroup CGSolver::new_clause_group() {
  variable s = new_variable();
  flags[s] |= SELECTOR | LIVE_SELECTOR;
  sync_frozen(s);
  ClauseGroup g = ClauseGroup(selectors.size());
  selectors.push_back(s);
  live_pos.push_back(unsigned(live.size()));
  live.push_back(g);
  return g;
}

void CGSolver::delete_clause_group(ClauseGroup g) {
  variable s = selectors[g];
  if (s == variable::VARIABLE_UNINITIALIZED) return;
  selectors[g] = variable::VARIABLE_UNINITIALIZED;
  unsigned at = live_pos[g];
  live[at] = live.back();
  live_pos[live[at]] = at;
  live.pop_back();
  store.retire(g);
  // The unit s satisfies the group's clauses for good; CaDiCaL drops them and may then
  // eliminate s.
  sat.add(int(s + 1));
  sat.add(0);
  flags[s] &= uint8_t(~LIVE_SELECTOR);
  sync_frozen(s);
}

void CGSolver::add_clause(const literal* lits, unsigned n, ClauseGroup g) {
  store.add(g < 0 ? clause_store::PERSISTENT : g, lits, n);
  for (unsigned i = 0; i < n; ++i) sat.add(dimacs(lits[i]));
  if (g >= 0) sat.add(int(selectors[g] + 1));
  sat.add(0);
}

void CGSolver::add_clause_group_assumptions(lit_set& assumptions) const {
  for (ClauseGroup g : live) assumptions.append(negative_literal(selectors[g]));
}

int CGSolver::solve(const lit_set& units) {
  model.clear();
  if (known_unsat) return 0;
  for (literal l : units) sat.assume(dimacs(l));
  for (ClauseGroup g : live) sat.assume(-int(selectors[g] + 1));
  int r = sat.solve();
  if (r == 10) {
    model.resize(num_vars());
    for (unsigned v = 0; v < num_vars(); ++v) model[v] = sat.val(int(v + 1)) > 0;
    return 1;
  }
  if (r != 20) return 4;
  // With no assumption in the core the formula itself is unsatisfiable, and stays so: clauses
  // are only ever added (a deletion adds a unit).
  bool core = false;
  for (unsigned i = 0; i < units.size() && !core; ++i) core = sat.failed(dimacs(units[i]));
  for (unsigned i = 0; i < live.size() && !core; ++i) core = sat.failed(-int(selectors[live[i]] + 1));
  if (!core) known_unsat = true;
  return 0;
}

void CGSolver::simplify(int rounds) {
  if (known_unsat) return;
  if (sat.simplify(rounds) == 20) known_unsat = true;
}

bool CGSolver::propagate_units(const lit_set& units) const {
  if (known_unsat) return false;
  seeds.clear();
  seeds.append(units);
  for (unsigned v = 0; v < num_vars(); ++v) {
    if (flags[v] & SELECTOR) continue;
    int f = sat.fixed(int(v + 1));
    if (f) seeds.append(literal(variable(v), f < 0));
  }
  return prop.run(store, num_vars(), seeds.data(), seeds.size());
}

void CGSolver::get_active_clauses(const lit_set& units, lit_set& out) const {
  out.clear();
  if (!propagate_units(units)) {
    out.append(literal(0u));
    return;
  }
  out.reserve_bulk(100000);
  for (literal l : prop.trail()) {
    out.append(literal(1u));
    out.append(l);
  }
  prop.append_reduced(store, out);
}

void CGSolver::get_unit_literals(const lit_set& units, lit_set& s) const {
  s.clear();
  if (!propagate_units(units)) return;
  s.append(prop.trail().data(), unsigned(prop.trail().size()));
  s.sort();
}
