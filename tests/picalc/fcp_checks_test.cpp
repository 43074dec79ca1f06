#include "picalc/fcp_checks.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "pi_test_util.h"

using namespace pi_calc;

namespace {
// Parses a text that must give neither errors nor warnings.
std::unique_ptr<PiCalculusProcess> clean(const std::string& text) {
  std::unique_ptr<PiCalculusProcess> p = parse_text(text);
  EXPECT_TRUE(p) << text;
  EXPECT_EQ(error_level(0), 0u) << text;
  return p;
}

NameInfo* pid_named(const PiCalculusProcess& p, const char* text) {
  for (NameInfo* n : p.names)
    if (n->kind == NAME_PID && n->text == text) return n;
  return nullptr;
}

std::string texts(const name_arr& a) {
  std::string s;
  for (const NameInfo* n : a) s += n->text;
  return s;
}
}  // namespace

TEST(FcpChecks, FiniteControlVerdicts) {
  struct row {
    const char* text;
    bool fcp;
  } rows[] = {
      {"P := a!b.P; P", true},  // one thread; the recursion is walked once
      {"P := a!a.P; Q := a?x.Q; new a:(P | Q)", true},
      {"new a:a!a.0", true},
      {"a!b.0 | c?x.(x!x.0 + c!c.0)", true},
      {"P := a!b.0 | c!d.0; e!f.P", false},  // reached through a call
      {"P := Q; Q := a!b.(c!d.0 | e!f.0); g!h.0 | P", false},
      {"a!b.(c!d.0 | e!f.0)", false},
      {"x!y.0 | new a:(b!a.0 | c!a.0)", false},  // only one restriction at the top is skipped
      {"new a:new b:(a!b.0 | b!a.0)", false},
  };
  for (const row& r : rows) {
    auto p = clean(r.text);
    if (p) {
      EXPECT_EQ(is_fcp(*p), r.fcp) << r.text;
    }
  }

  // A declaration that no thread reaches is not examined; a top composition without components
  // has no threads at all.
  auto p = clean("a!b.0");
  ASSERT_TRUE(p);
  NameInfo* X = new NameInfo(NAME_PID, "X");
  p->names.append(X);
  p->declarations.insert(
      new TProcDecl(X, name_arr(), TPiExpr::make_composition(EXPR_PARALLEL, TPiExpr::make_nil(), TPiExpr::make_nil())));
  EXPECT_TRUE(is_fcp(*p));
  PiCalculusProcess empty(proc_decl_table(), new TPiExpr(EXPR_PARALLEL), name_arr());
  EXPECT_TRUE(is_fcp(empty));
}

TEST(FcpChecks, GuardedChoiceVerdicts) {
  struct row {
    const char* text;
    bool guarded;
  } rows[] = {
      {"a!b.0 + c?x.0", true},
      {"a?x.([x=b].0 + [x!=b].c!d.0) | e!f.0", true},
      {"P := a!b.P; P + c!d.0", false},  // a call as a branch
      {"(new x.x!x.0) + a!b.0", false},
      {"(a!b.0 | c!d.0) + e!f.0", false},
      {"P := 0; a!b.(c!d.0 + P) | e!f.0;", false},
      {"P := c!d.0 + a!b.P; P", true},
      {"P := c!d.0 + (e!f.0 | P); a!b.P", false},  // in a declaration body
  };
  for (const row& r : rows) {
    auto p = clean(r.text);
    if (p) {
      EXPECT_EQ(has_guarded_choices(*p), r.guarded) << r.text;
    }
  }

  // Declarations are examined whether called or not; a nested choice is not guarded.
  auto p = clean("a!b.0");
  ASSERT_TRUE(p);
  NameInfo* X = new NameInfo(NAME_PID, "X");
  p->names.append(X);
  TPiExpr* nested = TPiExpr::make_composition(
      EXPR_CHOICE,
      TPiExpr::make_composition(EXPR_CHOICE, TPiExpr::make_prefix(new Action(ACT_TAU), TPiExpr::make_nil()),
                                TPiExpr::make_prefix(new Action(ACT_TAU), TPiExpr::make_nil())),
      TPiExpr::make_prefix(new Action(ACT_TAU), TPiExpr::make_nil()));
  p->declarations.insert(new TProcDecl(X, name_arr(), nested));
  EXPECT_FALSE(has_guarded_choices(*p));
}

TEST(FcpChecks, OrbitsAndTheirIntersectionBound) {
  auto p = clean("P := a!b.Q; Q := c!d.P + e!f.R; R := 0; S := R; P | S");
  ASSERT_TRUE(p);
  expr_arr threads;
  p->get_threads(threads);
  ASSERT_EQ(threads.size(), 2u);
  name_arr orbit;
  orbit.append(p->names[0]);  // emptied first
  p->get_orbit(threads[0], orbit);
  EXPECT_EQ(texts(orbit), "PQR");
  p->get_orbit(threads[1], orbit);
  EXPECT_EQ(texts(orbit), "RS");  // R was made before S: identity order
  EXPECT_EQ(get_fcp_orbit_intersection_bound(*p), 2u);
  p->get_orbit(p->declarations.find(pid_named(*p, "R"))->body, orbit);
  EXPECT_EQ(orbit.size(), 0u);

  struct row {
    const char* text;
    unsigned bound;
  } rows[] = {
      {"a!b.0 | c!d.0", 0},
      {"P := a!b.P; P", 1},
      {"P := a!b.P; P | P | c?x.P", 3},
      {"P := a!b.P; Q := c!d.Q; P | Q", 1},
  };
  for (const row& r : rows) {
    auto q = clean(r.text);
    if (q) {
      EXPECT_EQ(get_fcp_orbit_intersection_bound(*q), r.bound) << r.text;
    }
  }
}
