/*
 * Stores one group's literals in nine arrays, reached by number through two member-pointer tables.
 * Every access first goes through reach, which lays out an empty array with uninitialised entries
 * and then checks the index. set_lit records, by array and index, the non-persistent clause groups
 * a literal rests on. forget_clause_group uses that record, and backup and rollback copy arrays
 * and records together.
 */
#include "check/ev_cond_group.h"

#include <algorithm>

#include "check/check_messages.h"
#include "core/error.h"
#include "sat/sat_solver.h"

void ecg_definition::add(clause_group g) {
  // Persistent clauses are never deleted, so they are left out, and a group already listed is not
  // added twice.
  if (g == clause_group::CLAUSE_GROUP_PERSISTENT) return;
  if (std::find(groups_.begin(), groups_.end(), g) == groups_.end()) groups_.push_back(g);
}

ev_cond_group::ev_cond_group(const std::string& nm, SAT_solver& s, unsigned ne, unsigned nc, unsigned np, unsigned nt,
                             unsigned ns, bool nb)
    : name(nm),
      solver(&s),
      num_events(ne),
      num_conditions(nc),
      num_places(np),
      num_transitions(nt),
      num_signals(ns),
      no_branch(nb) {}

namespace {
// The arrays and their backups by index, in declaration order.
lit_set ev_cond_group::*const live_arrays[ev_cond_group::NUM_ARRAYS] = {
    &ev_cond_group::ev_lits,       &ev_cond_group::ev_enabled_lits,  &ev_cond_group::cond_plus_lits,
    &ev_cond_group::cond_lits,     &ev_cond_group::place_lits,       &ev_cond_group::tr_enabled_lits,
    &ev_cond_group::sig_code_lits, &ev_cond_group::sig_enabled_lits, &ev_cond_group::sig_next_lits};
// Both tables must follow the enum order, because array(k) and backup_array(k) index them with the
// same k.
lit_set ev_cond_group::*const backup_arrays[ev_cond_group::NUM_ARRAYS] = {
    &ev_cond_group::ev_lits_backup,        &ev_cond_group::ev_enabled_lits_backup,
    &ev_cond_group::cond_plus_lits_backup, &ev_cond_group::cond_lits_backup,
    &ev_cond_group::place_lits_backup,     &ev_cond_group::tr_enabled_lits_backup,
    &ev_cond_group::sig_code_lits_backup,  &ev_cond_group::sig_enabled_lits_backup,
    &ev_cond_group::sig_next_lits_backup};
// The answer for an entry with no record is an empty vector with static lifetime, so the returned
// reference stays valid.
const std::vector<clause_group> no_groups;
}  // namespace

lit_set& ev_cond_group::array(unsigned k) { return this->*live_arrays[k]; }
lit_set& ev_cond_group::backup_array(unsigned k) { return this->*backup_arrays[k]; }

unsigned ev_cond_group::length(unsigned k) const {
  switch (k) {
    case EV_LITS:
    case EV_ENABLED_LITS:
      return num_events;
    case COND_PLUS_LITS:
    case COND_LITS:
      return num_conditions;
    case PLACE_LITS:
      return num_places;
    case TR_ENABLED_LITS:
      return num_transitions;
    default:
      return num_signals;
  }
}

bool ev_cond_group::reach(unsigned k, unsigned i) {
  if (k >= NUM_ARRAYS) {
    Error(literal_index_out_of_range(name, k, i, 0));
    return false;
  }
  lit_set& a = array(k);
  // An empty array counts as not yet laid out and gets length(k) uninitialised entries, for
  // example num_conditions for COND_LITS.
  if (a.empty()) {
    unsigned n = length(k);
    a.reserve_bulk(n);
    for (unsigned j = 0; j < n; ++j) a.append(literal::LITERAL_UNINITIALIZED);
  }
  if (i < a.size()) return true;
  Error(literal_index_out_of_range(name, k, i, a.size()));
  return false;
}

literal ev_cond_group::peek_lit(unsigned k, unsigned i) {
  return reach(k, i) ? array(k)[i] : literal::LITERAL_UNINITIALIZED;
}

literal ev_cond_group::get_lit(unsigned k, unsigned i) {
  if (!reach(k, i)) return literal::LITERAL_UNINITIALIZED;
  literal& l = array(k)[i];
  // The new literal stays in the array, so later calls return it until set_lit, rollback or
  // forget_clause_group replaces it.
  if (l == literal::LITERAL_UNINITIALIZED) l = solver->new_literal(no_branch);
  return l;
}

void ev_cond_group::set_lit(unsigned k, unsigned i, literal l) {
  set_lit(k, i, l, ecg_definition(clause_group::CLAUSE_GROUP_PERSISTENT));
}

void ev_cond_group::set_lit(unsigned k, unsigned i, literal l, const ecg_definition& def) {
  if (!reach(k, i)) return;
  array(k)[i] = l;
  // An empty list erases the old record, so an entry overwritten by a persistent literal no longer
  // rests on its previous definition's groups.
  if (def.groups().empty())
    resting.erase(key(k, i));
  else
    resting[key(k, i)] = def.groups();
}

const std::vector<clause_group>& ev_cond_group::definition_groups(unsigned k, unsigned i) const {
  auto it = resting.find(key(k, i));
  return it == resting.end() ? no_groups : it->second;
}

void ev_cond_group::backup() {
  for (unsigned k = 0; k < NUM_ARRAYS; ++k) backup_array(k) = array(k);
  resting_backup = resting;
}

void ev_cond_group::rollback() {
  for (unsigned k = 0; k < NUM_ARRAYS; ++k) array(k) = backup_array(k);
  resting = resting_backup;
}

void ev_cond_group::forget_clause_group(clause_group g) {
  auto forget = [g](resting_map& map, auto&& arrays) {
    for (auto it = map.begin(); it != map.end();) {
      const std::vector<clause_group>& gs = it->second;
      if (std::find(gs.begin(), gs.end(), g) == gs.end()) {
        ++it;
        continue;
      }
      // The key splits back into array and index: key(2, 5) is (2<<32)|5, which gives array 2,
      // entry 5. erase returns the next iterator, so no record is skipped.
      arrays(unsigned(it->first >> 32))[unsigned(it->first)] = literal::LITERAL_UNINITIALIZED;
      it = map.erase(it);
    }
  };
  forget(resting, [this](unsigned k) -> lit_set& { return array(k); });
  // Backed-up entries are cleared too, so a later rollback cannot restore a literal whose clauses
  // are gone.
  forget(resting_backup, [this](unsigned k) -> lit_set& { return backup_array(k); });
}
