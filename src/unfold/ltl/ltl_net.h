// LTL_Net: a net (low-level, high-level or STG) into which a Buechi monitor has been built. Node
// roles come from name prefixes ("_I:", "_L:", "_B:" on transitions after their kind prefix;
// "_A:", "_B:", "_V:" on places) and are kept as bit vectors by node position; the Buechi places
// and transitions also form a small explicit automaton, which the net owns. Every operation that
// changes the node lists recomputes the vectors and the automaton.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/bit_array.h"
#include "core/error.h"
#include "net/ll_net.h"
#include "net/node_order.h"
#include "net/tr_name_prefix.h"
#include "netio/hl/hl_net.h"
#include "netio/stg/stg_net.h"
#include "unfold/ltl/ltl_messages.h"

// The Buechi automaton of an LTL net: states are the Buechi places, transitions the Buechi
// transitions, both numbered by position in the net's index lists.
struct buechi_automaton {
  // The target of a Buechi transition that marks no Buechi place: such a transition is never
  // followed.
  static constexpr unsigned no_target = ~0u;

  std::vector<std::vector<unsigned>> outgoing;  // per state, the transitions leaving it
  std::vector<unsigned> target;                 // per transition, the state it enters
  BitArray_templ<unsigned> accepting;           // per state

  buechi_automaton(unsigned states, unsigned transitions)
      : outgoing(states), target(transitions, no_target), accepting(states) {}
};

template <class N>
class LTL_Net : public N {
 public:
  BitArray_templ<unsigned> I_transitions;
  BitArray_templ<unsigned> L_transitions;
  BitArray_templ<unsigned> visible_places;
  BitArray_templ<unsigned> buechi_places;
  BitArray_templ<unsigned> accepting_places;
  BitArray_templ<unsigned> buechi_transitions;
  std::unique_ptr<buechi_automaton> automaton;
  std::vector<unsigned> buechi_transition_list;  // index of each Buechi transition, net order
  std::vector<unsigned> buechi_place_list;       // index of each Buechi place, net order

  LTL_Net() = default;
  ~LTL_Net() override = default;

  void clean_up(bool report) override {
    N::clean_up(report);
    set_bitvectors();
  }
  void replicate_read_places() override {
    N::replicate_read_places();
    set_bitvectors();
  }
  // The base kind's reader; the format name is not used.
  void read_fname(const std::string& file, const std::string& format) override {
    N::read_fname(file, format);
    set_bitvectors();
  }
  // Places by name, transitions with the L-transitions first (cmp_names_L). Roles computed
  // before follow the nodes to their new positions.
  void sort_nodes() override {
    this->template sort_places<cmp_names>();
    this->template sort_transitions<cmp_names_L>();
    this->sort_place_prepostsets();
    this->sort_transition_prepostsets();
    if (automaton) compute_roles(false);
  }
  // The other transformations that change the node lists keep the roles in step too, without
  // repeating the warnings about missing roles.
  void remove_dead_nodes(bool del) override {
    N::remove_dead_nodes(del);
    compute_roles(false);
  }
  void restore_dead_nodes() override {
    N::restore_dead_nodes();
    compute_roles(false);
  }
  void remove_duplicate_places() override {
    N::remove_duplicate_places();
    compute_roles(false);
  }

  // Recomputes the six vectors from the names, warns about missing roles, rebuilds the automaton.
  void set_bitvectors() { compute_roles(true); }

  // Rebuilds both index lists and the automaton from the vectors and the arcs.
  void find_buechi_automaton() { build_automaton(true); }

  // Recomputes the roles, without warnings, when the vectors no longer match the node lists
  // (the net changed in a way this class does not see); true when they had to be.
  bool refresh_stale_roles() {
    const bool stale = !automaton || I_transitions.size() != this->transitions.size() ||
                       visible_places.size() != this->places.size();
    if (stale) compute_roles(false);
    return stale;
  }

 private:
  void build_automaton(bool report) {
    automaton.reset();
    buechi_place_list.clear();
    buechi_transition_list.clear();
    std::vector<unsigned> state_of(this->places.size(), buechi_automaton::no_target);
    std::vector<unsigned> btr_of(this->transitions.size(), buechi_automaton::no_target);
    for (unsigned i = 0; i < this->places.size(); ++i)
      if (buechi_places.test(i)) {
        state_of[i] = buechi_place_list.size();
        buechi_place_list.push_back(i);
      }
    for (unsigned i = 0; i < this->transitions.size(); ++i)
      if (buechi_transitions.test(i)) {
        btr_of[i] = buechi_transition_list.size();
        buechi_transition_list.push_back(i);
      }
    auto a = std::make_unique<buechi_automaton>(buechi_place_list.size(), buechi_transition_list.size());
    for (unsigned s = 0; s < buechi_place_list.size(); ++s) {
      unsigned p = buechi_place_list[s];
      if (accepting_places.test(p)) a->accepting.set(s);
      for (const pro_node* t : this->places[p]->postset_items()) {
        unsigned k = position_of(t, this->transitions.size());
        if (k < btr_of.size() && btr_of[k] != buechi_automaton::no_target) a->outgoing[s].push_back(btr_of[k]);
      }
    }
    for (unsigned b = 0; b < buechi_transition_list.size(); ++b) {
      const auto* t = this->transitions[buechi_transition_list[b]];
      for (const pro_node* p : t->postset_items()) {
        unsigned k = position_of(p, this->places.size());
        if (k < state_of.size() && state_of[k] != buechi_automaton::no_target) {
          a->target[b] = state_of[k];
          break;
        }
      }
      if (report && a->target[b] == buechi_automaton::no_target) Warning(buechi_transition_without_target(t->get_name()));
    }
    automaton = std::move(a);
  }

  static bool starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
  // A node's position in its list: its number minus one (out of range for a node of no list).
  static unsigned position_of(const pro_node* n, unsigned size) {
    return n->number >= 1 && n->number <= size ? n->number - 1 : size;
  }

  void compute_roles(bool report) {
    unsigned nt = this->transitions.size(), np = this->places.size();
    for (auto* v : {&I_transitions, &L_transitions, &buechi_transitions}) {
      v->resize(nt);
      v->clear();
    }
    for (auto* v : {&visible_places, &buechi_places, &accepting_places}) {
      v->resize(np);
      v->clear();
    }
    bool any_I = false, any_L = false, any_BT = false, any_V = false, any_A = false, any_B = false;
    for (unsigned i = 0; i < nt; ++i) {
      std::string n = strip_tr_name_prefix(this->transitions[i]->get_name());
      if (starts(n, "_I:")) {
        I_transitions.set(i);
        buechi_transitions.set(i);
        any_I = any_BT = true;
      } else if (starts(n, "_L:")) {
        L_transitions.set(i);
        any_L = true;
      } else if (starts(n, "_B:")) {
        buechi_transitions.set(i);
        any_BT = true;
      }
    }
    for (unsigned i = 0; i < np; ++i) {
      const std::string n = this->places[i]->get_name();
      if (starts(n, "_A:")) {
        accepting_places.set(i);
        buechi_places.set(i);
        visible_places.set(i);
        any_A = any_B = any_V = true;
      } else if (starts(n, "_B:")) {
        buechi_places.set(i);
        visible_places.set(i);
        any_B = any_V = true;
      } else if (starts(n, "_V:")) {
        visible_places.set(i);
        any_V = true;
      }
    }
    if (report) {
      if (!any_I) Warning(no_I_transitions());
      if (!any_L) Warning(no_L_transitions());
      if (!any_V) Warning(no_V_places());
      if (!any_A) Warning(no_A_places());
      if (!any_B) Warning(no_B_places());
      if (!any_BT) Warning(no_B_transitions());
    }
    build_automaton(report);
  }
};
