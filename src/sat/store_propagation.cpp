/*
 * Unit propagation with two watched literals over a clause_store. run resets the per-literal
 * values and the watch lists, assigns the seeds and the live unit clauses, copies every longer
 * clause into work with its length first, watches the clause's first two literals, and then calls
 * propagate to walk the trail to a fixpoint. assign is the only place values are set, so each
 * literal enters the trail once. append_reduced reads the values left by the last run.
 */
#include "sat/store_propagation.h"

bool store_propagation::assign(literal l) {
  // Already true: no repeat on the trail. Already false: a conflict.
  if (val[l] > 0) return true;
  if (val[l] < 0) return false;
  val[l] = 1;
  val[~l] = -1;
  assigned.push_back(l);
  return true;
}

bool store_propagation::run(const clause_store& store, unsigned num_vars, const literal* seeds, unsigned n) {
  val.assign(2 * size_t(num_vars), 0);
  assigned.clear();
  work.clear();
  // Watch lists only grow, so their storage is reused across runs; each one is emptied below.
  if (watch.size() < val.size()) watch.resize(val.size());
  for (std::vector<unsigned>& w : watch) w.clear();

  for (unsigned i = 0; i < n; ++i)
    if (!assign(seeds[i])) return false;
  bool ok = true;
  store.for_each_live([&](const literal* c, unsigned len) {
    if (!ok) return;
    if (len == 1) {
      ok = assign(c[0]);
      return;
    }
    // at is the offset of the length slot, and the literals follow from at + 1.
    unsigned at = unsigned(work.size());
    work.push_back(literal(len));
    work.insert(work.end(), c, c + len);
    watch[c[0]].push_back(at);
    watch[c[1]].push_back(at);
  });
  return ok && propagate();
}

// Every assigned literal is visited once; the clauses watching its negation look for a new
// watch, become unit or report the conflict.
bool store_propagation::propagate() {
  for (size_t head = 0; head < assigned.size(); ++head) {
    literal f = ~assigned[head];
    std::vector<unsigned>& ws = watch[f];
    size_t keep = 0;
    for (size_t k = 0; k < ws.size(); ++k) {
      unsigned at = ws[k];
      literal* c = &work[at + 1];
      unsigned len = work[at];
      // The false watch is moved to c[1], so c[0] is the other watch.
      if (c[0] == f) std::swap(c[0], c[1]);
      if (val[c[0]] > 0) {
        ws[keep++] = at;
        continue;
      }
      unsigned j = 2;
      while (j < len && val[c[j]] < 0) ++j;
      if (j < len) {
        // The clause joins the new watch's list and leaves f's list by not being kept.
        std::swap(c[1], c[j]);
        watch[c[1]].push_back(at);
        continue;
      }
      ws[keep++] = at;
      // No replacement means c[0] is implied. If c[0] is already false, this is a conflict, and
      // the remaining watchers are copied down so f's list loses none.
      if (!assign(c[0])) {
        for (++k; k < ws.size(); ++k) ws[keep++] = ws[k];
        ws.resize(keep);
        return false;
      }
    }
    ws.resize(keep);
  }
  return true;
}

void store_propagation::append_reduced(const clause_store& store, lit_set& out) const {
  store.for_each_live([&](const literal* c, unsigned len) {
    unsigned head = out.size(), kept = 0;
    // Holds the place for the length until the kept literals are counted. A satisfied clause is
    // removed by truncating back to head.
    out.append(literal(0u));
    for (unsigned i = 0; i < len; ++i) {
      if (val[c[i]] > 0) {
        out.truncate(head);
        return;
      }
      if (val[c[i]] == 0) {
        out.append(c[i]);
        ++kept;
      }
    }
    out[head] = literal(kept);
  });
}
