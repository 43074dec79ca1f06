// Contraction of the auxiliary transitions of a finished net: a transition whose name begins with
// "$" only moves control, and where that cannot change the behaviour it is removed by merging the
// places on its two sides; the merged place carries both names joined by "; ".
#include "core/digraph.h"
#include "core/error.h"
#include "picalc/morvel_converter.h"

namespace pi_calc {

namespace {

// Removes one occurrence of the arc on each side.
void cut_pt(place* p, transition* t) {
  remove_first_unordered(p->postset, t);
  remove_first_unordered(t->preset, p);
}
void cut_tp(transition* t, place* p) {
  remove_first_unordered(t->postset, p);
  remove_first_unordered(p->preset, t);
}

bool contractible(const transition* t) {
  if (t->name.empty() || t->name[0] != '$') return false;
  for (const place* p : t->preset) {
    if (t->postset.linear_search(const_cast<place*>(p)) >= 0) return false;
    if (p->postset.size() != 1) return false;  // t is its only consumer
  }
  if (t->preset.size() == 1) return true;
  return t->postset.size() == 1 && t->postset[0]->initial_marking.empty();
}

template <class N>
void drop_nulls(dyn_arr<N*>& nodes) {
  unsigned w = 0;
  for (N* n : nodes)
    if (n) nodes[w++] = n;
  nodes.truncate(w);
}

}  // namespace

void morvel_converter::clear_net() {
  net->sort_nodes();
  net->clean_up(true);
  dyn_arr<place*>& places = net->places;
  dyn_arr<transition*>& transitions = net->transitions;

  for (unsigned i = 0; i < transitions.size(); ++i) {
    transition* t = transitions[i];
    if (!t || !contractible(t)) continue;
    if (verbosity_level(-1) >= 4) verbose_aux("\nContracting transition %s", t->name.c_str());

    dyn_arr<place*> inputs(t->preset), outputs(t->postset);
    place* gone;
    if (inputs.size() == 1) {
      // Rule A: the input place s is merged into every output place.
      place* s = inputs[0];
      for (place* o : outputs) {
        o->name = s->name + "; " + o->name;
        if (s->initial_marking.size() == 1) {
          o->initial_marking.append(s->initial_marking[0]->copy());
          if (!s->current_marking.empty()) o->current_marking.append(s->current_marking[0]->copy());
        }
        cut_tp(t, o);
      }
      dyn_arr<transition*> producers(s->preset);
      for (transition* u : producers) {
        cut_tp(u, s);
        for (place* o : outputs) tp_arc(u, o);
      }
      cut_pt(s, t);
      gone = s;
    } else {
      // Rule B: the output place q is replaced by the set of input places.
      place* q = outputs[0];
      for (place* p : inputs) {
        p->name = p->name + "; " + q->name;
        cut_pt(p, t);
      }
      dyn_arr<transition*> consumers(q->postset), producers(q->preset);
      for (transition* u : consumers) {
        cut_pt(q, u);
        for (place* p : inputs) pt_arc(p, u);
      }
      for (transition* u : producers) {
        if (u == t) continue;
        cut_tp(u, q);
        for (place* p : inputs) tp_arc(u, p);
      }
      cut_tp(t, q);
      gone = q;
    }
    places[gone->number - 1] = nullptr;
    delete gone;
    transitions[i] = nullptr;
    delete t;
  }
  drop_nulls(places);
  drop_nulls(transitions);
}

}  // namespace pi_calc
