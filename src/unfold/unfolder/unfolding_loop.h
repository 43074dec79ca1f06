// The unfolding loop of PE_computer_set: the virtual initial event, the slices of least
// local-configuration size taken from all workers' queues, the optional non-local cut-off phase,
// the slice sorted and cut into slice parts, added to the prefix with its concurrency-relation
// rows, and extended by all workers; at the end the cut-offs restored. Between phases only the
// calling thread touches the prefix, the queues, the slice and the table.
#pragma once

#include "unfold/unfolder/pe_computer_set.h"

// Marks the build as started before unfolding, so a build that failed also refuses a second call;
// a prefix is handed out, and so no longer freed by the destructor, only on success.
template <class C>
void* PE_computer_set<C>::build() {
  // The threads, computers and queues of a build are made once.
  if (build_started) {
    Error(unfolder_built_twice());
    return nullptr;
  }
  build_started = true;
  P* p = unfold();
  // Dropped events may be named as correspondents until the end, so they are deleted only here, on
  // success and failure alike.
  release_dropped();
  if (!p) return nullptr;
  p->remove_virtual_event();
  compute_calc_statistics();
  prefix_handed_out = true;
  return static_cast<abstract_object*>(p);
}

template <class C>
typename PE_computer_set<C>::P* PE_computer_set<C>::unfold() {
  const auto start = std::chrono::steady_clock::now();
  spawn_treads();
  init_unfolding();
  for (;;) {
    if (error_level(0) >= 2) return nullptr;
    bool finished = false;
    for (;;) {
      compute_slice();
      if (premature_termination()) {
        flush_queue();
        finished = true;
        break;
      }
      if (slice->empty()) {
        finished = true;
        break;
      }
      if (cutoff_checkers.empty()) break;
      // Each checker is reset to the slice's local-configuration size plus one, e.g. 8 for a slice
      // of events of size 7.
      const unsigned bound = (*slice)[0]->lc_size + 1;
      for (mc_problem_cutoff_holder* h : cutoff_checkers) h->checker->re_init(bound);
      // One item per slice event; do_item takes event size - k, so the counter counting down from
      // the slice size covers every index once.
      run_phase(TaskManager::CMD_CHECK_CUTOFF, int(slice->size()));
      if (error_level(0) >= 2) {
        // The slice's events are in no queue and not in the prefix.
        for (E* e : *slice) dropped.append(e);
        slice->clear();
        return nullptr;
      }
      // Only a slice emptied by the check makes the loop take the next one; otherwise its
      // remaining events are processed.
      if (!remove_non_local_cutoffs()) break;
    }
    if (finished) break;
    process_slice();
    // The computers keep raw pointers into the slice-part arrays, which stay unchanged until the
    // extension phase has ended.
    for (C* c : computers) {
      c->slice = slice;
      c->group_starts = slice_part_starts.data();
      c->group_sizes = slice_part_sizes.data();
    }
    run_phase(TaskManager::CMD_EXTEND, int(num_slice_parts));
  }
  restore_prefix();
  prefix->sort_transition_prepostsets();
  prefix->sort_place_prepostsets();
  building_time = seconds_since(start);
  return prefix;
}

template <class C>
bool PE_computer_set<C>::remove_non_local_cutoffs() {
  // Computer 0's scratch configuration is used because only the calling thread runs between
  // phases.
  C& w = *computers[0];
  unsigned kept = 0;
  for (unsigned i = 0; i < slice->size(); ++i) {
    E* e = (*slice)[i];
    if (!e->is_cutoff()) {
      (*slice)[kept++] = e;
      continue;
    }
    // The final state's hash is recomputed to find the table bucket that holds the event.
    w.lc_A->compute(e);
    w.fs_A->compute(*w.lc_A);
    final_states.remove(hashtbl<E>::slot_of(w.fs_A->compute_hash_code()), e);
    add_cut_off(e);
  }
  slice->truncate(kept);
  return kept == 0;
}

template <class C>
void PE_computer_set<C>::init_unfolding() {
  // The virtual initial event has no label; compute_postset recognises it as transitions[0] and
  // gives it the initial marking's conditions.
  E* v = new E(prefix->transitions.size() + 1, nullptr);
  prefix->add_transition(v);
  compute_postset(v);
  TLocal_conf<P> lc(prefix, static_cast<unsigned char>(options.get("order") & 0xff));
  FS fs(prefix);
  lc.compute(v);
  fs.compute(lc);
  final_states.bucket(hashtbl<E>::slot_of(fs.compute_hash_code())).append(v);
  if (prefix->places.empty()) Warning(empty_ini_mark());
  if (conc_rel) conc_rel->update_conc_rel_virtual();
  computers[0]->current_event = v;
  // Computer 0 seeds its queue with the first events from the virtual event.
  computers[0]->Gen_events_no_preset_trees();
}

template <class C>
unsigned PE_computer_set<C>::compute_slice() {
  slice->clear();
  if (computers.empty()) return 0;
  std::vector<Cqueue<E>*> queues;
  for (C* c : computers) queues.push_back(&c->queue);
  // The cut-offs of one size are recorded together, in an order of their own.
  dyn_arr<E*> found;
  unsigned size = 0;
  // Cut-offs arrive grouped by size; with sizes 3, 3, 4 the two of size 3 are sorted and recorded
  // when the 4 arrives, and the final call records the last group.
  auto record = [&]() {
    sort_in_slice_order(found);
    for (E* e : found) add_cut_off(e);
    found.clear();
  };
  take_slice(queues.data(), unsigned(queues.size()), *slice, [&](E* e) {
    if (!found.empty() && e->lc_size != size) record();
    size = e->lc_size;
    found.append(e);
  });
  record();
  return slice->size();
}

template <class C>
void PE_computer_set<C>::process_slice() {
  const unsigned s = slice->size();
  if (slice_parts_capacity < s) {
    slice_parts_capacity = s;
    slice_part_starts.reserve_bulk(s);
    slice_part_sizes.reserve_bulk(s);
  }
  sort_in_slice_order(*slice);
  slice_part_starts.clear();
  slice_part_sizes.clear();
  for (unsigned i = 0; i < s; ++i) {
    // A part is a run of equal predecessors; predecessors a, a, b give starts {0, 2} and sizes {2,
    // 1}.
    if (i == 0 || !cmp_ev_predcessors<E>::eq((*slice)[i], (*slice)[i - 1])) {
      slice_part_starts.append(i);
      slice_part_sizes.append(0);
    }
    ++slice_part_sizes.last();
  }
  num_slice_parts = slice_part_starts.size();
  sum_slice_parts += num_slice_parts;
  if (max_slice_parts < num_slice_parts) max_slice_parts = num_slice_parts;
  sum_slice_sizes += s;
  if (max_slice_size < s) max_slice_size = s;
  ++num_slices;
  compute_queue_length();
  if (max_queue_length < queue_length) max_queue_length = queue_length;
  print_runing_statistics();
  // Dropped when the relation cannot hold the prefix's events plus this slice.
  if (conc_rel && !conc_rel->holds(s + prefix->transitions.size())) abandon_concurrency_relation();
  flush_slice();
}

template <class C>
void PE_computer_set<C>::flush_slice() {
  // Events are numbered in sorted slice order, so the numbering does not depend on the threads.
  for (E* e : *slice) add_event(e);
  // Rows are computed only after the whole slice is in the prefix.
  if (conc_rel) run_phase(TaskManager::CMD_CONC_REL, int(slice->size()));
}

template <class C>
void PE_computer_set<C>::flush_queue() {
  abandon_concurrency_relation();
  // Each remaining slice is added without being extended, until the queues are empty.
  do {
    flush_slice();
  } while (compute_slice());
}

template <class C>
void PE_computer_set<C>::add_event(E* e) {
  e->number = prefix->transitions.size() + 1;
  prefix->add_transition(e);
  for (CND* c : e->preset) c->postset.append(e);
  if (e->label) e->postset.reserve_bulk(e->label->postset.size());
  compute_postset(e);
}

template <class C>
void PE_computer_set<C>::add_condition(CND* c) {
  prefix->add_place(c);
  // Places are numbered from 1; the list stores the condition's index, its number minus one.
  const unsigned i = c->label->number - 1;
  ++place_condition_counts[i];
  place_conditions[i]->append(c->number - 1);
}

template <class C>
void PE_computer_set<C>::add_cut_off(E* e) {
  if (!e) return;
  // Under "no_cutoffs" cut-offs are dropped and deleted when the build ends; null is ignored.
  if (options.get("no_cutoffs") != 0)
    dropped.append(e);
  else
    cut_offs.append(e);
}
