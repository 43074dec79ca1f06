// ev_cond_group: the SAT literals that describe one configuration of a prefix or merged process in
// one solver: nine arrays (events, enabled events, produced and marked conditions, marked places,
// enabled transitions, signal codes, enabledness and next values), laid out on first access and
// filled on demand, with a backup of each. The group owns its arrays; the solver is its creator's.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "sat/sat_types.h"

class SAT_solver;

// The clause groups whose clauses a derived literal stands on: the group its own gate went to and
// those of the literals it was built from. Persistent clauses never go, so they are not listed.
class ecg_definition {
 public:
  explicit ecg_definition(clause_group g) { add(g); }
  void add(clause_group g);
  void add(const std::vector<clause_group>& gs) {
    for (clause_group g : gs) add(g);
  }
  const std::vector<clause_group>& groups() const { return groups_; }

 private:
  std::vector<clause_group> groups_;
};

class ev_cond_group {
 public:
  // The arrays by index, in declaration order.
  enum : unsigned {
    EV_LITS = 0,       // per event: it belongs to the configuration
    EV_ENABLED_LITS,   // per event: enabled after the configuration
    COND_PLUS_LITS,    // per condition: produced (or initial)
    COND_LITS,         // per condition: marked after the configuration
    PLACE_LITS,        // per place of the original net: marked
    TR_ENABLED_LITS,   // per transition of the original net: enabled
    SIG_CODE_LITS,     // per signal: its value in the code
    SIG_ENABLED_LITS,  // per signal: enabled
    SIG_NEXT_LITS,     // per signal: its next-state value
    NUM_ARRAYS
  };

  std::string name;
  SAT_solver* solver;  // not owned
  uint32_t num_events;
  uint32_t num_conditions;
  uint32_t num_places;
  uint32_t num_transitions;
  uint32_t num_signals;
  bool no_branch;  // the group's variables are created with the back end's no-branch flag

  lit_set ev_lits, ev_enabled_lits, cond_plus_lits, cond_lits, place_lits, tr_enabled_lits, sig_code_lits,
      sig_enabled_lits, sig_next_lits;
  lit_set ev_lits_backup, ev_enabled_lits_backup, cond_plus_lits_backup, cond_lits_backup, place_lits_backup,
      tr_enabled_lits_backup, sig_code_lits_backup, sig_enabled_lits_backup, sig_next_lits_backup;

  ev_cond_group(const std::string& name, SAT_solver& solver, unsigned num_events, unsigned num_conditions,
                unsigned num_places, unsigned num_transitions, unsigned num_signals, bool no_branch);
  ev_cond_group(const ev_cond_group&) = delete;
  ev_cond_group& operator=(const ev_cond_group&) = delete;

  // Array k and its backup; its length is the count of its kind.
  lit_set& array(unsigned k);
  lit_set& backup_array(unsigned k);
  unsigned length(unsigned k) const;

  // Entry i of array k (laid out first if empty), maybe LITERAL_UNINITIALIZED. An index outside
  // the array is reported as an Error and answers LITERAL_UNINITIALIZED.
  literal peek_lit(unsigned k, unsigned i);
  // The same, an uninitialised entry first replaced by a fresh frozen variable's positive literal.
  // An index outside the array is reported and answers LITERAL_UNINITIALIZED.
  literal get_lit(unsigned k, unsigned i);
  // Stores l at entry i of array k (laid out first if empty); a literal that rests on no clause or
  // only on persistent ones. An index outside the array is reported and nothing is stored.
  void set_lit(unsigned k, unsigned i, literal l);
  // Stores the output l of a definition that rests on the clauses of the groups in def.
  void set_lit(unsigned k, unsigned i, literal l, const ecg_definition& def);
  // The non-persistent clause groups entry i of array k rests on (none for most entries).
  const std::vector<clause_group>& definition_groups(unsigned k, unsigned i) const;

  // Saves every array (and what its entries rest on); rollback returns to the last backup.
  void backup();
  void rollback();
  // The clause group g is being deleted: every entry, live or backed up, that rests on it becomes
  // uninitialised again, so that its next use defines it afresh.
  void forget_clause_group(clause_group g);

 private:
  typedef std::unordered_map<uint64_t, std::vector<clause_group>> resting_map;
  static uint64_t key(unsigned k, unsigned i) { return (uint64_t(k) << 32) | i; }
  // Lays out array k when empty; false (after the Error) when entry i is outside it.
  bool reach(unsigned k, unsigned i);

  resting_map resting, resting_backup;  // entries resting on non-persistent clause groups
};
