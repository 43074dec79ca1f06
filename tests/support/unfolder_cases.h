// The small nets on which the library's unfolders are checked from outside: low-level nets (the
// unfolding tests' case nets and small members of the scalable families), STGs with dummies and
// high-level nets, each unfolded through the exported interface and read back as a reference
// prefix or as colour markings. A case owns its net.
#pragma once

#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "support/hl_explorer.h"
#include "support/prefix_compare.h"
#include "support/stg_text.h"
#include "support/unfold_families.h"
#include "support/unfolder_client.h"
#include "unfold/case_nets.h"

// A case net unfolded through the exported factory and read back as a reference prefix; complete
// is false when the build returned null.
inline ref_prefix client_unfold(const case_net& c, const unfolder_options& o) {
  ref_prefix r;
  bool built = c.ll ? with_unfolding(*c.ll, o, [&](ll_prefix& p) { r = ref_prefix_of(p); })
                    : with_unfolding(*c.stg, o, [&](STGPrefix& p) { r = ref_prefix_of(p, &c.signals); });
  r.complete = built;
  return r;
}

// The unfolding tests' case nets, with their arcs in node order as a net reader leaves them, and
// besides them small members of the scalable families and an STG without output signals.
inline std::vector<case_net> client_cases() {
  std::vector<case_net> out = case_nets();
  for (case_net& c : out)
    if (c.ll) {
      c.ll->sort_place_prepostsets();
      c.ll->sort_transition_prepostsets();
      c.oracle = ref_net_of(*c.ll);
    }
  const named_outline extra[] = {{"2 philosophers", philosophers(2, false)},
                                 {"three 2-cycles", two_cycles(3)},
                                 {"token ring of 2", token_ring(2)},
                                 {"token ring of 3", token_ring(3)}};
  for (const named_outline& n : extra) {
    case_net c;
    c.name = n.name;
    c.ll = sorted_net_of<LLNet>(n.outline);
    c.oracle = ref_net_of(*c.ll);
    out.push_back(std::move(c));
  }
  // The dummy back to the start, with a as an input.
  case_net c;
  c.name = "STG back, input only";
  c.stg = stg_of_g_text(".inputs a\n.dummy d\n.graph\np0 a+\na+ p1\np1 a-\na- p2\np2 d\nd p0\n.marking { p0 }\n.end\n");
  if (c.stg) {
    c.oracle = ref_net_of(*c.stg);
    c.signals = ref_stg_of(*c.stg);
    out.push_back(std::move(c));
  } else {
    ADD_FAILURE() << "cannot read " << c.name;
  }
  return out;
}

// High-level nets: a counter beside a two-state component; a doubling value that stops at 4
// (a(x) -> b(2x) while x < 4, b(y) -> a(y)) beside a two-state component that it meets at 4, a
// transition that binds tokens of two places.
struct hl_case {
  std::string name;
  std::unique_ptr<HLNet> net;
};

inline std::vector<hl_case> hl_unfolder_cases() {
  std::vector<hl_case> out;
  out.push_back({"counter", counter_hl_net()});
  auto net = std::make_unique<HLNet>();
  HLplace *a = add_hl_place(*net, "a"), *b = add_hl_place(*net, "b"), *r = add_hl_place(*net, "r"),
          *r2 = add_hl_place(*net, "r2");
  add_hl_transition(*net, "double", {{a, "x"}}, {{b, "x * 2"}}, "x < 4");
  add_hl_transition(*net, "move", {{b, "y"}}, {{a, "y"}});
  add_hl_transition(*net, "flip", {{r, "z"}}, {{r2, "z"}});
  add_hl_transition(*net, "flop", {{r2, "z"}}, {{r, "z"}});
  add_hl_transition(*net, "meet", {{a, "x"}, {r2, "z"}}, {{b, "x"}, {r, "z"}}, "x = 4");
  for (HLtransition* t : net->transitions) parse_tr_expr(t, "test");
  a->initial_marking.append(test_tokens::num(1));
  r->initial_marking.append(PNToken::dot.copy());
  out.push_back({"doubling", std::move(net)});
  return out;
}

// The colour markings of the library's prefix, and whether its cut-offs have smaller
// correspondents; nothing when the build failed.
struct hl_outcome {
  bool built = false;
  std::set<hl_marking> markings;
  bool cutoffs_ok = false;
  std::string why;
  // (transition name, cut-off) of every event, and the number of conditions.
  std::multiset<std::pair<std::string, bool>> events;
  size_t conditions = 0;
};

inline hl_outcome hl_unfold(HLNet& net, const unfolder_options& s) {
  hl_outcome out;
  out.built = with_unfolding(net, s, [&](HLPrefix& p) {
    out.markings = hl_cutoff_free_markings(p);
    ::testing::AssertionResult ok = hl_cutoffs_have_smaller_correspondents(p, s.order);
    out.cutoffs_ok = bool(ok);
    out.why = ok.message();
    for (const HLevent* e : p.transitions) out.events.insert({e->label->get_name(), e->is_cutoff()});
    out.conditions = p.places.size();
  });
  return out;
}
