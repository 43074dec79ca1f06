// The merged processes the order tests compare configurations of, each with the slice of
// candidates a level of the 2QBF builder could hold. Event and condition numbers are given in the
// comments (e1 is index 0); candidates are slice positions.
#pragma once

#include <memory>

#include "mpqbf/orders/order_scene.h"

// a* -t1-> b, c; b -t2-> d; c -t3-> e; a -t4-> f (in conflict with t1); candidates t5: d, e -> f
// (onto the existing mp-condition of f) and t6: f -> g (onto a new one). With cutoff, t4's
// mp-event is a cut-off.
inline std::unique_ptr<order_scene> fork_scene(bool cutoff = false) {
  auto s = std::make_unique<order_scene>(cutoff ? "fork with a cut-off" : "fork");
  place *a = s->pl("a", 1), *b = s->pl("b"), *c = s->pl("c"), *d = s->pl("d"), *e = s->pl("e"), *f = s->pl("f"),
        *g = s->pl("g");
  transition *t1 = s->tr("t1", {a}, {b, c}), *t2 = s->tr("t2", {b}, {d}), *t3 = s->tr("t3", {c}, {e}),
             *t4 = s->tr("t4", {a}, {f}), *t5 = s->tr("t5", {d, e}, {f}), *t6 = s->tr("t6", {f}, {g});
  auto *ca = s->cond(a, 1, 1), *cb = s->cond(b, 1), *cc = s->cond(c, 1), *cd = s->cond(d, 1), *ce = s->cond(e, 1),
       *cf = s->cond(f, 1);
  s->event(t1, {ca}, {cb, cc});      // e1
  s->event(t2, {cb}, {cd});          // e2
  s->event(t3, {cc}, {ce});          // e3
  s->event(t4, {ca}, {cf}, cutoff);  // e4
  s->candidate(t5, {cd, ce}, {cf});
  s->candidate(t6, {cf}, {s->fresh_cond(g, 1)});
  return s;
}

// The Foata example: t1: a* -> b, t2: b* -> c, t3: c -> d. e1 (t1) fills b a second time; e2 (t2)
// takes the initial token of b, concurrently with e1; e3 (t2) takes e1's token, after it; e4 (t2)
// does too, after e2 has filled c. So {e1, e2} has one level {t1, t2}, {e1, e3} the levels {t1},
// {t2}. Candidate: t3 on the first token of c, one level below whichever mp-event produced it.
inline std::unique_ptr<order_scene> foata_scene() {
  auto s = std::make_unique<order_scene>("Foata levels");
  place *a = s->pl("a", 1), *b = s->pl("b", 1), *c = s->pl("c"), *d = s->pl("d");
  transition *t1 = s->tr("t1", {a}, {b}), *t2 = s->tr("t2", {b}, {c}), *t3 = s->tr("t3", {c}, {d});
  auto *ca = s->cond(a, 1, 1), *cb1 = s->cond(b, 1, 1), *cb2 = s->cond(b, 2), *cc1 = s->cond(c, 1),
       *cc2 = s->cond(c, 2);
  s->event(t1, {ca}, {cb2});   // e1
  s->event(t2, {cb1}, {cc1});  // e2
  s->event(t2, {cb2}, {cc1});  // e3
  s->event(t2, {cb2}, {cc2});  // e4
  s->candidate(t3, {cc1}, {s->fresh_cond(d, 1)});
  return s;
}

// Token histories: p* -t1-> q, r; t2: q -> q (a self-loop); t3: q -> p; t4: p -> r; u* -t5-> v;
// r has no output transition and s no mp-condition at all.
//   e1 (t1): p1 -> q1, r1    e2 (t2): q1 -> q2    e3 (t3): q1 -> p2    e4 (t3): q2 -> p2
//   e5 (t4): p1 -> r1        e6 (t5): u1 -> v1
// Candidates: t1 after p2 (onto new q3 and r2), t2 after q2 (onto the same new q3).
inline std::unique_ptr<order_scene> history_scene() {
  auto s = std::make_unique<order_scene>("token histories");
  place *p = s->pl("p", 1), *q = s->pl("q"), *r = s->pl("r"), *sp = s->pl("s"), *u = s->pl("u", 1), *v = s->pl("v");
  (void)sp;
  transition *t1 = s->tr("t1", {p}, {q, r}), *t2 = s->tr("t2", {q}, {q}), *t3 = s->tr("t3", {q}, {p}),
             *t4 = s->tr("t4", {p}, {r}), *t5 = s->tr("t5", {u}, {v});
  auto *p1 = s->cond(p, 1, 1), *q1 = s->cond(q, 1), *r1 = s->cond(r, 1), *q2 = s->cond(q, 2), *p2 = s->cond(p, 2),
       *u1 = s->cond(u, 1, 1), *v1 = s->cond(v, 1);
  s->event(t1, {p1}, {q1, r1});  // e1
  s->event(t2, {q1}, {q2});      // e2
  s->event(t3, {q1}, {p2});      // e3
  s->event(t3, {q2}, {p2});      // e4
  s->event(t4, {p1}, {r1});      // e5
  s->event(t5, {u1}, {v1});      // e6
  order_condition* q3 = s->fresh_cond(q, 3);
  s->candidate(t1, {p2}, {q3, s->fresh_cond(r, 2)});
  s->candidate(t2, {q2}, {q3});
  return s;
}

// A net without places: one transition with neither inputs nor outputs, and its mp-event.
inline std::unique_ptr<order_scene> placeless_scene() {
  auto s = std::make_unique<order_scene>("no places");
  transition* t = s->tr("t", {}, {});
  s->event(t, {}, {});
  return s;
}

// One marked place and nothing else: no mp-event, an empty slice.
inline std::unique_ptr<order_scene> empty_scene() {
  auto s = std::make_unique<order_scene>("no mp-events");
  s->cond(s->pl("a", 1), 1, 1);
  return s;
}

// Foata levels of equal sizes: t1: a* -> b, c; t2: b* -> d; t3: c* -> e. e1 (t1) refills b and
// c; t2 and t3 each have an mp-event on the initial token (concurrent with e1) and one on e1's
// token (after it): e2, e3 (t2) and e4, e5 (t3). {e1, e2, e5} has the levels {t1, t2}, {t3};
// {e1, e3, e4} has {t1, t3}, {t2}. Candidate: t2 on e1's token, onto a new mp-condition of d.
inline std::unique_ptr<order_scene> levels_scene() {
  auto s = std::make_unique<order_scene>("levels of equal size");
  place *a = s->pl("a", 1), *b = s->pl("b", 1), *c = s->pl("c", 1), *d = s->pl("d"), *e = s->pl("e");
  transition *t1 = s->tr("t1", {a}, {b, c}), *t2 = s->tr("t2", {b}, {d}), *t3 = s->tr("t3", {c}, {e});
  auto *a1 = s->cond(a, 1, 1), *b1 = s->cond(b, 1, 1), *c1 = s->cond(c, 1, 1), *b2 = s->cond(b, 2),
       *c2 = s->cond(c, 2), *d1 = s->cond(d, 1), *e1 = s->cond(e, 1);
  s->event(t1, {a1}, {b2, c2});  // e1
  s->event(t2, {b1}, {d1});      // e2
  s->event(t2, {b2}, {d1});      // e3
  s->event(t3, {c1}, {e1});      // e4
  s->event(t3, {c2}, {e1});      // e5
  s->candidate(t2, {b2}, {s->fresh_cond(d, 2)});
  return s;
}

// Two producing and three consuming transitions of the first place m: ta: x* -> m, tb: y* -> m,
// te: m -> m (a self-loop, numbered before the other consumers), tc: m -> z, td: m -> w. e1..e4
// (ta, tb, tc, td) are on m's first token, e5 (te) takes it and puts m's second one. So {e1, e4}
// and {e2, e3} tie on m's occupancy and differ in who produced and who consumed; {e1, e5} ties
// with {e1, e3} too, since a self-loop never counts as producing. Candidate: tc on m's first
// token, onto z's existing mp-condition.
inline std::unique_ptr<order_scene> producers_scene() {
  auto s = std::make_unique<order_scene>("two producers");
  place *m = s->pl("m"), *x = s->pl("x", 1), *y = s->pl("y", 1), *z = s->pl("z"), *w = s->pl("w");
  transition *ta = s->tr("ta", {x}, {m}), *tb = s->tr("tb", {y}, {m}), *te = s->tr("te", {m}, {m}),
             *tc = s->tr("tc", {m}, {z}), *td = s->tr("td", {m}, {w});
  auto *m1 = s->cond(m, 1), *x1 = s->cond(x, 1, 1), *y1 = s->cond(y, 1, 1), *z1 = s->cond(z, 1), *w1 = s->cond(w, 1),
       *m2 = s->cond(m, 2);
  s->event(ta, {x1}, {m1});  // e1
  s->event(tb, {y1}, {m1});  // e2
  s->event(tc, {m1}, {z1});  // e3
  s->event(td, {m1}, {w1});  // e4
  s->event(te, {m1}, {m2});  // e5
  s->candidate(tc, {m1}, {z1});
  return s;
}

// One transition twice in a row: t1: a* -> c, t2: b* -> b (a self-loop). e1 (t1), e2 (t2 on b's
// first token), e3 (t2 on its second). Candidate: t2 once more, onto a new mp-condition of b.
inline std::unique_ptr<order_scene> repeat_scene() {
  auto s = std::make_unique<order_scene>("repeated transition");
  place *a = s->pl("a", 1), *b = s->pl("b", 1), *c = s->pl("c");
  transition *t1 = s->tr("t1", {a}, {c}), *t2 = s->tr("t2", {b}, {b});
  auto *a1 = s->cond(a, 1, 1), *b1 = s->cond(b, 1, 1), *b2 = s->cond(b, 2), *b3 = s->cond(b, 3), *c1 = s->cond(c, 1);
  s->event(t1, {a1}, {c1});  // e1
  s->event(t2, {b1}, {b2});  // e2
  s->event(t2, {b2}, {b3});  // e3
  s->candidate(t2, {b3}, {s->fresh_cond(b, 4)});
  return s;
}
