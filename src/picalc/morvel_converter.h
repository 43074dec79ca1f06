// morvel_converter: the translation of a normalised finite control process into a safe
// low-level net. The converter lives only while one translation runs; it owns its analyses and
// tables, while the net it creates belongs to whoever takes it (the converter never deletes it).
#pragma once

#include <unordered_map>

#include "core/mc_opt.h"
#include "net/ll_net.h"
#include "picalc/channel_index.h"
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
  channel_index previous_channels;             // previous_actions by their positions, filed by channel value
  dyn_arr<Taction> current_actions;            // prefixes of the current thread
  std::unordered_map<const TPiExpr*, place*> control_places;  // of the current thread
  dyn_arr<place*> termination_points;          // control places of the nil expressions of the current thread

  // ==== The translation itself (translate_*.cpp) ====
  // The constructor above only builds the converter's data; construct_net builds the net on it.

  // Normalises the process in place, translates it and hands the new net to the caller.
  static LLNet* convert(const mc_opt& options, PiCalculusProcess& process);
  // The control structure of every thread, then the clean-up: clean_up with warnings,
  // remove_dead_nodes, clear_net, sort_nodes.
  void construct_net();
  // The per-thread loop, with the proper-termination structure when asked for.
  void create_control();
  // The control place of e in the current thread, made with the structure below it on the first
  // request.
  place* create_control_aux(TPiExpr* e);

  // Prefixes: a silent step, or a record of an output or input that meets the complementary
  // prefixes of the earlier threads (translate_actions.cpp).
  void create_control_action(place* p, TPiExpr* e);
  // Moves the prefixes of the thread just translated to previous_actions and files them.
  void retire_current_actions();
  // The positions in previous_actions of the prefixes that may communicate with the action, in
  // increasing order.
  dyn_arr<unsigned> previous_partners(const Action& action) const;
  void create_control_action_aux(const Taction& out, const Taction& in);
  void add_match_arcs(const Taction& out, const Taction& in, const NameInfo* c, transition* t);

  // Guards (translate_guards.cpp).
  void create_control_match(place* p, TPiExpr* e);
  void create_control_mismatch(place* p, TPiExpr* e);

  // A call: destructors, parameter passing, the call transition (translate_calls.cpp).
  void create_control_call(place* p, TPiExpr* e);

  // Contraction of the auxiliary transitions ("$" names) of the finished net
  // (translate_contract.cpp).
  void clear_net();

  // The concrete names the name may denote: itself for a free or restricted name, else its
  // domain; restricted names replaced by their values.
  name_arr values_of(const NameInfo* name);
  // t puts the name v into the slot: the arc to the value place and, when the value place has a
  // complement place, the arc from it.
  void fill_slot(const NameAbstraction& slot, const NameInfo* v, transition* t);
  // The two arcs by which t reads the value place of (slot, v), made on first request.
  void read_value(const NameAbstraction& slot, const NameInfo* v, transition* t);
};

}  // namespace pi_calc
