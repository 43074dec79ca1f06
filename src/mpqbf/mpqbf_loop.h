// MPQBFbuilder: the level loop. Pass k finds the new candidates, the slice of candidates that a
// configuration of k-1 mp-events enables, drops its cut-offs by the 2QBF check and inserts the
// rest; it ends when a pass inserts nothing and no waiting candidate can still come in. The
// candidates left become cut-off mp-events (or go, with "no_cutoffs"); the net gets its dead
// nodes back before the merged process is returned. Every step stops once the error level is 2.
#pragma once

#include "core/error.h"
#include "core/messages.h"
#include "mpqbf/mpqbf_builder.h"
#include "mpqbf/mpqbf_messages.h"
#include "mpqbf/orders/adequate_orders.h"
#include "net/mp_order.h"

template <class MP>
bool MPQBFbuilder<MP>::accept_input() {
  const int order = this->options.get("order");
  if (!adequate_order_known(order)) {
    Error(unknown_adequate_order(order));
    return false;
  }
  return this->presets_accepted();
}

template <class MP>
void MPQBFbuilder<MP>::dispose_of_waiting_candidates() {
  if (this->options.get("no_cutoffs")) {
    // The queued candidates go, with the new mp-conditions that only they had.
    this->release_unbuilt_nodes();
    return;
  }
  if (verbosity_level(-1) > 2) verbose_aux("\nAdding cut-off events...");
  for (E* e : this->queue) {
    e->correspondent.reset();
    e->set_cutoff(true);
    this->insert_event(e);
  }
  this->queue.clear();
}

template <class MP>
MP* MPQBFbuilder<MP>::build_unravelling() {
  if (!accept_input()) return this->hand_out(false);
  this->preprocess_net();
  for (unsigned i = 0; i < this->net()->places.size(); ++i) this->place_conditions.append(new dyn_arr<C*>);
  conf_size = 0;
  if (!this->insert_init_marking()) {
    this->net()->restore_dead_nodes();
    return this->hand_out(false);
  }
  this->insert_initially_enabled_transitions();
  print_runing_statistics();

  const bool talk = verbosity_level(-1) != 0;
  auto stopped = [] { return error_level(0) >= 2; };
  dyn_arr<E*> slice;
  while (!stopped()) {
    const unsigned k = ++conf_size;
    if (k >= 2) {
      if (talk) verbose_aux("\n computing new possible extensions...");
      compute_new_candidates();
      if (stopped()) break;
    }
    print_runing_statistics();
    if (talk) verbose_aux("\n computing slice...");
    compute_slice_candidates(slice);
    if (stopped()) break;
    if (!slice.empty()) {
      filter_noncutoffs(slice);
      if (stopped()) break;
      if (!slice.empty()) increase_mp(slice);
    }
    if (talk) verbose_aux("\n checking termination condition...");
    if (!slice.empty()) continue;
    if (this->queue.empty() || !exist_future_candidates()) break;
  }
  dispose_of_waiting_candidates();
  // Unsafety that no search met (the cut-off mp-events stay out of the configurations) is an
  // Error like that of a search: the merged process built is handed out with it.
  if (!stopped()) this->merged_process_is_safe();
  this->net()->restore_dead_nodes();
  return this->hand_out(true);
}
