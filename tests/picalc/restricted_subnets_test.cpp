#include <gtest/gtest.h>

#include "converter_test_util.h"
#include "picalc/name_substitution.h"
#include "support/pep_oracle.h"
#include "support/proc.h"

using namespace pi_calc;

namespace {
unsigned count_transitions_starting(const LLNet& net, const std::string& lead) {
  unsigned n = 0;
  for (const transition* t : net.transitions)
    if (t->name.compare(0, lead.size(), lead) == 0) ++n;
  return n;
}
}  // namespace

TEST(RestrictedSubnets, ValuePlacesAndTheFourTests) {
  // x and y share the slot (ip_or_fp, thr:1, dpth:0); z is at depth 1; r is thread 0's
  translation tr("P := new r.a!r.P; Q(y) := y?z.Q[y]; P | a?x.Q[x]");
  ASSERT_TRUE(tr.ok());
  NameSubstitution& s = tr.subst();
  NameInfo *x = tr.name("x", NAME_INPUT), *z = tr.name("z", NAME_INPUT), *a = tr.name("a", NAME_FREE);
  const NameInfo *v0 = s.get_pool(0)[0], *v1 = s.get_pool(0)[1];
  NameAbstraction sx = tr.slot("x", NAME_INPUT), sz = tr.slot("z", NAME_INPUT), sr = tr.slot("r", NAME_RESTRICTED);

  place* p = s.get_place(sx, v0);
  EXPECT_EQ(p->name, "(ip_or_fp, thr:1, dpth:0)=NEW0");
  EXPECT_EQ(s.get_place(sx, v0), p);
  EXPECT_EQ(s.get_place(tr.slot("y", NAME_PARAM), v0), p);
  EXPECT_EQ(s.get_place(sr, v0)->name, "(restr, thr:0, dpth:0)=NEW0");
  EXPECT_NE(s.get_place(NameAbstraction{true, 1, 0}, v0), s.get_place(sr, v0));
  EXPECT_TRUE(p->initial_marking.empty());

  // a read test is added once unless forced
  transition* t = tr.new_transition("t");
  s.check_eq(x, v0, t, false);
  s.check_eq(x, v0, t, false);
  EXPECT_EQ(arcs_of(t), "pre: (ip_or_fp, thr:1, dpth:0)=NEW0; post: (ip_or_fp, thr:1, dpth:0)=NEW0");
  s.check_eq(sx, v0, t, true);
  EXPECT_EQ(t->preset.size(), 2u);
  EXPECT_EQ(t->postset.size(), 2u);

  // the complement mirrors what the value place has when it is made
  place* q0 = s.get_place(sz, v1);
  transition *put = tr.new_transition("put"), *take = tr.new_transition("take"), *read = tr.new_transition("read"),
             *test = tr.new_transition("test");
  tp_arc(put, q0);
  pt_arc(q0, take);
  read_arc(read, q0);
  EXPECT_EQ(s.get_complement_place(q0), nullptr);
  s.check_neq(z, v1, test);
  place* c = s.get_complement_place(q0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "(ip_or_fp, thr:1, dpth:1)!=NEW1");
  EXPECT_EQ(c->initial_marking.size(), 1u);
  EXPECT_EQ(c->current_marking.size(), 1u);
  EXPECT_EQ(arcs_of(c), "pre: take | test; post: put | test");
  // emptying the slot now marks the complement; a second negative test only reads it
  transition *empty = tr.new_transition("empty"), *test2 = tr.new_transition("test2");
  s.make_neq(sz, v1, empty);
  EXPECT_EQ(arcs_of(empty), "pre: (ip_or_fp, thr:1, dpth:1)=NEW1; post: (ip_or_fp, thr:1, dpth:1)!=NEW1");
  unsigned places = tr.net->get_number_of_places();
  s.check_neq(sz, v1, test2);
  EXPECT_EQ(tr.net->get_number_of_places(), places);
  EXPECT_EQ(arcs_of(test2), "pre: (ip_or_fp, thr:1, dpth:1)!=NEW1; post: (ip_or_fp, thr:1, dpth:1)!=NEW1");

  // emptying a variable slot without complement only consumes; a restricted slot frees the value
  transition *drop = tr.new_transition("drop"), *release = tr.new_transition("release");
  s.make_neq(sx, a, drop);
  EXPECT_EQ(arcs_of(drop), "pre: (ip_or_fp, thr:1, dpth:0)=a; post: ");
  s.make_neq(sr, v1, release);
  EXPECT_EQ(arcs_of(release), "pre: (restr, thr:0, dpth:0)=NEW1; post: restr*!=NEW1");
}

// A restricted name passed to another thread: every value the init subnet gives out must not be
// held by the receiving variable. The later thread's copy of P leaves its old bound name x behind
// without characteristics; the freshness tests must pass over it.
TEST(RestrictedSubnets, InitSubnetsTestFreshnessAgainstTheReceivers) {
  translation tr("P := new r.a!r.P; P | a?x.P");
  ASSERT_TRUE(tr.ok());
  EXPECT_EQ(tr.process->to_str(), "P := new r:a<r>.P;\n\nP_1 := new r_3:a<r_3>.P_1;\n\nP | a(x_2).P_1");
  EXPECT_EQ(tr.conv->name_characteristics.dump(),
            "r: thread 0 ip_depth 0 r_depth 0\n"
            "x_2: thread 1 ip_depth 0 r_depth 0 domain {r}\n"
            "r_3: thread 1 ip_depth 0 r_depth 0\n");
  NameInfo* orphan = tr.name("x", NAME_INPUT);
  ASSERT_NE(orphan, nullptr);
  EXPECT_FALSE(tr.conv->name_characteristics.has(orphan));

  NameSubstitution& s = tr.subst();
  std::pair<place*, place*> sub = s.get_init_subnet(tr.name("r", NAME_RESTRICTED));
  EXPECT_EQ(sub.first->name, "${init (restr, thr:0, dpth:0)");
  EXPECT_EQ(sub.second->name, "$init (restr, thr:0, dpth:0)}");
  EXPECT_EQ(place_list(*tr.net),
            "restr*!=NEW0* | restr*!=NEW1* | ${init (restr, thr:0, dpth:0) | $init (restr, thr:0, dpth:0)} | "
            "(restr, thr:0, dpth:0)=NEW0 | (ip_or_fp, thr:1, dpth:0)=NEW0 | (ip_or_fp, thr:1, dpth:0)!=NEW0* | "
            "(restr, thr:0, dpth:0)=NEW1 | (ip_or_fp, thr:1, dpth:0)=NEW1 | (ip_or_fp, thr:1, dpth:0)!=NEW1*");
  EXPECT_EQ(arcs_of(tr.find_transition("init (restr, thr:0, dpth:0)=NEW0")),
            "pre: ${init (restr, thr:0, dpth:0) | (ip_or_fp, thr:1, dpth:0)!=NEW0 | restr*!=NEW0; "
            "post: $init (restr, thr:0, dpth:0)} | (ip_or_fp, thr:1, dpth:0)!=NEW0 | (restr, thr:0, dpth:0)=NEW0");
  EXPECT_EQ(tr.net->get_number_of_transitions(), 2u);
  EXPECT_EQ(s.get_init_subnet(tr.name("r", NAME_RESTRICTED)), sub);
  EXPECT_EQ(tr.net->get_number_of_places(), 10u);

  // the second thread's restriction: its own slot, the same pool and the same receivers
  place *before = tr.new_place("B"), *after = tr.new_place("A");
  name_arr list;
  list.append(tr.name("r_3", NAME_RESTRICTED));
  s.create_restricted_names(list, before, after);
  EXPECT_EQ(arcs_of(tr.find_transition("init (restr, thr:1, dpth:0)=NEW1")),
            "pre: ${init (restr, thr:1, dpth:0) | (ip_or_fp, thr:1, dpth:0)!=NEW1 | restr*!=NEW1; "
            "post: $init (restr, thr:1, dpth:0)} | (ip_or_fp, thr:1, dpth:0)!=NEW1 | (restr, thr:1, dpth:0)=NEW1");
  EXPECT_EQ(arcs_of(tr.find_transition("$call init r_3")),
            "pre: B; post: $contr choice init {r_3} | ${init (restr, thr:1, dpth:0)");
  EXPECT_EQ(arcs_of(tr.find_transition("$ret init {r_3}")),
            "pre: $contr choice init {r_3} | $init (restr, thr:1, dpth:0)}; post: A");

  // nothing is reported about the orphaned name
  proc_result r = run_in_child([] {
    translation t("P := new r.a!r.P; P | a?x.P");
    if (!t.ok()) return 10;
    t.subst().get_init_subnet(t.name("r", NAME_RESTRICTED));
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

TEST(RestrictedSubnets, RestrictionsShareTheInitSubnetOfTheirSlot) {
  // r and s are both at restriction depth 0 of thread 0, t at depth 1
  translation tr("P := a?x.(b!x.new r.c!r.P + d!x.new s,t.e!s.e!t.P); P");
  ASSERT_TRUE(tr.ok());
  NameSubstitution& s = tr.subst();
  place *b1 = tr.new_place("B1"), *a1 = tr.new_place("A1"), *b2 = tr.new_place("B2"), *a2 = tr.new_place("A2");
  name_arr one, two;
  one.append(tr.name("r", NAME_RESTRICTED));
  two.append(tr.name("s", NAME_RESTRICTED));
  two.append(tr.name("t", NAME_RESTRICTED));
  s.create_restricted_names(one, b1, a1);
  s.create_restricted_names(two, b2, a2);

  EXPECT_EQ(count_transitions_starting(*tr.net, "init "), 4u);  // two slots, two values each
  EXPECT_NE(tr.find_place("$contr choice init {r}"), nullptr);
  EXPECT_EQ(arcs_of(tr.find_place("${init (restr, thr:0, dpth:0)")),
            "pre: $call init r | $call init s; "
            "post: init (restr, thr:0, dpth:0)=NEW0 | init (restr, thr:0, dpth:0)=NEW1");
  EXPECT_EQ(arcs_of(tr.find_transition("$call init s")),
            "pre: B2; post: $contr choice init {s,t} | ${init (restr, thr:0, dpth:0)");
  // the second call reads the choice place: the token leaving the shared subnet knows its way
  EXPECT_EQ(arcs_of(tr.find_transition("$call init t")),
            "pre: $contr choice init {s,t} | $init (restr, thr:0, dpth:0)}; "
            "post: $contr choice init {s,t} | ${init (restr, thr:0, dpth:1)");
  EXPECT_EQ(arcs_of(tr.find_transition("$ret init {s,t}")),
            "pre: $contr choice init {s,t} | $init (restr, thr:0, dpth:1)}; post: A2");
}

TEST(RestrictedSubnets, DestructorsCoverEveryValueOnce) {
  // the choice is thread 3 (the parser rotates the chain): y may hold f, g and the values of r
  translation tr("P := new r.c!r.P; (c?y.0 + d?z.0) | c!f.0 | c!g.0 | d!f.0 | P");
  ASSERT_TRUE(tr.ok());
  NameSubstitution& s = tr.subst();
  NameInfo *y = tr.name("y", NAME_INPUT), *z = tr.name("z", NAME_INPUT);
  ASSERT_EQ(tr.slot("y", NAME_INPUT).to_str(), "(ip_or_fp, thr:3, dpth:0)");
  EXPECT_EQ(tr.slot("z", NAME_INPUT), tr.slot("y", NAME_INPUT));
  EXPECT_EQ(NameArr2str(s.get_pool(0), "", ""), "NEW0,NEW1");
  s.check_neq(y, s.get_pool(0)[1], tr.new_transition("test"));

  place* p = tr.new_place("p");
  place* x = s.call_destructors(name_arr(&y, 1), p);
  EXPECT_EQ(x->name, "$exit destr call {y}");
  EXPECT_EQ(arcs_of(tr.find_transition("$fork destr call {y}")),
            "pre: p; post: $contr choice destr call {y} | {destr (ip_or_fp, thr:3, dpth:0)");
  EXPECT_EQ(arcs_of(tr.find_transition("$join destr call {y}")),
            "pre: $contr choice destr call {y} | destr (ip_or_fp, thr:3, dpth:0)}; post: $exit destr call {y}");
  EXPECT_EQ(arcs_of(tr.find_place("{destr (ip_or_fp, thr:3, dpth:0)")),
            "pre: $fork destr call {y}; post: destr (ip_or_fp, thr:3, dpth:0)=NEW0 | "
            "destr (ip_or_fp, thr:3, dpth:0)=NEW1 | destr (ip_or_fp, thr:3, dpth:0)=f | "
            "destr (ip_or_fp, thr:3, dpth:0)=g");
  EXPECT_EQ(arcs_of(tr.find_transition("destr (ip_or_fp, thr:3, dpth:0)=f")),
            "pre: (ip_or_fp, thr:3, dpth:0)=f | {destr (ip_or_fp, thr:3, dpth:0); "
            "post: destr (ip_or_fp, thr:3, dpth:0)}");
  EXPECT_EQ(arcs_of(tr.find_transition("destr (ip_or_fp, thr:3, dpth:0)=NEW1")),
            "pre: (ip_or_fp, thr:3, dpth:0)=NEW1 | {destr (ip_or_fp, thr:3, dpth:0); "
            "post: (ip_or_fp, thr:3, dpth:0)!=NEW1 | destr (ip_or_fp, thr:3, dpth:0)}");

  // another name of the slot with a smaller domain only adds its own fork and join
  unsigned transitions = tr.net->get_number_of_transitions();
  s.call_destructors(name_arr(&z, 1), tr.new_place("p2"));
  EXPECT_EQ(tr.net->get_number_of_transitions(), transitions + 2);
  EXPECT_EQ(count_transitions_starting(*tr.net, "destr "), 4u);
  EXPECT_EQ(node_set(tr.find_place("{destr (ip_or_fp, thr:3, dpth:0)")->preset),
            "$fork destr call {y} | $fork destr call {z}");

  // a restricted name gives its value back to the pool
  NameInfo* r = tr.name("r", NAME_RESTRICTED);
  s.call_destructors(name_arr(&r, 1), tr.new_place("p3"));
  EXPECT_EQ(arcs_of(tr.find_transition("destr (restr, thr:0, dpth:0)=NEW0")),
            "pre: (restr, thr:0, dpth:0)=NEW0 | {destr (restr, thr:0, dpth:0); "
            "post: destr (restr, thr:0, dpth:0)} | restr*!=NEW0");

  // nothing to destroy: nothing made
  unsigned places = tr.net->get_number_of_places();
  transitions = tr.net->get_number_of_transitions();
  place* p4 = tr.new_place("p4");
  EXPECT_EQ(s.call_destructors(name_arr(), p4), p4);
  EXPECT_EQ(tr.net->get_number_of_places(), places + 1);
  EXPECT_EQ(tr.net->get_number_of_transitions(), transitions);
}

TEST(RestrictedSubnets, NodesAreReportedAtVerbosityFour) {
  proc_result r = run_in_child([] {
    translation t("P := new r,s,u.P; P");
    if (!t.ok()) return 10;
    place *before = t.new_place("B"), *after = t.new_place("A");
    name_arr list;
    list.append(t.name("r", NAME_RESTRICTED));
    verbosity_level(4);
    t.subst().create_restricted_names(list, before, after);
    verbosity_level(0);
    // a pool of three values: three assignments, each taking its value from its free-value place
    for (const char* v : {"NEW0", "NEW1", "NEW2"}) {
      transition* a = t.find_transition(std::string("init (restr, thr:0, dpth:0)=") + v);
      if (!a || a->preset.linear_search(t.find_place(std::string("restr*!=") + v)) < 0) return 11;
    }
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "\n\tCreating place $contr choice init {r}"
            "\n\tCreating transition $call init r"
            "\n\tCreating place ${init (restr, thr:0, dpth:0)"
            "\n\tCreating place $init (restr, thr:0, dpth:0)}"
            "\n\tCreating new-name assignment transition init (restr, thr:0, dpth:0)=NEW0"
            "\n\tCreating place (restr, thr:0, dpth:0)=NEW0"
            "\n\tCreating new-name assignment transition init (restr, thr:0, dpth:0)=NEW1"
            "\n\tCreating place (restr, thr:0, dpth:0)=NEW1"
            "\n\tCreating new-name assignment transition init (restr, thr:0, dpth:0)=NEW2"
            "\n\tCreating place (restr, thr:0, dpth:0)=NEW2"
            "\n\tCreating transition $ret init {r}");
}

// The subnets in motion: a restriction that is executed again and again (init, then destroy)
// while a receiver of thread 1 takes the current value and forgets it at any time. In every
// reachable marking each value is either held by the restricted slot or free, each value place
// of the receiver's slot is complemented exactly, and a value is never given out while the
// receiver holds it.
TEST(RestrictedSubnets, ReachableMarkingsKeepSlotsConsistentAndValuesFresh) {
  translation tr("P := new r.a!r.P; P | a?x.P");
  ASSERT_TRUE(tr.ok());
  NameSubstitution& s = tr.subst();
  const name_arr& pool = s.get_pool(0);
  NameAbstraction sr = tr.slot("r", NAME_RESTRICTED), sx = tr.slot("x_2", NAME_INPUT);

  place *before = tr.new_place("B"), *after = tr.new_place("A"), *idle = tr.new_place("C0"),
        *busy = tr.new_place("C1");
  mark_place(before);
  mark_place(idle);
  // the receiver's transitions come first, so the complements must mirror them
  for (const NameInfo* v : pool) {
    transition* recv = tr.new_transition("recv " + v->text);
    pt_arc(idle, recv);
    tp_arc(recv, busy);
    s.check_eq(sr, v, recv, false);
    tp_arc(recv, s.get_place(sx, v));
    transition* forget = tr.new_transition("forget " + v->text);
    pt_arc(busy, forget);
    tp_arc(forget, idle);
    s.make_neq(sx, v, forget);
  }
  name_arr list;
  list.append(tr.name("r", NAME_RESTRICTED));
  s.create_restricted_names(list, before, after);
  NameInfo* r = list[0];
  place* done = s.call_destructors(name_arr(&r, 1), after);
  transition* back = tr.new_transition("back");
  pt_arc(done, back);
  tp_arc(back, before);

  temp_dir dir;
  tr.net->write_fname(dir.file("n.ll_net"), "ll_net");
  oracle_read_result rd = oracle_read_pep_file(dir.file("n.ll_net"));
  ASSERT_TRUE(rd.ok) << rd.error;
  oracle_space sp = oracle_explore(rd.net);
  ASSERT_TRUE(sp.complete);
  EXPECT_TRUE(sp.safe) << oracle_trace_text(sp.unsafe_trace);
  EXPECT_TRUE(sp.deadlocks.empty());
  EXPECT_EQ(oracle_fireable(sp).size(), rd.net.transition_names.size());

  auto marked = [](const std::vector<std::string>& m, const std::string& n) {
    return std::count(m.begin(), m.end(), n);
  };
  for (std::size_t i = 0; i < sp.markings.size(); ++i) {
    std::vector<std::string> m = oracle_marking_names(rd.net, sp.markings[i]);
    for (const NameInfo* v : pool) {
      const std::string held = sr.to_str() + "=" + v->text, got = sx.to_str() + "=" + v->text;
      EXPECT_EQ(marked(m, held) + marked(m, "restr*!=" + v->text), 1) << oracle_trace_text(oracle_trace(sp, i));
      EXPECT_EQ(marked(m, got) + marked(m, sx.to_str() + "!=" + v->text), 1) << oracle_trace_text(oracle_trace(sp, i));
      if (i && rd.net.transition_names[sp.via[i]] == "init " + sr.to_str() + "=" + v->text) {
        EXPECT_EQ(marked(m, got), 0) << oracle_trace_text(oracle_trace(sp, i));
      }
    }
  }
  // a fresh value is given out while the receiver still holds the old one
  EXPECT_NE(oracle_find(sp, {"A", "C1", sr.to_str() + "=NEW1", sx.to_str() + "=NEW0", sx.to_str() + "!=NEW1",
                             "restr*!=NEW0"}),
            oracle_none);
}
