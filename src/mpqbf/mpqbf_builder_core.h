// MPQBFbuilder: construction, destruction, the running statistics and the insertion of a level.
#pragma once

#include <string>
#include <unordered_set>

#include "mpqbf/mpqbf_builder.h"

// The aux solver is made with the three options read here: "solver", "restrict_branching" and
// "store_cnf_formula". The QBF solver keeps raw pointers to the base's main solver and to the aux
// solver, so it is made after both.
template <class MP>
MPQBFbuilder<MP>::MPQBFbuilder(N* net, const mc_opt& opt, callback_t cb) : base(net, opt, cb), conf_size(0) {
  const mc_opt& o = this->options;
  aux_solver = std::make_unique<SAT_solver>(unsigned(o.get("solver")), o.get("restrict_branching") != 0,
                                            o.get("store_cnf_formula") != 0);
  qbf_solver = std::make_unique<QBF2_solver_hitting_set>(this->solver.get(), aux_solver.get());
}

template <class MP>
MPQBFbuilder<MP>::~MPQBFbuilder() {
  // Teardown runs in reverse of construction: the QBF solver goes before the two solvers it points
  // into, and the aux solver goes before the base destroys the main one.
  qbf_solver.reset();
  aux_solver.reset();
}

template <class MP>
void MPQBFbuilder<MP>::add_event_group(ev_cond_group& g, clause_group cg) {
  base::add_event_group(g, cg);
  if (this->lazy()) {
    this->acyclic_generator.re_init(g, cg);
    this->acyclic_generator.run();
  }
}

template <class MP>
void MPQBFbuilder<MP>::print_runing_statistics() const {
  if (!this->callback) return;
  std::string s = "conf_size=" + std::to_string(conf_size) + " |B|=" + std::to_string(this->prefix->places.size()) +
                  " |E|=" + std::to_string(this->prefix->transitions.size()) +
                  " |Q|=" + std::to_string(this->queue.size());
  this->callback(s.c_str());
}

template <class MP>
void MPQBFbuilder<MP>::increase_mp(const dyn_arr<E*>& slice) {
  // Null entries are skipped and so stay queued. The set lets a single pass over the queue remove
  // every mp-event that was inserted.
  std::unordered_set<E*> inserted;
  for (E* e : slice) {
    if (!e) continue;
    this->insert_event(e);
    inserted.insert(e);
  }
  this->queue.remove_if([&](E* e) { return inserted.count(e) != 0; });
}

template <class MP>
std::unique_ptr<ev_cond_group> MPQBFbuilder<MP>::new_group(const char* name, bool no_branch) {
  MP* mp = this->prefix;
  N* n = this->net();
  return std::make_unique<ev_cond_group>(name, *this->solver, mp->transitions.size(), mp->places.size(),
                                         n->places.size(), n->transitions.size(), 0, no_branch);
}
