// PE_computer: the possible-extensions computer of one worker of the unfolder, generic over the
// prefix P and the final-state class FS. For each group of new events of a slice it walks the
// preset trees of their transitions and makes an event for every transition whose remaining
// preset can be covered by conditions concurrent with the new event's postset, found by freezing
// (the base class) or through an explicit concurrency relation; each event goes to
// handle_new_event, which queues it and checks it for being a cut-off (cutoff_detection.h).
// The computer owns its scratch objects and its queue (with the events left in it); the prefix,
// the per-place condition indexes, the preset trees, the final-state table, the relation and the
// task manager belong to the unfolder, and a new event belongs to the queue it was put into.
#pragma once

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "core/bit_array.h"
#include "core/dyn_arr.h"
#include "core/mc_opt.h"
#include "unfold/conc_rel.h"
#include "unfold/downclose_freeze.h"
#include "unfold/event_queue.h"
#include "unfold/final_state.h"
#include "unfold/final_state_table.h"
#include "unfold/local_conf.h"
#include "unfold/prefix_nodes.h"
#include "unfold/set_forest.h"
#include "unfold/task_manager.h"

template <class P, class FS>
class PE_computer : public downclose_freeze<P> {
  typedef downclose_freeze<P> base;

 public:
  typedef P PREFIX;
  typedef FS FINAL_STATE;
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;
  typedef typename P::TRANSITION TR;
  typedef typename P::PLACE PL;
  // Per place of the original net: the indexes (number minus one) of its conditions, in the
  // order they were added to the prefix.
  typedef dyn_arr<dyn_arr<unsigned>*> place_condition_lists;

  mc_opt options;  // the computer's own copy
  // The inputs of an extension phase, set by the unfolder before each one: the slice, and per
  // group (slice part) the position of its first event and its number of events.
  const dyn_arr<E*>* slice = nullptr;
  const unsigned* group_starts = nullptr;
  const unsigned* group_sizes = nullptr;
  hashtbl<E>& final_states;             // shared by all workers
  Concurrency_Relation<P>* conc_rel;    // null: co-sets are found by freezing
  TaskManager* task_manager;
  E* current_event = nullptr;           // the event whose postset is being extended
  unsigned current_event_index = 0;     // its number minus one
  unsigned least_postset_index = 0;     // relation mode: the first index of its postset
  dyn_arr<unsigned> co_set;             // numbers of the conditions chosen, in choice order
  BitArray forced_places;               // places of a multi-place node covered by the co-set
  BitArray preset_places;               // scratch: the preset of the transition instantiated
  const place_condition_lists* place_conditions;
  const dyn_arr<index_set_tree*>* preset_trees;  // one per transition, null where none
  // Two local configurations and two final states: A holds the event being looked at, B the new
  // event during a table lookup. The unfolder may use A as scratch between phases.
  std::unique_ptr<TLocal_conf<P>> lc_A, lc_B;
  std::unique_ptr<FS> fs_A, fs_B;
  unsigned events_inserted = 0;  // events put into the queue
  unsigned cutoffs_found = 0;    // cut-off decisions of the table for them
  Cqueue<E> queue;

  PE_computer(P* prefix, const mc_opt& opts, dyn_arr<unsigned>* place_counts, const place_condition_lists* conditions,
              Concurrency_Relation<P>* relation, TaskManager* tasks, hashtbl<E>& table,
              const dyn_arr<index_set_tree*>* trees)
      : base(prefix, place_counts),
        options(opts),
        final_states(table),
        conc_rel(relation),
        task_manager(tasks),
        forced_places(prefix->original_net->places.size()),
        preset_places(prefix->original_net->places.size()),
        place_conditions(conditions),
        preset_trees(trees),
        order(static_cast<unsigned char>(options.get("order"))) {
    lc_A = std::make_unique<TLocal_conf<P>>(prefix, order);
    lc_B = std::make_unique<TLocal_conf<P>>(prefix, order);
    fs_A = std::make_unique<FS>(prefix);
    fs_B = std::make_unique<FS>(prefix);
  }
  ~PE_computer() override = default;

  // ---- cut-off detection (cutoff_detection.h) ----
  // Whether several stored events may share one final state: unless the order is total.
  virtual bool multiple_final_state_instances() { return !TLocal_conf<P>::total_order(order); }
  // Applies the cut-off rule to the new event e and the stored event in slot, whose final states
  // are equal (A holds the stored event's configuration, B e's): 1 when e became a cut-off, -1
  // when the stored event did and slot now holds e, 0 when neither is one.
  virtual int handle_potential_cutoff(E* e, E*& slot);
  // Whether e is a cut-off without looking into the table; it is then queued only.
  virtual bool immediate_cut_off(E*) { return false; }
  // Whether the final states come out the same whatever the order of the configuration's events
  // (the markings and signal codes of low-level nets and STGs), so that the label order can wait
  // until a comparison needs it. Where a computer reads its configurations in between (the LTL
  // computers do), it answers false.
  virtual bool states_ignore_event_order() const { return std::is_base_of_v<Final_State_LL<P>, FS>; }
  // Takes over a new event.
  virtual void handle_new_event(E* e) { insert_into_queue(e); }
  // Whether transition u (index) may still occur with the conditions chosen so far.
  virtual bool check_tr_guard(unsigned) { return true; }

  // The possible extensions of one group of the current slice.
  virtual void update_queue(unsigned group) {
    if (conc_rel)
      update_queue_conc_rel(group);
    else
      update_queue_freezing(group);
  }

  // Queues e with its local configuration and final state, and enters it into the table
  // (cutoff_detection.h).
  void insert_into_queue(E* e);

  // The events that need nothing but the postset of the current event: one per transition whose
  // whole preset lies on its places (a transition without preset included). Used for the
  // virtual initial event, whose postset is the initial cut.
  void Gen_events_no_preset_trees() {
    BitArray marked(this->net->places.size());
    for (C* c : current_event->postset) marked.set(place_of(c));
    co_set.clear();
    for (const TR* u : this->net->transitions) {
      bool covered = true;
      for (const PL* p : u->preset) covered = covered && marked.test(p->number - 1);
      if (covered) instantiate(u->number - 1);
    }
  }

  // ---- the freezing search ----
  // Generates the extensions of g's trie node with the current co-set and, below it, with every
  // choice of free conditions for the places of its children.
  void Gen_events(E* g, const index_set_tree* node) {
    const bool deeper = !node->children.empty();
    if (deeper) {
      this->handle_ev_dep1(g);
      if (g == current_event) report_second_tokens();
    }
    for (unsigned u : node->labels) instantiate(u);
    for (const index_set_tree* c : node->children) {
      if (!feasible(c)) continue;
      if (c->elements.size() == 1) {
        ++this->level;
        for_free_conditions(c->elements[0], [&](C* x) { Gen_events(x->pre_event, c); });
        --this->level;
      } else {
        force_arc(c, c->elements.size());
      }
    }
    if (deeper) this->clear_ev_dep1(g);
  }

  // With the past of the current event frozen, the free conditions are its postset and the
  // older conditions concurrent with that postset: a place of the postset with a second free
  // condition holds two tokens at once, and the net is not safe (the process ends).
  void report_second_tokens() const {
    for (const C* y : current_event->postset) {
      const unsigned p = place_of(y);
      if (this->free_counts[p] < 2) continue;
      for (unsigned x : *(*place_conditions)[p]) {
        const C* c = this->prefix->places[x];
        if (this->mark_of(c) == 0 && c->pre_event != current_event) fs_A->report_concurrent_conditions(c, y);
      }
    }
  }

  // Whether some transition can be reached at or below the node: its places are forced or have
  // free conditions, and a transition there passes check_tr_guard.
  bool feasible(const index_set_tree* node) {
    for (unsigned p : node->elements)
      if (!forced_places.test(p) && !this->free_counts[p]) return false;
    return reachable_label(node, [&](const index_set_tree* c) { return feasible(c); });
  }

  // Covers the `a` places of a multi-place node not covered yet, the place with the fewest free
  // conditions first, and generates the node's extensions once all are covered.
  void force_arc(const index_set_tree* node, unsigned a) {
    const unsigned p = fail_first(node, [&](unsigned q) { return this->free_counts[q]; });
    forced_places.set(p);
    ++this->level;
    for_free_conditions(p, [&](C* x) {
      if (a == 1) {
        Gen_events(x->pre_event, node);
        return;
      }
      this->ev_stack.append(x->pre_event);
      this->handle_ev_dep();
      if (feasible(node)) force_arc(node, a - 1);
      this->clear_ev_dep1(x->pre_event);
    });
    --this->level;
    forced_places.reset(p);
  }

  // ---- the relation search ----
  // Makes the relation's row of a new event of the prefix. A condition that the row finds
  // concurrent with the event's postset on a place of it is a second token there: the net is not
  // safe, and the process ends with the report of the two conditions.
  void compute_conc_rel_row(const E* e) {
    if (const C* twin = conc_rel->compute_row(e))
      for (const C* c : e->postset)
        if (c->label == twin->label) fs_A->report_concurrent_conditions(twin, c);
  }

  void update_queue_conc_rel(unsigned group) {
    const unsigned start = group_starts[group];
    for (unsigned i = group_sizes[group]; i-- > 0;) {
      E* e = (*slice)[start + i];
      current_event = e;
      const index_set_tree* tree = tree_of(e);
      if (!tree || e->postset.empty()) continue;
      current_event_index = e->number - 1;
      least_postset_index = e->postset[0]->number - 1;
      for (C* c : e->postset)
        if (c->number - 1 < least_postset_index) least_postset_index = c->number - 1;
      this->level = 2;
      Gen_events_conc_rel(tree);
    }
  }

  void Gen_events_conc_rel(const index_set_tree* node) {
    for (unsigned u : node->labels) instantiate(u);
    for (const index_set_tree* c : node->children) {
      if (!feasible_conc_rel(c)) continue;
      if (c->elements.size() == 1) {
        ++this->level;
        for_candidates(c->elements[0], [&](C*) { Gen_events_conc_rel(c); });
        --this->level;
      } else {
        force_arc_conc_rel(c, c->elements.size());
      }
    }
  }

  bool feasible_conc_rel(const index_set_tree* node) {
    for (unsigned p : node->elements)
      if (!forced_places.test(p) && !has_candidate(p)) return false;
    return reachable_label(node, [&](const index_set_tree* c) { return feasible_conc_rel(c); });
  }

  void force_arc_conc_rel(const index_set_tree* node, unsigned a) {
    const unsigned p = fail_first(node, [&](unsigned q) { return candidate_count(q); });
    forced_places.set(p);
    ++this->level;
    for_candidates(p, [&](C*) {
      if (a == 1)
        Gen_events_conc_rel(node);
      else if (feasible_conc_rel(node))
        force_arc_conc_rel(node, a - 1);
    });
    --this->level;
    forced_places.reset(p);
  }

  // Whether condition index x can join the co-set: it is older than the current event's
  // postset, concurrent with it and with every chosen condition.
  bool is_candidate(unsigned x) const {
    if (x >= least_postset_index || !conc_rel->wait_row(current_event_index).test(x)) return false;
    const C* cx = this->prefix->places[x];
    for (unsigned n : co_set)
      if (!conc_rel->concurrent(cx, this->prefix->places[n - 1])) return false;
    return true;
  }

 protected:
  // The would-be preset of transition u (index) for the current event and co-set, by place:
  // the event's postset conditions on u's preset places, then the co-set.
  void collect_preset(unsigned u, dyn_arr<C*>& out) {
    const TR* t = this->net->transitions[u];
    out.clear();
    if (!index_postset()) {
      for (const PL* p : t->preset) preset_places.set(p->number - 1);
      for (C* c : current_event->postset)
        if (preset_places.test(place_of(c))) out.append(c);
    } else {
      // A large postset (the initial cut) is looked up by place, each place once.
      for (const PL* p : t->preset) {
        const unsigned i = p->number - 1;
        if (preset_places.test(i)) continue;
        preset_places.set(i);
        if (C* c = postset_by_place[i]) out.append(c);
      }
    }
    for (const PL* p : t->preset) preset_places.reset(p->number - 1);
    for (unsigned n : co_set) out.append(this->prefix->places[n - 1]);
    if (!out.empty()) out.template sort<cmp_orignumbers<C>>();
  }

  const unsigned char order;  // the adequate-order code of option "order"

 private:
  static unsigned place_of(const C* c) { return c->label->number - 1; }

  // The current event's postset by place, for events with many postset conditions (the virtual
  // initial event), so that collecting a preset costs the transition's arcs and not the size of
  // the initial cut. False, with no index, for a small postset or one with two conditions on one
  // place.
  static constexpr unsigned INDEXED_POSTSET = 16;
  dyn_arr<C*> postset_by_place;  // by place; null where the indexed postset has no condition
  dyn_arr<unsigned> indexed_places;  // the places set in it
  const E* indexed_event = nullptr;
  unsigned indexed_size = 0;
  bool index_usable = false;
  bool index_postset() {
    const dyn_arr<C*>& post = current_event->postset;
    if (post.size() < INDEXED_POSTSET) return false;
    if (indexed_event == current_event && indexed_size == post.size()) return index_usable;
    if (postset_by_place.size() < this->net->places.size()) {
      postset_by_place.clear();
      postset_by_place.extend(this->net->places.size());
      for (C*& c : postset_by_place) c = nullptr;
    }
    for (unsigned i : indexed_places) postset_by_place[i] = nullptr;
    indexed_places.clear();
    index_usable = true;
    for (C* c : post) {
      C*& slot = postset_by_place[place_of(c)];
      if (slot) index_usable = false;
      slot = c;
      indexed_places.append(place_of(c));
    }
    indexed_event = current_event;
    indexed_size = post.size();
    return index_usable;
  }

  const index_set_tree* tree_of(const E* e) const { return (*preset_trees)[e->label->number - 1]; }

  // Makes the event of transition u (index) on the current event's conditions and the co-set.
  void instantiate(unsigned u) {
    if (!check_tr_guard(u)) return;
    E* e = new E(0, this->net->transitions[u]);
    collect_preset(u, e->preset);
    e->adjust_parameters();
    handle_new_event(e);
  }

  // Freezing mode for a group e0 .. e(k-1): the past of the group's newest predecessor and the
  // conditions of later groups are frozen at level 1 once (by changing what differs from this
  // computer's group before, whose pasts mostly overlap); the events are extended from the last
  // to the first, and after each its postset is frozen too, so that every extension is made
  // while extending the event that produced its youngest preset condition.
  void update_queue_freezing(unsigned group) {
    const unsigned start = group_starts[group], k = group_sizes[group];
    this->level = 1;
    bool freezing = false;
    for (unsigned i = 0; i < k && !freezing; ++i) {
      const index_set_tree* tree = tree_of((*slice)[start + i]);
      freezing = tree && !tree->children.empty();
    }
    if (freezing) {
      unsigned last = 0;  // the number of the group's last condition
      for (unsigned i = k; i-- > 0 && !last;)
        if (!(*slice)[start + i]->postset.empty()) last = (*slice)[start + i]->postset.last()->number;
      this->standing_search(newest_predecessor((*slice)[start]), last);
    }
    for (unsigned i = k; i-- > 0;) {
      E* e = (*slice)[start + i];
      current_event = e;
      if (const index_set_tree* tree = tree_of(e)) {
        ++this->level;
        current_event_index = e->number - 1;
        Gen_events(e, tree);
        --this->level;
      }
      if (i > 0 && freezing) this->freeze_at_level1(e->postset);
    }
  }

  // Whether a label of the node passes check_tr_guard, or below passes for some child.
  template <class F>
  bool reachable_label(const index_set_tree* node, F below) {
    for (unsigned u : node->labels)
      if (check_tr_guard(u)) return true;
    for (const index_set_tree* c : node->children)
      if (below(c)) return true;
    return false;
  }

  // The unforced element place of the node with the least count: the earlier one on a tie, and
  // a count of 1 is taken at once.
  template <class F>
  unsigned fail_first(const index_set_tree* node, F count) const {
    unsigned best = 0, best_count = 0;
    bool found = false;
    for (unsigned p : node->elements) {
      if (forced_places.test(p)) continue;
      const unsigned n = count(p);
      if (!found || n < best_count) {
        best = p;
        best_count = n;
        found = true;
        if (n == 1) break;
      }
    }
    return best;
  }

  // Chooses each free condition of place p in turn (as many as p has free at the start): it
  // joins the co-set and is frozen with its future at the current level while body runs.
  template <class F>
  void for_free_conditions(unsigned p, F body) {
    const dyn_arr<unsigned>& list = *(*place_conditions)[p];
    unsigned left = this->free_counts[p];
    for (unsigned k = 0; k < list.size() && left; ++k) {
      C* x = this->prefix->places[list[k]];
      if (this->mark_of(x) != 0) continue;
      --left;
      co_set.append(x->number);
      this->cond_stack.append(x);
      this->handle_cond_conf();
      body(x);
      this->cond_stack.append(x);
      this->clear_cond_conf();
      co_set.pop();
    }
  }

  // Chooses each candidate condition of place p in turn: it joins the co-set while body runs.
  // The lists grow by index, so the scan ends at the current event's postset.
  template <class F>
  void for_candidates(unsigned p, F body) {
    for (unsigned x : *(*place_conditions)[p]) {
      if (x >= least_postset_index) break;
      if (!is_candidate(x)) continue;
      co_set.append(x + 1);
      body(this->prefix->places[x]);
      co_set.pop();
    }
  }
  bool has_candidate(unsigned p) const {
    for (unsigned x : *(*place_conditions)[p]) {
      if (x >= least_postset_index) break;
      if (is_candidate(x)) return true;
    }
    return false;
  }
  unsigned candidate_count(unsigned p) const {
    unsigned n = 0;
    for (unsigned x : *(*place_conditions)[p]) {
      if (x >= least_postset_index) break;
      if (is_candidate(x)) ++n;
    }
    return n;
  }
};

#include "unfold/cutoff_detection.h"
