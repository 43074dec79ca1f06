// Prefixes of STGs with dummy transitions against the dummy oracle: the configurations without
// a maximal dummy event reach exactly the STG's states, and every one of them enables, through
// dummy events, the signals that the explorer finds enabled through dummy firings at its
// marking. Coding conflicts composed from the STG problem as a client composes them (two
// configurations with equal codes and different markings, or different enabled outputs) are
// found exactly when the explorer finds them. Reproducers of lost states, then random STGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "check/nonlocal/nonloc_cutoff.h"
#include "check/stg/mc_stg_basic.h"
#include "core/error.h"
#include "support/prefix_oracle.h"
#include "support/proc.h"
#include "support/ref_library_nets.h"
#include "support/stg_dummy_oracle.h"
#include "support/stg_dummy_random.h"
#include "support/stg_text.h"
#include "unfold/unfolder/postsets.h"
#include "unfold/unfolder/unfolder_fixtures.h"

namespace stg_dummy_states {

// ---- reproducers ----

// The initial state and the one after z c- c+ have the same code.
const char* const usc_min =
    ".model usc_min\n.inputs c\n.outputs x\n.dummy z\n.graph\n"
    "s z\nz q\nq c-\nc- q\nc_1 c-\nc- c_0\nc_0 c+\nc+ c_1\n"
    ".marking { s c_1 }\n.end\n";
// The same with y+ in choice with z: y is enabled in the first of the two states only.
const char* const csc_choice =
    ".model csc_choice\n.inputs c\n.outputs y\n.dummy z\n.graph\n"
    "s z y+\ny+ y_1\nz q\nq c-\nc- q\nc_1 c-\nc- c_0\nc_0 c+\nc+ c_1\n"
    ".marking { s c_1 }\n.end\n";
// The same with inputs alone.
const char* const usc_inputs_only =
    ".model usc_inputs_only\n.inputs c\n.dummy z\n.graph\n"
    "s z\nz q\nq c-\nc- q\nc_1 c-\nc- c_0\nc_0 c+\nc+ c_1\n"
    ".marking { s c_1 }\n.end\n";
// After a+/1 and b+/1, c is enabled through d; and so it is after a+/2 and b+/2: no CSC conflict.
const char* const csc_false_min =
    ".model csc_false_min\n.outputs a b c\n.dummy d\n.graph\n"
    "p0 a+/1\na+/1 p1\nq0 b+/1\nb+/1 q1\np1 d\nq1 d\nd m\n"
    "p0 a+/2\nq0 a+/2\na+/2 r\nr b+/2\nb+/2 m\nm c+\nc+ m2\n"
    ".marking { p0 q0 }\n.end\n";
// g moves p to p2 reading r, k moves it back; after g and a+, b is enabled through k.
const char* const dummy_loop =
    ".model dummy_loop\n.outputs a b\n.dummy g k\n.graph\n"
    "p g\nr g\ng p2 r\np2 k\nk p\nr a+\na+ ra\np b+\nb+ pb\n"
    ".marking { p r }\n.end\n";
// No finite prefix shows every enabledness through dummies here: only the states are checked.
const char* const endless =
    ".model endless\n.outputs a b c f\n.dummy d e\n.graph\n"
    "r e\ns e\ne q r\np d\nq d\nd p s\nr a+\na+ ra\np b+\ns b+\nb+ pb\np c+\nc+ pc\nq f+\nr f+\nf+ fq\n"
    ".marking { p r s }\n.end\n";

struct reproducer {
  const char* name;
  const char* g;
  bool usc, csc;  // the explorer's verdict
};
const reproducer reproducers[] = {
    {"usc_min", usc_min, true, false},
    {"csc_choice", csc_choice, true, true},
    {"usc_inputs_only", usc_inputs_only, true, false},
    {"csc_false_min", csc_false_min, true, false},
    // {p ra} and {p2 ra} share a code, and both enable b.
    {"dummy_loop", dummy_loop, true, false},
};

// ---- building ----

// The options the unfolder and its non-local checkers read.
struct setting {
  unsigned order = 3;
  int non_local = 0;

  mc_opt map() const { return unfolder_options{.order = int(order), .non_local = non_local}.map(); }
  std::string text() const {
    return "order " + std::to_string(order) + (non_local ? ", non-local correspondents" : "");
  }
};

// The library's STG unfolder, stopped (all that is queued joins the prefix, nothing more is
// extended) once the prefix holds more than cap events.
class bounded_unfolder : public STG_PE_computer_set {
 public:
  bounded_unfolder(STGPrefix* p, const mc_opt& o, unsigned cap)
      : STG_PE_computer_set(p, o, nullptr, nullptr, mc_problem_cutoff_STG_safe_factory), cap_(cap) {}
  bool premature_termination() override {
    if (prefix->transitions.size() <= cap_) return false;
    stopped = true;
    return true;
  }
  bool stopped = false;

 private:
  unsigned cap_;
};

// Far above what the STGs here need under any order (the largest finite prefix seen among the
// first 3,500 cases, under order 0, has some 1,500 events): a prefix that passes it is taken to
// be endless.
constexpr unsigned event_cap = 5000;

struct unfolded {
  std::unique_ptr<STGPrefix> prefix;
  bool too_large = false;
};

unfolded unfold(STGNet& net, const setting& s) {
  unfolded u;
  bounded_unfolder b(new STGPrefix(&net), s.map(), event_cap);
  if (b.build()) u.prefix.reset(b.prefix);
  u.too_large = b.stopped;
  return u;
}

// ---- the explorer's side ----

struct explored {
  std::unique_ptr<STGNet> net;
  oracle_net onet;
  ref_stg stg;
  dummy_stg_space space;
  bool consistent = false;
  std::unique_ptr<look_through_enabledness> look;
};

std::unique_ptr<explored> explore(const std::string& g, size_t max_extended = 20000) {
  auto x = std::make_unique<explored>();
  x->net = stg_of_g_text(g);
  if (!x->net) return nullptr;
  x->onet = ref_net_of(*x->net);
  x->stg = ref_stg_of(*x->net);
  // Codes count flips from 0 on both sides.
  for (unsigned& v : x->stg.initial_code) v = 0;
  x->space = dummy_stg_explore(x->onet, x->stg, max_extended);
  x->consistent = ref_consistent(ref_explore_stg(x->onet, x->stg), x->stg);
  x->look = std::make_unique<look_through_enabledness>(x->onet, x->stg);
  return x;
}

oracle_marking marking_of(const oracle_net& net, const dummy_stg_state& s) {
  oracle_marking m(net.place_names.size(), 0);
  for (unsigned p : s.first) m[p] = 1;
  return m;
}

// ---- comparing ----

// Runs, and failing runs per kind.
struct tally {
  unsigned runs = 0, no_prefix = 0, missing = 0, extra = 0, enabled_short = 0, enabled_extra = 0, too_large = 0,
           too_many_configurations = 0, coding_runs = 0;
  // Coding conflicts missed and reported wrongly.
  unsigned usc_missed = 0, usc_false = 0, csc_missed = 0, csc_false = 0;
  unsigned failures() const {
    return no_prefix + missing + extra + enabled_short + enabled_extra + too_large + usc_missed + usc_false +
           csc_missed + csc_false;
  }
  std::string summary() const {
    return std::to_string(runs) + " unfoldings: no prefix in " + std::to_string(no_prefix) + ", states missing in " +
           std::to_string(missing) + ", extra in " + std::to_string(extra) + ", enabledness short in " +
           std::to_string(enabled_short) + ", extra in " + std::to_string(enabled_extra) + ", prefix too large in " +
           std::to_string(too_large) + ", too many configurations to check in " +
           std::to_string(too_many_configurations) + "; " + std::to_string(coding_runs) +
           " coding checks: USC conflicts missed in " + std::to_string(usc_missed) + ", reported wrongly in " +
           std::to_string(usc_false) + ", CSC conflicts missed in " + std::to_string(csc_missed) +
           ", reported wrongly in " + std::to_string(csc_false);
  }
};

std::string configuration_text(const STGPrefix& p, const std::vector<unsigned>& events) {
  std::string t = "{";
  for (size_t i = 0; i < events.size(); ++i) {
    const STGevent* e = p.transitions[events[i] - 1];
    t += (i ? " " : "") + std::to_string(e->number) + ":" + STGNet::strip_tr_name_prefix(e->label->get_name());
  }
  return t + "}";
}

// What one prefix shows against the explorer; the kinds that failed are counted in t, and up to
// a few examples of each go into the returned text.
std::string compare_prefix(const STGPrefix& prefix, explored& x, tally& t, bool check_enabledness = true) {
  std::string out;
  const prefix_dummy_view view = prefix_dummy_free_configurations(plain_of(prefix), x.stg);
  if (!view.complete) {
    ++t.too_many_configurations;
    return "";
  }
  if (view.two_conditions_of_a_place) {
    ++t.extra;
    out += "  a cut holds two conditions of one place\n";
  }
  std::map<dummy_stg_state, const dummy_free_configuration*> got;
  for (const dummy_free_configuration& c : view.configurations) got.emplace(c.state, &c);
  unsigned missing = 0, extra = 0, shorter = 0, longer = 0;
  for (const dummy_stg_state& s : x.space.states)
    if (!got.count(s) && ++missing <= 5) out += "  state missing: " + dummy_state_text(x.onet, x.stg, s) + "\n";
  for (const auto& [s, c] : got)
    if (!x.space.states.count(s) && ++extra <= 5)
      out += "  state extra: " + dummy_state_text(x.onet, x.stg, s) + " after " +
             configuration_text(prefix, c->events) + "\n";
  if (check_enabledness)
    for (const dummy_free_configuration& c : view.configurations) {
      const std::set<unsigned>& want = x.look->at(c.state.first);
      if (want == c.enabled) continue;
      bool is_short = false, is_long = false;
      for (unsigned s : want) is_short = is_short || !c.enabled.count(s);
      for (unsigned s : c.enabled) is_long = is_long || !want.count(s);
      if ((is_short && ++shorter <= 3) || (is_long && ++longer <= 3))
        out += "  after " + configuration_text(prefix, c.events) + " (" + dummy_state_text(x.onet, x.stg, c.state) +
               "): enabled " + signal_set_text(x.stg, c.enabled) + ", explorer " + signal_set_text(x.stg, want) + "\n";
    }
  t.missing += missing > 0;
  t.extra += extra > 0;
  t.enabled_short += shorter > 0;
  t.enabled_extra += longer > 0;
  if (missing + extra + shorter + longer)
    out += "  (" + std::to_string(missing) + " missing, " + std::to_string(extra) + " extra, " +
           std::to_string(shorter) + " configurations short, " + std::to_string(longer) + " with extra signals, of " +
           std::to_string(view.configurations.size()) + " configurations and " + std::to_string(x.space.states.size()) +
           " states)\n";
  return out;
}

// ---- coding conflicts through the STG problem ----

struct sat_verdict {
  bool usc = false, csc = false;
  std::vector<unsigned> usc_confs[2], csc_confs[2];
};

// The literal d with d -> (a xor b).
literal differ(SAT_solver& s, literal a, literal b, clause_group cg) {
  literal d = s.new_literal(false);
  s.add_clause(~d, a, b, cg);
  s.add_clause(~d, ~a, ~b, cg);
  return d;
}

std::vector<unsigned> chosen(const mc_STG_basic& p, const ev_cond_group& g) {
  std::vector<unsigned> out;
  for (const STGevent* e : p.prefix->transitions) {
    literal l = const_cast<ev_cond_group&>(g).peek_lit(ev_cond_group::EV_LITS, e->number - 1);
    if (l != literal::LITERAL_UNINITIALIZED && p.solver->get_lit_assignment(l) == 1) out.push_back(e->number);
  }
  return out;
}

// Two configuration groups over one solver, each made a configuration (with the dummy clauses),
// with equal codes; USC: some place marked in one and not the other; CSC: some output or
// internal signal enabled in one and not the other.
sat_verdict sat_coding_conflicts(STGPrefix& prefix) {
  sat_verdict v;
  mc_STG_basic p(&prefix, setting{}.map());
  const clause_group cg = clause_group::CLAUSE_GROUP_PERSISTENT;
  ev_cond_group& g1 = *p.groups[p.new_ec_group()];
  ev_cond_group& g2 = *p.groups[p.new_ec_group()];
  for (ev_cond_group* g : {&g1, &g2}) {
    p.add_event_group(*g, cg);
    p.generate_partial_code_constraints(nullptr, *g, cg);
    p.generate_constraints_computing_partial_outputs(nullptr, *g, cg);
  }
  SAT_solver& s = *p.solver;
  for (unsigned i = 0; i < p.non_dummy_signals(); ++i) {
    literal a = g1.peek_lit(ev_cond_group::SIG_CODE_LITS, i), b = g2.peek_lit(ev_cond_group::SIG_CODE_LITS, i);
    s.add_clause(~a, b, cg);
    s.add_clause(a, ~b, cg);
  }
  std::map<unsigned, dyn_arr<STGcondition*>> by_place;
  for (STGcondition* c : prefix.places) by_place[c->label->number].append(c);
  lit_set places_differ, outputs_differ;
  for (auto& [number, conditions] : by_place) {
    pro_node* place = prefix.original_net->places[number - 1];
    places_differ.append(differ(s, p.generate_place_constraints(place, conditions, g1, cg),
                                p.generate_place_constraints(place, conditions, g2, cg), cg));
  }
  for (STGsignal* sig : prefix.original_net->signals) {
    if (sig->kind != STG_OUTPUT && sig->kind != STG_INTERNAL) continue;
    outputs_differ.append(differ(s, g1.peek_lit(ev_cond_group::SIG_ENABLED_LITS, sig->number),
                                 g2.peek_lit(ev_cond_group::SIG_ENABLED_LITS, sig->number), cg));
  }
  auto query = [&](const lit_set& one_of, bool& found, std::vector<unsigned>* confs) {
    if (one_of.empty()) return;
    clause_group q = p.reallocate_clause_group(s.groups[1]);
    s.add_clause(one_of, q);
    found = s.solve(true, true);
    if (!found) return;
    confs[0] = chosen(p, g1);
    confs[1] = chosen(p, g2);
  };
  query(places_differ, v.usc, v.usc_confs);
  query(outputs_differ, v.csc, v.csc_confs);
  return v;
}

// The STG problem's verdicts against the explorer's, counted in t.
std::string compare_coding(STGPrefix& prefix, explored& x, tally& t) {
  ++t.coding_runs;
  const coding_conflicts want = find_coding_conflicts(x.space.states, x.stg, *x.look);
  const sat_verdict got = sat_coding_conflicts(prefix);
  std::string out;
  // One kind of conflict: the configurations the solver found, or the explorer's two states.
  auto differ = [&](const char* kind, bool found, bool wanted, unsigned& wrong, unsigned& missed,
                    const std::vector<unsigned>(&confs)[2], const auto& pair) {
    if (found == wanted) return;
    ++(found ? wrong : missed);
    out += std::string("  ") + kind + " conflict " + (found ? "reported, explorer finds none: " : "missed: ");
    out += found ? configuration_text(prefix, confs[0]) + " and " + configuration_text(prefix, confs[1])
                 : dummy_state_text(x.onet, x.stg, pair[0]) + " and " + dummy_state_text(x.onet, x.stg, pair[1]);
    out += "\n";
  };
  differ("USC", got.usc, want.usc, t.usc_false, t.usc_missed, got.usc_confs, want.usc_pair);
  differ("CSC", got.csc, want.csc, t.csc_false, t.csc_missed, got.csc_confs, want.csc_pair);
  return out;
}

// Unfolds with the setting and compares; coding too when asked (consistent STGs only).
std::string check_run(explored& x, const setting& s, tally& t, bool coding) {
  ++t.runs;
  unfolded u = unfold(*x.net, s);
  if (!u.prefix) {
    ++t.no_prefix;
    return "  " + s.text() + ": no prefix\n";
  }
  if (u.too_large) {
    ++t.too_large;
    return "  " + s.text() + ": prefix too large (more than " + std::to_string(event_cap) + " events)\n";
  }
  std::string out = compare_prefix(*u.prefix, x, t);
  if (coding) out += compare_coding(*u.prefix, x, t);
  return out.empty() ? "" : "  " + s.text() + ":\n" + out;
}

unsigned case_count() {
  const char* v = std::getenv("TESKAL_DUMMY_STG_CASES");
  return v && *v ? unsigned(std::strtoul(v, nullptr, 10)) : 250;
}

// The oracle's own verdicts on the reproducers, as the cases were stated.
TEST(StgDummyStates, ExplorerVerdictsOnTheReproducers) {
  for (const reproducer& r : reproducers) {
    SCOPED_TRACE(r.name);
    auto x = explore(r.g);
    ASSERT_TRUE(x);
    ASSERT_TRUE(x->space.safe && x->space.complete);
    EXPECT_TRUE(x->consistent);
    const coding_conflicts c = find_coding_conflicts(x->space.states, x->stg, *x->look);
    EXPECT_EQ(c.usc, r.usc);
    EXPECT_EQ(c.csc, r.csc);
  }
  // usc_min: {s c_1} and {q c_1} are both states, with c = 1.
  auto x = explore(usc_min);
  ASSERT_TRUE(x);
  std::set<std::vector<std::string>> c1;
  for (const dummy_stg_state& s : x->space.states) {
    std::vector<std::string> names;
    for (unsigned p : s.first) names.push_back(x->onet.place_names[p]);
    std::sort(names.begin(), names.end());
    c1.insert(names);
  }
  EXPECT_TRUE(c1.count({"c_1", "s"}) && c1.count({"c_1", "q"}));
  // dummy_loop: at {p2 ra}, reached by g a+ with g on top, b is enabled through k; and g with
  // nothing after it is no state.
  auto y = explore(dummy_loop);
  ASSERT_TRUE(y);
  std::vector<unsigned> p2_ra, p2_r;
  for (unsigned p = 0; p < y->onet.place_names.size(); ++p) {
    if (y->onet.place_names[p] == "p2" || y->onet.place_names[p] == "ra") p2_ra.push_back(p);
    if (y->onet.place_names[p] == "p2" || y->onet.place_names[p] == "r") p2_r.push_back(p);
  }
  std::set<unsigned> b;
  for (unsigned s = 0; s < y->stg.signal_names.size(); ++s)
    if (y->stg.signal_names[s] == "b") b.insert(s);
  EXPECT_EQ(y->look->at(p2_ra), b);
  for (const dummy_stg_state& s : y->space.states) EXPECT_NE(s.first, p2_r);
}

// Each reproducer: the states and the enabledness of every configuration are the explorer's,
// and the coding conflicts composed from the STG problem are the explorer's.
TEST(StgDummyStates, ReproducersGiveTheExplorersStatesAndEnabledness) {
  for (const reproducer& r : reproducers) {
    auto x = explore(r.g);
    ASSERT_TRUE(x);
    for (const setting& s : {setting{3, 0}, setting{1, 0}, setting{3, 1}}) {
      tally t;
      const std::string diff = check_run(*x, s, t, true);
      EXPECT_EQ(t.failures(), 0u) << r.name << "\n" << r.g << diff;
    }
  }
  EXPECT_LT(TESKAL_error_level(0), 2u);
}

// No finite prefix shows every enabledness through dummies exactly: the unfolder stops, keeps
// every state, and says so with a warning (in a child, where the warning is seen).
TEST(StgDummyStates, EndlessDummyRunsStopWithAWarning) {
  for (const setting& s : {setting{3, 0}, setting{3, 1}}) {
    SCOPED_TRACE(s.text());
    proc_result r = run_in_child([&] {
      auto x = explore(endless);
      if (!x) return 90;
      tally t;
      unfolded u = unfold(*x->net, s);
      if (!u.prefix) return 91;
      if (u.too_large) return 92;
      const std::string diff = compare_prefix(*u.prefix, *x, t, false);
      if (t.missing || t.extra) {
        fprintf(stderr, "%s", diff.c_str());
        return 93;
      }
      return int(TESKAL_error_level(0));
    });
    EXPECT_EQ(r.status, 1) << "(90 no STG, 91 no prefix, 92 prefix too large, 93 states differ)\n" << r.err;
    EXPECT_NE(r.err.find("\nWarning: "), std::string::npos) << r.err;
  }
}

// Random STGs with dummies: under order 3 always, a share under orders 1 and 0 and with the
// non-local check, and the coding conflicts of the consistent ones under order 3. Failures are
// counted per setting and kind; the first failing cases are printed in full, and every one whose
// prefix grew too large.
TEST(StgDummyStates, RandomStgsAgreeWithTheExplorer) {
  const unsigned cases = case_count();
  const auto start = std::chrono::steady_clock::now();
  std::map<std::string, tally> tallies;
  std::string details;
  unsigned rejected = 0, consistent = 0, inputs_only = 0, failing = 0, detailed = 0;
  for (unsigned k = 0; k < cases; ++k) {
    // Case k is the first acceptable STG of seed 1000 + k, so that it can be made again alone.
    std::mt19937 rng(1000 + k);
    std::string g;
    std::unique_ptr<explored> x;
    for (;;) {
      g = random_dummy_stg(rng);
      x = explore(g, 400);
      ASSERT_TRUE(x) << g;
      ASSERT_TRUE(x->space.safe) << g;
      if (x->space.complete && x->space.states.size() <= 300) break;
      ++rejected;
    }
    // The states are among the markings and codes that every run reaches.
    const std::set<ref_stg_state> every = ref_stg_states(ref_explore_stg(x->onet, x->stg));
    for (const dummy_stg_state& st : x->space.states)
      ASSERT_TRUE(every.count({oracle_marking_names(x->onet, marking_of(x->onet, st)), st.second})) << g;
    consistent += x->consistent;
    bool outputs = false;
    for (int kind : x->stg.signal_kinds) outputs = outputs || kind == 0 || kind == 1;
    inputs_only += !outputs;
    std::vector<setting> settings{{3, 0}};
    if (k % 4 == 1) settings.push_back({1, 0});
    if (k % 4 == 3) settings.push_back({0, 0});
    // The non-local check reports inconsistent STGs as errors, which stay for the process.
    if (x->consistent && k % 3 == 0) settings.push_back({3, 1});
    std::string diff;
    bool too_large = false;
    for (const setting& s : settings) {
      tally& t = tallies[s.text() + (outputs ? "" : ", no outputs")];
      const unsigned large = t.too_large;
      diff += check_run(*x, s, t, x->consistent && s.order == 3);
      too_large = too_large || t.too_large > large;
    }
    ASSERT_LT(TESKAL_error_level(0), 2u) << g;
    if (diff.empty()) continue;
    ++failing;
    if (++detailed <= 8 || too_large) details += "case " + std::to_string(k) + ":\n" + g + diff + "\n";
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string summary = std::to_string(cases) + " random STGs (" + std::to_string(consistent) + " consistent, " +
                        std::to_string(inputs_only) + " without outputs, " + std::to_string(rejected) +
                        " others made and passed over as too large), " + std::to_string(failing) + " failing\n";
  unsigned failures = 0;
  for (const auto& [name, t] : tallies) {
    summary += name + ": " + t.summary() + "\n";
    failures += t.failures();
  }
  printf("%s(%.1f s)\n", summary.c_str(), seconds);
  EXPECT_EQ(failures, 0u) << summary << details;
}

}  // namespace stg_dummy_states
