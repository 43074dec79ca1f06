// Coding-conflict cores of the STG problem: the composite test, the complementary-set literals
// and clauses, and the integration of new cores into the stored set.
#include <algorithm>

#include "check/stg/mc_stg_basic.h"
#include "core/error.h"

namespace {
typedef cmp_numbers<STGevent> by_number;
typedef dyn_arr<STGevent*> event_list;

// Binary search by event number, so the list must already be sorted by number. Otherwise an event
// that is present can be reported missing.
bool holds(const event_list& sorted, const STGevent* e) {
  return std::binary_search(sorted.begin(), sorted.end(), const_cast<STGevent*>(e), by_number::less);
}

// A new array with the candidate when the problem accepts it; the candidate is deleted otherwise.
dyn_arr<Core*>* accept_alone(const mc_STG_basic& p, Core* candidate) {
  if (!p.in_encoding_conflict(candidate->conf1, candidate->conf2)) {
    delete candidate;
    return nullptr;
  }
  auto* out = new dyn_arr<Core*>;
  out->append(candidate);
  return out;
}
}  // namespace

// Gives null when core is not composite due to other. Otherwise it gives a new array, owned by the
// caller, holding one or two new cores. Each of those cores has passed in_encoding_conflict. other
// qualifies only when its symdiff is contained in core's symdiff.
dyn_arr<Core*>* mc_STG_basic::is_composite_due_to(const Core* core, const Core* other) const {
  if (verbosity_level(-1) > 5) {
    verbose_aux("\nChecking if the core\n%s\nis composite due to\n%s", core->core_string().c_str(),
                other->core_string().c_str());
  }
  const event_list &A = core->conf1, &B = core->conf2, &Z = core->symdiff, &Z2 = other->symdiff;
  if (Z2.size() > Z.size() || !Z2.is_subseteq<by_number>(Z)) return nullptr;
  event_list D = events_minus(Z, Z2);
  // An empty difference also leaves only_dummies true. So two cores with equal symdiffs never make
  // each other composite.
  bool only_dummies = true;
  for (const STGevent* e : D) only_dummies = only_dummies && is_dummy(e);
  if (only_dummies) return nullptr;

  // When core's conf1 is included, adding Z2 to A is tried first. Removing Z2 from B is tried only
  // if that union is not downward closed.
  if (core->conf1_included) {
    event_list t(A);
    t.append(Z2);
    t.sort<by_number>();
    if (is_downward_closed(t)) return accept_alone(*this, new Core(t, B));
    t = events_minus(B, Z2);
    if (!is_downward_closed(t)) return nullptr;
    strip_max_dummies(t);
    return accept_alone(*this, new Core(A, t));
  }
  // Here Z2 must lie wholly inside A or inside B. That side loses Z2 and the other side is kept
  // unchanged.
  if (other->conf1_included) {
    const event_list *X, *Y;
    if (Z2.is_subseteq<by_number>(A)) {
      X = &A;
      Y = &B;
    } else if (Z2.is_subseteq<by_number>(B)) {
      X = &B;
      Y = &A;
    } else {
      return nullptr;
    }
    event_list t = events_minus(*X, Z2);
    if (!is_downward_closed(t)) return nullptr;
    strip_max_dummies(t);
    return accept_alone(*this, new Core(t, *Y));
  }
  // With neither core's conf1 included, both sides lose Z2. The result is one core when only the
  // first remainder is downward closed, and two when both are.
  event_list t = events_minus(A, Z2);
  if (!is_downward_closed(t)) return nullptr;
  strip_max_dummies(t);
  dyn_arr<Core*>* out = accept_alone(*this, new Core(t, A));
  if (!out) return nullptr;
  t = events_minus(B, Z2);
  if (!is_downward_closed(t)) return out;
  Core* second = new Core(t, B);
  if (in_encoding_conflict(second->conf1, second->conf2)) {
    out->append(second);
    return out;
  }
  delete second;
  // If the second core is not in conflict, the accepted first core is freed as well. No partial
  // pair is returned.
  delete (*out)[0];
  delete out;
  return nullptr;
}

literal mc_STG_basic::gen_CS_var(STGevent* e, ev_cond_group& g1, ev_cond_group& g2, clause_group cg) {
  // Event numbers start at 1, so i is the zero-based slot in the cache.
  const unsigned i = e->number - 1;
  // A literal made for other groups, another solver or a prefix that has grown since is not
  // this pair's: start the cache afresh.
  if (&g1 != cs_g1 || &g2 != cs_g2 || solver.get() != cs_solver || i >= cs_vars.size()) {
    reset_cs_vars();
    cs_g1 = &g1;
    cs_g2 = &g2;
    cs_solver = solver.get();
  }
  literal b = g2.get_lit(ev_cond_group::EV_LITS, i);
  literal a = g1.get_lit(ev_cond_group::EV_LITS, i);
  // Packs a into the high 32 bits and b into the low 32 bits. A cached XOR is reused only when
  // both input literals are the same as before.
  const uint64_t key = (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
  // The event literals themselves are made anew when the groups are laid out again.
  if (cs_vars[i] != literal::LITERAL_UNINITIALIZED && cs_inputs[i] == key) return cs_vars[i];
  Gate gate(Gate::type_word(Gate::GATE_XOR, 2), a, b);
  literal x = gate.emit(*solver, cg, Gate::PHASE_BOTH);
  cs_vars[i] = x;
  cs_inputs[i] = key;
  return x;
}

// F holds the minimal and maximal events of the symdiff. L holds the maximal events that feed Z
// from outside both parts. S1 and S2 hold the earliest non-cutoff successors of each part. Every
// clause starts from the negated F variables in B0.
void mc_STG_basic::generate_complementary_set_constraints(Core* core, ev_cond_group& g1, ev_cond_group& g2,
                                                          clause_group cg) {
  event_list P1, P2;
  core->get_core_parts(P1, P2);
  const event_list& Z = core->symdiff;
  event_list F, extreme;
  prefix->select_min(Z, F);
  prefix->select_max(Z, extreme);
  F.append(extreme);

  event_list external, L;
  for (STGevent* e : Z)
    for (STGcondition* c : e->preset) {
      STGevent* f = c->pre_event;
      // A null pre_event marks a condition with no producing event, so it contributes nothing.
      if (f && !holds(P1, f) && !holds(P2, f)) external.append(f);
    }
  prefix->select_max(external, L);

  auto earliest_successors = [&](const event_list& part, event_list& out) {
    event_list after;
    for (STGevent* e : part)
      for (STGcondition* c : e->postset)
        for (STGevent* f : c->postset)
          if (!f->is_cutoff() && !holds(part, f)) after.append(f);
    prefix->select_min(after, out);
  };
  event_list S1, S2;
  earliest_successors(P1, S1);
  if (!P2.empty()) earliest_successors(P2, S2);

  lit_set B0;
  for (STGevent* f : F) B0.append(~gen_CS_var(f, g1, g2, cg));
  auto extended = [&](const event_list& extra) {
    lit_set clause(B0);
    for (STGevent* y : extra) clause.append(gen_CS_var(y, g1, g2, cg));
    solver->add_clause(clause, cg);
  };

  if (P1.empty() && P2.empty()) {
    solver->add_clause(B0, cg);
    return;
  }
  // With one part empty, S2 or S1 is empty. The merged list is then just the other part's
  // successors.
  if (P2.empty() || P1.empty()) {
    if (L.empty()) {
      solver->add_clause(B0, cg);
      return;
    }
    extended(L);
    event_list both;
    both.merge<by_number>(S1, S2);
    both.remove_duplicates<by_number>();
    extended(both);
    return;
  }
  if (L.empty()) {
    extended(S1);
    extended(S2);
    return;
  }
  // With gF true, the three clauses leave (L or S1)(L or S2)(S1 or S2). So at least two of gL, gS1
  // and gS2 must hold; for example, gL alone true fails the third clause.
  auto gate_over = [&](Gate::TGateType kind, const event_list& events) {
    lit_set in;
    for (STGevent* y : events) in.append(gen_CS_var(y, g1, g2, cg));
    Gate gate;
    gate.set_inputs(kind, in.data(), in.size());
    return gate.emit(*solver, cg, Gate::PHASE_BOTH);
  };
  literal gF = gate_over(Gate::GATE_AND, F);
  literal gL = gate_over(Gate::GATE_OR, L);
  literal gS1 = gate_over(Gate::GATE_OR, S1);
  literal gS2 = gate_over(Gate::GATE_OR, S2);
  solver->add_clause(~gF, gL, gS1, cg);
  solver->add_clause(~gF, gL, gS2, cg);
  solver->add_clause(~gF, gS1, gS2, cg);
}

void mc_STG_basic::add_core(Core* core) {
  if (cores.count(core)) return;
  cores.insert(core);
}

// Takes ownership of core. The work list replaces any pending or stored core that is composite by
// its remainders. Remainders are themselves checked against every stored core before they are
// kept.
void mc_STG_basic::process_new_core(Core* core, ev_cond_group& g1, ev_cond_group& g2, clause_group cg) {
  if (cores.count(core)) {
    delete core;
    return;
  }
  unordered_set_ptr<Core> old = cores, work;
  work.insert(core);
  while (!work.empty()) {
    Core* x = *work.begin();
    work.erase(work.begin());
    for (auto it = cores.begin(); it != cores.end();) {
      Core* y = *it;
      ++it;
      dyn_arr<Core*>* r = is_composite_due_to(x, y);
      if (r) {
        delete x;
        x = nullptr;
      } else {
        r = is_composite_due_to(y, x);
        if (!r) continue;
        cores.erase(y);
        if (!old.count(y)) delete y;
      }
      for (Core* z : *r) {
        // A remainder equal to a stored, pending or old core is discarded, so the set never
        // receives duplicates.
        if (cores.count(z) || work.count(z) || old.count(z))
          delete z;
        else
          work.insert(z);
      }
      delete r;
      if (!x) break;
    }
    if (x) cores.insert(x);
  }
  for (Core* c : cores)
    if (!old.count(c)) generate_complementary_set_constraints(c, g1, g2, cg);
  for (auto it = old.begin(); it != old.end();) {
    Core* o = *it;
    ++it;
    // Looked up by identity: an equal core may have come back as a remainder.
    auto found = cores.find(o);
    // find matches by equality, so an identity check tells a surviving old core from an equal
    // replacement.
    if (found == cores.end() || *found != o) {
      old.erase(o);
      delete o;
    }
  }
}

// Clears the set and feeds every core back through process_new_core. Each call snapshots the cores
// already re-added as its old set, so constraints are generated only for cores not yet re-added.
void mc_STG_basic::process_existing_cores(ev_cond_group& g1, ev_cond_group& g2, clause_group cg) {
  dyn_arr<Core*> stored;
  for (Core* c : cores) stored.append(c);
  cores.clear();
  for (Core* c : stored) process_new_core(c, g1, g2, cg);
}
