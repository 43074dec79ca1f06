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

void mc_STG_basic::update_signal_history() {
  const unsigned n = prefix->transitions.size();
  unsigned done = signal_preds.size();
  if (done > n || (done && prefix->transitions[done - 1] != last_analysed)) {
    // Not the prefix analysed before, grown: start afresh.
    done = 0;
    signal_preds.clear();
    signal_below.clear();
    order_checked = 0;
    parity_coded.clear();
  }
  signal_preds.extend(n - done);
  signal_below.extend(n - done);
  dyn_arr<STGevent*> local;
  BitArray marks;
  for (unsigned k = done; k < n; ++k) {
    STGevent* e = prefix->transitions[k];
    signal_preds[k] = nullptr;
    signal_below[k] = 0;
    // The virtual initial event has no transition and dummy events no signal to follow.
    if (!e->label || is_dummy(e)) continue;
    prefix->compute_local_conf(e, local, marks);
    for (STGevent* h : local)
      if (h != e && h->label && h->label->signal == e->label->signal) {
        ++signal_below[k];
        signal_preds[k] = h;  // the list is sorted by number
      }
  }
  last_analysed = n ? prefix->transitions[n - 1] : nullptr;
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
  update_signal_history();
  for (STGevent* e : prefix->transitions) {
    if (!e->label || e->label->is_dummy() || e->label->sign == '~') continue;
    const unsigned s = e->label->signal->number;
    if (seen[s]) continue;
    seen[s] = true;
    initial_values[s] = (e->label->sign == '+' ? 0 : 1) ^ (signal_below[e->number - 1] & 1);
  }
}

void mc_STG_basic::build_signal_predecessors(dyn_arr<STGevent*>& preds) {
  update_signal_history();
  preds = signal_preds;
}

bool mc_STG_basic::check_signal_order(const dyn_arr<STGevent*>& events) {
  const unsigned s = events[0]->label->signal->number;
  auto is_new = [&](const STGevent* e) { return e->number > order_checked; };
  auto below = [&](const STGevent* e) { return signal_below[e->number - 1]; };
  // The events of the signal in every [e] form a chain exactly when each event has one more
  // below it than its predecessor.
  bool parallel = parity_coded.test(s);
  for (STGevent* e : events) {
    const STGevent* p = signal_preds[e->number - 1];
    if (!parallel && is_new(e) && below(e) != (p ? below(p) + 1 : 0)) parallel = true;
  }
  // With chains everywhere, two events side by side in some configuration imply two side by side
  // that share their predecessor: the first ones after the chains part.
  if (!parallel) {
    std::unordered_map<const STGevent*, dyn_arr<STGevent*>> siblings;
    for (STGevent* e : events) siblings[signal_preds[e->number - 1]].append(e);
    for (const auto& [p, group] : siblings)
      for (unsigned i = 0; i < group.size() && !parallel; ++i)
        for (unsigned j = i + 1; j < group.size() && !parallel; ++j)
          if (is_new(group[i]) || is_new(group[j])) parallel = concurrent(group[i], group[j]);
  }
  if (!parallel) return true;
  // Two edges side by side are fine only when both toggle: either order of any other pair
  // gives one of them the wrong value before it. A signal found so before had its older pairs
  // checked then.
  const bool all_pairs = !parity_coded.test(s);
  for (unsigned i = 0; i < events.size(); ++i)
    for (unsigned j = i + 1; j < events.size(); ++j) {
      if (events[i]->label->sign == '~' && events[j]->label->sign == '~') continue;
      if (!all_pairs && !is_new(events[i]) && !is_new(events[j])) continue;
      if (concurrent(events[i], events[j])) {
        Error(stg_inconsistent());
        return false;
      }
    }
  parity_coded.set(s);
  return true;
}

void mc_STG_basic::build_signal_tracers() {
  const STGNet* net = prefix->original_net;
  signal_tracers = new dyn_arr<tracer_list*>(net->signals.size());
  for (unsigned i = 0; i < net->signals.size(); ++i) signal_tracers->append(new tracer_list);
  parity_coded.resize(net->signals.size());

  // Every event of a non-dummy signal takes part, cut-offs included: they show what the STG
  // does, though they make and consume no tracer.
  update_signal_history();
  const dyn_arr<unsigned>& below = signal_below;
  const dyn_arr<STGevent*>& preds = signal_preds;
  dyn_arr<STGcondition*> made;  // per event: the tracer it made
  made.extend(prefix->transitions.size());
  for (STGcondition*& b : made) b = nullptr;
  std::vector<dyn_arr<STGevent*>> of_signal(net->signals.size());
  for (STGevent* e : prefix->transitions)
    if (e->label && !is_dummy(e)) of_signal[e->label->signal->number].append(e);

  for (const STGsignal* s : net->signals) {
    if (s->kind == STG_DUMMY) continue;
    const dyn_arr<STGevent*>& events = of_signal[s->number];
    if (!events.empty() && !check_signal_order(events)) return;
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
  order_checked = prefix->transitions.size();
}
