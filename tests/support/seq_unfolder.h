// A sequential stand-in for the parallel unfolder in tests: it plays the unfolder's loop with the
// library's possible-extensions computers (class C: PE_computer, STG_PE_computer, HL_PE_computer
// or a test's subclass) on one thread: the virtual initial event and the initial conditions,
// slices taken from the computers' queues, sorted and cut into groups by newest predecessor,
// their events added with their postset conditions (and concurrency-relation rows), the groups
// extended from the last to the first, and at the end the cut-offs restored with repaired
// correspondents and the virtual event removed. The prefix given (empty, over its net) receives
// every node; the driver owns the per-place indexes, the preset trees, the table, the relation,
// the computers (whose queues delete the events left in them) and the cut-offs it never restored.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/error.h"
#include "core/messages.h"
#include "netio/stg/stg_net.h"
#include "unfold/pe_computer.h"
#include "unfold/preset_trees.h"

struct seq_options {
  unsigned order = 3;          // option "order"
  unsigned workers = 1;        // computers, each with its own queue; groups are dealt round robin
  bool threads = false;        // the computers extend their groups on threads of their own
  unsigned conc_rel_size = 0;  // rows of the concurrency relation; 0: co-sets by freezing
  bool unoptimized_trees = false;
  int dummy_cutoffs = 0;        // STGs: 0 applies the dummy rule
  bool no_cutoffs = false;      // cut-offs are deleted instead of restored
  unsigned max_events = 2000;  // the run stops, incomplete, before the prefix outgrows this
};

// A final-state table lent to a driver for its lifetime. Making one costs a mutex per bucket, so
// the tables of finished drivers are kept, emptied, for the next ones.
template <class E>
class lent_table {
 public:
  lent_table() {
    std::lock_guard<std::mutex> hold(lock());
    if (spare().empty()) {
      table = std::make_unique<hashtbl<E>>();
    } else {
      table = std::move(spare().back());
      spare().pop_back();
    }
  }
  ~lent_table() {
    for (dyn_arr<E*>*& b : table->buckets) {
      delete b;
      b = nullptr;
    }
    std::lock_guard<std::mutex> hold(lock());
    spare().push_back(std::move(table));
  }
  lent_table(const lent_table&) = delete;
  lent_table& operator=(const lent_table&) = delete;
  hashtbl<E>& get() { return *table; }

 private:
  std::unique_ptr<hashtbl<E>> table;
  // Kept until the program ends.
  static std::vector<std::unique_ptr<hashtbl<E>>>& spare() {
    static std::vector<std::unique_ptr<hashtbl<E>>> tables;
    return tables;
  }
  static std::mutex& lock() {
    static std::mutex m;
    return m;
  }
};

template <class C>
class seq_unfolder {
 public:
  typedef typename C::PREFIX P;
  typedef typename C::FINAL_STATE FS;
  typedef typename P::EVENT E;
  typedef typename P::CONDITION CND;
  typedef typename P::NET N;
  static constexpr bool coloured = requires(CND * x) { x->colour; };

  P& prefix;
  const N& net;
  const seq_options opt;
  mc_opt options;
  dyn_arr<unsigned> place_condition_counts;
  typename C::place_condition_lists place_conditions;
  dyn_arr<index_set_tree*> preset_trees;
  std::unique_ptr<Concurrency_Relation<P>> conc_rel;
  TaskManager tasks{1, TaskManager::CMD_EXTEND, 0};
  lent_table<E> table;
  hashtbl<E>& final_states = table.get();
  std::vector<std::unique_ptr<C>> computers;
  dyn_arr<E*> cut_offs;  // in the order found
  dyn_arr<E*> slice;
  dyn_arr<unsigned> group_starts, group_sizes;
  // Called once the events of a slice are in the prefix, before its groups are extended.
  std::function<void(seq_unfolder&)> before_groups;
  bool complete = false;  // the queues ran empty and the prefix was finished
  bool abandoned = false;  // the concurrency relation was dropped on the way

  seq_unfolder(P& p, const seq_options& o) : prefix(p), net(*p.original_net), opt(o) {
    options.set("order", int(o.order))
        .set("number_of_threads", int(o.workers))
        .set("unoptimized_trees", o.unoptimized_trees)
        .set("conc_rel_size", int(o.conc_rel_size))
        .set("non_local_correspondents", 0)
        .set("no_cutoffs", o.no_cutoffs)
        .set("dummy_cutoffs", o.dummy_cutoffs);
    preset_trees = build_preset_trees(net, char(o.unoptimized_trees), 1, nullptr);
    if (o.conc_rel_size) conc_rel = std::make_unique<Concurrency_Relation<P>>(prefix, o.conc_rel_size);
    for (unsigned i = 0; i < net.places.size(); ++i) {
      place_condition_counts.append(0);
      place_conditions.append(new dyn_arr<unsigned>);
    }
    for (unsigned i = 0; i < (o.workers ? o.workers : 1); ++i) computers.push_back(new_computer());
  }
  ~seq_unfolder() {
    for (dyn_arr<unsigned>* l : place_conditions) delete l;
    delete_set_forest(preset_trees);
    for (E* e : cut_offs) delete e;
  }
  seq_unfolder(const seq_unfolder&) = delete;
  seq_unfolder& operator=(const seq_unfolder&) = delete;

  // A computer over this run's shared state, as the unfolder makes one per worker.
  std::unique_ptr<C> new_computer(Concurrency_Relation<P>* relation) {
    return std::make_unique<C>(&prefix, options, &place_condition_counts, &place_conditions, relation, &tasks,
                               final_states, &preset_trees);
  }
  std::unique_ptr<C> new_computer() { return new_computer(conc_rel.get()); }

  // Unfolds until the queues are empty; false when the error level reached 2 or the prefix
  // would outgrow max_events (the prefix then keeps its virtual event and no cut-off).
  bool run() {
    if (!init_unfolding()) return false;
    while (error_level(0) < 2) {
      std::vector<Cqueue<E>*> queues;
      for (auto& c : computers) queues.push_back(&c->queue);
      take_slice(queues.data(), unsigned(queues.size()), slice, [&](E* e) { add_cut_off(e); });
      if (slice.empty()) {
        finish();
        return true;
      }
      if (prefix.transitions.size() + slice.size() > opt.max_events + 1) {
        for (E* e : slice) delete e;
        slice.clear();
        return false;
      }
      process_slice();
    }
    return false;
  }

  // Takes over a prefix built by hand, the virtual initial event first (as prefix_builder makes
  // it): its conditions join the per-place indexes and, with a relation, its events get their
  // rows in prefix order.
  void adopt_prefix() {
    for (CND* c : prefix.places) {
      ++place_condition_counts[c->label->number - 1];
      place_conditions[c->label->number - 1]->append(c->number - 1);
    }
    if (!conc_rel) return;
    conc_rel->update_conc_rel_virtual();
    for (unsigned i = 1; i < prefix.transitions.size(); ++i) conc_rel->compute_row(prefix.transitions[i]);
  }

  // Sorts the slice by newest predecessor and cuts it into groups.
  void group_slice() {
    slice.template sort<cmp_ev_predcessors<E>>();
    cut_groups();
  }

  // Cuts the slice, sorted by newest predecessor, into groups of one newest predecessor.
  void cut_groups() {
    group_starts.clear();
    group_sizes.clear();
    for (unsigned i = 0; i < slice.size(); ++i) {
      if (i == 0 || newest_predecessor(slice[i]) != newest_predecessor(slice[i - 1])) {
        group_starts.append(i);
        group_sizes.append(0);
      }
      ++group_sizes.last();
    }
  }

  // Hands the grouped slice, whose events are in the prefix, to the computers and extends the
  // groups from the last to the first.
  void extend_groups() {
    for (auto& c : computers) {
      c->slice = &slice;
      c->group_starts = group_starts.data();
      c->group_sizes = group_sizes.data();
    }
    const unsigned groups = group_starts.size();
    if (!opt.threads) {
      for (unsigned k = groups, j = 0; k >= 1; --k, ++j) computers[j % computers.size()]->update_queue(k - 1);
      return;
    }
    // Each thread takes groups through the task counter, as the unfolder's workers do.
    tasks.counter.store(int(groups));
    auto work = [&](C* c) {
      for (int k; (k = tasks.take()) > 0;) c->update_queue(unsigned(k - 1));
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < computers.size(); ++i) helpers.emplace_back(work, computers[i].get());
    work(computers[0].get());
    for (std::thread& t : helpers) t.join();
  }

 private:
  bool init_unfolding() {
    E* v = new E(prefix.transitions.size() + 1, nullptr);
    prefix.add_transition(v);
    compute_postset(v);
    if (error_level(0) >= 2) return false;
    TLocal_conf<P> lc(&prefix, static_cast<unsigned char>(opt.order));
    FS fs(&prefix);
    lc.compute(v);
    fs.compute(lc);
    final_states.bucket(hashtbl<E>::slot_of(fs.compute_hash_code())).append(v);
    if (prefix.places.empty()) Warning(empty_ini_mark());
    if (conc_rel) conc_rel->update_conc_rel_virtual();
    computers[0]->current_event = v;
    computers[0]->Gen_events_no_preset_trees();
    return true;
  }

  // Adds the events of the slice to the prefix in the order of their groups and extends them.
  void process_slice() {
    group_slice();
    if (conc_rel && !conc_rel->holds(prefix.transitions.size() + slice.size())) abandon_concurrency_relation();
    for (E* e : slice) add_event(e);
    if (conc_rel)
      for (E* e : slice) computers[0]->compute_conc_rel_row(e);
    if (before_groups) before_groups(*this);
    extend_groups();
  }

  void abandon_concurrency_relation() {
    if (verbosity_level(-1) > 1) verbose_aux("\n The concurrency relation is abandoned\n");
    conc_rel.reset();
    for (auto& c : computers) c->conc_rel = nullptr;
    abandoned = true;
  }

  void add_event(E* e) {
    e->number = prefix.transitions.size() + 1;
    prefix.add_transition(e);
    for (CND* c : e->preset) c->postset.append(e);
    compute_postset(e);
  }

  void add_condition(CND* c) {
    prefix.add_place(c);
    const unsigned i = c->label->number - 1;
    ++place_condition_counts[i];
    place_conditions[i]->append(c->number - 1);
  }

  // The initial conditions for the virtual event (a place with two or more tokens is an error),
  // else one condition per postset place of the transition; high-level conditions carry the
  // initial token or the value of the arc's expression over the preset's colours.
  void compute_postset(E* e) {
    auto make = [&](auto* place, PNToken* colour) {
      CND* c;
      if constexpr (coloured)
        c = new CND(prefix.places.size() + 1, place, e, colour);
      else
        c = new CND(prefix.places.size() + 1, place, e);
      add_condition(c);
      e->postset.append(c);
    };
    if (!e->label) {
      for (auto* p : net.places) {
        const unsigned tokens = p->initial_marking.size();
        if (tokens > 1) {
          Error(non_safe_ini_mark(p->get_name()));
          return;
        }
        if (tokens == 1) make(p, coloured ? p->initial_marking[0]->copy() : nullptr);
      }
      return;
    }
    const auto* t = e->label;
    if constexpr (coloured) {
      dyn_arr<const PNToken*> colours;
      for (CND* c : e->preset) colours.append(c->get_color());
      for (unsigned k = 0; k < t->postset.size(); ++k) {
        PNToken* v = k < t->tp_exprs.size() ? t->tp_exprs[k]->value(colours.data()) : PNToken::dot.copy();
        make(t->postset[k], v ? v : new PNToken(PNToken::TOK_ERROR));
      }
    } else {
      for (auto* p : t->postset) make(p, nullptr);
    }
  }

  void add_cut_off(E* e) {
    if (opt.no_cutoffs)
      delete e;
    else
      cut_offs.append(e);
  }

  // A cut-off whose correspondent became a cut-off takes over that one's correspondent.
  static void repare_cutoff_correspondent(E* e) {
    if (!e->is_cutoff()) return;
    E* k = static_cast<E*>(e->correspondent.get_event());
    if (!k || e->correspondent.holder() || !k->is_cutoff()) return;
    repare_cutoff_correspondent(k);
    e->correspondent = k->correspondent;
  }

  void finish() {
    for (E* c : cut_offs) repare_cutoff_correspondent(c);
    for (E* c : cut_offs) {
      c->number = prefix.transitions.size() + 1;
      prefix.add_transition(c);
      for (CND* b : c->preset) b->postset.append(c);
    }
    cut_offs.clear();
    prefix.sort_transition_prepostsets();
    prefix.sort_place_prepostsets();
    prefix.remove_virtual_event();
    complete = true;
  }
};
