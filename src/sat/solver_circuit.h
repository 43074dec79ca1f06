// solver_circuit: what a solver facade asks of the Boolean circuit attached to it. The circuit
// class derives from it; the facade owns an attached circuit and deletes it through this base.
#pragma once

#include "sat/sat_types.h"

class solver_circuit {
 public:
  virtual ~solver_circuit() {}
  // The variable occurs in a clause added through the facade.
  virtual void update_circuit_primary_outputs(variable v) = 0;
  // Drops the gates recorded for the group, which the facade is deleting.
  virtual void delete_clause_group(clause_group g) = 0;
  // Empties the circuit's tables; the circuit stays attached.
  virtual void clear_tables() = 0;
};
