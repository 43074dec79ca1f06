// Parallel composition of STGs: signals of one name are one signal, their transitions
// synchronise (one transition from each component that has the signal), places are copied.
// The components are only read; the input-place pruning works on copies of them.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/bit_array.h"
#include "core/error.h"
#include "netio/stg/stg_messages.h"
#include "netio/stg/stg_net.h"

namespace {

// One row of the signal table: per component the signal of this name (or null), and the signal
// of the composition that stands for it. Owns the slot array, not the signals.
struct T_signals_entry {
  dyn_arr<STGsignal*> slots;
  STGsignal* composed;

  T_signals_entry(STGsignal* s, unsigned n) : slots(n), composed(s) {
    for (unsigned i = 0; i < n; ++i) slots.append(nullptr);
  }
};

typedef std::unordered_map<std::string, std::unique_ptr<T_signals_entry>> signal_table_t;

void copy_marking(const dyn_arr<PNToken*>& from, dyn_arr<PNToken*>& to) {
  for (const PNToken* tok : from)
    if (PNToken* c = tok->copy()) to.append(c);
}

// A deep copy of the STG: signals, places with their tokens, transitions and arcs, all in the
// same order and with the same numbers and counts.
STGNet* copy_stg(const STGNet& net) {
  STGNet* c = new STGNet();
  std::unordered_map<const STGsignal*, STGsignal*> sig;
  std::unordered_map<const STGplace*, STGplace*> pl;
  std::unordered_map<const STGtransition*, STGtransition*> tr;
  for (const STGsignal* s : net.signals) {
    STGsignal* n = new STGsignal(s->number, s->kind, s->name);
    n->initial_value = s->initial_value;
    n->dead = s->dead;
    c->signals.append(n);
    sig[s] = n;
  }
  c->outputs = net.outputs;
  c->internals = net.internals;
  c->inputs = net.inputs;
  c->dummies = net.dummies;
  for (const STGplace* p : net.places) {
    STGplace* n = new STGplace(p->name, p->number, p->preset.size(), p->postset.size());
    copy_marking(p->initial_marking, n->initial_marking);
    copy_marking(p->current_marking, n->current_marking);
    n->entry_exit = p->entry_exit;
    c->places.append(n);
    pl[p] = n;
  }
  for (const STGtransition* t : net.transitions) {
    STGtransition* n = new STGtransition(t->name, t->number, sig.at(t->signal), t->preset.size(), t->postset.size());
    n->sign = t->sign;
    c->transitions.append(n);
    tr[t] = n;
  }
  for (const STGplace* p : net.places) {
    for (const STGtransition* t : p->preset) pl[p]->preset.append(tr.at(t));
    for (const STGtransition* t : p->postset) pl[p]->postset.append(tr.at(t));
  }
  for (const STGtransition* t : net.transitions) {
    for (const STGplace* p : t->preset) tr[t]->preset.append(pl.at(p));
    for (const STGplace* p : t->postset) tr[t]->postset.append(pl.at(p));
  }
  return c;
}

// Whether transition t, in the postset of a place, lets that place go: an input driven by some
// component's output, with a single transition, or two that are not a toggle first and not
// both of one direction.
bool prunable_consumer(const STGtransition* t, const std::unordered_set<std::string>& fed,
                       const dyn_arr<STGtransition_list*>& by_signal) {
  if (t->signal->kind != STG_INPUT || !fed.count(t->signal->name)) return false;
  if (t->signal->number >= by_signal.size()) return false;
  const STGtransition_list& same = *by_signal[t->signal->number];
  if (same.size() > 2) return false;
  if (same.size() == 2) {
    char a = same[0]->sign, b = same[1]->sign;
    if (a == '~' || (a == '+' && b == '+') || (a == '-' && b == '-')) return false;
  }
  return true;
}

// Removes from the component the places that only constrain inputs driven from outside, then
// rebuilds every transition's arcs in place order. k is the component's number from 1.
void prune_input_places(STGNet& net, const std::unordered_set<std::string>& fed, unsigned k) {
  dyn_arr<STGtransition_list*> by_signal;
  net.find_signal_transitions(by_signal);
  bool removed = false;
  for (STGplace*& p : net.places) {
    bool keep = false;
    for (const STGtransition* t : p->preset)
      if (t->is_dummy()) keep = true;
    if (!keep)
      for (const STGtransition* t : p->postset)
        if (!prunable_consumer(t, fed, by_signal)) keep = true;
    if (keep) continue;
    if (verbosity_level(-1) >= 3) verbose_aux("\n Removing place %s in STG %u", p->name.c_str(), k);
    delete p;
    p = nullptr;
    removed = true;
  }
  for (STGtransition_list* l : by_signal) delete l;
  if (!removed) return;

  unsigned w = 0;
  for (STGplace* p : net.places)
    if (p) net.places[w++] = p;
  net.places.truncate(w);
  for (unsigned i = 0; i < net.places.size(); ++i) net.places[i]->number = i + 1;
  for (unsigned i = 0; i < net.transitions.size(); ++i) {
    net.transitions[i]->number = i + 1;
    net.transitions[i]->preset.clear();
    net.transitions[i]->postset.clear();
  }
  for (STGplace* p : net.places) {
    for (STGtransition* t : p->preset) t->postset.append(p);
    for (STGtransition* t : p->postset) t->preset.append(p);
  }
}

// Appends a new signal to the composition and enters it in the table with n empty slots.
T_signals_entry* add_signal(STGNet& comp, signal_table_t& table, int kind, const std::string& name, unsigned n) {
  STGsignal* s = new STGsignal(0, kind, name);
  comp.signals.append(s);
  T_signals_entry* e = new T_signals_entry(s, n);
  table[name].reset(e);
  return e;
}

bool signs_agree(char a, char b) { return a == '~' || b == '~' || a == b; }

// The composed transitions of signal g: every sign-compatible choice of one transition of g per
// component that has it, named g, g+, g-, g+/1, ... in that order.
void compose_transitions(STGNet& comp, STGsignal* g, const T_signals_entry& entry, const dyn_arr<STGNet*>& parts,
                         const std::vector<std::unordered_map<const STGplace*, STGplace*>>& place_map) {
  std::vector<STGtransition*> partial{new STGtransition("", 0, g, 0, 0)};
  partial[0]->sign = '~';
  STGtransition_list own;
  for (unsigned k = 0; k < parts.size(); ++k) {
    if (!entry.slots[k]) continue;
    parts[k]->find_signal_transitions(entry.slots[k], own);
    std::vector<STGtransition*> next;
    for (STGtransition* pt : partial)
      for (STGtransition* t : own) {
        if (!signs_agree(pt->sign, t->sign)) continue;
        STGtransition* n =
            new STGtransition("", 0, g, pt->preset.size() + t->preset.size(), pt->postset.size() + t->postset.size());
        n->sign = pt->sign != '~' ? pt->sign : t->sign;
        n->preset.append(pt->preset);
        for (const STGplace* p : t->preset) n->preset.append(place_map[k].at(p));
        n->postset.append(pt->postset);
        for (const STGplace* p : t->postset) n->postset.append(place_map[k].at(p));
        next.push_back(n);
      }
    for (STGtransition* pt : partial) delete pt;
    partial.swap(next);
  }

  unsigned plus = 0, minus = 0, toggle = 0;
  for (STGtransition* t : partial) {
    unsigned& count = t->sign == '+' ? plus : t->sign == '-' ? minus : toggle;
    t->name = g->name;
    if (t->sign == '+' || t->sign == '-') t->name += t->sign;
    if (count) t->name += "/" + std::to_string(count);
    ++count;
    for (STGplace* p : t->preset) p->postset.append(t);
    for (STGplace* p : t->postset) p->preset.append(t);
    t->number = comp.transitions.size() + 1;
    comp.transitions.append(t);
  }
}

// name, or name_1, name_2, ... with the shared counter, whichever is not taken yet.
template <class Taken>
std::string fresh_name(const std::string& name, unsigned& counter, const Taken& taken) {
  std::string candidate = name;
  while (taken.count(candidate)) candidate = name + "_" + std::to_string(++counter);
  return candidate;
}

}  // namespace

STGNet* STGNet::par_comp(const dyn_arr<STGNet*>& components, unsigned hiding, bool prune) {
  unsigned n = components.size();
  std::unordered_set<std::string> output_names;
  for (STGNet* c : components)
    for (STGsignal* s : c->signals) {
      if (s->kind != STG_OUTPUT) continue;
      if (!output_names.insert(s->name).second) {
        Error(par_comp_non_unique_outputs(s->name));
        return nullptr;
      }
    }

  // The pruning must not change the caller's nets: it works on copies.
  dyn_arr<STGNet*> parts(components);
  std::vector<std::unique_ptr<STGNet>> copies;
  if (prune) {
    std::unordered_set<std::string> fed;
    for (STGNet* c : components)
      for (STGsignal* s : c->signals)
        if (s->kind == STG_INPUT && output_names.count(s->name)) fed.insert(s->name);
    for (unsigned k = 0; k < n; ++k) {
      copies.emplace_back(copy_stg(*components[k]));
      parts[k] = copies.back().get();
      prune_input_places(*parts[k], fed, k + 1);
    }
  }

  STGNet* comp = new STGNet();
  signal_table_t table;
  for (unsigned k = 0; k < n; ++k)
    for (STGsignal* s : parts[k]->signals)
      if (s->kind == STG_OUTPUT) add_signal(*comp, table, STG_OUTPUT, s->name, n)->slots[k] = s;
  comp->sort_signals();
  unsigned composed_outputs = comp->signals.size();
  BitArray communication(composed_outputs);

  for (unsigned k = 0; k < n; ++k)
    for (STGsignal* s : parts[k]->signals) {
      if (s->kind != STG_INPUT) continue;
      auto it = table.find(s->name);
      if (it == table.end()) {
        add_signal(*comp, table, STG_INPUT, s->name, n)->slots[k] = s;
        continue;
      }
      it->second->slots[k] = s;
      STGsignal* g = it->second->composed;
      if (g->kind == STG_OUTPUT) communication.set(g->number);
    }

  unsigned internal_counter = 0, dummy_counter = 0;
  for (unsigned k = 0; k < n; ++k)
    for (int kind : {STG_INTERNAL, STG_DUMMY})
      for (STGsignal* s : parts[k]->signals) {
        if (s->kind != kind) continue;
        std::string name = fresh_name(s->name, kind == STG_INTERNAL ? internal_counter : dummy_counter, table);
        add_signal(*comp, table, kind, name, n)->slots[k] = s;
      }

  dyn_arr<STGsignal*> communication_outputs;
  for (unsigned i = 0; i < composed_outputs; ++i)
    if (communication.test(i)) communication_outputs.append(comp->signals[i]);
  comp->sort_signals();

  std::unordered_set<std::string> place_names;
  unsigned place_counter = 0;
  std::vector<std::unordered_map<const STGplace*, STGplace*>> place_map(n);
  for (unsigned k = 0; k < n; ++k)
    for (const STGplace* p : parts[k]->places) {
      std::string base = !p->name.empty() && p->name[0] == '<' ? "aux" : p->name;
      std::string name = fresh_name(base, place_counter, place_names);
      place_names.insert(name);
      STGplace* c = new STGplace(name, comp->places.size() + 1, 4, 4);
      copy_marking(p->initial_marking, c->initial_marking);
      copy_marking(p->current_marking, c->current_marking);
      c->entry_exit = 1;
      comp->places.append(c);
      place_map[k][p] = c;
    }

  for (unsigned i = 0; i < comp->signals.size(); ++i) {
    STGsignal* g = comp->signals[i];
    compose_transitions(*comp, g, *table.at(g->name), parts, place_map);
  }

  for (STGplace* p : comp->places)
    if (p->preset.size() == 1 && p->postset.size() == 1) p->name = pl_pair(p->preset[0]->name, p->postset[0]->name);

  if (hiding != 0) {
    for (STGsignal* s : communication_outputs) s->kind = hiding == 1 ? STG_INTERNAL : STG_DUMMY;
    comp->sort_signals();
  }

  comp->sort_nodes();
  comp->remove_duplicate_places();
  return comp;
}
