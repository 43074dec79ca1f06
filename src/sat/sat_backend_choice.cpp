/*
 * Chooses the SAT back end for a solver kind.
 */
#include "sat/sat_backend_choice.h"

#include "sat/sat_wrapper_mscg.h"
#include "sat/sat_wrapper_zchaff.h"

std::unique_ptr<sat_wrapper> make_sat_backend(unsigned kind) {
  switch (kind) {
    case SOLVER_KIND_ZCHAFF:
      return std::make_unique<sat_wrapper_zchaff>();
    case SOLVER_KIND_DEFAULT:
      return std::make_unique<sat_wrapper_mscg_unit>();
    // Any other kind gets null, for the caller to handle.
    default:
      return nullptr;
  }
}
