// The signal analysis of mc_STG_basic: initial values, signal predecessors and the tracers through
// which signal codes are encoded. Tracers follow the edges of a signal along a chain; a signal
// whose events are not totally ordered in some configuration is either inconsistent or toggles
// in parallel, and the latter is coded by parity instead.
#include <unordered_map>
#include <vector>

#include "check/stg/mc_stg_basic.h"
#include "core/error.h"

namespace {

std::string stg_inconsistent() { return "the STG is inconsistent"; }

// Whether the configuration [e] u [f] (e's given as a list, f's by its marks) holds two events
// that consume one condition: one of them lies in [e] only, the other in [f] only.
bool in_conflict(const dyn_arr<STGevent*>& local_e, const BitArray& marks_f) {
  for (const STGevent* y : local_e) {
    if (marks_f.test(y->number - 1)) continue;
    for (const STGcondition* b : y->preset)
      for (const STGevent* x : b->postset)
        if (x != y && marks_f.test(x->number - 1)) return true;
  }
  return false;
}

}  // namespace

unsigned mc_STG_basic::signal_events_below(STGevent* e, STGevent** pred) const {
  dyn_arr<STGevent*> local;
  BitArray marks;
  prefix->compute_local_conf(e, local, marks);
  unsigned count = 0;
  *pred = nullptr;
  for (STGevent* h : local)
    if (h != e && h->label && h->label->signal == e->label->signal) {
      ++count;
      *pred = h;  // the list is sorted by number
    }
  return count;
}

bool mc_STG_basic::concurrent(STGevent* e, STGevent* f) const {
  if (e->number > f->number) std::swap(e, f);
  // Numbers follow causality: f is never below e.
  dyn_arr<STGevent*> local_e, local_f;
  BitArray marks_e, marks_f;
  prefix->compute_local_conf(f, local_f, marks_f);
  if (marks_f.test(e->number - 1)) return false;
  prefix->compute_local_conf(e, local_e, marks_e);
  return !in_conflict(local_e, marks_f);
}

void mc_STG_basic::derive_initial_values() {
  const STGNet* net = prefix->original_net;
  initial_values.clear();
  initial_values.extend(net->signals.size());
  dyn_arr<bool> seen;
  seen.extend(net->signals.size());
  for (unsigned i = 0; i < net->signals.size(); ++i) {
    initial_values[i] = net->signals[i]->initial_value == 1 ? 1 : 0;
    seen[i] = false;
  }
  // The first rise or fall of a signal decides: its value before that edge is what the edge
  // needs, and every event of the signal below it has flipped the value once. A signal that
  // only toggles keeps the STG's value.
  for (STGevent* e : prefix->transitions) {
    if (!e->label || e->label->is_dummy() || e->label->sign == '~') continue;
    const unsigned s = e->label->signal->number;
    if (seen[s]) continue;
    seen[s] = true;
    STGevent* pred;
    initial_values[s] = (e->label->sign == '+' ? 0 : 1) ^ (signal_events_below(e, &pred) & 1);
  }
}

void mc_STG_basic::signal_history(dyn_arr<STGevent*>& preds, dyn_arr<unsigned>& below) const {
  const unsigned n = prefix->transitions.size();
  preds.clear();
  below.clear();
  preds.extend(n);
  below.extend(n);
  for (unsigned k = 0; k < n; ++k) {
    STGevent* e = prefix->transitions[k];
    preds[k] = nullptr;
    below[k] = 0;
    // The virtual initial event has no transition and dummy events no signal to follow.
    if (e->label && !is_dummy(e)) below[k] = signal_events_below(e, &preds[k]);
  }
}

void mc_STG_basic::build_signal_predecessors(dyn_arr<STGevent*>& preds) {
  dyn_arr<unsigned> below;
  signal_history(preds, below);
}

bool mc_STG_basic::check_signal_order(const dyn_arr<STGevent*>& events, const dyn_arr<unsigned>& below,
                                      const dyn_arr<STGevent*>& preds) {
  auto at = [](const dyn_arr<unsigned>& a, const STGevent* e) { return a[e->number - 1]; };
  // The events of the signal in every [e] form a chain exactly when each event has one more
  // below it than its predecessor.
  bool parallel = false;
  for (STGevent* e : events) {
    STGevent* p = preds[e->number - 1];
    if (at(below, e) != (p ? at(below, p) + 1 : 0)) parallel = true;
  }
  // With chains everywhere, two events side by side in some configuration imply two side by side
  // that share their predecessor: the first ones after the chains part.
  if (!parallel) {
    std::unordered_map<const STGevent*, dyn_arr<STGevent*>> siblings;
    for (STGevent* e : events) siblings[preds[e->number - 1]].append(e);
    for (const auto& [p, group] : siblings)
      for (unsigned i = 0; i < group.size() && !parallel; ++i)
        for (unsigned j = i + 1; j < group.size() && !parallel; ++j) parallel = concurrent(group[i], group[j]);
  }
  if (!parallel) return true;
  // Two edges side by side are fine only when both toggle: either order of any other pair
  // gives one of them the wrong value before it.
  for (unsigned i = 0; i < events.size(); ++i)
    for (unsigned j = i + 1; j < events.size(); ++j) {
      if (events[i]->label->sign == '~' && events[j]->label->sign == '~') continue;
      if (concurrent(events[i], events[j])) {
        Error(stg_inconsistent());
        return false;
      }
    }
  parity_coded.set(events[0]->label->signal->number);
  return true;
}

void mc_STG_basic::build_signal_tracers() {
  const STGNet* net = prefix->original_net;
  signal_tracers = new dyn_arr<tracer_list*>(net->signals.size());
  for (unsigned i = 0; i < net->signals.size(); ++i) signal_tracers->append(new tracer_list);
  parity_coded.resize(net->signals.size());
  parity_coded.clear();

  // Every event of a non-dummy signal takes part, cut-offs included: they show what the STG
  // does, though they make and consume no tracer.
  dyn_arr<unsigned> below;
  dyn_arr<STGevent*> preds;
  signal_history(preds, below);
  dyn_arr<STGcondition*> made;  // per event: the tracer it made
  made.extend(prefix->transitions.size());
  for (STGcondition*& b : made) b = nullptr;
  std::vector<dyn_arr<STGevent*>> of_signal(net->signals.size());
  for (STGevent* e : prefix->transitions)
    if (e->label && !is_dummy(e)) of_signal[e->label->signal->number].append(e);

  for (const STGsignal* s : net->signals) {
    if (s->kind == STG_DUMMY) continue;
    const dyn_arr<STGevent*>& events = of_signal[s->number];
    if (!events.empty() && !check_signal_order(events, below, preds)) return;
    // The value before an event is the initial one flipped by every event below it: a rise
    // needs 0, a fall 1, and a toggle is whichever the value allows.
    for (STGevent* e : events) {
      const unsigned before = initial_values[s->number] ^ (below[e->number - 1] & 1);
      if ((e->label->sign == '+' && before) || (e->label->sign == '-' && !before)) {
        Error(stg_inconsistent());
        return;
      }
    }
    if (parity_coded.test(s->number)) continue;

    // Along the chains a rise makes a tracer and a fall consumes the one its predecessor made.
    tracer_list& tracers = *(*signal_tracers)[s->number];
    STGcondition* initial = nullptr;
    if (initial_values[s->number] == 1) {
      initial = new STGcondition(0, nullptr, nullptr);
      tracers.append(initial);
    }
    for (STGevent* e : events) {
      if (e->is_cutoff()) continue;
      if (!(initial_values[s->number] ^ (below[e->number - 1] & 1))) {
        made[e->number - 1] = new STGcondition(0, nullptr, e);
        tracers.append(made[e->number - 1]);
        continue;
      }
      const STGevent* pred = preds[e->number - 1];
      STGcondition* b = pred ? made[pred->number - 1] : initial;
      if (!b) {
        Error(stg_inconsistent());
        return;
      }
      b->postset.append(e);
    }
  }
}
