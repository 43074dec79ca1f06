/*
 * Tests how an LTL net reader gives places and transitions their roles from name prefixes, orders
 * them, and builds the Buechi automaton from the Buechi places and transitions. Each test builds a
 * net by hand or writes it as text, reads it in a child process through the library readers or
 * read_fname, and prints the role bit vectors and automaton vectors as strings. It then compares
 * the child's stdout, its stderr warnings and its exit status, which is the final error level. The
 * expected statuses are 1 when only warnings occur and 2 for an unreadable file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ll_net_builder.h"
#include "support/proc.h"
#include "teskal.h"
#include "unfold/ltl/ltl_net.h"

namespace {

typedef LTL_Net<LLNet> ll_ltl;

// Writes the net as a PEP file in the directory and returns the file's path.
std::string pep_file(const temp_dir& dir, const LLNet& net, const std::string& name = "n.ll_net") {
  net.write_fname(dir.file(name), "ll_net");
  return dir.file(name);
}

// The handle goes through abstract_object before the dynamic_cast, so any other object type gives
// null; the tests turn that null into exit code 20.
ll_ltl* as_ltl(void* handle) { return dynamic_cast<ll_ltl*>(static_cast<abstract_object*>(handle)); }

template <class N>
std::string names(const dyn_arr<N*>& nodes) {
  std::string s;
  // The empty check puts a single space between names and none before the first one.
  for (N* n : nodes) s += (s.empty() ? "" : " ") + n->get_name();
  return s;
}

// The set bits of a vector as node names.
template <class N>
std::string named_bits(const BitArray_templ<unsigned>& bits, const dyn_arr<N*>& nodes) {
  std::string s;
  // The loop runs only up to the node count, so bits past the last node are never printed, and
  // names come out in node order.
  for (unsigned i = 0; i < nodes.size(); ++i)
    if (bits.test(i)) s += (s.empty() ? "" : " ") + nodes[i]->get_name();
  return s;
}

std::string numbers(const std::vector<unsigned>& v) {
  std::string s;
  // A transition without a target prints as "-", so targets {1, no_target} give "1 -".
  for (unsigned x : v) s += (s.empty() ? "" : " ") + (x == buechi_automaton::no_target ? "-" : std::to_string(x));
  return s;
}

}  // namespace

// Two Buechi places, a Buechi transition between them and an I-transition looping on the
// accepting one, beside a system place: only the L-transitions are missing.
TEST(LtlNet, RolesSortOrderAndAutomatonOfTheSmallMonitor) {
  temp_dir dir;
  LLNet net;
  place* q0 = add_ll_place(net, "_B:q0", 1);
  place* q1 = add_ll_place(net, "_A:q1");
  place* s = add_ll_place(net, "s", 1);
  add_ll_transition(net, "_B:a", {q0}, {q1});
  add_ll_transition(net, "_I:b", {q1}, {q1});
  add_ll_transition(net, "work", {s}, {s});
  std::string file = pep_file(dir, net);
  proc_result r = run_in_child([&] {
    void* h = TESKAL_read_ll_net_ltl(file.c_str());
    ll_ltl* n = as_ltl(h);
    if (!n) return 20;
    const buechi_automaton& a = *n->automaton;
    std::string out = names(n->places) + "|" + names(n->transitions) + "|" +
                      named_bits(n->buechi_places, n->places) + "|" + named_bits(n->accepting_places, n->places) +
                      "|" + named_bits(n->buechi_transitions, n->transitions) + "|" +
                      named_bits(n->I_transitions, n->transitions) + "|";
    // Each state prints as A or -, then its outgoing transition indices in brackets; accepting
    // state 0 with outgoing {1} gives "A(1)".
    for (unsigned st = 0; st < a.outgoing.size(); ++st)
      out += std::string(a.accepting.test(st) ? "A" : "-") + "(" + numbers(a.outgoing[st]) + ")";
    out += "|" + numbers(a.target);
    printf("%s", out.c_str());
    TESKAL_free_memory(h);
    return int(TESKAL_error_level(0));
  });
  // Only the L-role is absent, so exactly one warning appears, and it raises the level to 1.
  EXPECT_EQ(r.err, "\nWarning: the net contains no L-transitions\n");
  EXPECT_EQ(r.status, 1);
  // State 0 is _A:q1 (accepting), state 1 _B:q0; transition 0 (_B:a) leaves 1 and enters 0,
  // transition 1 (_I:b) leaves and enters 0.
  EXPECT_EQ(r.out, "s _A:q1 _B:q0|_B:a _I:b work|_A:q1 _B:q0|_A:q1|_B:a _I:b|_I:b|A(1)-(0)|0 0");
}

// Which prefix gives which role, and the transition order with the L-transitions first.
TEST(LtlNet, NamePrefixesDecideTheRolesAtTheStartOnly) {
  LLNet base;
  place* p = add_ll_place(base, "p", 1);
  // Roles are tested after a kind prefix such as "d." or "i.", but never in the middle of a name:
  // "x_B:y" gets no role, and "_L:_I:x" is only an L-transition.
  for (const char* t : {"_I:x", "_L:_I:x", "x_B:y", "d._I:z", "_L:b", "_L:aa", "_B:t", "i._L:c", "plain"})
    add_ll_transition(base, t, {p}, {p});
  // The expected output treats "_A:" and "_B:" places as both visible and Buechi, and only "_A:"
  // ones as accepting; "q_A:" and "_V_" get no role.
  for (const char* q : {"_A:p", "_B:p", "_V:p", "q_A:", "_V_"}) add_ll_place(base, q);
  temp_dir dir;
  std::string file = pep_file(dir, base);

  ll_ltl n;
  proc_result r = run_in_child([&] {
    // The read happens only in the child; n in the parent is never filled.
    n.read_fname(file, "ll_net_ltl");
    std::string out = names(n.transitions) + "|" + named_bits(n.I_transitions, n.transitions) + "|" +
                      named_bits(n.L_transitions, n.transitions) + "|" +
                      named_bits(n.buechi_transitions, n.transitions) + "|" +
                      named_bits(n.visible_places, n.places) + "|" + named_bits(n.buechi_places, n.places) +
                      "|" + named_bits(n.accepting_places, n.places);
    printf("%s", out.c_str());
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.status, 1) << r.err;
  // The L-transitions come first, and every I-transition also appears among the Buechi
  // transitions.
  EXPECT_EQ(r.out,
            "_L:b _L:aa i._L:c _L:_I:x _B:t _I:x plain x_B:y d._I:z|_I:x d._I:z|_L:b _L:aa i._L:c _L:_I:x|"
            "_B:t _I:x d._I:z|_A:p _B:p _V:p|_A:p _B:p|_A:p");
}

TEST(LtlNet, StgTransitionsAreTestedAfterTheirKindPrefix) {
  temp_dir dir;
  dir.write("s.g",
            ".outputs a\n.inputs b\n.graph\n_B:q0 a+\na+ _A:q1\n_A:q1 b-\nb- _A:q1\n.marking {_B:q0}\n.end\n");
  proc_result r = run_in_child([&] {
    void* h = TESKAL_read_stg_ltl(dir.file("s.g").c_str());
    auto* n = dynamic_cast<LTL_Net<STGNet>*>(static_cast<abstract_object*>(h));
    if (!n) return 20;
    // Only stderr is checked for this net; the counts are printed but not compared.
    printf("%u %u", n->L_transitions.size(), n->buechi_transitions.size());
    TESKAL_free_memory(h);
    return int(TESKAL_error_level(0));
  });
  // Names without role prefixes: every role warning but those about Buechi places.
  EXPECT_NE(r.err.find("no I-transitions"), std::string::npos);

  dir.write("l.g",
            ".outputs _L:a\n.inputs _B:b\n.graph\n_B:q0 _L:a+\n_L:a+ _A:q1\n_A:q1 _B:b-\n_B:b- _A:q1\n"
            ".marking {_B:q0}\n.end\n");
  r = run_in_child([&] {
    void* h = TESKAL_read_stg_ltl(dir.file("l.g").c_str());
    auto* n = dynamic_cast<LTL_Net<STGNet>*>(static_cast<abstract_object*>(h));
    if (!n) return 20;
    std::string out = names(n->transitions) + "|" + named_bits(n->L_transitions, n->transitions) + "|" +
                      named_bits(n->buechi_transitions, n->transitions);
    printf("%s", out.c_str());
    TESKAL_free_memory(h);
    return int(TESKAL_error_level(0));
  });
  // STG names carry "O." or "i." before the role prefix and a sign after it, and the roles are
  // still found.
  EXPECT_EQ(r.out, "O._L:a+ i._B:b-|O._L:a+|i._B:b-") << r.err;
  EXPECT_EQ(r.err, "\nWarning: the net contains no I-transitions\n");
}

// A Buechi place without Buechi consumers is a state with no outgoing transitions; a Buechi
// transition that marks no Buechi place gets no target and a warning.
TEST(LtlNet, StatesWithoutExitsAndTransitionsWithoutTarget) {
  LLNet base;
  place* q = add_ll_place(base, "_B:q", 1);
  place* dead = add_ll_place(base, "_A:end");
  place* s = add_ll_place(base, "s");
  add_ll_transition(base, "_I:go", {q}, {dead});
  add_ll_transition(base, "_B:lost", {q}, {s});
  add_ll_transition(base, "_L:x", {s}, {s});
  temp_dir dir;
  std::string file = pep_file(dir, base);
  proc_result r = run_in_child([&] {
    ll_ltl n;
    n.read_fname(file, "ll_net_ltl");
    const buechi_automaton& a = *n.automaton;
    // States are numbered by position among the Buechi places: _B:q is state 0 and _A:end is state
    // 1, so _I:go targets 1, and both Buechi transitions leave state 0.
    printf("%s|%s|%s", names(n.places).c_str(), numbers(a.target).c_str(),
           (numbers(a.outgoing[0]) + "/" + numbers(a.outgoing[1])).c_str());
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.out, "s _B:q _A:end|1 -|0 1/");
  EXPECT_EQ(r.err,
            "\nWarning: the buechi transition _B:lost puts no token on a buechi place; the automaton never follows "
            "it\n");
}

// Removing nodes renumbers them: the vectors and the automaton follow the new positions.
TEST(LtlNet, RolesFollowTheNodesAfterCleanUpAndRemoval) {
  LLNet base;
  place* a = add_ll_place(base, "_A:a", 1);
  place* b = add_ll_place(base, "_B:b");
  place* u = add_ll_place(base, "u");  // never marked: its transition is dead
  add_ll_transition(base, "_I:dead", {u}, {b});
  add_ll_transition(base, "_I:loop", {a}, {a});
  add_ll_transition(base, "_L:l", {a}, {a});
  temp_dir dir;
  std::string file = pep_file(dir, base);
  proc_result r = run_in_child([&] {
    ll_ltl n;
    n.read_fname(file, "ll_net_ltl");
    // Clean-up runs before dead-node removal; afterwards the role vectors and the automaton must
    // refer to the new positions.
    n.clean_up(false);
    n.remove_dead_nodes(true);
    std::string out = names(n.places) + "|" + names(n.transitions) + "|" +
                      named_bits(n.I_transitions, n.transitions) + "|" + named_bits(n.buechi_places, n.places) +
                      "|" + std::to_string(n.automaton->outgoing.size()) + " " + numbers(n.automaton->target);
    printf("%s", out.c_str());
    // Returns 0, so only the printed vectors are checked, not warnings.
    return 0;
  });
  // _B:b is only produced by the dead transition, so it goes too.
  EXPECT_EQ(r.out, "_A:a|_L:l _I:loop|_I:loop|_A:a|1 0") << r.err;
}

TEST(LtlNet, AnUnreadableFileGivesAnEmptyNetAndEveryWarning) {
  temp_dir dir;
  // The file is never written, so the reader fails.
  std::string missing = dir.file("none.ll_net");
  proc_result r = run_in_child([&] {
    void* h = TESKAL_read_ll_net_ltl(missing.c_str());
    ll_ltl* n = as_ltl(h);
    // A failed read still yields a net object, with no places and an automaton with no states or
    // targets.
    if (!n || n->places.size() || n->automaton->outgoing.size() || n->automaton->target.size()) return 20;
    TESKAL_free_memory(h);
    return int(TESKAL_error_level(0));
  });
  // The failed read raises the level to 2, above the warnings' 1.
  EXPECT_EQ(r.status, 2);
  for (const char* w : {"no I-transitions", "no L-transitions", "no visible places", "no accepting buechi places",
                        "no buechi places", "no buechi transitions"})
    EXPECT_NE(r.err.find(std::string("Warning: the net contains ") + w), std::string::npos) << w;
}

TEST(LtlNet, HighLevelNetsGetTheirRolesToo) {
  temp_dir dir;
  dir.write("n.hl_net",
            "PEP\nHLNet\nFORMAT_N\nPL\n"
            "1\"_A:q\"10@10z\"{1}\"Z\"{1}\"\n"
            "TR\n"
            "1\"_I:t\"20@10\n"
            "TP\n"
            "1<1p\"x\"\n"
            "PT\n"
            "1>1p\"x\"\n");
  proc_result r = run_in_child([&] {
    void* h = TESKAL_read_hl_net_ltl(dir.file("n.hl_net").c_str());
    auto* n = dynamic_cast<LTL_Net<HLNet>*>(static_cast<abstract_object*>(h));
    if (!n || n->places.size() != 1) return 20;
    printf("%d%d %zu %s", int(n->accepting_places.test(0)), int(n->I_transitions.test(0)),
           n->automaton->outgoing.size(), numbers(n->automaton->target).c_str());
    TESKAL_free_memory(h);
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.out, "11 1 0") << r.err;
  EXPECT_EQ(r.err, "\nWarning: the net contains no L-transitions\n");
}
