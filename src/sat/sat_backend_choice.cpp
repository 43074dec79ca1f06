#include "sat/sat_backend_choice.h"

#include "sat/sat_wrapper_mscg.h"

std::unique_ptr<sat_wrapper> make_sat_backend(unsigned kind) {
  switch (kind) {
    case SOLVER_KIND_DEFAULT:
      return std::make_unique<sat_wrapper_mscg_unit>();
    default:  // the zChaff back end joins here (SOLVER_KIND_ZCHAFF)
      return nullptr;
  }
}
