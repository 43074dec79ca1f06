// Test scenes for the order encodings of the 2QBF cut-off check: a hand-built low-level merged
// process with a slice of candidates (not yet inserted, their new mp-conditions unnumbered), the
// checking problem the encodings run on (with the level k and the per-place mp-condition lists a
// builder keeps), and pairs of configurations fixed by unit clauses. The scene owns its net,
// merged process, candidates and their new mp-conditions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "mpqbf/orders/adequate_orders.h"
#include "mproc/mc_problem_mp.h"
#include "mproc/mp_problem_fixtures.h"
#include "net/ll_net_builder.h"
#include "support/mp_builder.h"
#include "support/mp_oracle.h"

typedef ll_merged_process order_mp;
typedef LL_MPevent order_event;
typedef LL_MPcondition order_condition;

struct order_scene {
  std::string title;
  LLNet net;
  order_mp mp{&net};
  mp_builder<order_mp> b{mp};
  dyn_arr<order_event*> slice;          // owned: candidates, number 0
  std::vector<order_condition*> fresh;  // owned: the candidates' new mp-conditions, number 0

  explicit order_scene(std::string t) : title(std::move(t)) {}
  order_scene(const order_scene&) = delete;
  order_scene& operator=(const order_scene&) = delete;
  ~order_scene() {
    for (order_event* e : slice) delete e;
    for (order_condition* c : fresh) delete c;
  }

  place* pl(const std::string& name, unsigned tokens = 0) { return add_ll_place(net, name, tokens); }
  transition* tr(const std::string& name, std::initializer_list<place*> pre, std::initializer_list<place*> post) {
    return add_ll_transition(net, name, pre, post);
  }
  order_condition* cond(place* p, unsigned depth, unsigned tokens = 0) { return b.cond(p, depth, tokens); }
  order_event* event(transition* t, std::initializer_list<order_condition*> pre,
                     std::initializer_list<order_condition*> post, bool cutoff = false) {
    return b.event(t, pre, post, cutoff);
  }
  order_condition* fresh_cond(place* p, unsigned depth) {
    fresh.push_back(new order_condition(0, p, depth, 0));
    return fresh.back();
  }
  // A candidate: linked to nothing, as the builder keeps it until it is inserted.
  order_event* candidate(transition* t, std::initializer_list<order_condition*> pre,
                         std::initializer_list<order_condition*> post) {
    auto* e = new order_event(0, t);
    for (order_condition* c : pre) e->preset.append(c);
    for (order_condition* c : post) e->postset.append(c);
    slice.append(e);
    return e;
  }
  // Every mp-condition of the place, numbered ones and new ones, by depth.
  std::vector<order_condition*> conditions_of(const place* p) const {
    std::vector<order_condition*> out;
    for (order_condition* c : mp.places)
      if (c->label == p) out.push_back(c);
    for (order_condition* c : fresh)
      if (c->label == p) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](auto* x, auto* y) { return x->depth < y->depth; });
    return out;
  }
};

// A configuration: mp-events by index (number - 1) and slice positions.
struct order_conf {
  std::set<unsigned> events;
  std::set<unsigned> ext;
  bool operator<(const order_conf& o) const { return std::tie(events, ext) < std::tie(o.events, o.ext); }
};

inline std::string conf_text(const order_conf& c) {
  std::string t = "{";
  for (unsigned e : c.events) t += " e" + std::to_string(e + 1);
  for (unsigned i : c.ext) t += " slice" + std::to_string(i);
  return t + " }";
}

// The builder's view for the encodings: the checking problem, the level and the mp-conditions of
// every place in increasing depth, new ones included.
class order_problem : public mc_problem_mp<order_mp> {
 public:
  unsigned conf_size;
  dyn_arr<dyn_arr<C*>*> place_conditions;

  order_problem(order_scene& s, int solver, unsigned k)
      : mc_problem_mp<order_mp>(&s.mp, mp_problem_options({false, false, solver})), conf_size(k) {
    for (place* p : s.net.places) {
      auto* list = new dyn_arr<C*>;
      for (C* c : s.conditions_of(p)) list->append(c);
      place_conditions.append(list);
    }
  }
  ~order_problem() override {
    for (dyn_arr<C*>* l : place_conditions) delete l;
  }
};

// One encoding built once over two groups and extension literals; each query fixes both
// configurations by unit clauses in a clause group of its own and solves.
class order_check {
 public:
  // The extension literals are fresh, or, with constants, TRUE at the positions the two
  // configurations select and FALSE elsewhere. Orders 0 and 1 get FALSE for C1's.
  order_check(order_scene& s, int order, int solver, unsigned k, const order_conf* c1_constants = nullptr,
              const order_conf* c2_constants = nullptr)
      : scene(s),
        problem(s, solver, k),
        corr("ec_group_corr", *problem.solver, s.mp.transitions.size(), s.mp.places.size(), s.net.places.size(),
             s.net.transitions.size(), 0, false),
        cand("ec_group_configuration_of_f", *problem.solver, s.mp.transitions.size(), s.mp.places.size(),
             s.net.places.size(), s.net.transitions.size(), 0, true) {
    auto fill = [&](lit_set& ext, const order_conf* constants, bool always_false) {
      for (unsigned i = 0; i < s.slice.size(); ++i) {
        if (always_false)
          ext.append(literal::LITERAL_FALSE);
        else if (constants)
          ext.append(constants->ext.count(i) ? literal::LITERAL_TRUE : literal::LITERAL_FALSE);
        else
          ext.append(problem.solver->new_literal(false));
      }
    };
    fill(corr_ext, c1_constants, order == 0 || order == 1);
    fill(cand_ext, c2_constants, false);
    known = generate_adq_order_constraints(problem, order, s.slice, corr, corr_ext, cand, cand_ext,
                                           clause_group::CLAUSE_GROUP_PERSISTENT);
  }

  bool holds(const order_conf& c1, const order_conf& c2) {
    SAT_solver& solver = *problem.solver;
    clause_group g = solver.allocate_clause_group();
    auto fix = [&](ev_cond_group& group, const lit_set& ext, const order_conf& c) {
      for (order_event* e : scene.mp.transitions) {
        literal l = group.get_lit(ev_cond_group::EV_LITS, e->number - 1);
        solver.add_clause(c.events.count(e->number - 1) ? l : ~l, g);
      }
      for (unsigned i = 0; i < ext.size(); ++i)
        if (!ext[i].is_const()) solver.add_clause(c.ext.count(i) ? ext[i] : ~ext[i], g);
    };
    fix(corr, corr_ext, c1);
    fix(cand, cand_ext, c2);
    const bool sat = solver.solve(true, true);
    solver.delete_clause_group(g);
    return sat;
  }

  order_scene& scene;
  order_problem problem;
  ev_cond_group corr, cand;
  lit_set corr_ext, cand_ext;
  bool known;
};

// The configurations of the scene's merged process (the brute-force oracle), each alone and with
// every single candidate whose preset it marks.
inline std::vector<order_conf> scene_configurations(const order_scene& s) {
  mp_configurations found = mp_enumerate_configurations(plain_mp_of(s.mp));
  std::vector<order_conf> out;
  for (const std::vector<unsigned>& members : found.members) {
    // A condition produced twice is no run of the net (the counts of the encodings rightly take
    // the producers of one condition as one event); such sets are left out.
    std::map<const order_condition*, unsigned> producers;
    bool twice = false;
    for (unsigned i : members)
      for (const order_condition* x : s.mp.transitions[i]->postset) twice = twice || ++producers[x] > 1;
    if (twice) continue;
    order_conf c;
    c.events.insert(members.begin(), members.end());
    out.push_back(c);
    auto marked = [&](const order_condition* x) {
      bool produced = x->tokens != 0, consumed = false;
      for (unsigned i : c.events) {
        const order_event* e = s.mp.transitions[i];
        if (e->postset.linear_search(const_cast<order_condition*>(x)) >= 0) produced = true;
        if (e->preset.linear_search(const_cast<order_condition*>(x)) >= 0) consumed = true;
      }
      return produced && !consumed;
    };
    for (unsigned j = 0; j < s.slice.size(); ++j) {
      bool enabled = true;
      for (const order_condition* x : s.slice[j]->preset) enabled = enabled && marked(x);
      if (!enabled) continue;
      order_conf with = c;
      with.ext.insert(j);
      out.push_back(with);
    }
  }
  return out;
}
