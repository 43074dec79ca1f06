// A naive sequential unfolder for the tests of the non-local cut-off checkers. It plays the
// unfolder's protocol on one thread: the prefix starts with the virtual initial event and the
// initial conditions, the checker is made on that prefix, and then slice by slice (possible
// extensions of least local-configuration size, found by trying every co-set) re_init is called
// with one more than the slice's size and check_cutoff on every event of the slice. Events the
// checker leaves alone meet the local rule (an event of the prefix with the same final state and
// a smaller local configuration); cut-offs are set aside, the others join the prefix.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "check/nonlocal/nonloc_cutoff.h"
#include "support/prefix_builder.h"
#include "support/prefix_oracle.h"

// The options a checker reads.
inline mc_opt checker_options(unsigned order, int store_cnf = 0, int solver = 1) {
  mc_opt o;
  o.set("solver", solver)
      .set("restrict_branching", 0)
      .set("store_cnf_formula", store_cnf)
      .set("all_solutions", 0)
      .set("min_cost", 0)
      .set("output_configurations", 0)
      .set("order", int(order));
  return o;
}

template <class P, class FS>
class nonlocal_unfolding {
 public:
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;
  typedef typename P::TRANSITION TR;
  typedef typename P::NET N;

  std::unique_ptr<N> net;
  P prefix;
  // Made on the empty prefix, as the unfolder makes its checkers; null: the local rule alone.
  std::unique_ptr<mc_problem_cutoff_holder> checker;
  prefix_builder<P> b;
  std::vector<std::unique_ptr<E>> cutoffs;            // set aside, in the order found
  bool complete = false;
  // Called for every event of a slice once the checker has looked at it, with the bound given.
  std::function<void(E*, unsigned)> after_check;

  nonlocal_unfolding(std::unique_ptr<N> n, mc_problem_cutoff_factory factory, unsigned order)
      : net(std::move(n)), prefix(net.get()), checker(make_checker(factory, order)), b(prefix), order_(order) {
    b.initial_cut();
    remember_state(prefix.transitions[0]);
  }

  // Unfolds until no possible extension is left or the prefix would pass max_events.
  void run(unsigned max_events = 60) {
    while (prefix.transitions.size() <= max_events) {
      std::vector<E*> slice = next_slice();
      if (slice.empty()) {
        complete = true;
        return;
      }
      if (checker) {
        checker->checker->re_init(slice[0]->lc_size + 1);
        for (E* e : slice) {
          checker->checker->check_cutoff(e);
          if (after_check) after_check(e, slice[0]->lc_size + 1);
        }
      }
      for (E* e : slice) {
        if (!e->is_cutoff()) apply_local_rule(e);
        if (e->is_cutoff()) {
          cutoffs.emplace_back(e);
          continue;
        }
        std::vector<C*> pre(e->preset.begin(), e->preset.end());
        E* added = b.event(e->label, pre);
        delete e;
        remember_state(added);
      }
    }
  }

  // The markings of every configuration of the prefix (cut-offs are not in it), as sorted lists
  // of place names.
  std::set<std::vector<std::string>> markings() const {
    std::set<std::vector<std::string>> out;
    for (std::set<unsigned> conf : configurations()) {
      conf.insert(1);
      std::vector<std::string> names;
      for (unsigned c : cut_of(conf)) names.push_back(prefix.places[c - 1]->label->get_name());
      std::sort(names.begin(), names.end());
      out.insert(names);
    }
    return out;
  }

  // Ends building as the unfolder does: the cut-offs join the prefix after every other event,
  // without postset conditions, and the virtual initial event goes.
  void finish() {
    adopt_cutoffs();
    b.finish();
  }
  // The first half of finish: the cut-offs join the prefix, the virtual event stays.
  void adopt_cutoffs() {
    for (auto& e : cutoffs) {
      std::vector<C*> pre(e->preset.begin(), e->preset.end());
      E* added = b.event(e->label, pre, false);
      added->correspondent = e->correspondent;
    }
    cutoffs.clear();
  }

  // Every configuration of the prefix as event numbers, the virtual event left out.
  std::vector<std::set<unsigned>> configurations() const {
    std::set<std::set<unsigned>> seen{{1}};
    std::vector<std::set<unsigned>> work{{1}}, out;
    while (!work.empty()) {
      std::set<unsigned> conf = work.back();
      work.pop_back();
      std::set<unsigned> cut = cut_of(conf);
      std::set<unsigned> visible = conf;
      visible.erase(1);
      out.push_back(visible);
      for (E* e : prefix.transitions) {
        bool enabled = !conf.count(e->number);
        for (C* c : e->preset) enabled = enabled && cut.count(c->number);
        if (!enabled) continue;
        std::set<unsigned> next = conf;
        next.insert(e->number);
        if (seen.insert(next).second) work.push_back(next);
      }
    }
    return out;
  }

  // Events of the finished prefix, cut-offs included, the virtual event not.
  size_t event_count() const { return prefix.transitions.size() - 1 + cutoffs.size(); }

 private:
  unsigned order_;
  std::vector<std::unique_ptr<FS>> states_;  // per prefix event, by number - 1
  std::set<std::pair<const TR*, std::vector<unsigned>>> made_;

  std::unique_ptr<mc_problem_cutoff_holder> make_checker(mc_problem_cutoff_factory factory, unsigned order) {
    if (!factory) return nullptr;
    mc_opt o = checker_options(order);
    return std::unique_ptr<mc_problem_cutoff_holder>(factory(&prefix, o));
  }

  std::set<unsigned> cut_of(const std::set<unsigned>& conf) const {
    std::set<unsigned> cut;
    for (unsigned k : conf)
      for (C* c : prefix.transitions[k - 1]->postset) cut.insert(c->number);
    for (unsigned k : conf)
      for (C* c : prefix.transitions[k - 1]->preset) cut.erase(c->number);
    return cut;
  }

  void remember_state(E* e) {
    TLocal_conf<P> lc(&prefix, static_cast<unsigned char>(order_));
    lc.compute(e);
    auto fs = std::make_unique<FS>(&prefix);
    fs->compute(lc);
    states_.push_back(std::move(fs));
  }

  void apply_local_rule(E* e) {
    TLocal_conf<P> lc(&prefix, static_cast<unsigned char>(order_));
    lc.compute(e);
    FS fs(&prefix);
    fs.compute(lc);
    for (unsigned k = 0; k < states_.size(); ++k) {
      E* f = prefix.transitions[k];
      if (states_[k]->compare_states(fs) != 0 || f->lc_size >= e->lc_size) continue;
      if (k == 0)
        e->correspondent.set_code(E::CorrespondingConfiguration::EMPTY);
      else
        e->correspondent.set_event(f);
      return;
    }
  }

  // The possible extensions of least local-configuration size, new and unlinked.
  std::vector<E*> next_slice() {
    prefix_oracle oracle(plain_of(prefix));
    std::vector<E*> found;
    for (TR* t : net->transitions) {
      std::vector<std::vector<C*>> choices;
      for (auto* pl : t->preset) {
        choices.emplace_back();
        for (C* c : prefix.places)
          if (c->label == pl) choices.back().push_back(c);
      }
      std::vector<C*> pick(choices.size());
      extend(t, choices, 0, pick, oracle, found);
    }
    if (found.empty()) return found;
    unsigned least = found[0]->lc_size;
    for (E* e : found) least = std::min(least, e->lc_size);
    std::vector<E*> slice;
    for (E* e : found)
      if (e->lc_size == least) {
        slice.push_back(e);
        std::vector<unsigned> key;
        for (C* c : e->preset) key.push_back(c->number);
        std::sort(key.begin(), key.end());
        made_.insert({e->label, key});
      } else {
        delete e;
      }
    return slice;
  }

  void extend(TR* t, const std::vector<std::vector<C*>>& choices, size_t i, std::vector<C*>& pick,
              const prefix_oracle& oracle, std::vector<E*>& found) {
    if (i < choices.size()) {
      for (C* c : choices[i]) {
        pick[i] = c;
        extend(t, choices, i + 1, pick, oracle, found);
      }
      return;
    }
    std::vector<unsigned> key;
    for (C* c : pick) key.push_back(c->number);
    std::sort(key.begin(), key.end());
    if (made_.count({t, key})) return;
    if (std::adjacent_find(key.begin(), key.end()) != key.end()) return;
    if (!oracle.is_coset(condition_set(key.begin(), key.end()))) return;
    E* e = new E(0, t);
    for (C* c : pick) e->preset.append(c);
    TLocal_conf<P> lc(&prefix, static_cast<unsigned char>(order_));
    lc.compute(e);
    found.push_back(e);
  }
};
