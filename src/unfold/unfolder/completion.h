// Completion and statistics of PE_computer_set: the cut-offs, set aside during the loop, get
// correspondents that are no cut-offs themselves and are joined to the prefix; the progress line
// of each slice, the end-of-build sums and the two statistics texts.
#pragma once

#include <cstdio>

#include "unfold/unfolder/pe_computer_set.h"

// The single event a cut-off corresponds to; null for a code or a holder.
template <class E>
E* single_correspondent(const E* e) {
  if (e->correspondent.holder()) return nullptr;
  return static_cast<E*>(e->correspondent.get_event());
}

// Follows the chain of cut-offs that correspond to single cut-off events and gives each of them
// the correspondent at its end: a non-cut-off event, a code or (copied) a holder. Iterative, so
// that a long chain needs no deep stack; a chain is never circular, as a correspondent is
// smaller than its cut-off, but the walk is bounded all the same.
template <class C>
void PE_computer_set<C>::repare_cutoff_correspondent(E* e) {
  dyn_arr<E*> chain;
  E* x = e;
  while (x->is_cutoff()) {
    E* k = single_correspondent(x);
    if (!k || !k->is_cutoff()) break;
    chain.append(x);
    x = k;
    if (chain.size() > (1u << 30)) return;
  }
  for (unsigned i = chain.size(); i-- > 0;) {
    E* next = i + 1 < chain.size() ? chain[i + 1] : x;
    chain[i]->correspondent = next->correspondent;
  }
}

template <class C>
void PE_computer_set<C>::restore_prefix() {
  for (E* c : cut_offs) repare_cutoff_correspondent(c);
  for (E* c : cut_offs) {
    c->number = prefix->transitions.size() + 1;
    prefix->add_transition(c);
    for (CND* b : c->preset) b->postset.append(c);
  }
  cut_offs.clear();
}

template <class C>
unsigned PE_computer_set<C>::compute_queue_length() {
  unsigned n = 1;
  for (const C* c : computers) n += c->events_inserted - c->cutoffs_found;
  queue_length = n - prefix->transitions.size();
  return queue_length;
}

template <class C>
unsigned PE_computer_set<C>::compute_num_cutoffs() const {
  unsigned n = 0;
  for (const C* c : computers) n += c->cutoffs_found;
  return n;
}

template <class C>
void PE_computer_set<C>::print_runing_statistics() const {
  if (!statistics_callback) return;
  const unsigned cutoffs = compute_num_cutoffs();
  char line[200];
  snprintf(line, sizeof line, "|B|=%u |E|=%u |C|=%u |Q|=%u |[e]|=%u |SP|/|Si|=%u/%u", prefix->places.size(),
           cutoffs + prefix->transitions.size() - 1, cutoffs, queue_length, compute_lc_size(), num_slice_parts,
           slice->size());
  statistics_callback(line);
}

template <class C>
void PE_computer_set<C>::compute_calc_statistics() {
  for (const C* c : computers)
    for (const auto* lc : {c->lc_A.get(), c->lc_B.get()}) {
      comparisons[0] += lc->SetIncl;
      comparisons[1] += lc->McM;
      comparisons[2] += lc->SL;
      comparisons[3] += lc->ERV;
      comparisons[4] += lc->SAT;
    }
  for (const mc_problem_cutoff_holder* h : cutoff_checkers) {
    comparisons[0] += h->checker->get_num_comparisons_set_inclusion();
    comparisons[1] += h->checker->get_num_comparisons_McM();
    comparisons[2] += h->checker->get_num_comparisons_SL();
    comparisons[3] += h->checker->get_num_comparisons_ERV();
    comparisons[4] += h->checker->get_num_comparisons_SAT();
  }
  bool any = false;
  for (const E* e : prefix->transitions) any = any || !e->is_cutoff();
  if (!any) Warning("the prefix contains no non-cut-off events");
}

template <class C>
std::string PE_computer_set<C>::stat_get_comparison_statistics() {
  char text[200];
  snprintf(text, sizeof text, "Comparisons: SetIncl/McM/SL/ERV/SAT = %u/%u/%u/%u/%u", comparisons[0], comparisons[1],
           comparisons[2], comparisons[3], comparisons[4]);
  return text;
}

template <class C>
std::string PE_computer_set<C>::stat_get_queue_statistics() {
  const double slices = num_slices ? double(num_slices) : 1.0;
  char text[200];
  snprintf(text, sizeof text, "max|Q|=%u, ave/max|SP|=%.2f/%u, ave/max|Si|=%.2f/%u", max_queue_length,
           sum_slice_parts / slices, max_slice_parts, sum_slice_sizes / slices, max_slice_size);
  return text;
}
