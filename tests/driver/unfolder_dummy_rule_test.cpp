// The cut-off rule of STGs with dummy transitions, through the exported unfolder: which events
// of small STGs become cut-offs, against the reference unfolder, and the states (markings of
// configurations without a maximal dummy) that each cut-off would otherwise hide. A bound on
// dummy events kept in a cycle ends STGs that no finite prefix shows exactly, with a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/prefix_compare.h"
#include "support/proc.h"
#include "support/stg_text.h"
#include "support/unfolder_client.h"

namespace {

struct rule_case {
  const char* name;
  const char* g;
  size_t events;                         // the prefix's events, cut-offs included
  std::multiset<std::string> cutoffs;    // their transitions
  std::vector<std::string> held;         // a marking a configuration without maximal dummy reaches
};

// The transitions' names without their kind prefixes.
std::string plain(const std::string& name) { return STGNet::strip_tr_name_prefix(name); }

// Whether some configuration of non-cut-off events without a maximal dummy event reaches the
// marking (sorted place names).
bool holds_marking(const ref_prefix& p, std::vector<std::string> marking, const std::vector<bool>& dummy) {
  std::sort(marking.begin(), marking.end());
  // Configurations grow from the empty one by adding a non-cut-off event whose preset lies in
  // the cut; they are few in these prefixes.
  std::set<std::vector<size_t>> seen{{}};
  std::vector<std::vector<size_t>> work{{}};
  while (!work.empty()) {
    std::vector<size_t> conf = work.back();
    work.pop_back();
    std::set<size_t> cut;
    for (size_t c = 0; c < p.conditions.size(); ++c)
      if (p.conditions[c].producer == ref_empty ||
          std::binary_search(conf.begin(), conf.end(), p.conditions[c].producer))
        cut.insert(c);
    for (size_t e : conf)
      for (size_t c : p.events[e].preset) cut.erase(c);
    bool dummy_on_top = false;
    for (size_t e : conf) {
      if (!dummy[p.events[e].transition]) continue;
      bool covered = false;
      for (size_t c : p.events[e].postset) covered = covered || !cut.count(c);
      dummy_on_top = dummy_on_top || !covered;
    }
    std::vector<std::string> names;
    for (size_t c : cut) names.push_back(p.net.place_names[p.conditions[c].place]);
    std::sort(names.begin(), names.end());
    if (!dummy_on_top && names == marking) return true;
    for (size_t e = 0; e < p.events.size(); ++e) {
      if (p.events[e].cutoff || std::binary_search(conf.begin(), conf.end(), e)) continue;
      const std::vector<size_t>& pre = p.events[e].preset;
      if (!std::all_of(pre.begin(), pre.end(), [&](size_t c) { return cut.count(c) != 0; })) continue;
      std::vector<size_t> next = conf;
      next.insert(std::upper_bound(next.begin(), next.end(), e), e);
      if (seen.insert(next).second) work.push_back(next);
    }
  }
  return false;
}

const char* const usc_min =
    ".model usc_min\n.inputs c\n.outputs x\n.dummy z\n.graph\ns z\nz q\nq c-\nc- q\nc_1 c-\nc- c_0\nc_0 c+\n"
    "c+ c_1\n.marking { s c_1 }\n.end\n";
const char* const usc_min_inputs_only =
    ".model usc_min\n.inputs c\n.dummy z\n.graph\ns z\nz q\nq c-\nc- q\nc_1 c-\nc- c_0\nc_0 c+\n"
    "c+ c_1\n.marking { s c_1 }\n.end\n";
const char* const csc_false_min =
    ".model csc_false_min\n.outputs a b c\n.dummy d\n.graph\np0 a+/1\na+/1 p1\nq0 b+/1\nb+/1 q1\np1 d\nq1 d\n"
    "d m\np0 a+/2\nq0 a+/2\na+/2 r\nr b+/2\nb+/2 m\nm c+\nc+ m2\n.marking { p0 q0 }\n.end\n";
// g leaves r behind on its way round the cycle g k; a+ takes it, b+ follows k.
const char* const left_token =
    ".outputs a b\n.dummy g k\n.graph\np g b+\nr g a+\ng p2 r\np2 k\nk p\na+ ra\nb+ pb\n.marking { p r }\n.end\n";
// x repeats the state of the dummy y, but puts back s as well, which a+ may take.
const char* const wider_postset =
    ".outputs a\n.dummy y u x\n.graph\np y\ny q\nq u\ns u a+\nu w\nw x\nx q s\na+ sa\n.marking { p s }\n.end\n";

}  // namespace

TEST(DummyCutoffRule, CutoffsThatWouldHideAStateAreNotMade) {
  const rule_case cases[] = {
      // c+ repeats the state of z (one token on q, c = 1): as a cut-off of the dummy it would
      // leave {q, c_1} with z on top only; the second c- is a cut-off of the first instead.
      {"usc_min", usc_min, 4, {"c-"}, {"c_1", "q"}},
      // without outputs the rule holds all the same
      {"usc_min, inputs only", usc_min_inputs_only, 4, {"c-"}, {"c_1", "q"}},
      // d reaches the state of b+/2, which is not in its configuration: both stay, and so do the
      // two c+ events that follow them until the later is a cut-off of the earlier.
      {"csc_false_min", csc_false_min, 7, {"c+"}, {"m2"}},
      // k closes g's cycle at the initial state, but g's r may be taken by a+ beside k: k stays,
      // and the second g, whose cycle leaves nothing behind, is the cut-off.
      {"left token", left_token, 7, {"g", "b+"}, {"p2", "ra"}},
      // x's postset is wider than y's: after y u x, a+ can take x's s, which y never made.
      {"wider postset", wider_postset, 6, {"u"}, {"q", "sa"}},
  };
  for (const rule_case& c : cases)
    for (unsigned order : {1u, 3u, 4u}) {
      SCOPED_TRACE(std::string(c.name) + ", order " + std::to_string(order));
      auto stg = stg_of_g_text(c.g);
      ASSERT_TRUE(stg);
      const ref_stg signals = ref_stg_of(*stg);
      unfolder_options o;
      o.order = order;
      ref_prefix got;
      ASSERT_TRUE(with_unfolding(*stg, o, [&](STGPrefix& p) { got = ref_prefix_of(p, &signals); }));
      std::multiset<std::string> cutoffs;
      for (const ref_event& e : got.events)
        if (e.cutoff) cutoffs.insert(plain(got.net.transition_names[e.transition]));
      EXPECT_EQ(ref_events_count(got), c.events);
      EXPECT_EQ(cutoffs, c.cutoffs);
      std::vector<bool> dummy;
      for (unsigned s : signals.transition_signal) dummy.push_back(signals.signal_kinds[s] == 3);
      EXPECT_TRUE(holds_marking(got, c.held, dummy));
      ref_options r;
      r.order = order;
      const ref_prefix want = ref_unfold_stg(ref_net_of(*stg), signals, r);
      ASSERT_TRUE(want.complete);
      EXPECT_TRUE(same_prefix(got, want));
      EXPECT_EQ(want.forced_dummy_cutoffs, 0u);

      // The non-local check finds no correspondent with a maximal dummy event (z alone in
      // usc_min) and makes no dummy event a cut-off of its own.
      o.non_local = 1;
      ASSERT_TRUE(with_unfolding(*stg, o, [&](STGPrefix& nl) {
        for (const STGevent* e : nl.transitions)
          if (e->label->is_dummy() && e->is_cutoff()) EXPECT_FALSE(e->correspondent.holder()) << e->get_name();
        EXPECT_TRUE(holds_marking(ref_prefix_of(nl, &signals), c.held, dummy));
      }));
    }
  EXPECT_EQ(TESKAL_error_level(0), 0u);
}

// Two dummy transitions e and d pass tokens round a cycle so that every cut of it leaves a token
// that a signal transition beside the cycle may take (a+ takes r, c+ takes p): no finite prefix
// shows every signal enabled through the cycle. The bound ends it at the second round, d being
// the cut-off, and the unfolder says so.
TEST(DummyCutoffRule, CyclesThatCannotBeCutExactlyEndWithAWarning) {
  const char* const g =
      ".outputs a b c f\n.dummy e d\n.graph\nr e a+\ns e b+\ne q r\np d b+ c+\nq d f+\nd p s\nr f+\n"
      "a+ ra\nb+ pb\nc+ pc\nf+ fq\n.marking { p r s }\n.end\n";
  proc_result run = run_in_child([&] {
    auto stg = stg_of_g_text(g);
    if (!stg) return 99;
    const ref_stg signals = ref_stg_of(*stg);
    unfolder_options o;
    ref_prefix got;
    if (!with_unfolding(*stg, o, [&](STGPrefix& p) { got = ref_prefix_of(p, &signals); })) return 98;
    ref_prefix want = ref_unfold_stg(ref_net_of(*stg), signals);
    if (!want.complete || want.forced_dummy_cutoffs != 1) return 97;
    if (!same_prefix(got, want)) return 96;
    std::printf("%zu %zu\n", ref_events_count(got), ref_cutoffs_count(got));
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "13 5\n");
  EXPECT_EQ(run.err,
            "\nWarning: 1 cut-off(s) on dummy events end dummy cycles that leave tokens to signal events: the "
            "prefix may miss signals enabled through such a cycle after only part of it\n");
}
