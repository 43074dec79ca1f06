#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "sat/cover.h"
#include "sat/sat_solver.h"
#include "sat/sat_wrapper_zchaff.h"
#include "support/cnf_oracle.h"
#include "support/sat_names.h"

namespace {

// A projection or cost position: a script literal (2 * variable + sign) or one of the three
// constants, which stand for themselves.
typedef std::vector<uint32_t> positions;

bool is_special(uint32_t p) { return p == uint32_t(T) || p == uint32_t(F) || p == uint32_t(U); }

// A formula over script variables 0 .. vars - 1, built into a fresh facade of the given kind.
struct problem {
  cnf f;
  positions proj;
};

struct built_problem {
  std::unique_ptr<SAT_solver> s;
  lit_set x;  // script variable k is x[k]
  lit_set proj;

  built_problem(unsigned kind, const problem& p) : s(std::make_unique<SAT_solver>(kind, false, false)) {
    s->add_new_literals(x, p.f.vars, false);
    for (const cnf_clause& c : p.f.clauses) {
      lit_set lits;
      for (uint32_t l : c) lits.append(lit(l));
      s->add_clause(lits, c.size() % 2 ? P : s->groups[1]);
    }
    for (uint32_t q : p.proj) proj.append(lit(q));
  }
  literal lit(uint32_t q) const { return is_special(q) ? literal(q) : literal(x[q >> 1].var(), q & 1); }
};

// The value of a position under a total assignment: 1, 0, or -1 for no literal.
int value_of(uint32_t q, const std::vector<int>& m) {
  if (q == uint32_t(U)) return -1;
  if (q == uint32_t(T)) return 1;
  if (q == uint32_t(F)) return 0;
  return m[q >> 1] ^ int(q & 1);
}

std::vector<std::vector<int>> models_of(const cnf& f) {
  std::vector<std::vector<int>> out;
  std::vector<int> m(f.vars);
  for (uint32_t bits = 0; bits < (1u << f.vars); ++bits) {
    for (unsigned v = 0; v < f.vars; ++v) m[v] = (bits >> v) & 1;
    if (cnf_satisfied_by(f, m)) out.push_back(m);
  }
  return out;
}

// The distinct projections of the models as cube texts.
std::set<std::string> projected_models(const problem& p) {
  std::set<std::string> out;
  for (const std::vector<int>& m : models_of(p.f)) {
    std::string cube;
    for (uint32_t q : p.proj) cube += "01-"[value_of(q, m) < 0 ? 2 : value_of(q, m)];
    out.insert(cube);
  }
  return out;
}

// solve_min (kept 1) and solve_max (kept 0) by brute force: the inclusion-minimal sets of
// positions whose value is kept, as cubes with those positions at the kept value.
std::vector<std::string> extreme_cubes(const problem& p, int kept) {
  std::set<std::vector<bool>> sets;
  for (const std::vector<int>& m : models_of(p.f)) {
    std::vector<bool> s;
    for (uint32_t q : p.proj) s.push_back(value_of(q, m) == kept);
    sets.insert(s);
  }
  auto subset = [](const std::vector<bool>& a, const std::vector<bool>& b) {
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] && !b[i]) return false;
    return true;
  };
  std::vector<std::string> out;
  for (const std::vector<bool>& s : sets) {
    bool minimal = true;
    for (const std::vector<bool>& t : sets) minimal = minimal && (t == s || !subset(t, s));
    if (!minimal) continue;
    std::string cube;
    for (bool k : s) cube += k ? char('0' + kept) : '-';
    out.push_back(cube);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void collect(const BoolCube& c, void* data) { static_cast<std::vector<std::string>*>(data)->push_back(c.to_str()); }

std::vector<std::string> all_cubes(built_problem& b, clause_group g, unsigned cap) {
  std::vector<std::string> got;
  b.s->solve_all(b.proj, g, collect, &got, cap);
  return got;
}

std::vector<std::string> cover_texts(const Cover& c) {
  std::vector<std::string> out;
  for (unsigned k = 0; k < c.num_cubes(); ++k) {
    EXPECT_EQ(c[k].num_vars(), c.num_vars());
    out.push_back(c[k].to_str());
  }
  std::sort(out.begin(), out.end());
  return out;
}

problem random_problem(std::mt19937& rng) {
  problem p;
  p.f.vars = 1 + rng() % 8;
  unsigned m = rng() % (2 * p.f.vars + 2);
  for (unsigned k = 0; k < m; ++k) {
    cnf_clause c;
    for (unsigned len = 1 + rng() % 3, i = 0; i < len; ++i) c.push_back(uint32_t(rng() % (2 * p.f.vars)));
    p.f.clauses.push_back(c);
  }
  for (unsigned len = rng() % 7, i = 0; i < len; ++i) {
    unsigned r = rng() % 10;
    p.proj.push_back(r == 0 ? uint32_t(U) : r == 1 ? uint32_t(T) : r == 2 ? uint32_t(F) : uint32_t(rng() % (2 * p.f.vars)));
  }
  return p;
}

// check(problem, kind, rng, where) on 120 random problems, the two back ends in turn.
template <class F>
void for_random_problems(unsigned seed, F check) {
  std::mt19937 rng(seed);
  for (int round = 0; round < 120; ++round) {
    problem p = random_problem(rng);
    unsigned kind = kinds[round % 2];
    check(p, kind, rng, "round " + std::to_string(round) + " kind " + std::to_string(kind));
  }
}

}  // namespace

// Random formulas with projections of literals (repeated and complementary ones included),
// constants and empty positions, on both back ends, against brute force.
TEST(Enumeration, AgreesWithBruteForce) {
  for_random_problems(4711, [](const problem& p, unsigned kind, std::mt19937& rng, const std::string& where) {
    std::set<std::string> expect = projected_models(p);

    built_problem all(kind, p);
    std::vector<std::string> got = all_cubes(all, all.s->groups[0], 1000);
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expect) << where;
    EXPECT_EQ(got.size(), expect.size()) << where << ": a projected model came twice";
    // The blocking clauses sit in slot 0; replacing that group gives the whole formula back.
    all.s->reallocate_clause_group(all.s->groups[0]);
    EXPECT_EQ(all.s->solve(true, true), !expect.empty()) << where;

    unsigned cap = 1 + rng() % 4;
    built_problem capped(kind, p);
    got = all_cubes(capped, capped.s->groups[1], cap);
    EXPECT_EQ(got.size(), std::min<size_t>(cap, expect.size())) << where;
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), got.size()) << where;
    for (const std::string& c : got) EXPECT_TRUE(expect.count(c)) << where << " " << c;

    built_problem mn(kind, p), mx(kind, p);
    EXPECT_EQ(cover_texts(*mn.s->solve_min(mn.proj, mn.s->groups[0])), extreme_cubes(p, 1)) << where;
    EXPECT_EQ(cover_texts(*mx.s->solve_max(mx.proj, P)), extreme_cubes(p, 0)) << where;
  });
}

// The least cost over random formulas, the last position the most significant; afterwards slot 2
// fixes the cost, so one more solve gives a model of least cost.
TEST(Enumeration, MinimumCostAgreesWithBruteForce) {
  for_random_problems(815, [](const problem& p, unsigned kind, std::mt19937&, const std::string& where) {
    std::vector<std::vector<int>> models = models_of(p.f);
    auto cost_of = [&](const std::vector<int>& m) {
      unsigned c = 0;
      for (size_t i = 0; i < p.proj.size(); ++i)
        if (value_of(p.proj[i], m) == 1) c |= 1u << i;
      return c;
    };
    if (std::count(p.proj.begin(), p.proj.end(), uint32_t(U))) return;  // no cost literal
    built_problem b(kind, p);
    BitArray bits(3);
    bits.set(1);
    bool found = b.s->solve_min_cost(b.proj, bits);
    ASSERT_EQ(found, !models.empty()) << where;
    if (!found) {
      EXPECT_EQ(bits.size(), 3u) << where;
      EXPECT_TRUE(bits.test(1)) << where << ": bits changed";
      return;
    }
    unsigned least = ~0u;
    for (const std::vector<int>& m : models) least = std::min(least, cost_of(m));
    ASSERT_EQ(bits.size(), p.proj.size()) << where;
    for (unsigned i = 0; i < bits.size(); ++i) EXPECT_EQ(bits.test(i), bool((least >> i) & 1)) << where << " bit " << i;
    ASSERT_TRUE(b.s->solve(true, true)) << where;
    std::vector<int> m(p.f.vars);
    for (unsigned v = 0; v < p.f.vars; ++v) m[v] = b.s->get_lit_assignment(b.x[v]);
    EXPECT_EQ(cost_of(m), least) << where;
  });
}

TEST(Enumeration, EdgeCases) {
  for (unsigned kind : kinds) {
    SCOPED_TRACE(kind);
    SAT_solver s(kind, false, false);
    lit_set x;
    s.add_new_literals(x, 3, false);
    s.add_clause(x[0], x[1], x[2], P);  // seven models
    std::vector<std::string> got;
    lit_set proj(x);

    s.solve_all(proj, s.groups[0], collect, &got, 0);
    EXPECT_TRUE(got.empty());
    if (kind == 0) {
      EXPECT_EQ(zchaff_recorded(dynamic_cast<sat_wrapper_zchaff&>(*s.backend).get_manager()).solves, 0u);
    }

    lit_set nothing;
    nothing.append(U);
    nothing.append(U);
    s.solve_all(nothing, s.groups[0], collect, &got, 100);
    EXPECT_EQ(got, std::vector<std::string>{"--"});  // the empty blocking clause ends it
    s.reallocate_clause_group(s.groups[0]);

    got.clear();
    s.add_clause(~x[0], ~x[1], s.groups[1]);  // five models left
    s.solve_all(proj, s.groups[0], collect, &got, 3);
    EXPECT_EQ(got.size(), 3u);
    s.reallocate_clause_group(s.groups[0]);
    s.reallocate_clause_group(s.groups[1]);

    // (x0 or x1) projected on (x0, x1): each alone; both at 1 never survives.
    lit_set ab(x.data(), 2);
    SAT_solver t(kind, false, false);
    lit_set y;
    t.add_new_literals(y, 2, false);
    t.add_clause(y[0], y[1], P);
    EXPECT_EQ(cover_texts(*t.solve_min(y, t.groups[0])), (std::vector<std::string>{"-1", "1-"}));
    t.reallocate_clause_group(t.groups[0]);

    // x0 forced false: the one maximal model leaves x1 and x2 free.
    s.add_clause(~x[0], s.groups[1]);
    s.add_clause(x[1], x[2], s.groups[1]);
    EXPECT_EQ(cover_texts(*s.solve_max(proj, s.groups[0])), std::vector<std::string>{"0--"});
    s.reallocate_clause_group(s.groups[0]);
    s.reallocate_clause_group(s.groups[1]);

    // (c1 or c0) with cost (c0, c1): c0 alone is cheapest.
    BitArray bits;
    EXPECT_TRUE(s.solve_min_cost(ab, bits));  // x0, x1 here, with x0 or x1 or x2: cost 0
    EXPECT_EQ(bits.size(), 2u);
    EXPECT_FALSE(bits.test(0) || bits.test(1));
    EXPECT_TRUE(t.solve_min_cost(y, bits));
    EXPECT_TRUE(bits.test(0));
    EXPECT_FALSE(bits.test(1));
    lit_set c;
    c.append(T);
    c.append(y[1]);
    c.append(F);
    EXPECT_TRUE(t.solve_min_cost(c, bits));  // TRUE costs 1 whatever the model
    EXPECT_EQ(bits.size(), 3u);
    EXPECT_TRUE(bits.test(0) && !bits.test(1) && !bits.test(2));

    // Unsatisfiable: empty covers, no cost.
    s.add_clause(F, P);
    EXPECT_EQ(s.solve_min(proj, s.groups[0])->num_cubes(), 0u);
    EXPECT_EQ(s.solve_max(proj, s.groups[0])->num_cubes(), 0u);
    EXPECT_FALSE(s.solve_min_cost(proj, bits));
    EXPECT_EQ(bits.size(), 3u);
  }
}

TEST(Enumeration, CubesAndCovers) {
  BoolCube c(3);
  EXPECT_EQ(c.num_vars(), 3u);
  EXPECT_EQ(c.to_str(), "000");
  c.set_value(0, true);
  c.set_dont_care(2);
  EXPECT_EQ(c.to_str(), "10-");
  EXPECT_EQ(c.get_var(0), BoolCube::CUBE_VALUE_1);
  EXPECT_EQ(c.get_var(1), BoolCube::CUBE_VALUE_0);
  EXPECT_EQ(c.get_var(2), BoolCube::CUBE_DONT_CARE);
  // Bit 2i don't care, bit 2i + 1 the value.
  EXPECT_EQ(c.get_words()[0], 0b010010u);
  c.set_value(2, false);
  EXPECT_EQ(c.get_words()[0], 0b000010u);

  Cover cover(3);
  for (const char* text : {"1--", "0-1", "111"}) {
    BoolCube* k = new BoolCube(3);
    for (unsigned i = 0; i < 3; ++i) k->set_var(i, text[i] == '-' ? unsigned(BoolCube::CUBE_DONT_CARE) : unsigned(text[i] - '0'));
    cover.append(k);
  }
  cover.remove_cube(0);  // the last moves into place 0
  EXPECT_EQ(cover.num_cubes(), 2u);
  EXPECT_EQ(cover[0].to_str(), "111");
  EXPECT_EQ(cover[1].to_str(), "0-1");
  cover.clear();
  EXPECT_EQ(cover.num_cubes(), 0u);
}
