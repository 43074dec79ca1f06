// morvel_converter: the translation of a normalised finite control process into a safe
// low-level net. The converter lives only while one translation runs; it owns its analyses and
// tables, while the net it creates belongs to whoever takes it (the converter never deletes it).
#pragma once

#include <unordered_map>

#include "core/mc_opt.h"
#include "net/ll_net.h"
#include "picalc/fresh_names.h"
#include "picalc/name_characteristics.h"
#include "picalc/name_substitution.h"
#include "picalc/pi_process.h"

namespace pi_calc {

class morvel_converter {
 public:
  // One output or input prefix of a thread, with the control places around it.
  struct Taction {
    place* from_place;  // the control place of the prefix (or of its choice)
    place* to_place;    // the control place of the continuation
    Action* action;     // not owned
  };

  // Reads "split_communication_actions" and "handle_proper_termination", computes the name
  // characteristics of the (already normalised) process, creates the empty net and the values
  // pools with their free-value places. The option map must also hold
  // "replicate_additional_names_pool".
  morvel_converter(const mc_opt& options, PiCalculusProcess& process);
  ~morvel_converter() = default;
  morvel_converter(const morvel_converter&) = delete;
  morvel_converter& operator=(const morvel_converter&) = delete;

  // Declared in this order: each is built from the ones before it.
  bool split_communication;
  bool proper_termination;
  PiCalculusProcess& process;                  // not owned; changed in place by the normalisation
  NameCharacteristicsMap name_characteristics;
  LLNet* net;                                  // made here, owned by the caller of the translation
  fresh_names_generator name_generator;        // every node name of the net
  NameSubstitution substitution;
  name_arr scope_names;                        // restricted and input-bound names in scope, innermost last
  dyn_arr<Taction> previous_actions;           // prefixes of the threads translated before the current one
  dyn_arr<Taction> current_actions;            // prefixes of the current thread
  std::unordered_map<const TPiExpr*, place*> control_places;  // of the current thread
  dyn_arr<place*> termination_points;          // control places of the nil expressions of the current thread
};

}  // namespace pi_calc
