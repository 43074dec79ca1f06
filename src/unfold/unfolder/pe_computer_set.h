// PE_computer_set: the parallel unfolder, generic over the per-thread possible-extensions
// computer C (which fixes the prefix, its nodes, the net and the final states). It owns the shared
// state of one unfolding: the option copy, the per-place condition lists, the preset trees, the
// final-state table, the optional concurrency relation, the cut-off list, the slice, one computer
// and optionally one non-local cut-off checker per thread, and the worker threads. The prefix it
// builds is the caller's once build() has returned it; a prefix never handed out is freed with
// the unfolder. The net is never owned. The loop is in unfolding_loop.h, completion and
// statistics in completion.h, the postsets of each net kind in postsets.h.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/dyn_arr.h"
#include "core/error.h"
#include "core/messages.h"
#include "teskal.h"
#include "unfold/abstract_builder.h"
#include "unfold/conc_rel.h"
#include "unfold/cutoff_check.h"
#include "unfold/event_queue.h"
#include "unfold/final_state_table.h"
#include "unfold/preset_trees.h"
#include "unfold/set_forest.h"
#include "unfold/task_manager.h"

// The texts of the unfolder's own refusals.
std::string bad_number_of_threads(int value);
std::string bad_conc_rel_size(int value);
std::string no_cutoff_checker();
std::string cannot_start_worker(unsigned thread, const std::string& reason);
std::string unfolder_built_twice();
// The warning of an STG unfolder whose bound on kept dummy events made cut-offs stand.
std::string dummy_cycles_cut(unsigned count);

// Seconds elapsed since a time taken with std::chrono::steady_clock.
inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Whether every preset and postset of the net's nodes is in ascending node number, as the
// preset trees and the co-set searches take them.
template <class N>
bool arcs_in_order(const N& net) {
  auto ascending = [](const auto& nodes) {
    for (unsigned i = 1; i < nodes.size(); ++i)
      if (nodes[i - 1]->number > nodes[i]->number) return false;
    return true;
  };
  for (const auto* p : net.places)
    if (!ascending(p->preset) || !ascending(p->postset)) return false;
  for (const auto* t : net.transitions)
    if (!ascending(t->preset) || !ascending(t->postset)) return false;
  return true;
}

// Sorts events of one size by newest predecessor (its number, none first), ties broken by
// transition and then by the numbers of the preset conditions, which together tell any two
// events of a prefix apart. The order of a slice, and of the cut-offs found at once, then does
// not depend on which worker queued which event, so that a prefix under a total order is the
// same, numbers included, on any number of threads. Since the order is total, every sorting
// method gives the same list; each event's keys are found once instead of at every comparison,
// which matters for slices of many thousand events sorted between phases.
template <class E>
void sort_in_slice_order(dyn_arr<E*>& events) {
  struct keyed {
    uint64_t predecessor;  // the newest predecessor's number plus one, 0 without one
    unsigned transition;
    E* event;
  };
  std::vector<keyed> keys;
  keys.reserve(events.size());
  for (E* e : events) {
    const E* n = newest_predecessor(e);
    keys.push_back({n ? n->number + uint64_t(1) : 0, e->label ? e->label->number : 0, e});
  }
  std::sort(keys.begin(), keys.end(), [](const keyed& a, const keyed& b) {
    if (a.predecessor != b.predecessor) return a.predecessor < b.predecessor;
    if (a.transition != b.transition) return a.transition < b.transition;
    const auto &pa = a.event->preset, &pb = b.event->preset;
    if (pa.size() != pb.size()) return pa.size() < pb.size();
    for (unsigned i = 0; i < pa.size(); ++i)
      if (pa[i]->number != pb[i]->number) return pa[i]->number < pb[i]->number;
    return false;
  });
  for (unsigned i = 0; i < events.size(); ++i) events[i] = keys[i].event;
}

template <class C>
class PE_computer_set : public abstract_builder {
 public:
  typedef typename C::PREFIX P;
  typedef typename C::FINAL_STATE FS;
  typedef typename P::EVENT E;
  typedef typename P::CONDITION CND;
  typedef typename P::NET N;

  P* prefix;  // the caller's once build() returned it (see prefix_handed_out)
  N* net;     // the prefix's original net; not owned
  mc_opt options;  // the unfolder's own copy; the computers are made from it
  dyn_arr<unsigned> place_condition_counts;        // per place (number - 1): its conditions so far
  typename C::place_condition_lists place_conditions;  // per place: its conditions' indexes; owned
  dyn_arr<index_set_tree*>* preset_trees = nullptr;    // per transition; owned
  dyn_arr<C*> computers;                   // per thread, made when building starts; owned
  dyn_arr<E*> cut_offs;                    // in the order found; the events are restored at the end
  dyn_arr<mc_problem_cutoff_holder*> cutoff_checkers;  // per thread; owned with their checkers
  Concurrency_Relation<P>* conc_rel = nullptr;         // owned; null without one
  TaskManager task_manager{TaskManager::CMD_PARK, TaskManager::CMD_PARK, 0};
  hashtbl<E> final_states;
  unsigned num_slice_parts = 0;
  TESKAL_print_callback statistics_callback;
  unsigned number_of_threads;  // at least 1; thread 0 is the caller of build()
  std::vector<std::thread> threads;  // entry i for worker i; entry 0 (the caller) is never started
  std::vector<std::unique_ptr<std::binary_semaphore>> done_semaphores, start_semaphores;
  unsigned started_workers = 0;  // workers 1 .. started_workers run
  dyn_arr<E*>* slice;            // the current slice; owned, the events are not
  unsigned slice_parts_capacity = 0;
  dyn_arr<unsigned> slice_part_starts, slice_part_sizes;
  unsigned queue_length = 0, max_queue_length = 0;
  unsigned sum_slice_parts = 0, max_slice_parts = 0;
  unsigned sum_slice_sizes = 0, max_slice_size = 0;
  unsigned num_slices = 0;
  unsigned comparisons[5] = {0, 0, 0, 0, 0};  // set inclusion, McM, SL, ERV, SAT
  bool prefix_handed_out = false;
  bool build_started = false;

  // The prefix (empty, over its net), the option map (copied), the progress callback of the
  // preset-tree construction and the statistics callback of the build (either may be null), and
  // the factory of the non-local cut-off checkers (null: none; then option
  // "non_local_correspondents" must be 0).
  PE_computer_set(P* p, const mc_opt& opts, TESKAL_print_callback progress, TESKAL_print_callback statistics,
                  mc_problem_cutoff_factory checker_factory = nullptr)
      : prefix(p), net(p->original_net), options(opts), statistics_callback(statistics), slice(new dyn_arr<E*>(10)) {
    const int threads_asked = options.get("number_of_threads");
    if (threads_asked < 1) Error(bad_number_of_threads(threads_asked));
    number_of_threads = threads_asked < 1 ? 1 : unsigned(threads_asked);
    if (!net->places.empty()) {
      place_condition_counts.reserve_bulk(net->places.size());
      place_conditions.reserve_bulk(net->places.size());
    }
    const auto start = std::chrono::steady_clock::now();
    // A net built by hand may list its arcs in any order; the readers sort them. Sorting changes
    // no behaviour of the net (a high-level net keeps its inscriptions with their arcs).
    if (!arcs_in_order(*net)) {
      net->sort_place_prepostsets();
      net->sort_transition_prepostsets();
    }
    preset_trees = new dyn_arr<index_set_tree*>(
        build_preset_trees(*net, char(options.get("unoptimized_trees") & 0xff), number_of_threads, progress));
    const int rows = options.get("conc_rel_size");
    if (rows < 0) Error(bad_conc_rel_size(rows));
    if (rows > 0) conc_rel = new Concurrency_Relation<P>(*prefix, unsigned(rows));
    for (unsigned i = 0; i < net->places.size(); ++i) {
      place_conditions.append(new dyn_arr<unsigned>);
      place_condition_counts.append(0);
    }
    threads.resize(number_of_threads);
    preprocessing_time = seconds_since(start);
    compute_set_trees_statistics(*preset_trees, preset_trees_weight, preset_trees_unoptimized_weight);
    if (options.get("non_local_correspondents") != 0) {
      if (!checker_factory)
        Error(no_cutoff_checker());
      else
        for (unsigned i = 0; i < number_of_threads; ++i) cutoff_checkers.append(checker_factory(prefix, options));
    }
  }

  ~PE_computer_set() override {
    for (dyn_arr<unsigned>* l : place_conditions) delete l;
    place_conditions.clear();
    if (preset_trees) delete_set_forest(*preset_trees);
    delete preset_trees;
    stop_threads();
    delete slice;
    abandon_concurrency_relation_quietly();
    for (C* c : computers) delete c;  // with the events still queued
    computers.clear();
    for (mc_problem_cutoff_holder* h : cutoff_checkers) {
      h->checker.reset();
      delete h;
    }
    cutoff_checkers.clear();
    release_dropped();
    if (!prefix_handed_out) {
      // The cut-offs found were never joined to this prefix; both go now.
      for (E* e : cut_offs) delete e;
      cut_offs.clear();
      delete prefix;
    }
  }
  PE_computer_set(const PE_computer_set&) = delete;
  PE_computer_set& operator=(const PE_computer_set&) = delete;

  // ---- abstract_builder ----
  void* build() override;
  // A null file name is a file that cannot be opened.
  void print_preset_trees(const char* file) override { print_set_forest(file ? file : "", *preset_trees); }
  std::string stat_get_queue_statistics() override;
  std::string stat_get_comparison_statistics() override;

  // ---- event insertion (postsets.h for compute_postset) ----
  virtual void add_cut_off(E* e);
  virtual void spawn_treads();
  virtual void add_condition(CND* c);
  virtual void compute_postset(E* e) = 0;
  virtual void add_event(E* e);
  virtual void abandon_concurrency_relation();
  virtual unsigned compute_slice();
  virtual bool premature_termination() { return false; }
  virtual void flush_queue();
  virtual unsigned compute_lc_size() const { return (*slice)[0]->lc_size; }
  virtual unsigned compute_queue_length();
  virtual unsigned compute_num_cutoffs() const;
  virtual P* unfold();
  virtual const char* get_violation_trace_prefix() { return nullptr; }
  virtual const char* get_violation_trace_loop() { return nullptr; }
  virtual void print_runing_statistics() const;
  virtual void compute_calc_statistics();

  // ---- threads (below) ----
  // Runs one phase of `items` work items of `command` on every thread, the caller as thread 0,
  // and returns once all workers are parked again.
  void run_phase(int command, int items) {
    task_manager.state.store(TaskManager::CMD_PARK, std::memory_order_relaxed);
    task_manager.command.store(command, std::memory_order_relaxed);
    task_manager.counter.store(items, std::memory_order_relaxed);
    for (unsigned i = 1; i <= started_workers; ++i) start_semaphores[i]->release();
    thread_function(0);
    for (unsigned i = 1; i <= started_workers; ++i) done_semaphores[i]->acquire();
  }

  // The body of thread i: takes items until none is left, then parks (workers) or returns
  // (thread 0); a worker ends when it finds the state 0.
  void thread_function(unsigned i) {
    if (i) start_semaphores[i]->acquire();
    for (;;) {
      int k = task_manager.take();
      int task;
      if (k > 0) {
        task = task_manager.command.load(std::memory_order_relaxed);
      } else {
        task = task_manager.state.load(std::memory_order_relaxed);
        k = 1;
      }
      if (task == TaskManager::CMD_STOP) return;
      if (task == TaskManager::CMD_PARK) {
        if (i == 0) return;
        done_semaphores[i]->release();
        start_semaphores[i]->acquire();
        continue;
      }
      do_item(i, task, unsigned(k));
    }
  }

  struct start_record {
    PE_computer_set* set;
    unsigned thread;
  };
  // The start routine of a worker: the record is freed before the body runs.
  static void* thread_function_wrapper(void* record) {
    std::unique_ptr<start_record> r(static_cast<start_record*>(record));
    r->set->thread_function(r->thread);
    return nullptr;
  }

  // Restores the correspondents of the cut-offs and joins them to the prefix (completion.h).
  void restore_prefix();
  static void repare_cutoff_correspondent(E* e);

 protected:
  // Starts worker i; throws std::system_error when the system refuses.
  virtual void start_worker(unsigned i) {
    start_record* r = new start_record{this, i};
    try {
      threads[i] = std::thread(&PE_computer_set::thread_function_wrapper, r);
    } catch (...) {
      delete r;
      throw;
    }
  }

  void process_slice();
  void flush_slice();
  void init_unfolding();
  // Takes the events that the non-local check found to be cut-offs out of the slice and the
  // table; true when the slice is left empty.
  bool remove_non_local_cutoffs();
  void release_dropped() {
    for (E* e : dropped) delete e;
    dropped.clear();
  }

  // Events no longer wanted (cut-offs under "no_cutoffs", a slice abandoned on an error): other
  // events may still name them as correspondents, so they are deleted only when the build ends.
  dyn_arr<E*> dropped;

 private:
  void do_item(unsigned i, int task, unsigned k) {
    switch (task) {
      case TaskManager::CMD_EXTEND:
        computers[i]->update_queue(k - 1);
        break;
      case TaskManager::CMD_CONC_REL:
        computers[i]->compute_conc_rel_row((*slice)[slice->size() - k]);
        break;
      default:
        cutoff_checkers[i]->checker->check_cutoff((*slice)[slice->size() - k]);
        break;
    }
  }

  void stop_threads() {
    if (done_semaphores.empty()) return;
    task_manager.state.store(TaskManager::CMD_STOP, std::memory_order_relaxed);
    task_manager.counter.store(0, std::memory_order_relaxed);
    for (unsigned i = 1; i <= started_workers; ++i) start_semaphores[i]->release();
    for (unsigned i = 1; i <= started_workers; ++i) threads[i].join();
    started_workers = 0;
    done_semaphores.clear();
    start_semaphores.clear();
  }

  void abandon_concurrency_relation_quietly() {
    delete conc_rel;
    conc_rel = nullptr;
    for (C* c : computers) c->conc_rel = nullptr;
  }
};

template <class C>
void PE_computer_set<C>::spawn_treads() {
  for (unsigned i = 0; i < number_of_threads; ++i)
    computers.append(new C(prefix, options, &place_condition_counts, &place_conditions, conc_rel, &task_manager,
                           final_states, preset_trees));
  for (unsigned i = 0; i < number_of_threads; ++i) {
    done_semaphores.push_back(std::make_unique<std::binary_semaphore>(0));
    start_semaphores.push_back(std::make_unique<std::binary_semaphore>(0));
  }
  for (unsigned i = 1; i < number_of_threads; ++i) {
    try {
      start_worker(i);
    } catch (const std::system_error& e) {
      Error(cannot_start_worker(i, e.what()));
      return;
    }
    started_workers = i;
  }
}

template <class C>
void PE_computer_set<C>::abandon_concurrency_relation() {
  if (!conc_rel) return;
  if (verbosity_level(-1) > 1) verbose_aux("\n The concurrency relation is abandoned\n");
  abandon_concurrency_relation_quietly();
}

#include "unfold/unfolder/completion.h"
#include "unfold/unfolder/unfolding_loop.h"
