#include "picalc/fcp_normalise.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "normalise_test_util.h"

using namespace pi_calc;

namespace {
// Whether no process identifier lies in the orbits of two threads.
bool orbits_disjoint(const PiCalculusProcess& p) {
  expr_arr threads;
  p.get_threads(threads);
  std::unordered_set<const NameInfo*> seen;
  name_arr orbit;
  for (const TPiExpr* t : threads) {
    p.get_orbit(t, orbit);
    for (const NameInfo* pid : orbit)
      if (!seen.insert(pid).second) return false;
  }
  return true;
}
}  // namespace

TEST(FcpNormalise, ProcessTextsAfterAllThreeSteps) {
  struct row {
    const char* text;
    const char* normalised;
  } rows[] = {
      // threads that reach disjoint declarations are left alone
      {"P := a!b.P; Q := c?x.Q; P | Q", "P := a<b>.P;\n\nQ := c(x).Q;\n\nP | Q"},
      // the first thread keeps P, the others get copies, renamed after the name clash
      {"P := a!b.P; P | P | P", "P := a<b>.P;\n\nP_1 := a<b>.P_1;\n\nP_2 := a<b>.P_2;\n\nP | P_1 | P_2"},
      // a copied recursive declaration calls the copy, with parameters of its own
      {"P(x) := x!x.P[x]; P[a] | P[b]", "P[x] := x<x>.P[x];\n\nP_1[x_2] := x_2<x_2>.P_1[x_2];\n\nP[a] | P_1[b]"},
      // the thread that calls a copy gets new bound names; the old ones are renamed as well
      {"P := a!b.P; P | c?x.x!x.P", "P := a<b>.P;\n\nP_1 := a<b>.P_1;\n\nP | c(x_2).x_2<x_2>.P_1"},
      // free names keep their texts; a process identifier spelled like one is renamed
      {"P := new a.a!P.P; P | c!a.0", "P_1 := new a_2:a_2<P>.P_1;\n\nP_1 | c<a>.0"},
      // two restricted names spelled alike in different declarations
      {"P := new x.x!x.Q; Q := new x.x!x.P; P", "P := new x:x<x>.Q;\n\nQ := new x_1:x_1<x_1>.P;\n\nP"},
      // every restriction of the main expression goes, also under a prefix; not in declarations
      {"P := new d.d!d.0; new a.(a?x.new c.x!c.P | a!b.0)", "P := new d:d<d>.0;\n\na(x).x<c>.P | a<b>.0"},
  };
  for (const row& r : rows) {
    auto p = normalised(r.text);
    if (!p) continue;
    EXPECT_EQ(p->to_str(), r.normalised) << r.text;
    EXPECT_TRUE(orbits_disjoint(*p)) << r.text;
  }
}

TEST(FcpNormalise, CopiesKeepTheOldTextsUntilNoClashAndDroppedNamesBecomeFree) {
  auto p = parse_clean("P := a!b.P; P | P | P");
  ASSERT_TRUE(p);
  fcp2safe(*p);
  EXPECT_EQ(p->to_str(), "P := a<b>.P;\n\nP := a<b>.P;\n\nP := a<b>.P;\n\nP | P | P");
  std::unordered_set<const NameInfo*> pids;
  for (const TProcDecl* d : p->declarations) pids.insert(d->pid);
  EXPECT_EQ(pids.size(), 3u);  // three identifiers, one text

  auto q = normalised("new a.(a?x.new c.x!c.0 | a!b.0)");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->main->kind, EXPR_PARALLEL);
  EXPECT_EQ(name_named(*q, "a", NAME_RESTRICTED), nullptr);
  EXPECT_NE(name_named(*q, "a", NAME_FREE), nullptr);
  EXPECT_NE(name_named(*q, "c", NAME_FREE), nullptr);
}

// A declaration that a later thread reaches first (C) calls one that an earlier thread already
// has (B). The thread's copy of B must be what C calls; otherwise the copy is reached by nothing
// and B is reached from both threads.
TEST(FcpNormalise, KeptDeclarationsCallTheThreadsCopies) {
  auto p = normalised("B(x) := x!x.B[x]; C(y) := y!y.B[y]; B[a] | C[b]");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->to_str(),
            "B[x] := x<x>.B[x];\n\nC[y] := y<y>.B_1[y];\n\nB_1[x_2] := x_2<x_2>.B_1[x_2];\n\nB[a] | C[b]");

  // Orbits stay disjoint however the shared declarations are reached.
  const char* texts[] = {
      "B := a!b.B; C := c!d.B; B | C",
      "A := B; B := C; C := a!b.A; A | B | C",
      "A := a!b.B; B := c!d.A + e!f.C; C := g!h.A; C | A | B | a!a.C",
  };
  for (const char* t : texts) {
    auto q = normalised(t);
    if (q) {
      EXPECT_TRUE(orbits_disjoint(*q)) << t;
    }
  }
}
