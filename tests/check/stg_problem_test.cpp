// The STG problem: signal codes through tracers, enabledness through dummy events, next-state
// values and the dummy clauses, each checked against brute force over the configurations of
// small complete prefixes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "check/check_fixtures.h"
#include "check/nonlocal_driver.h"
#include "check/nonlocal_nets.h"
#include "check/stg/mc_stg_basic.h"
#include "check/stg_unfolding.h"
#include "core/error.h"
#include "support/proc.h"
#include "support/stg_text.h"

namespace {

// A handshake whose output starts at 1 (its first event falls), a dummy between two events.
const char* const falling_with_dummy =
    ".inputs r\n.outputs s\n.dummy d\n.graph\n"
    "p0 s-\ns- p1\np1 r+\nr+ p2\np2 d\nd p3\np3 s+\ns+ p4\np4 r-\nr- p0\n"
    ".marking { p0 }\n.end\n";
// A choice between a+ at once and a chain of two dummies before a+ (a cut-off), beside t that
// rises and toggles back.
const char* const toggle_and_dummies =
    ".outputs a t\n.dummy d1 d2\n.graph\n"
    "q0 a+/2 d1\na+/2 q4\nd1 q2\nq2 d2\nd2 q3\nq3 a+\na+ q4\nr0 t+\nt+ r1\nr1 t~\nt~ r2\n"
    ".marking { q0 r0 }\n.end\n";

// b- fires first, then b~ rises; c toggles first, from 0, and falls after that.
const char* const toggle_after_fall =
    ".outputs b c\n.graph\np0 b-\nb- p1\np1 b~\nb~ p2\np2 c~\nc~ p3\np3 c-\nc- p4\n.marking { p0 }\n.end\n";
// Two toggles of a side by side, then a rise and a toggle that falls: a's code is the parity of
// its events.
const char* const parallel_toggles =
    ".outputs a\n.graph\np0 a~/1\na~/1 p1\nq0 a~/2\na~/2 q1\np1 a+\nq1 a+\na+ r\nr a~/3\na~/3 r1\n"
    ".marking { p0 q0 }\n.end\n";

struct stg_case {
  const char* name;
  const char* g;
};
const stg_case stg_cases[] = {
    {"falling_with_dummy", falling_with_dummy}, {"toggle_and_dummies", toggle_and_dummies},
    {"concurrent", concurrent_stg},                 {"toggle_after_fall", toggle_after_fall},
    {"parallel_toggles", parallel_toggles},
};

// The values one configuration gives every non-dummy signal, by brute force.
struct signal_values {
  std::vector<int> code, enabled;
};

signal_values brute_force_signals(const mc_STG_basic& p, const prefix_oracle& o, const event_set& s) {
  const STGNet& net = *p.prefix->original_net;
  const unsigned n = net.outputs + net.internals + net.inputs;
  signal_values v;
  v.code.assign(n, 0);
  v.enabled.assign(n, 0);
  // A signal's first rise or fall in the list tells its initial value: what that edge needs,
  // flipped once per event of the signal below it. A signal that only toggles starts at 0.
  std::vector<int> initial(n, -1);
  for (STGevent* e : p.prefix->transitions) {
    if (e->label->is_dummy() || e->label->sign == '~') continue;
    int& x = initial[e->label->signal->number];
    if (x >= 0) continue;
    x = e->label->sign == '+' ? 0 : 1;
    for (unsigned k : o.local_configuration(e->number))
      if (k != e->number && p.prefix->transitions[k - 1]->label->signal == e->label->signal) x ^= 1;
  }
  for (unsigned i = 0; i < n; ++i) v.code[i] = initial[i] == 1;
  for (unsigned k : s) {
    STGtransition* t = p.prefix->transitions[k - 1]->label;
    if (!t->is_dummy()) v.code[t->signal->number] ^= 1;
  }
  for (STGevent* e : p.prefix->transitions) {
    if (e->label->is_dummy() || s.count(e->number)) continue;
    // e is enabled when what lies below it outside s is made of dummies alone.
    event_set local = o.local_configuration(e->number);
    event_set both = s;
    both.insert(local.begin(), local.end());
    bool through_dummies = true;
    for (unsigned k : local)
      if (k != e->number && !s.count(k)) through_dummies = through_dummies && p.prefix->transitions[k - 1]->label->is_dummy();
    if (through_dummies && o.is_configuration(both)) v.enabled[e->label->signal->number] = 1;
  }
  return v;
}

// Fixes group 0 to the configuration s (non-cut-off events) in the per-query group and solves.
bool fix_and_solve(mc_STG_basic& p, const event_set& s) {
  ev_cond_group& g = *p.groups[0];
  clause_group q = p.reallocate_clause_group(p.solver->groups[1]);
  for (STGevent* e : p.prefix->transitions) {
    if (e->is_cutoff()) continue;
    literal l = g.get_lit(ev_cond_group::EV_LITS, e->number - 1);
    p.solver->add_unit_clauses(1, &l, q, !s.count(e->number));
  }
  return p.solver->solve(true, true);
}

// Asks for every signal's code over a finished prefix of the STG in a child process (errors are
// process-wide); the status is the error level then, or 97 to 99 when the prefix, the problem or
// the tracers did not come about.
proc_result codes_in_child(const char* g) {
  return run_in_child([g] {
    auto u = finished_prefix(g);
    if (!u) return 99;
    mc_opt o = problem_options();
    mc_STG_basic p(&u->prefix, o);
    p.new_ec_group();
    if (error_level(0) >= 2) return 98;
    p.generate_partial_code_constraints(nullptr, *p.groups[0], clause_group::CLAUSE_GROUP_PERSISTENT);
    return p.signal_tracers ? int(error_level(0)) : 97;
  });
}

}  // namespace

TEST(StgProblem, CodesEnablednessAndNextValuesMatchBruteForce) {
  for (const stg_case& c : stg_cases) {
    SCOPED_TRACE(c.name);
    auto u = finished_prefix(c.g);
    ASSERT_TRUE(u && u->complete);
    mc_opt o = problem_options();
    mc_STG_basic p(&u->prefix, o);
    p.new_ec_group();
    ev_cond_group& g = *p.groups[0];
    const clause_group persistent = clause_group::CLAUSE_GROUP_PERSISTENT;
    const STGNet& net = *u->net;
    const unsigned n = net.outputs + net.internals + net.inputs;
    EXPECT_EQ(g.num_signals, n);
    p.generate_partial_code_constraints(nullptr, g, persistent);
    for (unsigned i = 0; i < n; ++i) {
      p.generate_constraints_nxt1(net.signals[i], g, persistent);  // the code first, then the rest
      p.generate_constraints_computing_signal_enabledness1(net.signals[i], g, persistent);
    }
    ASSERT_LT(error_level(0), 2u);
    prefix_oracle oracle(plain_of(u->prefix));
    for (const event_set& s : oracle_configurations(oracle)) {
      ASSERT_TRUE(fix_and_solve(p, s));
      signal_values want = brute_force_signals(p, oracle, s);
      for (unsigned i = 0; i < n; ++i) {
        SCOPED_TRACE(net.signals[i]->name + " after " + ::testing::PrintToString(s));
        const int code = p.solver->get_lit_assignment(g.peek_lit(ev_cond_group::SIG_CODE_LITS, i));
        const int enabled = p.solver->get_lit_assignment(g.peek_lit(ev_cond_group::SIG_ENABLED_LITS, i));
        const int next = p.solver->get_lit_assignment(g.peek_lit(ev_cond_group::SIG_NEXT_LITS, i));
        EXPECT_EQ(code, want.code[i]);
        EXPECT_EQ(enabled, want.enabled[i]);
        EXPECT_EQ(next, want.code[i] ^ want.enabled[i]);
      }
    }
  }
}

TEST(StgProblem, SignalLiteralsAreMadeOnceAndConstantWithoutEvents) {
  // b has no event at all: its code is its initial value and it is never enabled.
  auto u = finished_prefix(".outputs a b\n.graph\np0 a+\na+ p1\n.marking { p0 }\n.end\n");
  ASSERT_TRUE(u);
  mc_opt o = problem_options();
  for (int initial : {0, 1}) {
    STGsignal* b = nullptr;
    for (STGsignal* s : u->net->signals)
      if (s->name == "b") b = s;
    ASSERT_NE(b, nullptr);
    b->initial_value = initial;
    mc_STG_basic p(&u->prefix, o);
    p.new_ec_group();
    ev_cond_group& g = *p.groups[0];
    const clause_group persistent = clause_group::CLAUSE_GROUP_PERSISTENT;
    EXPECT_EQ(p.generate_partial_code_constraints1(b, g, persistent),
              initial ? literal::LITERAL_TRUE : literal::LITERAL_FALSE);
    EXPECT_EQ(p.generate_constraints_computing_signal_enabledness1(b, g, persistent), literal::LITERAL_FALSE);
    EXPECT_EQ(p.generate_constraints_nxt1(b, g, persistent), p.generate_partial_code_constraints1(b, g, persistent));
    p.generate_partial_code_constraints(nullptr, g, persistent);
    p.generate_constraints_computing_partial_outputs(nullptr, g, persistent);
    const int vars = p.solver->backend->num_variables(), clauses = p.solver->backend->num_clauses();
    p.generate_partial_code_constraints(nullptr, g, persistent);
    p.generate_constraints_computing_partial_outputs(nullptr, g, persistent);
    EXPECT_EQ(p.solver->backend->num_variables(), vars);
    EXPECT_EQ(p.solver->backend->num_clauses(), clauses);
  }
}

TEST(StgProblem, DummyClausesKeepDummiesFromTheTop) {
  for (const stg_case& c : stg_cases) {
    SCOPED_TRACE(c.name);
    auto u = finished_prefix(c.g);
    ASSERT_TRUE(u);
    mc_opt o = problem_options();
    mc_STG_basic p(&u->prefix, o);
    p.new_ec_group();
    p.add_event_group(*p.groups[0], clause_group::CLAUSE_GROUP_PERSISTENT);
    prefix_oracle oracle(plain_of(u->prefix));
    std::vector<unsigned> free;
    for (STGevent* e : u->prefix.transitions)
      if (!e->is_cutoff()) free.push_back(e->number);
    ASSERT_LE(free.size(), 14u);
    for (unsigned long m = 0; m < (1ul << free.size()); ++m) {
      event_set s;
      for (unsigned j = 0; j < free.size(); ++j)
        if (m >> j & 1) s.insert(free[j]);
      bool want = oracle.is_configuration(s);
      for (unsigned k : s) {
        STGevent* e = u->prefix.transitions[k - 1];
        if (!e->label->is_dummy()) continue;
        bool followed = false;
        for (STGcondition* b : e->postset)
          for (STGevent* f : b->postset) followed = followed || (!f->is_cutoff() && s.count(f->number));
        want = want && followed;
      }
      EXPECT_EQ(fix_and_solve(p, s), want) << ::testing::PrintToString(s);
    }
  }
}

TEST(StgProblem, DummiesAreMarkedAndStrippedFromTheTop) {
  // The dummies d1 and d2 in a chain below the cut-off a+; t+ is no dummy.
  auto u = finished_prefix(toggle_and_dummies);
  ASSERT_TRUE(u);
  mc_opt o = problem_options();
  mc_STG_basic p(&u->prefix, o);
  ASSERT_EQ(u->prefix.transitions.size(), 6u);
  STGevent *t = nullptr, *d1 = nullptr, *d2 = nullptr, *a = nullptr;
  for (STGevent* e : u->prefix.transitions) {
    EXPECT_EQ(p.dummies.test(e->number - 1), e->label->is_dummy());
    if (e->label->is_dummy()) (e->lc_size == 1 ? d1 : d2) = e;
    if (e->is_cutoff()) a = e;
    if (e->label->signal->name == "t" && e->label->sign == '+') t = e;
  }
  ASSERT_TRUE(t && d1 && d2 && a);

  auto stripped = [&](std::initializer_list<STGevent*> in) {
    dyn_arr<STGevent*> s;
    for (STGevent* e : in) s.append(e);
    p.strip_max_dummies(s);
    std::vector<STGevent*> out(s.begin(), s.end());
    return out;
  };
  EXPECT_EQ(stripped({d2, d1}), std::vector<STGevent*>{});                 // a chain, top first
  EXPECT_EQ(stripped({d1, d2, a}), (std::vector<STGevent*>{d1, d2, a}));  // a cut-off counts
  EXPECT_EQ(stripped({d1}), std::vector<STGevent*>{});
  EXPECT_EQ(stripped({t}), std::vector<STGevent*>{t});
  EXPECT_EQ(stripped({}), std::vector<STGevent*>{});

  auto closed = [&](std::initializer_list<STGevent*> in) {
    dyn_arr<STGevent*> s;
    for (STGevent* e : in) s.append(e);
    return p.is_downward_closed(s);
  };
  EXPECT_TRUE(closed({}));
  EXPECT_TRUE(closed({d1, d2}));
  EXPECT_FALSE(closed({d2}));
  EXPECT_FALSE(closed({a, d1}));
}

TEST(StgProblem, WithoutDummiesNothingIsMarkedOrAdded) {
  auto u = finished_prefix(".outputs a\n.graph\np0 a+\na+ p1\np1 a-\na- p0\n.marking { p0 }\n.end\n");
  ASSERT_TRUE(u);
  mc_opt o = problem_options();
  mc_STG_basic p(&u->prefix, o);
  p.new_ec_group();
  for (unsigned i = 0; i < u->prefix.transitions.size(); ++i) EXPECT_FALSE(p.dummies.test(i));
  const int before = p.solver->backend->num_clauses();
  p.generate_dummy_constraints(*p.groups[0], clause_group::CLAUSE_GROUP_PERSISTENT);
  EXPECT_EQ(p.solver->backend->num_clauses(), before);
}

// Every edge of a signal that cannot follow what lies before it, seen in a finished prefix.
TEST(StgProblem, EdgesAgainstTheValueBeforeThemAreInconsistent) {
  const stg_case cases[] = {
      {"rise after a rise", ".outputs s\n.graph\np0 s+\ns+ p1\np1 s+/2\ns+/2 p2\n.marking { p0 }\n.end\n"},
      {"rise after a toggled rise",
       ".outputs s\n.graph\np0 s-\ns- p1\np1 s~\ns~ p2\np2 s+\ns+ p3\n.marking { p0 }\n.end\n"},
      {"fall after a toggled fall",
       ".outputs s\n.graph\np0 s+\ns+ p1\np1 s~\ns~ p2\np2 s-\ns- p3\n.marking { p0 }\n.end\n"},
      // A rise beside a fall, and two rises side by side below a toggle.
      {"rise beside a fall", ".outputs s\n.graph\np0 s+\ns+ p1\nq0 s-\ns- q1\n.marking { p0 q0 }\n.end\n"},
      {"rises side by side",
       ".outputs s\n.graph\np0 s+/1\ns+/1 p1\nq0 s+/2\ns+/2 q1\np1 s~\nq1 s~\ns~ r\n.marking { p0 q0 }\n.end\n"},
      {"a rise beside a toggle",
       ".outputs s\n.graph\np0 s+\ns+ p1\nq0 s~\ns~ q1\n.marking { p0 q0 }\n.end\n"},
  };
  for (const stg_case& c : cases) {
    SCOPED_TRACE(c.name);
    proc_result r = codes_in_child(c.g);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("\nError: the STG is inconsistent\n"), std::string::npos) << r.err;
  }
}

TEST(StgProblem, FallingAfterFallingIsInconsistent) {
  // s- twice in sequence: the second has no rise to consume.
  proc_result r = codes_in_child(".outputs s\n.graph\np0 s-\ns- p1\np1 s-/2\ns-/2 p2\n.marking { p0 }\n.end\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\nError: the STG is inconsistent\n"), std::string::npos) << r.err;
}
