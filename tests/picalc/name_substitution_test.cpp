/*
 * Tests the value pools that the name substitution builds during translation: the bound on
 * restricted values, the pool texts, the free-value places they add to the net, and how restricted
 * names in a list are replaced by pool values. Two further checks run the converter in a child
 * process: one shows which options it reads and what it prints at verbosity 4, the other shows
 * that an option left unset ends the run with status 2.
 */
#include "picalc/name_substitution.h"

#include <gtest/gtest.h>

#include "converter_test_util.h"
#include "support/proc.h"

using namespace pi_calc;

namespace {
// Pools are joined in index order with no separator between them, so two empty pools read "[][]".
std::string pool_texts(const NameSubstitution& s) {
  std::string out;
  for (unsigned i = 0; i < s.get_number_of_pools(); ++i) out += NameArr2str(s.get_pool(i), "[", "]");
  return out;
}
}  // namespace

// Each row gives the expected bound, the pools and the net's places. With replicate on, every pool
// gets its own values, named NEW<pool>#<k>.
TEST(ValuePools, BoundsValueNamesAndFreeValuePlaces) {
  struct row {
    const char* text;
    int replicate;
    unsigned bound;
    const char* pools;
    const char* places;
  } rows[] = {
      // nothing restricted: empty pool, no place
      {"a!b.0 | a?x.0", 0, 0, "[]", ""},
      {"a!b.0 | a?x.0", 1, 0, "[][]", ""},
      // restriction under recursion (1) and a thread whose input and parameter can hold its value (1)
      {"P := new r.a!r.P; Q(y) := y?z.Q[y]; P | a?x.Q[x]", 0, 2, "[NEW0,NEW1]", "restr*!=NEW0* | restr*!=NEW1*"},
      // two restricted, then the larger branch: an input of a restricted value (1) or two more (2)
      {"P := new r,s.(a?x.P + tau.new t,u.P); Q := new q.a!q.Q; P | Q", 0, 5, "[NEW0,NEW1,NEW2,NEW3,NEW4]",
       "restr*!=NEW0* | restr*!=NEW1* | restr*!=NEW2* | restr*!=NEW3* | restr*!=NEW4*"},
      // parameters that can hold restricted values count with the body; the thread's own inputs too
      {"P(x,y) := new r.x!y.P[x,y]; Q := new q.a!q.Q; a?u.a?v.P[u,v] | Q", 1, 4,
       "[NEW0#0,NEW0#1,NEW0#2,NEW0#3][NEW1#0,NEW1#1,NEW1#2,NEW1#3]",
       "restr*!=NEW0#0* | restr*!=NEW0#1* | restr*!=NEW0#2* | restr*!=NEW0#3* | "
       "restr*!=NEW1#0* | restr*!=NEW1#1* | restr*!=NEW1#2* | restr*!=NEW1#3*"},
      // value texts avoid every text of the process
      {"P := new r.NEW0!r.P; P", 0, 1, "[NEW0_1]", "restr*!=NEW0_1*"},
  };
  for (const row& r : rows) {
    translation tr(r.text, r.replicate);
    ASSERT_TRUE(tr.ok()) << r.text;
    EXPECT_EQ(tr.subst().compute_num_values_bound(), r.bound) << r.text;
    EXPECT_EQ(pool_texts(tr.subst()), r.pools) << r.text;
    EXPECT_EQ(place_list(*tr.net), r.places) << r.text;
    // The substitution alone adds places and nothing else, so the net must still have no
    // transitions.
    EXPECT_EQ(tr.net->get_number_of_transitions(), 0u) << r.text;
    // Every value must be a NAME_VALUE owned by the process and must have its own free-value
    // place, named "restr*!=" followed by the value's text.
    for (unsigned i = 0; i < tr.subst().get_number_of_pools(); ++i)
      for (NameInfo* v : tr.subst().get_pool(i)) {
        EXPECT_EQ(v->kind, NAME_VALUE);
        EXPECT_GE(tr.process->names.linear_search(v), 0);  // the process owns the values
        ASSERT_NE(tr.subst().get_free_value_place(v), nullptr);
        EXPECT_EQ(tr.subst().get_free_value_place(v)->name, "restr*!=" + v->text);
      }
  }
}

TEST(ValuePools, PoolOfAThreadAndReplacementByValues) {
  translation tr("P(x,y) := new r.x!y.P[x,y]; Q := new q.a!q.Q; a?u.a?v.P[u,v] | Q", 1);
  ASSERT_TRUE(tr.ok());
  NameInfo *q = tr.name("q", NAME_RESTRICTED), *r = tr.name("r", NAME_RESTRICTED), *a = tr.name("a", NAME_FREE);
  ASSERT_TRUE(q && r && a);
  // With replication, a restricted name maps to the pool whose index is the thread it occurs in.
  EXPECT_EQ(&tr.subst().get_new_values_pool(q), &tr.subst().get_pool(1));  // Q is thread 1
  EXPECT_EQ(&tr.subst().get_new_values_pool(r), &tr.subst().get_pool(0));

  name_arr list;
  list.append(q);
  list.append(a);
  list.append(q);
  // Restricted names are removed and their pool is appended once, even though q occurs twice. So
  // [q,a,q] becomes a followed by the four values of pool 1.
  tr.subst().replace_restricted_names_by_values(list);
  EXPECT_EQ(NameArr2str(list, "", ""), "a,NEW1#0,NEW1#1,NEW1#2,NEW1#3");

  translation shared("P := new r,s.a!r.a!s.P; a?x.a?y.0 | P");
  ASSERT_TRUE(shared.ok());
  name_arr two;
  two.append(shared.name("s", NAME_RESTRICTED));
  two.append(shared.name("a", NAME_FREE));
  two.append(shared.name("r", NAME_RESTRICTED));
  // Without replication, r and s share the single pool. So [s,a,r] gives a followed by NEW0..NEW3,
  // with no value repeated.
  shared.subst().replace_restricted_names_by_values(two);
  EXPECT_EQ(NameArr2str(two, "", ""), "a,NEW0,NEW1,NEW2,NEW3");
}

TEST(ValuePools, ConverterReadsItsOptionsAndReportsTheBound) {
  proc_result r = run_in_child([] {
    auto p = normalised("P := new r.a!r.P; a?x.0 | P");
    if (!p) return 10;
    mc_opt options;
    options.set("split_communication_actions", 0)
        .set("handle_proper_termination", 3)
        .set("replicate_additional_names_pool", 0);
    verbosity_level(4);
    morvel_converter conv(options, *p);
    verbosity_level(0);
    std::unique_ptr<LLNet> net(conv.net);
    if (conv.split_communication || !conv.proper_termination) return 11;
    // The bound here is 2, so the net has two places, one free-value place for each value.
    if (net->get_number_of_places() != 2) return 12;
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 0);
  // Verbosity 4 prints the name characteristics dump, then the bound, then one line for each
  // created place.
  EXPECT_EQ(r.err,
            "\nName characteristics:\n"
            "x: thread 0 ip_depth 0 r_depth 0 domain {r}\n"
            "r: thread 1 ip_depth 0 r_depth 0\n"
            "\n\n Num values bound: 2"
            "\n\tCreating place restr*!=NEW0"
            "\n\tCreating place restr*!=NEW1");

  // an option the caller did not set is reported
  proc_result missing = run_in_child([] {
    auto p = normalised("a!b.0");
    if (!p) return 10;
    mc_opt options;
    // replicate_additional_names_pool is left unset on purpose. Reporting it raises the error
    // level to 2, which the child returns as its exit status.
    options.set("split_communication_actions", 1).set("handle_proper_termination", 0);
    morvel_converter conv(options, *p);
    delete conv.net;
    return int(error_level(0));
  });
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("replicate_additional_names_pool"), std::string::npos) << missing.err;
}
