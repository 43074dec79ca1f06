// The possible-extensions computer: on every slice of the unfoldings of small nets of all three
// kinds, the extensions of each group, found by freezing and through the concurrency relation,
// against a brute-force enumeration of co-sets (each once, from the event of the youngest
// condition); and by hand, the initial cut, events without preset trees, groups without
// freezing, fail-first covering and high-level guards.
#include "unfold/pe_computer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "support/prefix_oracle.h"
#include "support/preset_choices.h"
#include "support/stg_text.h"
#include "unfold/pe_fixtures.h"
#include "unfold/small_nets.h"

namespace {

// (transition index, preset condition numbers in preset order, number of the event extended)
typedef std::tuple<unsigned, std::vector<unsigned>, unsigned> made_key;

// A computer that records what it makes, with the co-set in choice order; unless keep is set it
// deletes each event instead of queueing it.
template <class Base>
class recording : public Base {
 public:
  typedef typename Base::E E;
  using Base::Base;

  std::multiset<made_key> made;
  std::vector<std::vector<unsigned>> choices;  // the co-set of each event made, in order
  bool keep = true;

  void handle_new_event(E* e) override {
    std::vector<unsigned> pre;
    for (auto* c : e->preset) pre.push_back(c->number);
    made.insert({e->label->number - 1, pre, this->current_event->number});
    choices.emplace_back(this->co_set.begin(), this->co_set.end());
    if (keep)
      Base::handle_new_event(e);
    else
      delete e;
  }
};

// Every co-set that covers the preset of a transition (one condition per preset place) and whose
// youngest condition was produced by an event of the group, found by brute force; high-level
// transitions also need their guard to accept the colours.
template <class P>
std::multiset<made_key> co_set_extensions(const P& prefix, const std::set<unsigned>& group) {
  typedef typename P::CONDITION C;
  prefix_oracle o(plain_of(prefix));
  std::multiset<made_key> out;
  for (const auto* u : prefix.original_net->transitions) {
    if (u->preset.empty()) continue;
    for (auto& pre : preset_choices(prefix, u, [](C*) { return true; })) {
      condition_set s;
      for (C* c : pre) s.insert(c->number);
      const unsigned youngest = *s.rbegin();
      if (!group.count(o.producer(youngest)) || !o.is_coset(s)) continue;
      if constexpr (requires(C * c) { c->colour; }) {
        std::vector<const PNToken*> binding;  // in the transition's preset order
        for (C* c : pre) binding.push_back(c->colour);
        if (u->compute_guard(binding.data()) != 1) continue;
      }
      // An event's preset is ordered by place number.
      std::sort(pre.begin(), pre.end(), [](C* a, C* b) { return a->label->number < b->label->number; });
      std::vector<unsigned> numbers;
      for (C* c : pre) numbers.push_back(c->number);
      out.insert({u->number - 1, numbers, o.producer(youngest)});
    }
  }
  return out;
}

// Unfolds with the relation kept, and before the groups of every slice are extended compares
// what a freezing and a relation computer make for each group with the brute force.
template <class C>
void expect_groups_match_co_sets(typename C::PREFIX& prefix, bool unoptimised) {
  typedef typename C::PREFIX P;
  seq_options o;
  o.conc_rel_size = 10000;
  o.unoptimized_trees = unoptimised;
  seq_unfolder<C> d(prefix, o);
  unsigned groups = 0;
  d.before_groups = [&](seq_unfolder<C>& u) {
    for (unsigned g = 0; g < u.group_starts.size(); ++g) {
      std::set<unsigned> members;
      for (unsigned i = 0; i < u.group_sizes[g]; ++i) members.insert(u.slice[u.group_starts[g] + i]->number);
      const std::multiset<made_key> want = co_set_extensions(u.prefix, members);
      for (Concurrency_Relation<P>* rel : {static_cast<Concurrency_Relation<P>*>(nullptr), u.conc_rel.get()}) {
        SCOPED_TRACE(std::string(rel ? "relation" : "freezing") + ", group " + std::to_string(g) + " of slice " +
                     std::to_string(u.slice[0]->lc_size));
        recording<C> probe(&u.prefix, u.options, &u.place_condition_counts, &u.place_conditions, rel, &u.tasks,
                           u.final_states, &u.preset_trees);
        probe.keep = false;
        probe.slice = &u.slice;
        probe.group_starts = u.group_starts.data();
        probe.group_sizes = u.group_sizes.data();
        probe.update_queue(g);
        EXPECT_EQ(probe.made, want);
        // Between groups the search leaves nothing behind.
        EXPECT_TRUE(probe.co_set.empty());
        if (!rel) {
          EXPECT_EQ(probe.level, 1);
        }
        for (unsigned p = 0; p < probe.forced_places.size(); ++p) ASSERT_FALSE(probe.forced_places.test(p));
      }
      ++groups;
    }
  };
  ASSERT_TRUE(d.run());
  EXPECT_FALSE(d.abandoned);
  EXPECT_GT(groups, 0u);
}

}  // namespace

TEST(PossibleExtensions, EachGroupMakesEveryCoSetOnceInBothModes) {
  for (bool unoptimised : {false, true}) {
    SCOPED_TRACE(unoptimised ? "unoptimised trees" : "optimised trees");
    std::vector<named_outline> nets = safe_small_nets();
    nets.push_back(source_net());
    for (const named_outline& n : nets) {
      SCOPED_TRACE(n.name);
      auto net = net_of<LLNet>(n.outline);
      ll_prefix prefix(net.get());
      expect_groups_match_co_sets<ll_computer>(prefix, unoptimised);
    }
    for (auto& [name, text] : stg_small_nets()) {
      SCOPED_TRACE(name);
      auto net = stg_of_g_text(text);
      ASSERT_TRUE(net);
      STGPrefix prefix(net.get());
      expect_groups_match_co_sets<STG_PE_computer>(prefix, unoptimised);
    }
    auto net = counter_hl_net();
    HLPrefix prefix(net.get());
    expect_groups_match_co_sets<HL_PE_computer>(prefix, unoptimised);
  }
}

TEST(PossibleExtensions, TheInitialCutEnablesItsTransitions) {
  // t1 needs a, t2 a and b, t3 a condition not there, t4 nothing; t5 b and c.
  outline_fixture<ll_prefix> f({{{"a", 1}, {"b", 1}, {"c", 0}, {"d", 0}, {"e", 0}},
                             {{"t1", {"a"}, {"c"}},
                              {"t2", {"a", "b"}, {"d"}},
                              {"t3", {"c"}, {"a"}},
                              {"t4", {}, {"e"}},
                              {"t5", {"b", "c"}, {"d"}}}});
  seq_unfolder<recording<ll_computer>> d(f.prefix, {});
  d.adopt_prefix();
  auto& pc = *d.computers[0];
  pc.current_event = f.b.virtual_event;
  pc.Gen_events_no_preset_trees();
  const unsigned v = f.b.virtual_event->number;
  EXPECT_EQ(pc.made, (std::multiset<made_key>{{0, {1}, v}, {1, {1, 2}, v}, {3, {}, v}}));
  EXPECT_EQ(pc.events_inserted, 3u);
}

namespace {

// A computer of a hand-made prefix in either mode; run extends the slice given (events of the
// prefix) group by group.
template <class P, class C>
struct by_hand {
  seq_unfolder<recording<C>> d;
  recording<C>& pc;

  by_hand(P& prefix, bool relation) : d(prefix, options(relation)), pc(*d.computers[0]) { d.adopt_prefix(); }
  static seq_options options(bool relation) {
    seq_options o;
    o.conc_rel_size = relation ? 100 : 0;
    return o;
  }
  // The events are in the prefix already: the slice keeps their prefix order within a group,
  // as it has when the unfolder adds a slice in slice order.
  void run(std::initializer_list<typename P::EVENT*> events) {
    std::vector<typename P::EVENT*> sorted(events);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) {
      return cmp_ev_predcessors<typename P::EVENT>::less(a, b);
    });
    for (auto* e : sorted) d.slice.append(e);
    d.cut_groups();
    d.extend_groups();
  }
  bool no_marks() const {
    for (int16_t m : pc.ev_marks)
      if (m) return false;
    for (int16_t m : pc.cond_marks)
      if (m) return false;
    return true;
  }
};

}  // namespace

TEST(PossibleExtensions, GroupsByHand) {
  for (bool relation : {false, true}) {
    SCOPED_TRACE(relation ? "relation" : "freezing");
    {
      // q feeds nothing: t has no preset tree.
      outline_fixture<ll_prefix> f({{{"p", 1}, {"q", 0}}, {{"t", {"p"}, {"q"}}}});
      event* e = f.b.event(f.net->transitions[0], {f.prefix.places[0]});
      by_hand<ll_prefix, ll_computer> h(f.prefix, relation);
      h.run({e});
      EXPECT_TRUE(h.pc.made.empty());
    }
    {
      // t1 needs only what t0 makes: a root label, and no freezing at all.
      outline_fixture<ll_prefix> f(cycle(3));
      event* e = f.b.event(f.net->transitions[0], {f.prefix.places[0]});
      by_hand<ll_prefix, ll_computer> h(f.prefix, relation);
      h.run({e});
      EXPECT_EQ(h.pc.made, (std::multiset<made_key>{{1, {e->postset[0]->number}, e->number}}));
      EXPECT_TRUE(h.no_marks());
    }
    {
      // ta and tb, concurrent with one newest predecessor, make one group; tj, which needs a
      // condition of each, is made once, while the later of the two is extended.
      outline_fixture<ll_prefix> f({{{"a", 1}, {"b", 1}, {"x", 0}, {"y", 0}, {"z", 0}},
                                 {{"ta", {"a"}, {"x"}}, {"tb", {"b"}, {"y"}}, {"tj", {"x", "y"}, {"z"}}}});
      event* ea = f.b.event(f.net->transitions[0], {f.prefix.places[0]});
      event* eb = f.b.event(f.net->transitions[1], {f.prefix.places[1]});
      by_hand<ll_prefix, ll_computer> h(f.prefix, relation);
      h.run({ea, eb});
      ASSERT_EQ(h.d.group_starts.size(), 1u);
      const unsigned later = h.d.slice[1]->number;
      EXPECT_EQ(h.pc.made, (std::multiset<made_key>{{2, {ea->postset[0]->number, eb->postset[0]->number}, later}}));
    }
    {
      // u needs n from t and, beyond it, p (three conditions in conflict) and q (one): q is
      // covered first, and each p once.
      outline_fixture<ll_prefix> f({{{"s", 1}, {"q0", 1}, {"m", 1}, {"p", 0}, {"q", 0}, {"n", 0}, {"done", 0}},
                                 {{"a1", {"s"}, {"p"}},
                                  {"a2", {"s"}, {"p"}},
                                  {"a3", {"s"}, {"p"}},
                                  {"b", {"q0"}, {"q"}},
                                  {"t", {"m"}, {"n"}},
                                  {"u", {"p", "q", "n"}, {"done"}}}});
      condition *cs = f.prefix.places[0], *cq0 = f.prefix.places[1], *cm = f.prefix.places[2];
      std::vector<event*> as;
      for (unsigned i = 0; i < 3; ++i) as.push_back(f.b.event(f.net->transitions[i], {cs}));
      event* eb = f.b.event(f.net->transitions[3], {cq0});
      event* et = f.b.event(f.net->transitions[4], {cm});
      by_hand<ll_prefix, ll_computer> h(f.prefix, relation);
      h.run({et});
      std::multiset<made_key> want;
      for (event* a : as)
        want.insert({5, {a->postset[0]->number, eb->postset[0]->number, et->postset[0]->number}, et->number});
      EXPECT_EQ(h.pc.made, want);
      ASSERT_EQ(h.pc.choices.size(), 3u);
      for (auto& chosen : h.pc.choices) {
        ASSERT_EQ(chosen.size(), 2u);
        EXPECT_EQ(chosen[0], eb->postset[0]->number);
      }
    }
    {
      // After inc (p = 1): inc again; out's guard wants 2 and never's more than 5, false on the
      // colour of p whatever r holds, so never's node is pruned.
      auto net = counter_hl_net();
      HLPrefix prefix(net.get());
      prefix_builder<HLPrefix> b(prefix);
      HLcondition* cp = b.initial(net->places[0], test_tokens::num(0));
      b.initial(net->places[2]);
      HLevent* e = b.event(net->transitions[0], {cp}, true, {test_tokens::num(1)});
      by_hand<HLPrefix, HL_PE_computer> h(prefix, relation);
      h.run({e});
      EXPECT_EQ(h.pc.made, (std::multiset<made_key>{{0, {e->postset[0]->number}, e->number}}));
      const index_set_tree* tree = h.d.preset_trees[0];
      ASSERT_TRUE(tree);
      ASSERT_EQ(tree->children.size(), 1u);
      h.pc.current_event = e;
      h.pc.SET_LA();
      EXPECT_FALSE(h.pc.feasible(tree->children[0]));
    }
  }
}
