/*
 * Hash and equality functors let literal lists and gates serve as unordered-map keys. The complete
 * constraint walks ESAT's clauses as recorded at initialise; for each clause the scan accepts, it
 * collects the USAT forms of the universal literals in scratch and adds one literal to
 * blocking_clause: the complement of a single literal, or a cached NOR literal. The clause is then
 * normalised and added to USAT.
 */
#include "sat/qbf2_complete_constraint.h"

#include <algorithm>

#include "core/error.h"

static uint32_t hash_step(uint32_t h, uint32_t x) { return h ^ (h * 64 + (h >> 2) + x + 0x9E3779B9u); }

uint32_t literal_list_hash(const literal* lits, unsigned n) {
  uint32_t h = 12345;
  for (unsigned i = n; i-- > 0;) h = hash_step(h, lits[i]);
  return h;
}

bool literal_list_equal::operator()(const lit_set& a, const lit_set& b) const {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

size_t gate_content_hasher::operator()(const Gate& g) const {
  uint32_t h = 12345;
  for (unsigned i = g.input_count(); i-- > 0;) h = hash_step(h, g.input(i));
  return hash_step(h, g.type >> 3);
}

bool gate_content_equal::operator()(const Gate& a, const Gate& b) const {
  if (a.type != b.type || a.input_count() != b.input_count()) return false;
  for (unsigned i = 0; i < a.input_count(); ++i)
    if (a.input(i) != b.input(i)) return false;
  return true;
}

QBF2_solver_complete_constraint::~QBF2_solver_complete_constraint() {}

void QBF2_solver_complete_constraint::initialise() {
  QBF2_solver::initialise();
  snapshot_esat_clauses(esat_clauses);
  nor_cache.clear();
}

void QBF2_solver_complete_constraint::reset() {
  QBF2_solver::reset();
  nor_cache.clear();
}

literal QBF2_solver_complete_constraint::nor_literal(clause_group g, bool defined_both_ways) {
  auto found = nor_cache.find(scratch);
  if (defined_both_ways && verbosity_level(-1) != 0) {
    std::string text = "\nNOR inputs:";
    for (literal l : scratch) text += " " + lit_set(&l, 1).to_str();
    verbose_aux("%s", text.c_str());
  }
  if (found != nor_cache.end()) return found->second;
  literal G = usat->new_literal(usat->restrict_branching);
  for (literal l : scratch) {
    // (G | ~l) forces G whenever l holds, so ~G implies that no literal of scratch holds.
    literal c[2] = {G, ~l};
    usat->backend->add_clause(2, c, g);
  }
  if (defined_both_ways) {
    // ~G is appended only for this clause and popped again, so the cache key is the plain list.
    scratch.append(~G);
    usat->backend->add_clause(scratch.size(), scratch.data(), g);
    scratch.pop();
  }
  nor_cache.emplace(scratch, ~G);
  return ~G;
}

void QBF2_solver_complete_constraint::add_blocking_clause(clause_group g) {
  if (blocking_clause.normalize_clause()) return;
  note_blocking_clause(blocking_clause);
  add_normalised_to_usat(blocking_clause, g);
}

void QBF2_solver_complete_constraint::generate_complete_constraint(clause_group g) {
  blocking_clause.clear();
  // Room for every universal literal of a clause plus the ~G that nor_literal appends.
  scratch.reserve_bulk(uvars.size() + 1);
  for_each_record(esat_clauses, [&](unsigned n, const literal* lits) {
    scratch.clear();
    int status = 0;
    for (unsigned i = 0; i < n; ++i) {
      const literal c = lits[i];
      const bool universal = is_universal(c.var());
      // The universal literal enters in its USAT form, with its sign.
      if (universal) scratch.append(literal(uvar(c.var()), c.sign()));
      const int a = esat->get_lit_assignment(c);
      if (a == -1) {
        if (!universal) {
          status = std::max(status, 2);
        } else {
          if (status == 0) return;
          break;
        }
      } else if (a == 1) {
        if (!universal) return;  // held by the existential part of the model
        // A true universal literal; the clause is used only if the scan ends with this status.
        status = 3;
      }
    }
    if (status != 3) return;
    if (round_unit(n, lits)) return;
    // The NOR of one literal is its complement, so no new literal is needed.
    if (scratch.size() == 1) {
      blocking_clause.append(~scratch[0]);
      return;
    }
    // Sorting lets lists with the same literals in another order share one cached NOR literal.
    scratch.sort();
    blocking_clause.append(nor_literal(g, false));
  });
  add_blocking_clause(g);
}
