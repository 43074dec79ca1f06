// The net structures of NameSubstitution that hold, test and change the values of slots: value and
// complement places, the four tests, the init subnets of restrictions and the destructor subnets
// that empty slots at calls.
#include <unordered_set>

#include "picalc/converter_nodes.h"
#include "picalc/name_substitution.h"

namespace pi_calc {

namespace {
const char* const new_place_lead = "\n\tCreating place ";
const char* const new_transition_lead = "\n\tCreating transition ";

// The transitions of a that b does not hold, each once; both sorted by number.
dyn_arr<transition*> transitions_minus(const dyn_arr<transition*>& a, const dyn_arr<transition*>& b) {
  dyn_arr<transition*> out(a);
  out.remove_duplicates<cmp_numbers<transition>>();
  out.setminus<cmp_numbers<transition>>(b);
  return out;
}
}  // namespace

// ---- value places and tests ----

place* NameSubstitution::get_place(const NameAbstraction& slot, const NameInfo* name) {
  slot_name_key key{slot, name};
  if (place* const* known = value_places.find(key)) return *known;
  place* p = new_place(net, generator, slot.to_str() + "=" + name->text, new_place_lead);
  value_places.emplace(key, p);
  return p;
}

place* NameSubstitution::get_complement_place(const place* value_place) const {
  place* const* q = complement_places.find(value_place);
  return q ? *q : nullptr;
}

void NameSubstitution::check_eq(const NameAbstraction& slot, const NameInfo* name, transition* t, bool force) {
  place* p = get_place(slot, name);
  if (force || t->preset.linear_search(p) < 0) read_arc(t, p);
}

void NameSubstitution::check_eq(const NameInfo* name, const NameInfo* value, transition* t, bool force) {
  check_eq(name_characteristics.abstraction(name), value, t, force);
}

void NameSubstitution::make_neq(const NameAbstraction& slot, const NameInfo* name, transition* t) {
  place* p = get_place(slot, name);
  pt_arc(p, t);
  if (slot.restr) {
    // Restricted slots hold values of their pool only, and each value has its free-value place.
    if (place* free = get_free_value_place(name)) tp_arc(t, free);
  } else if (place* q = get_complement_place(p)) {
    tp_arc(t, q);
  }
}

void NameSubstitution::check_neq(const NameAbstraction& slot, const NameInfo* name, transition* t) {
  place* p = get_place(slot, name);
  place* q = get_complement_place(p);
  if (!q) {
    q = new_place(net, generator, slot.to_str() + "!=" + name->text, new_place_lead);
    mark_place(q);
    p->sort_preset();
    p->sort_postset();
    // What takes the value away without putting it back marks q; what puts it without having
    // taken it empties q.
    for (transition* u : transitions_minus(p->postset, p->preset)) tp_arc(u, q);
    for (transition* u : transitions_minus(p->preset, p->postset)) pt_arc(q, u);
    complement_places.emplace(p, q);
  }
  read_arc(t, q);
}

void NameSubstitution::check_neq(const NameInfo* name, const NameInfo* value, transition* t) {
  check_neq(name_characteristics.abstraction(name), value, t);
}

// ---- init subnets ----

std::pair<place*, place*> NameSubstitution::get_init_subnet(const NameInfo* restricted_name) {
  NameAbstraction slot = name_characteristics.abstraction(restricted_name);
  auto it = init_subnets.find(slot);
  if (it != init_subnets.end()) return it->second;

  const std::string a = slot.to_str();
  place* entry = new_place(net, generator, "${init " + a, new_place_lead);
  place* exit = new_place(net, generator, "$init " + a + "}", new_place_lead);
  const name_arr& pool = get_new_values_pool(restricted_name);

  // The name variables that may refer to a value of this pool: each value is given out only while
  // none of their slots holds it. Names that no expression uses any more (left behind by the
  // normalisation) have no characteristics and refer to nothing.
  dyn_arr<const NameInfo*> watchers;
  for (const NameInfo* m : process.names) {
    if (!is_name_variable(m)) continue;
    const NameCharacteristics* rec = name_characteristics.find(m);
    if (!rec) continue;
    for (const NameInfo* d : rec->domain) {
      if (d->kind == NAME_RESTRICTED && &get_new_values_pool(d) == &pool) {
        watchers.append(m);
        break;
      }
    }
  }

  std::unordered_set<NameAbstraction, NameAbstractionHash> handled;
  for (const NameInfo* v : pool) {
    transition* t =
        new_transition(net, generator, "init " + a + "=" + v->text, "\n\tCreating new-name assignment transition ");
    pt_arc(entry, t);
    tp_arc(t, exit);
    tp_arc(t, get_place(slot, v));
    if (place* free = get_free_value_place(v)) pt_arc(free, t);
    handled.clear();
    for (const NameInfo* m : watchers)
      if (handled.insert(name_characteristics.abstraction(m)).second) check_neq(m, v, t);
  }

  return init_subnets[slot] = std::make_pair(entry, exit);
}

void NameSubstitution::create_restricted_names(const name_arr& names, place* before, place* after) {
  const std::string list = NameArr2str(names, "{", "}");
  place* choice = new_place(net, generator, "$contr choice init " + list, new_place_lead);
  place* current = before;
  for (unsigned i = 0; i < names.size(); ++i) {
    transition* call = new_transition(net, generator, "$call init " + names[i]->text, new_transition_lead);
    pt_arc(current, call);
    if (i > 0) pt_arc(choice, call);
    tp_arc(call, choice);
    std::pair<place*, place*> subnet = get_init_subnet(names[i]);
    tp_arc(call, subnet.first);
    current = subnet.second;
  }
  transition* ret = new_transition(net, generator, "$ret init " + list, new_transition_lead);
  pt_arc(current, ret);
  pt_arc(choice, ret);
  tp_arc(ret, after);
}

// ---- destructor subnets ----

void NameSubstitution::call_destructor(const NameInfo* name, transition* fork, transition* join) {
  NameAbstraction slot = name_characteristics.abstraction(name);
  const std::string a = slot.to_str();
  auto it = destructor_subnets.find(slot);
  if (it == destructor_subnets.end()) {
    place* entry = new_place(net, generator, "{destr " + a, new_place_lead);
    place* exit = new_place(net, generator, "destr " + a + "}", new_place_lead);
    it = destructor_subnets.emplace(slot, destructor_subnet{entry, exit, name_arr()}).first;
  }
  destructor_subnet& d = it->second;

  name_arr values;
  if (name->kind == NAME_RESTRICTED) {
    values = get_new_values_pool(name);
  } else {
    values = name_characteristics.get_domain(name);
    replace_restricted_names_by_values(values);
  }
  if (!values.is_subseteq<cmp_name_identity>(d.covered)) {
    for (const NameInfo* v : values) {
      if (name_set_contains(d.covered, v)) continue;
      transition* t = new_transition(net, generator, "destr " + a + "=" + v->text, new_transition_lead);
      pt_arc(d.entry, t);
      tp_arc(t, d.exit);
      make_neq(slot, v, t);
    }
    name_arr merged;
    merged.merge<cmp_name_identity>(d.covered, values);
    merged.remove_duplicates<cmp_name_identity>();
    d.covered = std::move(merged);
  }
  tp_arc(fork, d.entry);
  pt_arc(d.exit, join);
}

place* NameSubstitution::call_destructors(const name_arr& names, place* p) {
  if (names.empty()) return p;
  const std::string list = NameArr2str(names, "{", "}");
  transition* fork = new_transition(net, generator, "$fork destr call " + list, new_transition_lead);
  pt_arc(p, fork);
  place* choice = new_place(net, generator, "$contr choice destr call " + list, new_place_lead);
  tp_arc(fork, choice);
  transition* join = new_transition(net, generator, "$join destr call " + list, new_transition_lead);
  pt_arc(choice, join);
  place* exit = new_place(net, generator, "$exit destr call " + list, new_place_lead);
  tp_arc(join, exit);
  for (const NameInfo* n : names) call_destructor(n, fork, join);
  return exit;
}

}  // namespace pi_calc
