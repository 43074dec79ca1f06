// PN: the place/transition layer between the net container and the net kinds (low-level nets,
// STGs, high-level nets). It adds the well-formedness check with its messages, the warning for
// transitions whose preset lies in their postset, the clean-up that cuts the part of the net the
// initial marking never reaches, and read-place replication. The net owns every node, as in Net.
#pragma once

#include <unordered_set>

#include "core/error.h"
#include "core/messages.h"
#include "net/net.h"
#include "net/read_places.h"

template <class P, class T>
class PN : public Net<P, T> {
 public:
  using Net<P, T>::places;
  using Net<P, T>::transitions;

  // The structural check, then the messages: an empty preset (error), an empty postset, isolated
  // places and unmarked places that no transition can fill (warnings), places with more than one
  // initial token (error), and the preset/postset inclusion warnings. Warnings never make the net
  // ill-formed.
  bool is_well_formed() const override {
    bool ok = pro_net::is_well_formed();

    dyn_arr<T*> no_preset, no_postset;
    for (T* t : transitions) {
      if (t->preset.empty()) no_preset.append(t);
      if (t->postset.empty()) no_postset.append(t);
    }
    if (!no_preset.empty()) {
      Error(empty_tr_preset(no_preset.size(), name_string(no_preset)));
      ok = false;
    }
    if (!no_postset.empty()) Warning(empty_tr_postset(no_postset.size(), name_string(no_postset)));

    dyn_arr<P*> isolated, unsafe, sourceless;
    std::unordered_set<const T*> consumers;
    for (P* p : places) {
      bool alone = p->preset.empty() && p->postset.empty();
      if (alone) isolated.append(p);
      // An isolated place can still hold too many tokens.
      if (p->get_init_marking() > 1) unsafe.append(p);
      if (alone || p->get_init_marking() != 0) continue;
      consumers.clear();
      consumers.insert(p->postset.begin(), p->postset.end());
      bool fillable = false;
      for (T* t : p->preset)
        if (!consumers.count(t)) {
          fillable = true;
          break;
        }
      if (!fillable) sourceless.append(p);
    }
    if (!isolated.empty()) Warning(isolated_places(isolated.size(), name_string(isolated)));
    if (!sourceless.empty()) Warning(empty_source_places(sourceless.size(), name_string(sourceless)));
    if (!unsafe.empty()) {
      Error(non_safe_ini_mark(name_string(unsafe)));
      ok = false;
    }

    check_tr_pre_post_inclusion();
    return ok;
  }

  // Warns about every transition each of whose preset places is in its postset: "*T=T*" when
  // the two hold the same places, "*T<T*" (the net may be unbounded) otherwise. Both are taken as
  // sets of places: a place joined to the transition by a repeated arc counts once, in the
  // inclusion and in the sizes alike.
  virtual void check_tr_pre_post_inclusion() const {
    dyn_arr<P*> pre, post;
    for (T* t : transitions) {
      pre = t->preset;
      post = t->postset;
      pre.template sort<cmp_numbers<P>>();
      post.template sort<cmp_numbers<P>>();
      pre.template remove_duplicates<cmp_numbers<P>>();
      post.template remove_duplicates<cmp_numbers<P>>();
      if (!pre.template is_subseteq<cmp_numbers<P>>(post)) continue;
      if (pre.size() == post.size())
        Warning(preset_equal_postset(t->get_name(), pre.size()));
      else
        Warning(preset_is_a_subset_of_postset(t->get_name()));
    }
  }

  // Reconnects the nodes that the initial marking never reaches (rank 0) so that
  // remove_dead_nodes takes them out: reached nodes keep only arcs among themselves, unreached
  // places lose every arc, and each unreached transition gets the first unreached place as its
  // only input and no output. With report, the unreached places and transitions are named in
  // warnings first. Deletes and renumbers nothing.
  void clean_up(bool report) override {
    dyn_arr<unsigned> place_rank, transition_rank;
    this->compute_node_ranks(place_rank, transition_rank);
    dyn_arr<P*> dead_places;
    dyn_arr<T*> dead_transitions;
    for (P* p : places)
      if (!place_rank[p->number - 1]) dead_places.append(p);
    for (T* t : transitions)
      if (!transition_rank[t->number - 1]) dead_transitions.append(t);
    if (report) {
      if (!dead_places.empty()) Warning(structurally_redundant_places(dead_places.size(), name_string(dead_places)));
      if (!dead_transitions.empty())
        Warning(structurally_redundant_transitions(dead_transitions.size(), name_string(dead_transitions)));
    }

    auto reached = [&](T* t) { return transition_rank[t->number - 1] != 0; };
    for (P* p : places) {
      if (place_rank[p->number - 1]) {
        keep_only(p->preset, reached);
        keep_only(p->postset, reached);
      } else {
        p->preset.clear();
        p->postset.clear();
      }
    }

    // Without an unreached place (only transitions with an empty preset are unreached then), the
    // unreached transitions are cut loose entirely, so that no arc is left recorded at one end.
    P* q = dead_places.empty() ? nullptr : dead_places[0];
    for (T* t : dead_transitions) {
      t->preset.clear();
      t->postset.clear();
      if (q) {
        t->preset.append(q);
        q->postset.append(t);
      }
    }
  }

  // Splits every place read by two or more transitions into one place per reader; finishes with
  // sort_nodes. Presets and postsets must be in node order.
  void replicate_read_places() override { replicate_read_places_of(*this); }

  // Nothing to do for places and transitions in general; STGs merge duplicate places.
  virtual void remove_duplicate_places() {}

 private:
  template <class E, class Keep>
  static void keep_only(dyn_arr<E*>& arr, Keep keep) {
    unsigned w = 0;
    for (E* x : arr)
      if (keep(x)) arr[w++] = x;
    arr.truncate(w);
  }
};
