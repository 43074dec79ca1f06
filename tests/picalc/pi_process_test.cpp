#include "picalc/pi_process.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace pi_calc;

namespace {

// Owns the names of one test; expressions are built by hand so that the model is tested apart
// from the parser.
struct names_pool {
  std::vector<std::unique_ptr<NameInfo>> owned;
  NameInfo* operator()(const char* text, int kind = NAME_FREE) {
    owned.emplace_back(new NameInfo(kind, text));
    return owned.back().get();
  }
};

name_arr arr(std::initializer_list<NameInfo*> l) {
  name_arr a;
  for (NameInfo* n : l) a.append(n);
  return a;
}

TPiExpr* nil() { return TPiExpr::make_nil(); }
TPiExpr* out(NameInfo* ch, name_arr sent, TPiExpr* body) {
  return TPiExpr::make_prefix(new Action(ACT_OUTPUT, ch, std::move(sent)), body);
}
TPiExpr* in(NameInfo* ch, name_arr got, TPiExpr* body) {
  return TPiExpr::make_prefix(new Action(ACT_INPUT, ch, std::move(got)), body);
}
TPiExpr* tau(TPiExpr* body) { return TPiExpr::make_prefix(new Action(ACT_TAU), body); }
TPiExpr* call(NameInfo* pid, name_arr args = name_arr()) { return TPiExpr::make_call(pid, std::move(args)); }
// Composition as the parser builds it: two operands, then flatten.
TPiExpr* comp(int kind, TPiExpr* a, TPiExpr* b) {
  TPiExpr* e = TPiExpr::make_composition(kind, a, b);
  e->flatten();
  return e;
}

std::string text_of(TPiExpr* e) {
  std::string s = e->to_str();
  delete e;
  return s;
}

}  // namespace

TEST(PiProcessModel, TextsOfEveryKind) {
  names_pool n;
  NameInfo *a = n("a"), *b = n("b"), *c = n("c"), *x = n("x", NAME_INPUT), *P = n("P", NAME_PID),
           *Q = n("Q", NAME_PID), *R = n("R", NAME_PID);
  struct row {
    TPiExpr* e;
    const char* text;
  } rows[] = {
      {nil(), "0"},
      {out(a, arr({b, c}), nil()), "a<b,c>.0"},
      {out(a, arr({}), nil()), "a<>.0"},
      {in(a, arr({x}), nil()), "a(x).0"},
      {in(a, arr({}), nil()), "a().0"},
      {tau(nil()), "tau.0"},
      {call(P), "P"},
      {call(P, arr({a, b})), "P[a,b]"},
      {TPiExpr::make_restriction(arr({a}), comp(EXPR_PARALLEL, call(Q), call(R))), "new a:(Q | R)"},
      {TPiExpr::make_restriction(arr({a, b}), nil()), "new a,b:0"},
      {tau(comp(EXPR_CHOICE, tau(nil()), call(P))), "tau.(tau.0 + P)"},
      {TPiExpr::make_restriction(arr({a}), tau(nil())), "new a:tau.0"},
      // guards never put their body in parentheses
      {TPiExpr::make_guard(EXPR_MATCH, a, b, comp(EXPR_PARALLEL, call(P), call(Q))), "[a=b].P | Q"},
      {TPiExpr::make_guard(EXPR_MISMATCH, a, x, nil()), "[a!=x].0"},
      // a parallel component of a choice is parenthesised, a choice inside a parallel one is not
      {comp(EXPR_CHOICE, comp(EXPR_PARALLEL, call(P), call(Q)), tau(nil())), "(P | Q) + tau.0"},
      {comp(EXPR_PARALLEL, comp(EXPR_CHOICE, tau(nil()), call(P)), call(Q)), "tau.0 + P | Q"},
  };
  for (row& r : rows) EXPECT_EQ(text_of(r.e), r.text);

  Action odd(3, a, arr({b}));
  EXPECT_EQ(odd.to_str(), "");
  EXPECT_EQ(NameArr2str(arr({}), "{", "}"), "{}");
  EXPECT_EQ(NameArr2str(arr({a, b}), "", ""), "a,b");
}

TEST(PiProcessModel, Sizes) {
  names_pool n;
  NameInfo *a = n("a"), *b = n("b"), *c = n("c"), *P = n("P", NAME_PID);
  struct row {
    TPiExpr* e;
    unsigned size;
  } rows[] = {
      {nil(), 1},
      {out(a, arr({b, c}), nil()), 4},
      {call(P, arr({a, b})), 3},
      {TPiExpr::make_restriction(arr({a, b}), nil()), 3},
      {comp(EXPR_CHOICE, tau(nil()), tau(nil())), 5},
      {TPiExpr::make_guard(EXPR_MATCH, a, b, nil()), 3},
      // three components after flattening: 2, plus tau.0 (2) and two calls (1 each)
      {comp(EXPR_PARALLEL, comp(EXPR_PARALLEL, tau(nil()), call(P)), call(P)), 6},
  };
  for (row& r : rows) {
    EXPECT_EQ(r.e->get_size(), r.size) << r.e->to_str();
    delete r.e;
  }
}

TEST(PiProcessModel, FlattenRotatesAbsorbedComponentsToTheEnd) {
  names_pool n;
  NameInfo *A = n("A", NAME_PID), *B = n("B", NAME_PID), *C = n("C", NAME_PID), *D = n("D", NAME_PID);
  // left-nested chains, as the parser builds them
  EXPECT_EQ(text_of(comp(EXPR_CHOICE, comp(EXPR_CHOICE, call(A), call(B)), call(C))), "C + A + B");
  EXPECT_EQ(text_of(comp(EXPR_PARALLEL, comp(EXPR_PARALLEL, comp(EXPR_PARALLEL, call(A), call(B)), call(C)), call(D))),
            "D | C | A | B");
  EXPECT_EQ(text_of(comp(EXPR_PARALLEL, call(A), comp(EXPR_PARALLEL, call(B), call(C)))), "A | B | C");
  // a component of the other kind stays whole
  EXPECT_EQ(text_of(comp(EXPR_PARALLEL, comp(EXPR_CHOICE, tau(call(A)), tau(call(B))), call(C))), "tau.A + tau.B | C");
  // nil components go; one left takes the node over, none left makes it nil
  TPiExpr* one = comp(EXPR_CHOICE, nil(), call(A));
  EXPECT_EQ(one->kind, EXPR_CALL);
  EXPECT_EQ(one->pid, A);
  EXPECT_TRUE(one->components.empty());
  delete one;
  TPiExpr* none = comp(EXPR_CHOICE, nil(), nil());
  EXPECT_EQ(none->kind, EXPR_NIL);
  EXPECT_TRUE(none->components.empty());
  delete none;
  EXPECT_EQ(text_of(comp(EXPR_PARALLEL, comp(EXPR_PARALLEL, nil(), call(A)), nil())), "A");
}

namespace {

// A composition tree of calls and nils beside the expression it mirrors, flattened by the walk
// as it is defined: components visited by position, the list re-read at every step.
struct mirror {
  int kind;      // EXPR_NIL, EXPR_CALL, EXPR_CHOICE or EXPR_PARALLEL
  unsigned pid;  // for a call
  std::vector<mirror> components;
};

void flatten_mirror(mirror& m) {
  std::vector<mirror> list = std::move(m.components);
  std::vector<bool> gone(list.size(), false);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].kind == m.kind) {
      std::vector<mirror> inner = std::move(list[i].components);
      gone[i] = true;
      for (mirror& c : inner) {
        list.push_back(std::move(c));
        gone.push_back(false);
      }
    } else if (list[i].kind == EXPR_NIL) {
      gone[i] = true;
    }
  }
  std::vector<mirror> kept;
  for (size_t i = 0; i < list.size(); ++i)
    if (!gone[i]) kept.push_back(std::move(list[i]));
  if (kept.empty()) {
    m = mirror{EXPR_NIL, 0, {}};
  } else if (kept.size() == 1) {
    mirror only = std::move(kept[0]);
    m = std::move(only);
  } else {
    m.components = std::move(kept);
  }
}

std::string shape(const mirror& m) {
  if (m.kind == EXPR_NIL) return "0";
  if (m.kind == EXPR_CALL) return "P" + std::to_string(m.pid);
  std::string s = m.kind == EXPR_CHOICE ? "+(" : "|(";
  for (const mirror& c : m.components) s += shape(c) + " ";
  return s + ")";
}

std::string shape(const TPiExpr* e, const std::vector<NameInfo*>& pids) {
  if (e->kind == EXPR_NIL) return "0";
  if (e->kind == EXPR_CALL) {
    for (unsigned k = 0; k < pids.size(); ++k)
      if (pids[k] == e->pid) return "P" + std::to_string(k);
    return "?";
  }
  std::string s = e->kind == EXPR_CHOICE ? "+(" : "|(";
  for (const TPiExpr* c : e->components) s += shape(c, pids) + " ";
  return s + ")";
}

}  // namespace

// Random trees of choices, parallel compositions, calls and nils, built bottom-up as the parser
// builds them (every composition flattened as it is made) and now and then from a composition
// left unflattened, must come out as the walk makes them: the order of the components of long
// chains in both directions, nested chains and taken-over components included.
TEST(PiProcessModel, FlattenAgreesWithTheWalkOnRandomTrees) {
  names_pool n;
  std::vector<NameInfo*> pids;
  for (unsigned k = 0; k < 40; ++k) pids.push_back(n(("P" + std::to_string(k)).c_str(), NAME_PID));
  std::mt19937 rng(7);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<std::pair<TPiExpr*, mirror>> pool;
    const int steps = 2 + int(rng() % 60);
    for (int step = 0; step < steps; ++step) {
      unsigned r = rng() % 10;
      if (pool.size() < 2 || r < 3) {
        bool is_nil = rng() % 5 == 0;
        unsigned k = rng() % pids.size();
        pool.emplace_back(is_nil ? nil() : call(pids[k]), is_nil ? mirror{EXPR_NIL, 0, {}} : mirror{EXPR_CALL, k, {}});
        continue;
      }
      // Mostly the newest item with another one, so that long chains grow.
      size_t a = pool.size() - 1, b = rng() % (pool.size() - 1);
      if (rng() % 2) std::swap(a, b);
      int kind = rng() % 4 == 0 ? EXPR_PARALLEL : EXPR_CHOICE;
      TPiExpr* e = TPiExpr::make_composition(kind, pool[a].first, pool[b].first);
      mirror m{kind, 0, {}};
      m.components.push_back(std::move(pool[a].second));
      m.components.push_back(std::move(pool[b].second));
      if (rng() % 8 != 0) {
        e->flatten();
        flatten_mirror(m);
      }
      pool.erase(pool.begin() + long(std::max(a, b)));
      pool.erase(pool.begin() + long(std::min(a, b)));
      pool.emplace_back(e, std::move(m));
      ASSERT_EQ(shape(e, pids), shape(pool.back().second)) << "trial " << trial << ", step " << step;
    }
    for (auto& item : pool) delete item.first;
  }
}

TEST(PiProcessModel, FlattenDecidesGuardsOnlyBetweenFixedOrEqualNames) {
  names_pool n;
  NameInfo *a = n("a"), *b = n("b"), *v = n("NEW0", NAME_VALUE), *y = n("y", NAME_INPUT), *r = n("r", NAME_RESTRICTED),
           *P = n("P", NAME_PID);
  struct row {
    int kind;
    NameInfo *l, *r;
    bool becomes_nil;
  } rows[] = {
      {EXPR_MATCH, a, a, false},     // true guard: kept
      {EXPR_MISMATCH, a, a, true},   // false guard
      {EXPR_MATCH, a, b, true},      // two different free names never match
      {EXPR_MISMATCH, a, b, false},  // true, kept
      {EXPR_MATCH, a, v, true},      // values are fixed names too
      {EXPR_MATCH, v, v, false},
      {EXPR_MATCH, a, y, false},     // undecidable: y may receive a
      {EXPR_MISMATCH, a, y, false},
      {EXPR_MATCH, r, a, false},     // restricted names are not fixed
      {EXPR_MISMATCH, y, y, true},
  };
  for (const row& c : rows) {
    TPiExpr* e = TPiExpr::make_guard(c.kind, c.l, c.r, tau(call(P)));
    e->flatten();
    if (c.becomes_nil) {
      EXPECT_EQ(e->kind, EXPR_NIL) << c.l->text << c.r->text;
      EXPECT_EQ(e->body, nullptr);
    } else {
      EXPECT_EQ(e->kind, c.kind) << c.l->text << c.r->text;
      EXPECT_EQ(e->left, c.l);
      EXPECT_EQ(e->right, c.r);
      ASSERT_NE(e->body, nullptr);
    }
    delete e;
  }
}

TEST(PiProcessModel, FlattenMergesNestedRestrictions) {
  names_pool n;
  // created b before a: identity order is b, a
  NameInfo *b = n("b", NAME_RESTRICTED), *a = n("a", NAME_RESTRICTED), *c = n("c", NAME_RESTRICTED),
           *P = n("P", NAME_PID);
  TPiExpr* gone = TPiExpr::make_restriction(arr({a}), TPiExpr::make_restriction(arr({b}), nil()));
  gone->flatten();
  EXPECT_EQ(gone->kind, EXPR_NIL);
  EXPECT_TRUE(gone->names.empty());
  delete gone;

  TPiExpr* merged = TPiExpr::make_restriction(
      arr({c, a}), TPiExpr::make_restriction(arr({b}), TPiExpr::make_restriction(arr({a}), call(P))));
  merged->flatten();
  EXPECT_EQ(merged->to_str(), "new b,a,c:P");
  EXPECT_EQ(merged->body->kind, EXPR_CALL);
  delete merged;

  // other kinds are left alone, and only the node itself is simplified
  TPiExpr* prefix = tau(comp(EXPR_CHOICE, nil(), call(P)));
  prefix->flatten();
  EXPECT_EQ(prefix->to_str(), "tau.P");
  delete prefix;
  TPiExpr* outer = TPiExpr::make_composition(EXPR_PARALLEL, TPiExpr::make_composition(EXPR_CHOICE, nil(), nil()), call(P));
  outer->flatten();
  EXPECT_EQ(outer->to_str(), "0 + 0 | P");
  delete outer;
}

TEST(PiProcessModel, CopyIsDeepButSharesNames) {
  names_pool n;
  NameInfo *a = n("a"), *x = n("x", NAME_INPUT), *P = n("P", NAME_PID);
  TPiExpr* orig = TPiExpr::make_restriction(
      arr({a}), comp(EXPR_CHOICE, in(a, arr({x}), call(P, arr({x}))), TPiExpr::make_guard(EXPR_MATCH, a, x, nil())));
  TPiExpr* copy = new TPiExpr(*orig);
  EXPECT_EQ(copy->to_str(), orig->to_str());
  EXPECT_GT(copy->serial, orig->serial);
  ASSERT_NE(copy->body, orig->body);
  const TPiExpr *ob = orig->body, *cb = copy->body;
  ASSERT_EQ(cb->components.size(), 2u);
  EXPECT_NE(cb->components[0], ob->components[0]);
  EXPECT_NE(cb->components[0]->action, ob->components[0]->action);
  EXPECT_EQ(cb->components[0]->action->channel, a);
  EXPECT_EQ(cb->components[0]->body->names[0], x);
  // changing the copy leaves the original as it was
  copy->body->components[1]->kind = EXPR_MISMATCH;
  copy->names.append(x);
  copy->body->components[0]->action->names[0] = a;
  EXPECT_EQ(orig->to_str(), "new a:(a(x).P[x] + [a=x].0)");
  delete orig;
  EXPECT_EQ(copy->to_str(), "new a,x:(a(a).P[x] + [a!=x].0)");
  expr_arr two;
  two.append(copy);
  two.append(copy->body);
  expr_arr copies = TPiExpr::copy_expr_array(two);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[1]->to_str(), "a(a).P[x] + [a!=x].0");
  for (TPiExpr* e : copies) delete e;
  delete copy;
}

TEST(PiProcessModel, CallsAndChannelsAreSortedSets) {
  names_pool n;
  NameInfo *P = n("P", NAME_PID), *c = n("c"), *b = n("b"), *a = n("a"), *y = n("y", NAME_INPUT),
           *r = n("r", NAME_RESTRICTED);
  TPiExpr* second_call = call(P, arr({a}));
  TPiExpr* first_call = call(P, arr({b}));  // made later: later in identity order
  TPiExpr* e = comp(EXPR_PARALLEL,
                    TPiExpr::make_restriction(arr({r}), in(c, arr({y}), TPiExpr::make_guard(EXPR_MISMATCH, y, b, first_call))),
                    comp(EXPR_CHOICE, tau(second_call), out(a, arr({a, r}), nil())));
  expr_arr calls;
  calls.append(e);  // emptied first
  e->get_calls(calls);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], second_call);
  EXPECT_EQ(calls[1], first_call);
  name_arr chans;
  e->get_channels(chans);
  std::string texts;
  for (NameInfo* m : chans) texts += m->text;
  EXPECT_EQ(texts, "cbayr");  // identity order; no process identifier, no duplicates
  delete e;
}

TEST(PiProcessModel, ProcessTextsSizesThreadsAndNames) {
  // P[x,y] := x(z).P[z,y];  Q := new a:R;  R := 0;  main: new m:(P[m,f] | Q)
  name_arr names;
  auto make = [&names](int kind, const char* text) {
    NameInfo* m = new NameInfo(kind, text);
    names.append(m);
    return m;
  };
  NameInfo *P = make(NAME_PID, "P"), *x = make(NAME_PARAM, "x"), *y = make(NAME_PARAM, "y"),
           *z = make(NAME_INPUT, "z"), *Q = make(NAME_PID, "Q"), *a = make(NAME_RESTRICTED, "a"),
           *R = make(NAME_PID, "R"), *S = make(NAME_PID, "S"), *m = make(NAME_RESTRICTED, "m"),
           *f = make(NAME_FREE, "f"), *unused = make(NAME_FREE, "u");
  proc_decl_table decls;
  ASSERT_TRUE(decls.insert(new TProcDecl(P, arr({x, y}), in(x, arr({z}), call(P, arr({z, y}))))));
  ASSERT_TRUE(decls.insert(new TProcDecl(Q, name_arr(), TPiExpr::make_restriction(arr({a}), call(R)))));
  ASSERT_TRUE(decls.insert(new TProcDecl(R, name_arr(), nil())));
  ASSERT_TRUE(decls.insert(new TProcDecl(S, name_arr(), out(unused, name_arr(), nil()))));
  TProcDecl* twice = new TProcDecl(R, name_arr(), nil());
  EXPECT_FALSE(decls.insert(twice));
  delete twice;
  TPiExpr* main =
      TPiExpr::make_restriction(arr({m}), comp(EXPR_PARALLEL, call(P, arr({m, f})), call(Q)));
  PiCalculusProcess p(std::move(decls), main, std::move(names));

  EXPECT_EQ(p.to_str(),
            "P[x,y] := x(z).P[z,y];\n\nQ := new a:R;\n\nR := 0;\n\nS := u<>.0;\n\nnew m:(P[m,f] | Q)");
  // main 1 + 3 + 1 + 1; P 2 + 5 + 1; Q 0 + 2 + 1; R 0 + 1 + 1; S 0 + 2 + 1
  EXPECT_EQ(p.get_size(), 6u + 8 + 3 + 2 + 3);

  expr_arr threads;
  p.get_threads(threads);
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_EQ(threads[0]->to_str(), "P[m,f]");
  EXPECT_EQ(threads[1]->to_str(), "Q");

  name_arr orbit;
  p.get_orbit(threads[1], orbit);
  ASSERT_EQ(orbit.size(), 2u);
  EXPECT_EQ(orbit[0], Q);
  EXPECT_EQ(orbit[1], R);

  name_arr reach;
  p.get_names(main, reach);
  std::string texts;
  for (NameInfo* r : reach) texts += r->text;
  EXPECT_EQ(texts, "PxyzQaRmf");  // S and u are not reachable

  // removing keeps the insertion order of the rest
  delete p.declarations.remove(Q);
  EXPECT_EQ(p.declarations.remove(Q), nullptr);
  std::string order;
  for (const TProcDecl* d : p.declarations) order += d->pid->text;
  EXPECT_EQ(order, "PRS");
  EXPECT_EQ(p.declarations.find(R)->pid, R);
  // the process deletes every name, used or not (the sanitizer checks this)
}

TEST(PiProcessModel, ThreadsOfTheMainExpression) {
  names_pool n;
  NameInfo *a = n("a", NAME_RESTRICTED), *P = n("P", NAME_PID), *Q = n("Q", NAME_PID), *R = n("R", NAME_PID);
  struct row {
    TPiExpr* main;
    const char* threads;
  } rows[] = {
      {tau(call(P)), "tau.P;"},
      {TPiExpr::make_restriction(arr({a}), call(P)), "P;"},
      {TPiExpr::make_restriction(arr({a}), comp(EXPR_PARALLEL, call(P), call(Q))), "P;Q;"},
      {comp(EXPR_PARALLEL, call(P), TPiExpr::make_restriction(arr({a}), comp(EXPR_PARALLEL, call(Q), call(R)))),
       "P;new a:(Q | R);"},
  };
  for (row& r : rows) {
    PiCalculusProcess p(proc_decl_table(), r.main, name_arr());
    expr_arr threads;
    p.get_threads(threads);
    std::string s;
    for (TPiExpr* t : threads) s += t->to_str() + ";";
    EXPECT_EQ(s, r.threads);
  }
}

TEST(PiProcessModel, TakeOverKeepsTheNodeAndReleasesTheRest) {
  names_pool n;
  NameInfo *a = n("a", NAME_RESTRICTED), *P = n("P", NAME_PID);
  // a restriction that becomes its own continuation, as a parent pointing at it would see it
  TPiExpr* parent = tau(TPiExpr::make_restriction(arr({a}), out(a, arr({a}), call(P))));
  TPiExpr* node = parent->body;
  node->take_over(node->body);
  EXPECT_EQ(parent->body, node);
  EXPECT_EQ(parent->to_str(), "tau.a<a>.P");
  // a composition keeping one component releases the others
  TPiExpr* choice = TPiExpr::make_composition(EXPR_CHOICE, call(P), tau(nil()));
  choice->take_over(choice->components[1]);
  EXPECT_EQ(choice->to_str(), "tau.0");
  delete choice;
  node->become_nil();
  EXPECT_EQ(parent->to_str(), "tau.0");
  delete parent;
}
