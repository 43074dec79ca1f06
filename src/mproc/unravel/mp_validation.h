// MPbuilder: validation of a new extension, independent of the SAT encoding: the configuration
// that enabled it is one, holds the base event, is exactly the extension's local configuration
// without it, and the extension is fresh (new postset, no duplicate built or queued). When a
// client names an expected merged process in correct_mp_file, the extension must also be one of
// its mp-events, matched by transition name and by the place names and depths of its arcs.
#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "core/error.h"
#include "core/messages.h"
#include "mproc/unravel/mp_builder.h"
#include "mproc/unravel/unravel_messages.h"
#include "net/mp_order.h"

// The name of the expected merged process, for the validation of new mp-events; empty (no
// check) unless a client fills it. Read once per merged-process kind, at the first validation.
extern char correct_mp_file[1000];

namespace mp_validation_detail {

// The expected merged process of one kind: not looked for yet, none, or the one read (kept for
// the life of the process).
template <class MP>
struct expected_result {
  bool tried = false;
  MP* mp = nullptr;
  static expected_result& get() {
    static expected_result state;
    return state;
  }
};

// mp-conditions of the same place (by name) and depth.
template <class C>
bool same_condition(const C* a, const C* b) {
  return a->depth == b->depth && a->label->get_name() == b->label->get_name();
}
template <class C>
struct by_place_name_and_depth {
  static bool less(const C* a, const C* b) {
    int c = a->label->get_name().compare(b->label->get_name());
    return c < 0 || (c == 0 && a->depth < b->depth);
  }
};

template <class C>
bool same_conditions(dyn_arr<C*> a, dyn_arr<C*> b) {
  if (a.size() != b.size()) return false;
  a.template sort<by_place_name_and_depth<C>>();
  b.template sort<by_place_name_and_depth<C>>();
  for (unsigned i = 0; i < a.size(); ++i)
    if (!same_condition(a[i], b[i])) return false;
  return true;
}

// The duplicate test of the validation: the same transition, presets equal by numbers in their
// stored order, postsets equal as sets of objects.
template <class E>
bool same_event(const E* f, const E* x) {
  if (f->label != x->label || f->preset.size() != x->preset.size() || f->postset.size() != x->postset.size())
    return false;
  for (unsigned i = 0; i < f->preset.size(); ++i)
    if (f->preset[i]->number != x->preset[i]->number) return false;
  auto a = f->postset, b = x->postset;
  a.sort();
  b.sort();
  return std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace mp_validation_detail

template <class MP>
bool MPbuilder<MP>::check_solution_mp(ev_cond_group& g, E* base_event, E* ext) const {
  using namespace mp_validation_detail;
  auto fail = [](const std::string& text) {
    Error(text);
    return false;
  };
  solution_paths<E> trace(this->options.get("output_configurations") != 0);
  trace.paths.append(new dyn_arr<E*>);
  dyn_arr<E*>& path = *trace.paths[0];
  this->store_trace(g, path);

  if (base_event && std::find(path.begin(), path.end(), base_event) == path.end())
    return fail(base_not_in_configuration());
  if (!mc_problem_mp<MP>::check_solution(&trace)) return fail(solution_not_conf());

  for (C* c : ext->preset) {
    unsigned k = c->is_initially_marked() ? 1 : 0;
    for (E* e : path) {
      if (std::find(e->preset.begin(), e->preset.end(), c) != e->preset.end())
        return fail(ext_in_conflict_with_configuration());
      k += unsigned(std::count(e->postset.begin(), e->postset.end(), c));
    }
    if (k != 1) return fail(doubly_produced_condition());
  }
  for (C* c : ext->postset)
    if (c->is_initially_marked()) return fail(init_cond_in_ext_postset());

  dyn_arr<C*> fresh(ext->postset);
  fresh.template sort<cmp_numbers<C>>();
  for (E* e : path) {
    dyn_arr<C*> pre(e->preset), post(e->postset);
    pre.template sort<cmp_numbers<C>>();
    post.template sort<cmp_numbers<C>>();
    if (fresh.template overlap<cmp_numbers<C>>(pre)) return fail(ext_postset_overlaps_consumed_cond());
    if (fresh.template overlap<cmp_numbers<C>>(post)) return fail(ext_postset_overlaps_produced_cond());
  }

  for (E* f : this->prefix->transitions)
    if (same_event(f, ext)) return fail(ext_dupl_unrav_ev());
  for (E* f : queue)
    if (f && same_event(f, ext)) return fail(ext_dupl_queue_ev());

  // The configuration is the extension's local configuration without it: every maximal
  // mp-event produces something the extension consumes.
  dyn_arr<pro_node*> members;
  {
    dyn_arr<E*> sorted(path);
    sorted.template sort<cmp_numbers<E>>();
    for (E* e : sorted) members.append(e);
  }
  net_graph_tr graph(this->prefix, &members);
  if (graph.vertices.size() != members.size() || !graph.topsort()) return fail(generic_error_ext());
  dyn_arr<C*> consumed(ext->preset);
  consumed.template sort<cmp_numbers<C>>();
  for (node_graph::vertex* v : graph.vertices) {
    if (!v->succ.empty()) continue;
    dyn_arr<C*> post(static_cast<E*>(v->data)->postset);
    post.template sort<cmp_numbers<C>>();
    if (!post.template overlap<cmp_numbers<C>>(consumed)) return fail(not_extension());
  }

  // The expected merged process; with no file named there is nothing to compare with.
  expected_result<MP>& expected = expected_result<MP>::get();
  if (!expected.tried) {
    expected.tried = true;
    if (correct_mp_file[0] != '\0') {
      if (FILE* f = fopen(correct_mp_file, "r")) {
        fclose(f);
        expected.mp = new MP();
        expected.mp->readMP(correct_mp_file);
      } else {
        Warning(no_check_file(correct_mp_file));
      }
    }
  }
  if (!expected.mp) return true;
  // Matched by names: the build renumbers the net's nodes while its dead nodes are out.
  const std::string name = ext->label->get_name();
  for (E* f : expected.mp->transitions) {
    if (f->label->get_name() != name) continue;
    if (f->preset.size() != ext->preset.size()) return fail(failed_check_against_expected("wrong |*ext|"));
    if (f->postset.size() != ext->postset.size()) return fail(failed_check_against_expected("wrong |ext*|"));
    if (same_conditions(f->preset, ext->preset) && same_conditions(f->postset, ext->postset)) return true;
  }
  return fail(failed_check_against_expected("cannot find ext"));
}
