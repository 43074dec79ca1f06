// Validation of new mp-events, on a merged process built by hand with a configuration chosen by
// unit clauses: one extension that passes and one per check that fails (each failure is an
// Error, so each runs in a child process), and the comparison with an expected merged process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>

#include "core/error.h"
#include "mproc/unravel/unravel_fixtures.h"
#include "support/mp_builder.h"
#include "support/proc.h"
#include "teskal.h"

namespace {

// t: a -> b, u: b -> c, w: x -> y, v: a -> d; the merged process holds one mp-event of each.
struct validation_fixture {
  unravel_net<ll_merged_process> f{named_net{"validation",
                                             {{"a", 1}, {"x", 1}, {"b", 0}, {"c", 0}, {"y", 0}, {"d", 0}},
                                             {{"t", {"a"}, {"b"}}, {"u", {"b"}, {"c"}}, {"w", {"x"}, {"y"}}, {"v", {"a"}, {"d"}}}}};
  std::unique_ptr<MPbuilder<ll_merged_process>> builder;
  std::unique_ptr<ll_merged_process> mp;
  std::map<std::string, LL_MPcondition*> cond;
  std::map<std::string, LL_MPevent*> ev;
  std::unique_ptr<ev_cond_group> g;

  validation_fixture() {
    builder = std::make_unique<MPbuilder<ll_merged_process>>(f.net.get(), unravel_options().map(), nullptr);
    mp.reset(builder->prefix);
    mp_builder<ll_merged_process> mb(*mp);
    auto* P = f.net->places.data();
    cond["a"] = mb.cond(P[0], 1, 1);
    cond["x"] = mb.cond(P[1], 1, 1);
    for (unsigned i = 2; i < 6; ++i) cond[P[i]->name] = mb.cond(P[i]);
    auto* T = f.net->transitions.data();
    ev["t"] = mb.event(T[0], {cond["a"]}, {cond["b"]});
    ev["u"] = mb.event(T[1], {cond["b"]}, {cond["c"]});
    ev["w"] = mb.event(T[2], {cond["x"]}, {cond["y"]});
    ev["v"] = mb.event(T[3], {cond["a"]}, {cond["d"]});
    for (unsigned i = 0; i < f.net->places.size(); ++i) builder->place_conditions.append(new dyn_arr<LL_MPcondition*>);
    for (auto* c : mp->places) builder->place_conditions[c->label->number - 1]->append(c);
  }
  ~validation_fixture() { builder.reset(); }

  // Solves for the configuration of exactly the events named.
  bool choose(const std::set<std::string>& members) {
    SAT_solver& s = *builder->solver;
    g = std::make_unique<ev_cond_group>("ec_group_main", s, mp->transitions.size(), mp->places.size(),
                                        f.net->places.size(), f.net->transitions.size(), 0, false);
    builder->generate_transition_independent_constraints(*g, nullptr, clause_group::CLAUSE_GROUP_PERSISTENT);
    for (auto& [name, e] : ev) {
      literal l = g->get_lit(ev_cond_group::EV_LITS, e->number - 1);
      s.add_clause(members.count(name) ? l : ~l, clause_group::CLAUSE_GROUP_PERSISTENT);
    }
    return s.solve(true, true);
  }
  // A new, unnumbered mp-condition of the place.
  LL_MPcondition* fresh(const std::string& place, unsigned depth) {
    for (auto* p : f.net->places)
      if (p->name == place) {
        auto* c = new LL_MPcondition(0, p, depth, 0);
        builder->place_conditions[p->number - 1]->append(c);  // freed with the builder
        return c;
      }
    return nullptr;
  }
  LL_MPevent* extension(const std::string& name, std::vector<LL_MPcondition*> pre,
                        std::vector<LL_MPcondition*> post) {
    transition* t = nullptr;
    for (auto* x : f.net->transitions)
      if (x->name == name) t = x;
    auto* e = new LL_MPevent(0, t);
    for (auto* c : pre) e->preset.append(c);
    for (auto* c : post) e->postset.append(c);
    return e;
  }
};

// The expected process is looked for once per process: a child that names one starts afresh.
void name_expected_file(const std::string& file) {
  snprintf(correct_mp_file, sizeof correct_mp_file, "%s", file.c_str());
  mp_validation_detail::expected_result<ll_merged_process>::get().tried = false;
}

struct validation_case {
  std::string title;
  std::set<std::string> configuration;
  std::string base;  // empty: no base event
  std::string transition;
  std::vector<std::string> pre, post;  // condition names; "+c" is a new mp-condition of place c
  bool queue_a_copy;                   // the same extension waits in the queue already
  std::string message;                 // empty: the extension passes
};

}  // namespace

TEST(ExtensionValidation, EachCheckInItsTurn) {
  std::vector<validation_case> cases = {
      {"passes", {"t"}, "t", "u", {"b"}, {"+c"}, false, ""},
      {"base outside", {"t"}, "v", "u", {"b"}, {"+c"}, false, "the base event is not in the configuration"},
      {"consumed preset", {"t"}, "", "t", {"a"}, {"+b"}, false, "the extension is in conflict with the configuraion"},
      {"preset never produced", {}, "", "u", {"b"}, {"+c"}, false,
       "some mp-condition in the preset of the extension is not in the postset of exactly one event of the "
       "configuraiton"},
      {"initial postset", {"t"}, "", "u", {"b"}, {"a"}, false,
       "the postset of the extension contains an initial mp-condition"},
      {"postset produced inside", {"t"}, "", "u", {"b"}, {"b"}, false,
       "the postset of the extension overlaps with the postset of some event in the configuration"},
      {"built already", {"t"}, "", "u", {"b"}, {"c"}, false,
       "the extension is a duplicate of some event in the built part of the unravelling"},
      {"queued already", {"t"}, "", "u", {"b"}, {"+c"}, true, "the extension is a duplicate of some event in the queue"},
      {"extra maximal event", {"t", "w"}, "", "u", {"b"}, {"+c"}, false,
       "the configuration+extension do not form a local configuraion"},
  };
  for (const validation_case& c : cases) {
    SCOPED_TRACE(c.title);
    proc_result r = run_in_child([&] {
      validation_fixture v;
      if (!v.choose(c.configuration)) return 10;
      std::vector<LL_MPcondition*> pre, post;
      for (const std::string& n : c.pre) pre.push_back(v.cond[n]);
      for (const std::string& n : c.post) post.push_back(n[0] == '+' ? v.fresh(n.substr(1), 2) : v.cond[n]);
      std::unique_ptr<LL_MPevent> x(v.extension(c.transition, pre, post));
      if (c.queue_a_copy) v.builder->queue.push_back(v.extension(c.transition, pre, post));
      bool ok = v.builder->check_solution_mp(*v.g, c.base.empty() ? nullptr : v.ev[c.base], x.get());
      if (ok != c.message.empty()) return 11;
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, c.message.empty() ? 0 : 2) << r.err;
    if (!c.message.empty()) {
      EXPECT_NE(r.err.find("\nError: " + c.message + "\n"), std::string::npos) << r.err;
    }
  }
}

TEST(ExtensionValidation, ExpectedProcessMatchedByNamesThoughTheNetIsRenumbered) {
  // The dead place q and transition w go out during the build, which renumbers b, c, t and u;
  // the expected file names them as the net has them.
  named_net n{"dead nodes",
              {{"q", 0}, {"a", 1}, {"z", 0}, {"b", 0}, {"c", 0}},
              {{"w", {"q"}, {"z"}}, {"t", {"a"}, {"b"}}, {"u", {"b"}, {"c"}}}};
  temp_dir dir;
  {
    prefix_of_net<LLMCIProcess<event, LLNet>> ref(n, cutoff_layout::unfolder);
    std::unique_ptr<ll_merged_process> expected(pref2mproc(ref.prefix));
    dir.write("expected.mp", mp_text(*expected));
  }
  proc_result r = run_in_child([&] {
    name_expected_file(dir.file("expected.mp"));
    unravel_net<ll_merged_process> f(n);
    auto mp = f.build({});
    return mp && mp->transitions.size() == 2 ? int(error_level(0)) : 10;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(ExtensionValidation, MissingExpectedFileIsWarnedAboutOnce) {
  proc_result r = run_in_child([&] {
    name_expected_file("/nonexistent/expected.mp");
    unravel_net<ll_merged_process> f({"chain", {{"a", 1}, {"b", 0}, {"c", 0}}, {{"t", {"a"}, {"b"}}, {"u", {"b"}, {"c"}}}});
    auto first = f.build({});
    auto second = f.build({});
    return first && second && second->transitions.size() == 2 ? int(error_level(0)) : 10;
  });
  EXPECT_EQ(r.status, 1);
  const std::string warning = "\nWarning: The file for correctness check does not exist: /nonexistent/expected.mp\n";
  size_t at = r.err.find(warning);
  ASSERT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(warning, at + 1), std::string::npos);
}

TEST(ExtensionValidation, FailedValidationDumpsAndEndsTheProcess) {
  // The expected process lacks u's mp-event: finding it ends the process after the dump.
  named_net n{"chain", {{"a", 1}, {"b", 0}, {"c", 0}}, {{"t", {"a"}, {"b"}}, {"u", {"b"}, {"c"}}}};
  temp_dir dir;
  dir.write("expected.mp", "2 1 2 1\n1 1 1\n2 1 0\n1 0 1 1 0 1\n2\na\nb\nt\n");
  proc_result r = run_in_child([&] {
    if (chdir(dir.path().c_str()) != 0) return 20;
    name_expected_file("expected.mp");
    unravel_net<ll_merged_process> f(n);
    f.build({});
    return 30;  // not reached
  });
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("\nError: the check against the expected process failed: cannot find ext\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("\nError: \nThere is a problem with the computed solution\n"), std::string::npos) << r.err;
  ASSERT_TRUE(dir.exists("error_assignment") && dir.exists("error_trace") && dir.exists("error.mp"));
  EXPECT_EQ(dir.read("error_assignment").rfind("\nSolution found:", 0), 0u);
  // The configuration {t} and the new u, whose new mp-condition is not numbered.
  const std::string trace =
      "\n/* mp-conditions */\n\tc0[label=\"c0 P3^1\"]\n\tc1[label=\"*c1 P1^1\"]\n\tc2[label=\"c2 P2^1\"]"
      "\n/* mp-events */\n\te1[label=\"e1 T1\"]\n\te0[label=\"e0 T2\"]"
      "\n/* arcs */\n\t{ c1 } -> e1 -> { c2 }\n\t{ c2 } -> e0 -> { c0 }";
  EXPECT_EQ(dir.read("error_trace"), trace);
  // The merged process built so far: t's mp-event only.
  void* mp = TESKAL_read_mproc(dir.file("error.mp").c_str());
  EXPECT_EQ(TESKAL_error_level(0), 0u);
  EXPECT_EQ(TESKAL_get_number_of_transitons(mp), 1u);
  TESKAL_free_memory(TESKAL_get_mp_net(mp));
  TESKAL_free_memory(mp);
}
