// Read-place replication: a place that several transitions only read (each consumes and gives
// back its token) is split into one place per reader, so that the readers stop competing for the
// token. The copies are new places owned by the net; nothing is deleted.
#pragma once

#include <algorithm>
#include <string>
#include <type_traits>
#include <unordered_set>

#include "core/dyn_arr.h"

// Works on any place/transition net N (places and transitions in arrays, arcs in number order);
// finishes with the net's sort_nodes.
template <class N>
void replicate_read_places_of(N& net) {
  typedef typename std::remove_pointer<typename std::remove_reference<decltype(net.places[0])>::type>::type P;
  typedef typename std::remove_pointer<typename std::remove_reference<decltype(net.transitions[0])>::type>::type T;

  std::unordered_set<std::string> names;
  for (P* p : net.places) names.insert(p->get_name());

  dyn_arr<P*> copies;
  dyn_arr<T*> readers;
  for (P* p : net.places) {
    readers.clear();
    for (T* t : p->postset) {
      auto at = std::lower_bound(t->postset.begin(), t->postset.end(), p,
                                 [](const P* a, const P* b) { return a->number < b->number; });
      if (at != t->postset.end() && (*at)->number == p->number) readers.append(t);
    }
    if (readers.size() < 2) continue;
    p->preset.template setminus<cmp_numbers<T>>(readers);
    p->postset.template setminus<cmp_numbers<T>>(readers);

    unsigned k = 0;
    for (unsigned i = 1; i < readers.size(); ++i) {
      std::string name;
      do name = p->get_name() + "__" + std::to_string(++k);
      while (names.count(name));
      names.insert(name);
      P* c = new P(name, 0, 4, 4);
      c->entry_exit = 1;
      for (auto* tok : p->initial_marking) c->initial_marking.append(tok->copy());
      for (auto* tok : p->current_marking) c->current_marking.append(tok->copy());
      c->preset.append(p->preset);
      c->preset.append(readers[i]);
      c->postset.append(p->postset);
      c->postset.append(readers[i]);
      copies.append(c);
    }
    p->preset.append(readers[0]);
    p->postset.append(readers[0]);
  }
  for (P* c : copies) net.add_place(c);

  // The transitions' ends of the arcs, rebuilt from the places' ends.
  for (T* t : net.transitions) {
    t->preset.clear();
    t->postset.clear();
  }
  for (P* p : net.places) {
    for (T* t : p->preset) t->postset.append(p);
    for (T* t : p->postset) t->preset.append(p);
  }
  net.sort_nodes();
}
