// Reading a prefix file into a low-level or STG prefix: the checked image of the file
// (mci_image.h) becomes the prefix's conditions, events and cut-off marks and the places and
// transitions of its net; the net's arcs and initial marking are rebuilt from the prefix. The
// prefix owns the nodes made; a net made for a prefix that had none belongs to the prefix too.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "netio/pn_token.h"
#include "unfold/mci_image.h"
#include "unfold/prefix_files.h"

namespace mci_detail {

template <class TR>
TR* new_transition(const std::string& name, unsigned number) {
  if constexpr (requires { TR(name, number, nullptr, 0u, 0u); })
    return new TR(name, number, nullptr, 0, 0);  // an STG transition, its signal set later
  else
    return new TR(name, number, 0, 0);
}

template <class X>
void delete_all(dyn_arr<X*>& nodes) {
  for (X* n : nodes) delete n;
  nodes.clear();
}

}  // namespace mci_detail

// Replaces the prefix's conditions, events and cut-off marks, and the places and transitions of
// its net, by the image. The net keeps everything else it holds (an STG its signals); a prefix
// without a net gets a new one of its kind, which it owns.
template <class P>
void load_mci_image(P& prefix, const mci_image& img) {
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;
  typedef typename P::TRANSITION TR;
  typedef typename P::PLACE PL;
  typedef typename P::NET N;

  prefix.restore_dead_nodes();
  mci_detail::delete_all(prefix.places);
  mci_detail::delete_all(prefix.transitions);
  if (!prefix.original_net) {
    prefix.own_net = std::make_unique<N>();
    prefix.original_net = prefix.own_net.get();
  }
  N& net = *prefix.original_net;
  net.restore_dead_nodes();
  net.saved_places.clear();
  net.saved_transitions.clear();
  mci_detail::delete_all(net.places);
  mci_detail::delete_all(net.transitions);

  net.places.reserve_bulk(img.place_names.size());
  for (unsigned i = 0; i < img.place_names.size(); ++i) net.places.append(new PL(img.place_names[i], i + 1, 0, 0));
  net.transitions.reserve_bulk(img.transition_names.size());
  for (unsigned i = 0; i < img.transition_names.size(); ++i)
    net.transitions.append(mci_detail::new_transition<TR>(img.transition_names[i], i + 1));

  dyn_arr<E*>& events = prefix.transitions;
  events.reserve_bulk(img.event_transitions.size());
  for (unsigned i = 0; i < img.event_transitions.size(); ++i)
    events.append(new E(i + 1, net.transitions[img.event_transitions[i] - 1]));
  // Conditions are linked in record order, so every event's preset and postset come out sorted by
  // condition number, as each condition's consumers are by event number.
  prefix.places.reserve_bulk(img.condition_count());
  for (unsigned i = 0; i < img.condition_count(); ++i) {
    C* c = new C(i + 1, net.places[img.condition_places[i] - 1], nullptr);
    prefix.places.append(c);
    if (uint32_t k = img.condition_producers[i]) {
      c->pre_event = events[k - 1];
      events[k - 1]->postset.append(c);
    }
    for (size_t j = img.consumer_starts[i]; j < img.consumer_starts[i + 1]; ++j) {
      E* h = events[img.consumers[j] - 1];
      c->postset.append(h);
      h->preset.append(c);
    }
  }
  typedef typename E::CorrespondingConfiguration mark;
  for (auto [i, code] : img.cutoffs) {
    mark& m = events[i - 1]->correspondent;
    if (code == MCI_NOT_STORED)
      m.set_code(mark::UNRECORDED);
    else if (!code)
      m.set_code(mark::EMPTY);
    else
      m.set_event(events[code - 1]);
  }

  // A transition's arcs are those of its first event with any.
  for (E* e : events) {
    TR* t = e->label;
    if (!t->preset.empty() || !t->postset.empty()) continue;
    for (C* c : e->preset) pt_arc(c->label, t);
    for (C* c : e->postset) tp_arc(t, c->label);
  }
  net.sort_nodes();
  for (C* c : prefix.places)
    if (!c->pre_event) c->label->initial_marking.append(PNToken::dot.copy());
}

// Reads a prefix file (from a stream at its position, or by name) into the prefix. Returns the
// error message, empty when the prefix was filled; after an error the prefix is as it was.
template <class P>
std::string read_mci_prefix(P& prefix, FILE* in, const std::string& file) {
  mci_image img;
  std::string error = read_mci_image(in, file, img);
  if (error.empty()) load_mci_image(prefix, img);
  return error;
}
template <class P>
std::string read_mci_prefix(P& prefix, const std::string& file) {
  mci_image img;
  std::string error = read_mci_image(file, img);
  if (error.empty()) load_mci_image(prefix, img);
  return error;
}
