/*
 * Tests the structural and full checks of low-level nets and their clean-up.
 * pro_net::is_well_formed is called directly in this process and must print nothing. The full
 * is_well_formed raises the process-wide error level, so it runs in a child, and its verdict and
 * exact stderr text are compared. The clean-up tests also run in a child and return a different
 * code for each step that fails, so the parent's exit status shows where the net went wrong.
 */
#include "net/pn.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "net/ll_net_builder.h"
#include "support/graph_text.h"
#include "support/proc.h"

namespace {

// Runs the full check in a child (it raises the process-wide error level) and returns its
// result as the exit status, with the messages.
proc_result check_in_child(const std::function<void(LLNet&)>& build) {
  return run_in_child([&] {
    LLNet net;
    build(net);
    // Exit status 0 means the full check accepted the net and 1 means it rejected it.
    return net.is_well_formed() ? 0 : 1;
  });
}

}  // namespace

TEST(NetChecks, StructuralFaultsAreSilent) {
  struct fault {
    const char* what;
    std::function<void(LLNet&)> build;
  };
  const fault faults[] = {
      {"duplicate arc",
       [](LLNet& n) {
         place* p = add_ll_place(n, "p", 1);
         // p is listed twice in t's preset, so the same arc is recorded twice on both ends.
         add_ll_transition(n, "t", {p, p}, {p});
       }},
      {"arc recorded at the place only",
       [](LLNet& n) {
         place* p = add_ll_place(n, "p", 1);
         transition* t = add_ll_transition(n, "t", {}, {p});
         // t is appended to p's postset, but p is never put in t's preset, so the arc exists at
         // one end only.
         p->postset.append(t);
       }},
      {"arc recorded at the transition only",
       [](LLNet& n) {
         place* p = add_ll_place(n, "p", 1);
         transition* t = add_ll_transition(n, "t", {p}, {});
         // Mirror case: t's postset gains p, but p's preset never gains t.
         t->postset.append(p);
       }},
      {"arc to a place of another net",
       [](LLNet& n) {
         // The net is static so the stranger place outlives n. It is made once, and later calls
         // reuse places[0].
         static LLNet other;
         place* stranger = other.get_number_of_places() ? other.places[0] : add_ll_place(other, "x");
         place* p = add_ll_place(n, "p", 1);
         add_ll_transition(n, "t", {p}, {stranger});
       }},
      {"gap in the place numbers",
       [](LLNet& n) {
         add_ll_place(n, "a", 1);
         // The places are numbered 1 and 3, leaving a gap where 2 should be.
         add_ll_place(n, "b")->number = 3;
       }},
      {"wrong transition number",
       [](LLNet& n) {
         place* p = add_ll_place(n, "p", 1);
         // The only transition has number 2 instead of 1.
         add_ll_transition(n, "t", {p}, {p})->number = 2;
       }},
  };
  for (const fault& f : faults) {
    LLNet net;
    f.build(net);
    // The qualified call runs only pro_net's structural check and skips the LLNet override, so no
    // child process is needed and nothing is reported.
    EXPECT_FALSE(net.pro_net::is_well_formed()) << f.what;
  }
  LLNet good;
  place* p = add_ll_place(good, "p", 1);
  place* q = add_ll_place(good, "q");
  add_ll_transition(good, "t", {p}, {q});
  add_ll_transition(good, "u", {q}, {p});
  // A two-place cycle passes, and so does an empty net.
  EXPECT_TRUE(good.pro_net::is_well_formed());
  LLNet empty;
  EXPECT_TRUE(empty.pro_net::is_well_formed());
}

TEST(NetChecks, MessagesAndVerdicts) {
  struct check_case {
    const char* what;
    std::function<void(LLNet&)> build;
    bool well_formed;
    std::string err;
  };
  const check_case cases[] = {
      {"empty net", [](LLNet&) {}, true, ""},
      {"transitions with an empty preset",
       [](LLNet& n) {
         place *p = add_ll_place(n, "p"), *q = add_ll_place(n, "q");
         // Both sourceless transitions appear in one error. Each one also gets a *T<T* warning,
         // because the empty preset is a strict subset of the postset {p}.
         add_ll_transition(n, "t1", {}, {p});
         add_ll_transition(n, "t2", {}, {p});
         add_ll_transition(n, "u", {p}, {q});
       },
       false,
       "\nError: the net contains 2 transition(s) with empty preset: t1,t2\n"
       "\nWarning: *T<T* for transition t1; the net may be unbounded\n"
       "\nWarning: *T<T* for transition t2; the net may be unbounded\n"},
      {"a transition without any arc", [](LLNet& n) { add_ll_transition(n, "t"); }, false,
       "\nError: the net contains 1 transition(s) with empty preset: t\n"
       "\nWarning: the net contains 1 transition(s) with empty postset: t\n"
       "\nWarning: *T=T* for transition t; |*T|=0\n"},
      {"a reading transition",
       [](LLNet& n) {
         place* p = add_ll_place(n, "p", 1);
         // The preset and postset are both {p}, which gives a *T=T* warning but still passes.
         add_ll_transition(n, "r", {p}, {p});
       },
       true, "\nWarning: *T=T* for transition r; |*T|=1\n"},
      // A repeated arc is a structural fault, and the pre/post check still looks at the places:
      // a place counts once however many arcs join it to the transition.
      {"a reading transition with its input arc twice",
       [](LLNet& n) {
         place* p = add_ll_place(n, "p", 1);
         // The messages match the single-arc case, but the repeated arc makes the verdict false.
         add_ll_transition(n, "r", {p, p}, {p});
       },
       false, "\nWarning: *T=T* for transition r; |*T|=1\n"},
      {"a reading transition with its output arc twice",
       [](LLNet& n) {
         place* p = add_ll_place(n, "p", 1);
         add_ll_transition(n, "r", {p}, {p, p});
       },
       false, "\nWarning: *T=T* for transition r; |*T|=1\n"},
      {"a transition with its input arc twice that also fills another place",
       [](LLNet& n) {
         place *p = add_ll_place(n, "p", 1), *q = add_ll_place(n, "q");
         // As sets, the preset {p} lies strictly inside the postset {p,q}, so the warning is *T<T*
         // rather than *T=T*.
         add_ll_transition(n, "t", {p, p}, {p, q});
         add_ll_transition(n, "u", {q}, {p});
       },
       false, "\nWarning: *T<T* for transition t; the net may be unbounded\n"},
      {"an unmarked place only its consumer fills",
       [](LLNet& n) {
         place *p = add_ll_place(n, "p", 1), *q = add_ll_place(n, "q");
         // q is unmarked and only t, its own consumer, fills it. This gives a warning but does not
         // reject the net.
         add_ll_transition(n, "t", {p, q}, {q});
       },
       true, "\nWarning: the net contains 1 unmarked place(s) with no producing arcs: q\n"},
      {"empty postset and isolated places, one of them unsafe",
       [](LLNet& n) {
         place* p = add_ll_place(n, "p", 1);
         add_ll_place(n, "z");
         // a holds two tokens, which makes the marking unsafe. It has no arcs, so it is also
         // listed as isolated, next to z.
         add_ll_place(n, "a", 2);
         add_ll_transition(n, "t", {p}, {});
       },
       false,
       "\nWarning: the net contains 1 transition(s) with empty postset: t\n"
       "\nWarning: the net contains 2 isolated place(s): z,a\n"
       "\nError: the initial marking is not safe: place(s) a\n"},
      {"an unsafe place with arcs",
       [](LLNet& n) {
         place *p = add_ll_place(n, "p", 2), *q = add_ll_place(n, "q");
         add_ll_transition(n, "t", {p}, {q});
       },
       false, "\nError: the initial marking is not safe: place(s) p\n"},
      {"a duplicate arc, found without a message",
       [](LLNet& n) {
         place *p = add_ll_place(n, "p", 1), *q = add_ll_place(n, "q");
         // The repeated arc is the only fault, so the net is rejected and stderr stays empty.
         add_ll_transition(n, "t", {p, p}, {q});
       },
       false, ""},
  };
  for (const check_case& c : cases) {
    // Each case runs in a fresh child, so the error level raised by an earlier case does not carry
    // over.
    proc_result r = check_in_child(c.build);
    EXPECT_EQ(r.status, c.well_formed ? 0 : 1) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
}

namespace {

// p0 marked; p1 and p2 unmarked without producers; t0 from p0 to p0, t1 from p1 to p0, t2 from
// p2 to p0.
struct unreachable_fixture {
  // p1 and p2 never receive a token, so t1 and t2 can never fire. This is the part that clean_up
  // should find.
  LLNet net;
  place *p0, *p1, *p2;
  transition *t0, *t1, *t2;
  unreachable_fixture() {
    p0 = add_ll_place(net, "p0", 1);
    p1 = add_ll_place(net, "p1");
    p2 = add_ll_place(net, "p2");
    t0 = add_ll_transition(net, "t0", {p0}, {p0});
    t1 = add_ll_transition(net, "t1", {p1}, {p0});
    t2 = add_ll_transition(net, "t2", {p2}, {p0});
  }
};

}  // namespace

TEST(NetCleanUp, CutsTheUnreachablePartAndReportsIt) {
  proc_result r = run_in_child([] {
    unreachable_fixture f;
    // Passing true makes clean_up report what it removes, which produces the two warnings checked
    // below.
    f.net.clean_up(true);
    std::string arcs = node_names(f.p0->preset) + "|" + node_names(f.p0->postset) + "|" + node_names(f.p1->preset) +
                       "|" + node_names(f.p1->postset) + "|" + node_names(f.p2->preset) + "|" +
                       node_names(f.p2->postset) + "|" + node_names(f.t1->preset) + "|" + node_names(f.t1->postset) +
                       "|" + node_names(f.t2->preset) + "|" + node_names(f.t2->postset) + "|" +
                       node_names(f.t0->preset) + "|" + node_names(f.t0->postset);
    // p0 must keep only its arcs with t0, because the arcs from t1 and t2 are gone.
    if (arcs != "t0|t0||t1,t2|||p1||p1||p0|p0") return 10;
    if (!f.net.pro_net::is_well_formed()) return 11;
    // Deleting the dead nodes after clean_up must leave just p0 and t0.
    f.net.remove_dead_nodes(true);
    if (node_names(f.net.places) != "p0" || node_names(f.net.transitions) != "t0") return 12;
    return int(error_level(0));
  });
  // The two warnings give an exit status of 1.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nWarning: the net contains 2 structurally redundant place(s) (removed): p1,p2\n"
            "\nWarning: the net contains 2 structurally redundant transition(s) (removed): t1,t2\n");
}

TEST(NetCleanUp, QuietWithoutReportAndOnAReachableNet) {
  proc_result r = run_in_child([] {
    unreachable_fixture f;
    // With false, clean_up prints nothing, so the status stays 0.
    f.net.clean_up(false);
    if (node_names(f.p1->postset) != "t1,t2") return 10;
    LLNet live;
    place *a = add_ll_place(live, "a", 1), *b = add_ll_place(live, "b");
    add_ll_transition(live, "t", {a}, {b});
    add_ll_transition(live, "u", {b}, {a});
    // Both places sit on a marked cycle, so clean_up keeps every arc and reports nothing.
    live.clean_up(true);
    if (node_names(a->preset) != "u" || node_names(a->postset) != "t" || node_names(b->preset) != "t") return 11;
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// Every place is reached, but a transition with an empty preset never is: it must not keep arcs
// that the places no longer record.
TEST(NetCleanUp, EmptyPresetTransitionWithoutUnreachablePlaceIsCutLoose) {
  proc_result r = run_in_child([] {
    LLNet net;
    place* p = add_ll_place(net, "p", 1);
    add_ll_transition(net, "t0", {p}, {p});
    // u has no inputs, so it is never reached, even though its output place p is.
    transition* u = add_ll_transition(net, "u", {}, {p});
    net.clean_up(true);
    // u must lose its arc to p on its own side as well. Otherwise it would keep an arc that p no
    // longer records.
    if (!u->preset.empty() || !u->postset.empty()) return 10;
    if (node_names(p->preset) != "t0" || node_names(p->postset) != "t0") return 11;
    if (!net.pro_net::is_well_formed()) return 12;
    net.remove_dead_nodes(true);  // u has no arc left that could dangle
    if (node_names(net.places) != "p" || node_names(p->preset) != "t0") return 13;
    return int(error_level(0));
  });
  // The single warning about u sets the status to 1.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nWarning: the net contains 1 structurally redundant transition(s) (removed): u\n");
}
