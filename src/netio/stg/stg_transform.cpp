// STG transformations (dummy renaming, duplicate-place removal) and the structural queries over
// signals, transitions and dummy closures.
#include <cstdint>
#include <unordered_set>

#include "core/bit_array.h"
#include "core/smallset.h"
#include "netio/stg/stg_net.h"

// Gives each dummy transition its own new dummy signal "dumN" and drops the old dummy signals, but
// only those at the end of the list. N counts up from 1 and skips names already taken; with a kept
// signal "dum1", the first dummy becomes "dum2".
void STGNet::rename_dummies() {
  STGtransition_list dummy_transitions;
  for (STGtransition* t : transitions)
    if (t->is_dummy()) dummy_transitions.append(t);
  while (!signals.empty() && signals.last()->kind == STG_DUMMY) delete signals.pop();

  std::unordered_set<std::string> taken;
  for (STGsignal* s : signals) taken.insert(s->name);
  unsigned counter = 0;
  for (STGtransition* t : dummy_transitions) {
    std::string name;
    do name = "dum" + std::to_string(++counter);
    while (taken.count(name));
    taken.insert(name);
    // Numbers follow the list size, so the new signals are numbered consecutively after the kept
    // ones.
    STGsignal* s = new STGsignal(signals.size(), STG_DUMMY, name);
    signals.append(s);
    t->name = name;
    t->signal = s;
    t->sign = '~';
  }
  dummies = dummy_transitions.size();
}

namespace {

// A place seen through its arcs: two entries are equal when the places' presets and postsets
// hold the same transitions in the same order.
struct Tentry {
  STGplace* place;
};

// The step depends on order, so the same transitions listed in another order usually hash
// differently.
uint32_t mix(uint32_t h, uint32_t x) { return h ^ (x + 0x9e3779b9u + (h << 6) + (h >> 2)); }

// Hashes transition addresses from last to first. Arrays that same_transitions calls equal get
// equal hashes, which the set needs.
uint32_t hash_transitions(const dyn_arr<STGtransition*>& arr) {
  uint32_t h = 12345;
  for (unsigned i = arr.size(); i-- > 0;) h = mix(h, uint32_t(reinterpret_cast<uintptr_t>(arr[i])));
  return h;
}

struct Tentry_hash {
  size_t operator()(const Tentry& e) const {
    return mix(hash_transitions(e.place->preset), hash_transitions(e.place->postset));
  }
};

bool same_transitions(const dyn_arr<STGtransition*>& a, const dyn_arr<STGtransition*>& b) {
  if (a.size() != b.size()) return false;
  for (unsigned i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

struct Tentry_eq {
  bool operator()(const Tentry& a, const Tentry& b) const {
    return same_transitions(a.place->preset, b.place->preset) && same_transitions(a.place->postset, b.place->postset);
  }
};

}  // namespace

// Places with equal presets and postsets, in the same order, are duplicates. The one with the
// smallest initial marking survives, and on equal markings the first one met survives. The others
// are removed from every transition and from the place list, the rest are renumbered, and only
// then are the doomed places deleted.
void STGNet::remove_duplicate_places() {
  std::unordered_set<Tentry, Tentry_hash, Tentry_eq> seen;
  smallset<STGplace*> doomed(places.size());
  for (STGplace* c : places) {
    auto it = seen.find(Tentry{c});
    if (it == seen.end()) {
      seen.insert(Tentry{c});
      continue;
    }
    STGplace* f = it->place;
    if (f->get_init_marking() > c->get_init_marking()) {
      doomed.add(f);
      // The set must hold the survivor, so that later duplicates are compared against c and not
      // against the doomed place.
      seen.erase(it);
      seen.insert(Tentry{c});
    } else {
      doomed.add(c);
    }
  }
  if (doomed.empty()) return;
  for (STGtransition* t : transitions) {
    doomed.remove_from(t->preset);
    doomed.remove_from(t->postset);
  }
  doomed.remove_from(places);
  renumber(places);
  renumber(transitions);
  for (STGplace* p : doomed) delete p;
}

// Builds one list per signal number below outputs+internals+inputs, indexed by that number, and
// skips dummies and higher numbers. Any old lists are deleted first, so the caller passes lists it
// lets this method own.
void STGNet::find_signal_transitions(dyn_arr<STGtransition_list*>& lists) const {
  for (STGtransition_list* l : lists) delete l;
  lists.clear();
  unsigned n = outputs + internals + inputs;
  for (unsigned i = 0; i < n; ++i) lists.append(new STGtransition_list());
  for (STGtransition* t : transitions)
    if (!t->is_dummy() && t->signal->number < n) lists[t->signal->number]->append(t);
}

// A bit per signal number marks the wanted signals; the result is in transition-number order.
void STGNet::find_signal_transitions(const dyn_arr<STGsignal*>& sigs, STGtransition_list& out) const {
  BitArray marked(signals.size());
  unsigned n = signals.size();
  for (STGsignal* s : sigs)
    if (s->number < n) marked.set(s->number);
  out.clear();
  for (STGtransition* t : transitions)
    if (t->signal->number < n && marked.test(t->signal->number)) out.append(t);
  if (!out.empty()) out.sort<cmp_numbers<STGtransition>>();
}

void STGNet::find_signal_transitions(STGsignal* sig, STGtransition_list& out) const {
  dyn_arr<STGsignal*> one;
  one.append(sig);
  find_signal_transitions(one, out);
}

// Dummies add no signal, and each signal appears once, in number order.
void STGNet::find_transition_signals(const STGtransition_list& trs, dyn_arr<STGsignal*>& out) const {
  out.clear();
  for (STGtransition* t : trs)
    if (!t->is_dummy()) out.append(t->signal);
  if (out.empty()) return;
  out.sort<cmp_numbers<STGsignal>>();
  out.remove_duplicates<cmp_numbers<STGsignal>>();
}

// The transitions two arcs forward or backward of t.
static void neighbours(const STGtransition* t, bool forward, dyn_arr<pro_node*>& out) {
  if (forward)
    t->get_node_direct_successors(out);
  else
    t->get_node_direct_predecessors(out);
}

// Collects the dummies from which the given transitions can be reached backwards through dummies
// only. The loop walks reached while it grows, adding only dummies, so the search stops at
// non-dummies. A given transition stays only if it is a dummy.
void STGNet::find_preceeding_dummies(STGtransition_list& trs) const {
  if (trs.empty()) return;
  smallset<STGtransition*> reached(transitions.size());
  reached.add_arr(trs);
  dyn_arr<pro_node*> next;
  for (unsigned i = 0; i < reached.size(); ++i) {
    neighbours(reached[i], false, next);
    for (pro_node* n : next) {
      STGtransition* u = static_cast<STGtransition*>(n);
      if (u->is_dummy()) reached.add(u);
    }
  }
  trs.clear();
  for (STGtransition* t : reached)
    if (t->is_dummy()) trs.append(t);
  if (!trs.empty()) trs.sort<cmp_numbers<STGtransition>>();
}

// Replaces trs by the non-dummies reached through dummies: a dummy is expanded and dropped, and a
// non-dummy is kept but not expanded. With a -> d -> b, forward from {d} gives {b}, and from {a}
// gives {a}.
void STGNet::close_dummies(STGtransition_list& trs, bool forward) const {
  smallset<STGtransition*> reached(transitions.size());
  reached.add_arr(trs);
  trs.clear();
  dyn_arr<pro_node*> next;
  for (unsigned i = 0; i < reached.size(); ++i) {
    STGtransition* t = reached[i];
    if (!t->is_dummy()) {
      trs.append(t);
      continue;
    }
    neighbours(t, forward, next);
    for (pro_node* n : next) reached.add(static_cast<STGtransition*>(n));
  }
  if (!trs.empty()) trs.sort<cmp_numbers<STGtransition>>();
}

void STGNet::upclose_dummies(STGtransition_list& trs) const { close_dummies(trs, true); }

void STGNet::downclose_dummies(STGtransition_list& trs) const { close_dummies(trs, false); }

// True when trs, or what it reaches forwards through dummies, holds an input transition.
bool STGNet::can_delay_inputs(const STGtransition_list& trs) const {
  STGtransition_list closure(trs);
  upclose_dummies(closure);
  for (STGtransition* t : closure)
    if (t->signal->kind == STG_INPUT) return true;
  return false;
}

// For each output or internal signal, indexed by signal number, lists the signals whose
// transitions feed its transitions, directly or through dummy chains, sorted and without repeats.
// The caller owns the table and its lists.
dyn_arr<dyn_arr<STGsignal*>*>* STGNet::compute_synt_sig_triggers() const {
  unsigned n = outputs + internals;
  dyn_arr<dyn_arr<STGsignal*>*>* table = new dyn_arr<dyn_arr<STGsignal*>*>(n);
  for (unsigned i = 0; i < n; ++i) table->append(new dyn_arr<STGsignal*>());
  dyn_arr<pro_node*> before;
  STGtransition_list feeders;
  for (STGtransition* t : transitions) {
    int k = t->signal->kind;
    if (k != STG_OUTPUT && k != STG_INTERNAL) continue;
    t->get_node_direct_predecessors(before);
    feeders.clear();
    for (pro_node* u : before) feeders.append(static_cast<STGtransition*>(u));
    downclose_dummies(feeders);
    dyn_arr<STGsignal*>& list = *(*table)[t->signal->number];
    for (STGtransition* u : feeders) list.append(u->signal);
  }
  for (dyn_arr<STGsignal*>* list : *table) {
    if (list->empty()) continue;
    list->sort<cmp_numbers<STGsignal>>();
    list->remove_duplicates<cmp_numbers<STGsignal>>();
  }
  return table;
}
