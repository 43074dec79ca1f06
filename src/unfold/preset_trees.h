// Preset trees: for each transition t of a net, a set trie over the transitions u that an event of
// t may newly enable. A path spells the places (0-based indexes) that conditions concurrent with
// the event must still cover for u, which sits in the labels at its end. build_preset_trees builds
// all of them with several threads; the forest it returns and its tries belong to the caller
// (delete_set_forest in set_forest.h).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/error.h"
#include "unfold/set_forest.h"
#include "core/set_tree_build.h"
#include "unfold/task_manager.h"

// The text of a worker thread that the system refused to start.
std::string cannot_start_thread(unsigned thread, const std::string& reason);

// Receives progress lines, one zero-terminated text at a time.
typedef void (*preset_progress_callback)(const char* text);

// The builder of the preset trees of one net kind (LLNet, STGNet, HLNet). One object per thread:
// it keeps its own scratch lists. The net is only read; presets and postsets must be sorted by
// node number.
template <class NET>
class preset_tree_computer {
 public:
  typedef std::remove_pointer_t<typename decltype(NET::transitions)::value_type> TRANSITION;
  typedef typename TRANSITION::PLACE PLACE;

  // One thread's start record; the thread that runs it deletes it.
  struct t_info {
    const NET* net;
    unsigned thread;
    TaskManager* tasks;
    dyn_arr<index_set_tree*>* trees;  // one slot per transition, each written by one thread
    unsigned* processed;              // guarded by lock
    std::mutex* lock;
    preset_progress_callback progress;  // may be null
  };

  explicit preset_tree_computer(const NET& n) : net(n) {}

  // The trie of the remaining sets of t's candidates; null when t has none.
  index_set_tree* build_tree4(unsigned t) {
    if (!collect_items(t)) return nullptr;
    ptrs.clear();
    for (unsigned k = 0; k < count; ++k) ptrs.append(&items[k]);
    return build_set_tree(ptrs);
  }
  // The same sets without sharing: a root with one leaf per non-empty remaining set, the
  // candidates with an empty one in the root's labels.
  index_set_tree* build_tree4_nopt(unsigned t) {
    if (!collect_items(t)) return nullptr;
    index_set_tree* root = new index_set_tree;
    for (unsigned k = 0; k < count; ++k) {
      const set_list_item<unsigned, unsigned>& i = items[k];
      if (i.set.empty()) {
        root->labels.append(i.label);
        continue;
      }
      index_set_tree* leaf = new index_set_tree;
      leaf->labels.append(i.label);
      leaf->elements.append(i.set);
      root->children.append(leaf);
    }
    return root;
  }

  // One thread's work loop: takes transitions from the task counter until none is left.
  static void run(std::unique_ptr<t_info> info) { work(*info, &preset_tree_computer::build_tree4); }
  static void run_nopt(std::unique_ptr<t_info> info) { work(*info, &preset_tree_computer::build_tree4_nopt); }
  // Thread entry points over a t_info allocated with new.
  static void* preset_t_thread_function(void* info) {
    run(std::unique_ptr<t_info>(static_cast<t_info*>(info)));
    return nullptr;
  }
  static void* preset_t_thread_function_nopt(void* info) {
    run_nopt(std::unique_ptr<t_info>(static_cast<t_info*>(info)));
    return nullptr;
  }

 private:
  // One item per candidate u of t, in candidate order: the indexes of the places of u's preset
  // that t does not produce, labelled by u's index. False when t has no candidate. The first
  // `count` items are t's; the items and their arrays are kept from tree to tree, so that a net
  // of many transitions does not allocate the same lists again for each.
  bool collect_items(unsigned t) {
    const TRANSITION* tr = net.transitions[t];
    tr->compute_insertion_candidates(candidates);
    count = candidates.size();
    if (items.size() < count) items.resize(count);
    for (unsigned k = 0; k < count; ++k) {
      tr->compute_marking_to_cover(candidates[k], cover);
      dyn_arr<unsigned>& keys = items[k].set;
      keys.clear();
      keys.reserve_bulk(cover.size());
      for (const PLACE* p : cover) keys.append_reserved(p->number - 1);
      items[k].label = candidates[k]->number - 1;
    }
    return count != 0;
  }

  typedef index_set_tree* (preset_tree_computer::*build_fn)(unsigned);

  static void work(const t_info& info, build_fn build) {
    preset_tree_computer c(*info.net);
    for (;;) {
      // The state word of this block is always 0: an exhausted counter ends the loop.
      int item = info.tasks->take();
      if (item <= 0) break;
      int command = info.tasks->command.load(std::memory_order_relaxed);
      if (command == TaskManager::CMD_STOP) break;
      if (command != TaskManager::CMD_PRESET_TREES) continue;
      (*info.trees)[unsigned(item - 1)] = (c.*build)(unsigned(item - 1));
      if (!info.progress) continue;
      std::lock_guard<std::mutex> g(*info.lock);
      std::string line = "\r " + std::to_string(++*info.processed) + " transitions processed";
      info.progress(line.c_str());
    }
  }

  const NET& net;
  dyn_arr<TRANSITION*> candidates;
  dyn_arr<PLACE*> cover;
  std::vector<set_list_item<unsigned, unsigned>> items;  // the first count are the current tree's
  unsigned count = 0;
  dyn_arr<set_list_item<unsigned, unsigned>*> ptrs;
};

// The preset tree of every transition, indexed by transition index (null where a transition has no
// candidate), built by `threads` threads (the caller being one of them). unoptimised gives the
// trees without sharing. A thread that cannot be started is reported as an Error, and the threads
// already running and the caller build the remaining trees.
template <class NET>
dyn_arr<index_set_tree*> build_preset_trees(const NET& net, char unoptimised, unsigned threads,
                                            preset_progress_callback progress) {
  typedef preset_tree_computer<NET> computer;
  typedef typename computer::t_info t_info;
  unsigned n = net.get_number_of_transitions();
  dyn_arr<index_set_tree*> trees(n);
  for (unsigned i = 0; i < n; ++i) trees.append(nullptr);
  TaskManager tasks(0, TaskManager::CMD_PRESET_TREES, int(n));
  unsigned processed = 0;
  std::mutex lock;
  auto info = [&](unsigned thread) { return new t_info{&net, thread, &tasks, &trees, &processed, &lock, progress}; };

  std::vector<std::thread> workers;
  if (threads >= 2) workers.reserve(threads - 1);
  for (unsigned i = 1; i < threads; ++i) {
    t_info* start = info(i);
    try {
      workers.emplace_back(unoptimised ? &computer::preset_t_thread_function_nopt : &computer::preset_t_thread_function,
                           start);
    } catch (const std::system_error& e) {
      delete start;
      Error(cannot_start_thread(i, e.what()));
      break;
    }
  }
  std::unique_ptr<t_info> own(info(0));
  if (unoptimised)
    computer::run_nopt(std::move(own));
  else
    computer::run(std::move(own));
  for (std::thread& w : workers) w.join();
  return trees;
}
