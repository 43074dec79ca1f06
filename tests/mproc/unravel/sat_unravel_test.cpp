// The SAT unraveller on nets without cycles: occurrence nets give the conversion's merged process
// file, and nets with choices, joins and concurrency give merged processes whose configurations
// reach exactly the explorer's markings, under every option set and for both kinds.
#include <gtest/gtest.h>

#include <random>

#include "core/error.h"
#include "mproc/unravel/unravel_fixtures.h"
#include "support/mp_invariants.h"
#include "support/mp_oracle.h"

namespace {

typedef LLMCIProcess<event, LLNet> ll_prefix;

// Occurrence nets: every place produced at most once, no place marked and produced.
std::vector<named_net> occurrence_nets() {
  return {
      {"one transition", {{"a", 1}, {"b", 0}}, {{"t", {"a"}, {"b"}}}},
      {"choice and concurrency",
       {{"a", 1}, {"b", 1}, {"c", 0}, {"d", 0}, {"e", 0}, {"f", 0}, {"g", 0}, {"h", 0}, {"i", 0}},
       {{"t1", {"a"}, {"c", "d"}},
        {"t2", {"a"}, {"h"}},
        {"t3", {"b"}, {"e"}},
        {"t4", {"c", "e"}, {"f"}},
        {"t5", {"d"}, {"g"}},
        {"t6", {"h", "e"}, {"i"}}}},
      {"symmetric confusion",
       {{"a", 1}, {"b", 1}, {"c", 0}, {"d", 0}, {"e", 0}},
       {{"t1", {"a"}, {"c"}}, {"t2", {"a", "b"}, {"d"}}, {"t3", {"b"}, {"e"}}}},
  };
}

// Acyclic nets whose places are produced more than once.
std::vector<named_net> acyclic_nets() {
  return {
      {"choice that joins", {{"a", 1}, {"b", 0}, {"d", 0}}, {{"t1", {"a"}, {"b"}}, {"t2", {"a"}, {"b"}}, {"t3", {"b"}, {"d"}}}},
      {"place marked twice",
       {{"a", 1}, {"p", 0}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", 0}},
       {{"t1", {"a"}, {"p", "b"}}, {"t2", {"p", "b"}, {"c"}}, {"t3", {"c"}, {"p", "d"}}, {"t4", {"p", "d"}, {"e"}}}},
      {"diamond of forks",
       {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", 0}, {"f", 0}},
       {{"t", {"a"}, {"b", "c"}}, {"u", {"a"}, {"b", "c"}}, {"v", {"b"}, {"d"}}, {"w", {"c"}, {"e"}}, {"x", {"d", "e"}, {"f"}},
        {"y", {"b", "c"}, {"f"}}}},
      {"token given back once",
       {{"a", 1}, {"r", 1}, {"b", 0}, {"c", 0}, {"d", 0}},
       {{"t", {"a", "r"}, {"b", "r"}}, {"u", {"b", "r"}, {"c"}}, {"v", {"b"}, {"d"}}}},
  };
}

// A random acyclic net: transitions consume places of lower index than those they produce.
named_net random_acyclic_net(std::mt19937& rng, unsigned places, unsigned transitions) {
  named_net n;
  n.title = "random acyclic";
  for (unsigned i = 0; i < places; ++i) n.places.push_back({"p" + std::to_string(i), i < 2 ? 1u : 0u});
  for (unsigned j = 0; j < transitions; ++j) {
    unsigned cut = 1 + rng() % (places - 1);
    std::set<std::string> pre, post;
    for (unsigned k = 0, m = 1 + rng() % 2; k < m; ++k) pre.insert("p" + std::to_string(rng() % cut));
    for (unsigned k = 0, m = 1 + rng() % 2; k < m; ++k) post.insert("p" + std::to_string(cut + rng() % (places - cut)));
    n.transitions.push_back({"t" + std::to_string(j), {pre.begin(), pre.end()}, {post.begin(), post.end()}});
  }
  return n;
}

template <class P, class MP>
void check_conversion_file(const named_net& n, const unravel_options& o) {
  prefix_of_net<P> ref(n, cutoff_layout::unfolder);
  ASSERT_TRUE(ref.ref.complete);
  std::unique_ptr<MP> expected(pref2mproc(ref.prefix));
  unravel_net<MP> f(n);
  auto mp = f.build(o);
  ASSERT_TRUE(mp);
  EXPECT_EQ(error_level(0), 0u);
  EXPECT_EQ(mp_text(*mp), mp_text(*expected));
}

}  // namespace

TEST(SatUnravelling, OccurrenceNetsGiveTheConversionsFile) {
  for (const named_net& n : occurrence_nets())
    for (const unravel_options& o : option_sets()) {
      SCOPED_TRACE(n.title + ", " + o.name());
      check_conversion_file<ll_prefix, ll_merged_process>(n, o);
      check_conversion_file<STGPrefix, stg_merged_process>(n, o);
    }
}

TEST(SatUnravelling, AcyclicNetsReachTheExplorersMarkings) {
  for (const named_net& n : acyclic_nets())
    for (const unravel_options& o : option_sets()) {
      SCOPED_TRACE(n.title + ", " + o.name());
      expect_explorers_markings<ll_merged_process>(n, o);
      expect_explorers_markings<stg_merged_process>(n, o);
    }
}

TEST(SatUnravelling, RandomAcyclicNetsReachTheExplorersMarkings) {
  std::mt19937 rng(7);
  unsigned checked = 0;
  for (unsigned attempt = 0; attempt < 400 && checked < 15; ++attempt) {
    named_net n = random_acyclic_net(rng, 6, 5);
    oracle_space sp = oracle_explore(oracle_of(n), 200);
    if (!sp.complete || !sp.safe || sp.markings.size() < 4) continue;
    ++checked;
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    expect_explorers_markings<ll_merged_process>(n, option_sets()[attempt % option_sets().size()]);
  }
  EXPECT_EQ(checked, 15u);
}

// "optimistic_successors" changes the order of the work (first in, first out, reduced candidate
// sets, a last pass without base event), never the merged process.
TEST(SatUnravelling, QueueDisciplineDoesNotChangeTheResult) {
  std::vector<named_net> nets = acyclic_nets();
  std::mt19937 rng(11);
  while (nets.size() < 14) {
    named_net n = random_acyclic_net(rng, 6, 6);
    oracle_space sp = oracle_explore(oracle_of(n), 200);
    if (sp.complete && sp.safe && sp.markings.size() >= 4) nets.push_back(n);
  }
  for (const named_net& n : nets) {
    SCOPED_TRACE(n.title);
    unravel_net<stg_merged_process> f(n);
    unravel_options fifo, chosen;
    fifo.optimistic = 1;
    EXPECT_EQ(mp_text(*f.build(fifo)), mp_text(*f.build(chosen)));
  }
}
