// Prefix files of high-level prefixes: the (place, colour) pairs as the file's places with their
// padded names, the postsets of cut-offs recomputed under the binding of the transition's preset
// order, and the cut-offs whose values no condition carries.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/error.h"
#include "support/mci_bytes.h"
#include "support/pn_tokens.h"
#include "support/prefix_builder.h"
#include "support/proc.h"
#include "support/written_text.h"
#include "unfold/hl_prefix.h"
#include "unfold/ll_prefix.h"

namespace {

HLplace* hl_place(HLNet& net, const std::string& name) {
  HLplace* p = new HLplace(name, net.places.size() + 1, nullptr, 4);
  net.add_place(p);
  return p;
}
// A transition with the arcs in the order given; out[k] is the expression of output arc k.
HLtransition* hl_transition(HLNet& net, const std::string& name, std::initializer_list<HLplace*> pre,
                            std::initializer_list<std::pair<HLplace*, Token_expr*>> out) {
  HLtransition* t = new HLtransition(name, net.transitions.size() + 1, 4);
  net.add_transition(t);
  for (HLplace* p : pre) pt_arc(p, t);
  for (auto [p, e] : out) {
    tp_arc(t, p);
    if (e) t->tp_exprs.append(e);
  }
  return t;
}

using test_tokens::num;
PNToken* pair_of(int a, int b) {
  PNToken* t = new PNToken(PNToken::TOK_TUPLE);
  t->elements().append(num(a));
  t->elements().append(num(b));
  return t;
}
Token_expr* constant(int n) { return Token_expr::constant(num(n)); }

struct hl_fixture {
  HLNet net;
  HLPrefix prefix{&net};
  prefix_builder<HLPrefix> b{prefix};
};

}  // namespace

TEST(HlPrefixFile, PairsNamesAndCutoffPostsets) {
  struct {
    const char* name;
    std::function<void(hl_fixture&)> build;
    std::string file;
  } cases[] = {
      // (p, 1), (p, 10), (q, (1,2)): colours right-aligned to the width of "(1,2)". The cut-off
      // e2 repeats e1's marking; its postset is the pair (p, 10).
      {"padded pair names",
       [](hl_fixture& f) {
         HLplace *p = hl_place(f.net, "p"), *q = hl_place(f.net, "q");
         HLtransition* t = hl_transition(f.net, "t", {p}, {{p, constant(10)}});
         HLcondition* c1 = f.b.initial(p, num(1));
         f.b.initial(q, pair_of(1, 2));
         HLevent* e1 = f.b.event(t, {c1}, true, {num(10)});
         f.b.event(t, {e1->postset[0]}, false)->correspondent.set_event(e1);
       },
       mci_bytes({4, 2, 1, 1, 1, 0, 1, 0, 3, 0, 0, 2, 1, 2, 0, 2, 2, 0, 2, 1, 0, 0, 3, 1, 7},
                 nul("p:    1") + nul("p:   10") + nul("q:(1,2)") + n0 + nul("t") + n0)},
      // t takes q's token first; it swaps the tokens of p and q. The cut-off e2 gives back the
      // initial (p, 5) and (q, 7) whatever the order of its own preset.
      {"binding in the transition's preset order",
       [](hl_fixture& f) {
         HLplace *p = hl_place(f.net, "p"), *q = hl_place(f.net, "q");
         HLtransition* t = hl_transition(f.net, "t", {q, p}, {{p, Token_expr::bound(0)}, {q, Token_expr::bound(1)}});
         HLcondition* c1 = f.b.initial(p, num(5));
         HLcondition* c2 = f.b.initial(q, num(7));
         HLevent* e1 = f.b.event(t, {c2, c1}, true, {num(7), num(5)});
         f.b.event(t, {e1->postset[1], e1->postset[0]}, false)->correspondent.set_event(f.b.virtual_event);
       },
       mci_bytes({6, 2, 1, 1, 1, 0, 1, 0, 4, 0, 1, 0, 2, 1, 2, 0, 3, 1, 2, 0, 1, 2, 0, 4, 2, 0, 2, 0, 0, 0, 4, 1, 3},
                 nul("p:5") + nul("p:7") + nul("q:5") + nul("q:7") + n0 + nul("t") + n0)},
      // Equal values in distinct tokens are one pair; a place without conditions has none.
      {"one pair of two conditions",
       [](hl_fixture& f) {
         HLplace* a = hl_place(f.net, "a");
         hl_place(f.net, "b");
         f.b.initial(a, num(3));
         f.b.initial(a, num(3));
       },
       mci_bytes({2, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3}, nul("a:3") + n0 + n0)},
      // No pairs: the name length field is the longest net name plus one.
      {"no conditions",
       [](hl_fixture& f) {
         hl_place(f.net, "abc");
         hl_transition(f.net, "t", {}, {});
       },
       mci_bytes({0, 0, 0, 0, 0, 1, 4}, n0 + nul("t") + n0)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    hl_fixture f;
    c.build(f);
    f.b.finish();
    f.prefix.sort_transition_prepostsets();
    f.prefix.sort_place_prepostsets();
    const std::string file = written_text([&](FILE* out) { f.prefix.writeHLMCI(out); });
    EXPECT_EQ(file, c.file);
    // The file is a prefix file like any other: the low-level reader takes it.
    temp_dir dir;
    dir.write("p.mci", file);
    LLMCIProcess<event, LLNet> back(nullptr);
    EXPECT_EQ(read_mci_prefix(back, dir.file("p.mci")), "");
  }
}

TEST(HlPrefixFile, CutoffValuesThatNoConditionCarries) {
  // Reported as an Error; nothing is written.
  struct {
    const char* name;
    Token_expr* expression;
    std::string message;
  } cases[] = {
      {"a colour of no condition", constant(99),
       "cut-off event e1 produces the colour 99 on place p, which no condition of the prefix carries"},
      {"no value", nullptr, "the output arc of cut-off event e1 to place p has no value"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    hl_fixture f;
    HLplace* p = hl_place(f.net, "p");
    HLtransition* t = hl_transition(f.net, "t", {p}, {{p, c.expression}});
    f.b.event(t, {f.b.initial(p, num(1))}, false)->correspondent.set_event(f.b.virtual_event);
    f.b.finish();
    temp_dir dir;
    proc_result r = run_in_child([&] {
      f.prefix.write_fname(dir.file("p.mci"), "mci");
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "\nError: " + c.message + "\n");
    EXPECT_EQ(dir.read("p.mci"), "");
  }
}
