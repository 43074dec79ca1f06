#include "core/messages.h"

#include <gtest/gtest.h>

// Also covers edge arguments: a count of zero, the largest 32-bit unsigned count printed in full,
// an empty trace still followed by "trace: ", and file names with a blank or a %s copied as they
// stand rather than read as a format.
TEST(Messages, EveryTextAsDocumented) {
  // got is built by the call when the table is initialized, while expected stays a C string, so
  // EXPECT_EQ compares contents through std::string's operator== and not pointers.
  struct row {
    std::string got;
    const char* expected;
  } rows[] = {
      {preset_is_a_subset_of_postset("t1"), "*T<T* for transition t1; the net may be unbounded"},
      {preset_equal_postset("rd", 1), "*T=T* for transition rd; |*T|=1"},
      {preset_equal_postset("z", 0), "*T=T* for transition z; |*T|=0"},
      {non_safe_ini_mark("p1,p2"), "the initial marking is not safe: place(s) p1,p2"},
      {empty_tr_preset(2, "a,b"), "the net contains 2 transition(s) with empty preset: a,b"},
      {empty_tr_postset(1, "t"), "the net contains 1 transition(s) with empty postset: t"},
      {isolated_places(3, "x,y,z"), "the net contains 3 isolated place(s): x,y,z"},
      {empty_source_places(1, "q"), "the net contains 1 unmarked place(s) with no producing arcs: q"},
      {structurally_redundant_places(2, "p1,p2"),
       "the net contains 2 structurally redundant place(s) (removed): p1,p2"},
      {structurally_redundant_transitions(4294967295u, "t"),
       "the net contains 4294967295 structurally redundant transition(s) (removed): t"},
      {cannot_open_file_outp("out dir/a.ll_net"), "cannot open \"out dir/a.ll_net\" for output"},
      {cannot_open_file_inp("%s.pi"), "cannot open \"%s.pi\" for input"},
      {non_safe_net("p", "t1,t2"), "the net is not safe: place p\ntrace: t1,t2"},
      {non_strictly_safe_net("p", ""), "the net is not strictly safe: place p\ntrace: "},
      {empty_ini_mark(), "the initial marking is empty"},
      {no_I_transitions(), "the net contains no I-transitions"},
      {no_L_transitions(), "the net contains no L-transitions"},
      {no_V_places(), "the net contains no visible places"},
      {no_A_places(), "the net contains no accepting buechi places"},
      {no_B_places(), "the net contains no buechi places"},
      {write_error(), "cannot write a file"},
      {incorr_synt_file("a.mci"), "incorrect syntax of a.mci"},
      {dummy_with_sign("d.x+"), "dummy transition d.x+ cannot have sign"},
      {tr_bad_type_prefix("X.y"), "transition X.y has incorrect type prefix and will be treated as dummy"},
      {dead_signal("req"), "signal req is dead"},
      {no_check_file("check.mp"), "The file for correctness check does not exist: check.mp"},
      {no_gap_check(), "no-gap check failed"},
      {solution_not_conf(), "the solution is not a configuration"},
      {doubly_produced_condition(),
       "some mp-condition in the preset of the extension is not in the postset of exactly one event of the "
       "configuraiton"},
      {init_cond_in_ext_postset(), "the postset of the extension contains an initial mp-condition"},
      {ext_postset_overlaps_consumed_cond(),
       "the postset of the extension overlaps with the preset of some event in the configuration"},
      {ext_postset_overlaps_produced_cond(),
       "the postset of the extension overlaps with the postset of some event in the configuration"},
      {ext_dupl_unrav_ev(), "the extension is a duplicate of some event in the built part of the unravelling"},
      {ext_dupl_queue_ev(), "the extension is a duplicate of some event in the queue"},
      {generic_error_ext(), "generic error when validating an extension of the built part of the unravelling"},
      {not_extension(), "the configuration+extension do not form a local configuraion"},
      {failed_check_against_expected("e3"), "the check against the expected process failed: e3"},
      {problem_with_solution(), "\nThere is a problem with the computed solution"},
  };
  // Every row is checked even after an earlier failure, and each report shows both texts.
  for (const row& r : rows) EXPECT_EQ(r.got, r.expected);
}

namespace {

// Stand-ins for net entities: anything with get_name, and events with get_label.
struct named {
  std::string n;
  std::string get_name() const { return n; }
};
// get_trace_string reaches names only through get_label, so an event needs nothing but a label
// pointer; these pointers are not owned and point at locals of the test.
struct labelled {
  named* lab;
  named* get_label() const { return lab; }
};

}  // namespace

TEST(Messages, NameListsJoinWithCommas) {
  named a{"a"}, b{"b"}, c{"c"}, empty{""};
  dyn_arr<named*> none, one, three, with_empty;
  one.append(&b);
  for (named* x : {&a, &b, &c}) three.append(x);
  for (named* x : {&a, &empty, &c}) with_empty.append(x);
  EXPECT_EQ(name_string(none), "");
  EXPECT_EQ(name_string(one), "b");
  EXPECT_EQ(name_string(three), "a,b,c");
  // An empty name keeps its separator, giving a,,c and not a,c.
  EXPECT_EQ(name_string(with_empty), "a,,c");
  // With no names and a count of 0, the message ends right after the colon and blank.
  EXPECT_EQ(empty_tr_preset(0, name_string(none)), "the net contains 0 transition(s) with empty preset: ");

  // e1 and e3 share label c, so a label appears once per event and the events keep their order:
  // c,a,c.
  labelled e1{&c}, e2{&a}, e3{&c};
  dyn_arr<labelled*> trace, no_trace;
  for (labelled* e : {&e1, &e2, &e3}) trace.append(e);
  EXPECT_EQ(get_trace_string(trace), "c,a,c");
  EXPECT_EQ(get_trace_string(no_trace), "");
}
