// place_node and transition_node: the places and transitions of every net kind, generic over
// the other node class, and the arc functions pt_arc and tp_arc. A place owns the tokens of both
// its markings; neither node owns the nodes in its arrays.
#pragma once

#include <algorithm>
#include <string>

#include "net/pro_node.h"
#include "net/tr_name_prefix.h"
#include "netio/pn_token.h"

template <class T>
class place_node : public prepostset_pro_node<T> {
 public:
  typedef T TRANSITION;

  std::string name;
  dyn_arr<PNToken*> initial_marking;  // owned tokens; the count is the initial token count
  dyn_arr<PNToken*> current_marking;  // owned tokens
  unsigned entry_exit;                // 0 entry, 1 ordinary, 2 exit

  place_node(const std::string& nm, unsigned number, unsigned preset_capacity, unsigned postset_capacity)
      : prepostset_pro_node<T>(number, preset_capacity, postset_capacity), name(nm), entry_exit(1) {}
  ~place_node() override {
    for (PNToken* t : initial_marking) delete t;
    for (PNToken* t : current_marking) delete t;
  }

  std::string get_name() const override { return name; }
  unsigned get_init_marking() const override { return initial_marking.size(); }
  // "P<number>" and/or the name, joined by a Graphviz line break.
  std::string get_dot_label(const dot_options& o) const override {
    std::string s;
    if (o.place_numbers) s = "P" + std::to_string(this->number);
    if (o.place_names) {
      if (!s.empty()) s += "\\n";
      s += get_name();
    }
    return s;
  }
};

template <class P>
class transition_node : public prepostset_pro_node<P> {
 public:
  typedef P PLACE;
  typedef typename P::TRANSITION TRANSITION;

  std::string name;  // STG transitions carry a kind prefix

  transition_node(const std::string& nm, unsigned number, unsigned preset_capacity, unsigned postset_capacity)
      : prepostset_pro_node<P>(number, preset_capacity, postset_capacity), name(nm) {}

  std::string get_name() const override { return name; }
  unsigned get_init_marking() const override { return 0; }
  // By the kind prefix: I green3, O blue1, i red2; d and no prefix black.
  std::string get_dot_fontcolor(const dot_options&) const override {
    if (!tr_name_prefix_length(name)) return "black";
    switch (name[0]) {
      case 'I':
        return "green3";
      case 'O':
        return "blue1";
      case 'i':
        return "red2";
    }
    return "black";
  }
  // "T<number>" and/or the name without kind prefix, joined by a Graphviz line break.
  std::string get_dot_label(const dot_options& o) const override {
    std::string s;
    if (o.transition_numbers) s = "T" + std::to_string(this->number);
    if (o.transition_names) {
      std::string n = strip_tr_name_prefix(name);
      if (!s.empty() && !n.empty()) s += "\\n";
      s += n;
    }
    return s;
  }

  // The transitions that may become enabled by this one without competing with it for a token
  // it consumes and does not give back. Presets and postsets must be in node order.
  virtual void compute_insertion_candidates(dyn_arr<TRANSITION*>& out) const {
    two_steps_on(out);
    unsigned w = 0;
    for (TRANSITION* u : out)
      if (!takes_consumed(u)) out[w++] = u;
    out.truncate(w);
  }
  // The part of other's preset that this transition does not produce, in other's preset order.
  virtual void compute_marking_to_cover(const TRANSITION* other, dyn_arr<P*>& out) const {
    out.clear();
    out.reserve_bulk(other->preset.size());
    const dyn_arr<P*>& made = this->postset;
    unsigned j = 0;
    for (P* p : other->preset) {
      while (j < made.size() && made[j]->number < p->number) ++j;
      if (j == made.size() || made[j]->number != p->number) out.append_reserved(p);
    }
  }

 private:
  // The transitions two arcs on, by number without repeats (two_step). Each place's postset is
  // in number order already, so the postsets of a few places are merged instead of sorted.
  void two_steps_on(dyn_arr<TRANSITION*>& out) const {
    const dyn_arr<P*>& places = this->postset;
    if (places.size() > 4) {
      this->two_step(true, out);
      return;
    }
    out.clear();
    unsigned total = 0;
    for (const P* p : places) total += p->postset.size();
    dyn_arr<TRANSITION*> both(total);
    out.reserve_bulk(total);
    for (const P* p : places) {
      both.clear();
      both.template merge<cmp_numbers<TRANSITION>>(out, p->postset);
      std::swap(out, both);
    }
    out.template remove_duplicates<cmp_numbers<TRANSITION>>();
  }
  // Whether u needs a place that this transition consumes and does not produce again.
  bool takes_consumed(const TRANSITION* u) const {
    const dyn_arr<P*>&taken = this->preset, &made = this->postset;
    unsigned i = 0, j = 0;
    for (const P* p : u->preset) {
      while (i < taken.size() && taken[i]->number < p->number) ++i;
      if (i == taken.size()) return false;
      if (taken[i]->number != p->number) continue;
      while (j < made.size() && made[j]->number < p->number) ++j;
      if (j == made.size() || made[j]->number != p->number) return true;
    }
    return false;
  }
};

// An arc from place p to transition t, recorded on both ends; duplicates are not checked.
template <class T>
void pt_arc(typename T::PLACE* p, T* t) {
  p->postset.append(t);
  t->preset.append(p);
}

// An arc from transition t to place p, recorded on both ends; duplicates are not checked.
template <class T>
void tp_arc(T* t, typename T::PLACE* p) {
  p->preset.append(t);
  t->postset.append(p);
}
