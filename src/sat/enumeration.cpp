// Enumeration and optimisation over the facade: every operation solves, reads the model through
// the projection and adds a clause that excludes what it found, until the formula runs dry.
#include <memory>

#include "sat/cover.h"
#include "sat/sat_solver.h"

namespace {

// A projection literal's value in the current model: 1, 0, or -1 when the back end has none
// or the position holds no literal.
int projected_value(const SAT_solver& s, literal l) { return is_uninitialized(l) ? -1 : s.get_lit_assignment(l); }

// True when the earlier cube has the state of the new one wherever the new one is not don't
// care: the earlier model kept a superset of the new model's literals.
bool covers_kept_literals(const BoolCube& earlier, const BoolCube& fresh) {
  for (unsigned i = 0; i < fresh.num_vars(); ++i) {
    unsigned st = fresh.get_var(i);
    if (st != BoolCube::CUBE_DONT_CARE && earlier.get_var(i) != st) return false;
  }
  return true;
}

// solve_min (kept = 1) and solve_max (kept = 0): each model keeps the positions whose literal has
// value kept; the blocking clause asks every later model to flip one of them, so no later model
// keeps a superset, and an earlier cube that kept a superset of the new one is not extreme.
std::unique_ptr<Cover> extreme_models(SAT_solver& s, const lit_set& projection, clause_group g, int kept) {
  unsigned n = projection.size();
  auto cover = std::make_unique<Cover>(n);
  lit_set blocking(n);
  while (s.solve(true, true)) {
    BoolCube* cube = new BoolCube(n);
    blocking.clear();
    for (unsigned i = 0; i < n; ++i) {
      literal l = projection[i];
      if (projected_value(s, l) == kept) {
        cube->set_value(i, kept);
        blocking.append(kept ? ~l : l);
      } else {
        cube->set_dont_care(i);
      }
    }
    for (unsigned k = 0; k < cover->num_cubes();)
      if (covers_kept_literals((*cover)[k], *cube))
        cover->remove_cube(k);  // the last cube moves into k and is looked at next
      else
        ++k;
    cover->append(cube);
    if (blocking.empty()) break;  // nothing kept: no other model can be more extreme
    s.add_clause(blocking, g);
  }
  return cover;
}

// The group in slot 2 replaced by a new, empty one (also when the slot was deleted).
clause_group renew_slot_2(SAT_solver& s) {
  if (s.groups[2] == clause_group::CLAUSE_GROUP_UNINITIALIZED) return s.groups[2] = s.backend->new_clause_group();
  return s.reallocate_clause_group(s.groups[2]);
}

}  // namespace

void SAT_solver::solve_all(const lit_set& projection, clause_group g, cube_callback callback, void* data,
                           unsigned cap) {
  unsigned n = projection.size();
  BoolCube cube(n);
  lit_set blocking(n);
  for (unsigned found = 0; found < cap && solve(true, true); ++found) {
    blocking.clear();
    for (unsigned i = 0; i < n; ++i) {
      literal l = projection[i];
      int v = projected_value(*this, l);
      if (v < 0) {
        cube.set_dont_care(i);
        continue;
      }
      cube.set_value(i, v);
      blocking.append(v ? ~l : l);  // a constant folds away when the clause is added
    }
    callback(cube, data);
    // Empty when no position had a value: the group becomes unsatisfiable and the next solve
    // ends the enumeration.
    add_clause(blocking, g);
  }
}

std::unique_ptr<Cover> SAT_solver::solve_min(const lit_set& projection, clause_group g) {
  return extreme_models(*this, projection, g, 1);
}

std::unique_ptr<Cover> SAT_solver::solve_max(const lit_set& projection, clause_group g) {
  return extreme_models(*this, projection, g, 0);
}

// From the most significant bit down: a bit is 0 when the formula with every decided bit fixed
// allows it, otherwise 1. A failed solve counts as unsatisfiable.
bool SAT_solver::solve_min_cost(const lit_set& cost, BitArray_templ<unsigned int>& bits) {
  if (!solve(true, true)) return false;
  int n = int(cost.size());
  bits.resize(unsigned(n));
  bits.clear();
  clause_group g = renew_slot_2(*this);
  for (int i = n - 1; i >= 0; --i) {
    add_clause(~cost[i], g);  // TRUE gives the empty clause, FALSE nothing
    if (solve(true, true)) continue;
    bits.set(unsigned(i));
    g = renew_slot_2(*this);
    for (int j = i; j < n; ++j) add_clause(bits.test(unsigned(j)) ? cost[j] : ~cost[j], g);
  }
  return true;
}
