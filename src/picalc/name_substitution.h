// NameSubstitution: the values pools of restricted names and every net structure that deals with
// them. A restricted name takes its current value from a finite pool of generated value names;
// the value places of a slot tell which name the slot holds, and the subnets made here assign,
// test and destroy those values (name_substitution.cpp: the pools and the free-value places;
// restricted_subnets.cpp: value and complement places, tests, init and destructor subnets).
// The object owns its pool arrays and maps only: the value names belong to the process, the
// places and transitions to the net.
#pragma once

#include <unordered_map>
#include <utility>

#include "core/flat_map.h"
#include "core/mc_opt.h"
#include "net/ll_net.h"
#include "picalc/fresh_names.h"
#include "picalc/name_characteristics.h"
#include "picalc/pi_process.h"

namespace pi_calc {

// A slot and a name: the key of a value place.
struct slot_name_key {
  NameAbstraction slot;
  const NameInfo* name;
  bool operator==(const slot_name_key& o) const { return slot == o.slot && name == o.name; }
};
struct slot_name_key_hash {
  size_t operator()(const slot_name_key& k) const { return hash_combine(k.slot.hash(), uint32_t(k.name->serial)); }
};

class NameSubstitution {
 public:
  // Reads "replicate_additional_names_pool" (the caller must have set it), then makes the pools
  // and the free-value places. The references must outlive the object.
  NameSubstitution(const mc_opt& options, PiCalculusProcess& process, const NameCharacteristicsMap& name_characteristics,
                   LLNet& net, fresh_names_generator& generator);
  ~NameSubstitution();
  NameSubstitution(const NameSubstitution&) = delete;
  NameSubstitution& operator=(const NameSubstitution&) = delete;

  // ---- pools ----

  // Values per pool: the sum over the threads of what one thread may hold at once. At verbosity 3
  // or more it is written to the verbose output.
  unsigned compute_num_values_bound() const;
  // What one sequential expression restricts and receives (of names that can hold a restricted
  // value) along its costliest path.
  unsigned compute_num_values_bound_aux(const TPiExpr* e) const;
  void generate_new_values();
  // One marked place "restr*!=" v per value v: v is held by no restricted-name slot.
  void init_new_compl_tbl();

  // The pool of the name's thread (the only pool without replication). Empty for a name without
  // characteristics (which the map reports).
  const name_arr& get_new_values_pool(const NameInfo* name) const;
  // Every restricted name of the array replaced by the values of its pool; sorted by identity
  // without duplicates afterwards.
  void replace_restricted_names_by_values(name_arr& names) const;
  // Whether the name is a name variable whose domain holds a restricted name.
  bool can_hold_restricted_value(const NameInfo* name) const;

  unsigned get_number_of_pools() const { return pools.size(); }
  const name_arr& get_pool(unsigned i) const { return *pools[i]; }
  // The free-value place of the value, or null.
  place* get_free_value_place(const NameInfo* value) const;

  // ---- value places and tests ----

  // The value place "A=v" of the slot and name, made unmarked on first request.
  place* get_place(const NameAbstraction& slot, const NameInfo* name);
  // The complement place "A!=v" of a value place, or null while none is made.
  place* get_complement_place(const place* value_place) const;

  // t reads the value place of (slot, name); without force nothing is added when t already has
  // the place in its preset.
  void check_eq(const NameAbstraction& slot, const NameInfo* name, transition* t, bool force);
  // The same with the slot of the bound name.
  void check_eq(const NameInfo* name, const NameInfo* value, transition* t, bool force);
  // t empties the slot of that name: it consumes the value place and gives the value back to its
  // free-value place (restricted slots) or marks the complement place when there is one.
  void make_neq(const NameAbstraction& slot, const NameInfo* name, transition* t);
  // t reads the complement place of (slot, name), made on first request (marked, mirroring the
  // arcs the value place has by then).
  void check_neq(const NameAbstraction& slot, const NameInfo* name, transition* t);
  // The same with the slot of the bound name.
  void check_neq(const NameInfo* name, const NameInfo* value, transition* t);

  // ---- subnets ----

  // The entry and exit places of the init subnet of the slot of the restricted name, made on
  // first request: a choice among the pool's free values that no variable which may refer to
  // them holds.
  std::pair<place*, place*> get_init_subnet(const NameInfo* restricted_name);
  // Leads control from before to after through the init subnets of the names of one restriction.
  void create_restricted_names(const name_arr& names, place* before, place* after);
  // Leads control from fork to join through the destructor subnet of the name's slot, which
  // empties the slot whatever value it holds.
  void call_destructor(const NameInfo* name, transition* fork, transition* join);
  // The place from which control goes on once the slots of all names are empty: p itself for an
  // empty list.
  place* call_destructors(const name_arr& names, place* p);

 private:
  struct destructor_subnet {
    place* entry;
    place* exit;
    name_arr covered;  // values with a destructor transition, sorted by identity
  };

  bool replicate;
  PiCalculusProcess& process;
  const NameCharacteristicsMap& name_characteristics;
  LLNet& net;
  fresh_names_generator& generator;
  dyn_arr<name_arr*> pools;  // owned; one per thread with replication, else one
  flat_map<slot_name_key, place*, slot_name_key_hash> value_places;
  flat_map<const place*, place*> complement_places;
  flat_map<const NameInfo*, place*> free_value_places;
  std::unordered_map<NameAbstraction, destructor_subnet, NameAbstractionHash> destructor_subnets;
  std::unordered_map<NameAbstraction, std::pair<place*, place*>, NameAbstractionHash> init_subnets;
};

}  // namespace pi_calc
