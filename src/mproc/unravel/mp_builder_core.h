// MPbuilder: construction, destruction and the running statistics. The builder makes the merged
// process and gives it away; what it still holds at its end (the lists, the generator, a refused
// merged process, and the unbuilt nodes of a builder that never handed out a result) it frees.
#pragma once

#include <string>

#include "mproc/unravel/mp_builder.h"

template <class MP>
MPbuilder<MP>::MPbuilder(N* net, const mc_opt& opt, callback_t cb)
    : base(new MP(net), opt), cutoff_generator(nullptr), callback(cb) {
  cutoff_generator = make_cutoff_generator();
}

template <class MP>
MPbuilder<MP>::~MPbuilder() {
  release_unbuilt_nodes();
  for (dyn_arr<C*>* l : place_conditions) delete l;
  place_conditions.clear();
  for (dyn_arr<T*>* l : successor_lists) delete l;
  successor_lists.clear();
  delete_cutoff_generator();
  delete discarded;
}

template <class MP>
void MPbuilder<MP>::release_unbuilt_nodes() {
  for (E* e : queue) delete e;
  queue.clear();
  for (dyn_arr<C*>* l : place_conditions) {
    unsigned w = 0;
    for (C* c : *l)
      if (c->number != 0)
        (*l)[w++] = c;
      else
        delete c;
    l->truncate(w);
  }
}

template <class MP>
void MPbuilder<MP>::print_runing_statistics() const {
  if (!callback) return;
  std::string s = "|B|=" + std::to_string(this->prefix->places.size()) +
                  " |E|=" + std::to_string(this->prefix->transitions.size()) + " |Q|=" + std::to_string(queue.size());
  callback(s.c_str());
}
