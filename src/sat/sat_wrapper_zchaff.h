// sat_wrapper_zchaff: the back end of solver kind 0, over the zChaff interface. zChaff keeps the
// clause groups itself; this side tracks whether the formula changed since the last solve (five
// states) and records every unit clause with its group. Owns its zChaff manager.
#pragma once

#include "core/dyn_arr.h"
#include "platform/zchaff/zchaff.h"
#include "sat/sat_wrapper.h"

class sat_wrapper_zchaff : public sat_wrapper {
 public:
  enum : int {
    STATE_FRESH = 0,          // constructed or reset, not solved yet
    STATE_SOLVED = 1,         // nothing changed since the last solve
    STATE_MODIFIED = 2,       // variables or clauses added since the last solve
    STATE_GROUP_DELETED = 3,  // a group deleted since the last solve
    STATE_FAILED = 4,         // a solve ended without an answer; every solve fails until reset
  };

  sat_wrapper_zchaff();
  ~sat_wrapper_zchaff() override;
  sat_wrapper_zchaff(const sat_wrapper_zchaff&) = delete;
  sat_wrapper_zchaff& operator=(const sat_wrapper_zchaff&) = delete;

  variable new_variable(bool no_branch) override;
  void set_frozen(variable, bool) override {}
  void thaw() override {}
  clause_group new_clause_group() override;
  void delete_clause_group(clause_group g) override;
  void add_clause(unsigned n, const literal* lits, clause_group g) override;
  void simplify_instance(bool) override {}
  variables_iterator_info* variables_begin() override;
  clauses_iterator_info* clauses_begin() override;
  void get_unit_clauses(lit_set& s) const override;
  void get_active_clauses(lit_set& s) override;
  void reset() override;
  int solve(bool simplify, bool turn_off_simplification) override;
  int get_var_assignment(variable v) const override;
  int num_variables() const override;
  int num_clauses() const override;
  int num_literals() const override;

  // Replaces the manager by a new one as reset does, but keeps the state and the unit record.
  void re_init_manager();

  int get_state() const { return state; }
  SAT_Manager get_manager() const { return manager; }

 private:
  struct unit_entry {
    clause_group group;
    literal lit;
  };

  void init_manager();

  SAT_Manager manager;
  int state;
  dyn_arr<unit_entry> unit_record;  // one entry per unit clause added, in order of addition
  dyn_arr<int> scratch;             // a clause in zChaff's form on its way to the manager
};
