// The non-local cut-off checkers, driven as the unfolder drives them (one checker made on the
// prefix of the initial cut, re_init per slice, check_cutoff per event): every answer against
// brute force over the configurations of the prefix, and whole unfoldings against the
// explicit-state explorer and against unfoldings with the local rule alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <thread>

#include "check/nonlocal_driver.h"
#include "check/nonlocal_nets.h"
#include "core/error.h"
#include "support/pep_oracle.h"
#include "support/proc.h"
#include "support/ref_library_nets.h"
#include "support/stg_text.h"
#include "unfold/unfold_nets.h"

namespace {

typedef nonlocal_unfolding<ll_prefix, Final_State_LL_safe<ll_prefix>> ll_unfolding;
typedef nonlocal_unfolding<HLPrefix, Final_State_HL_strictly_safe<HLPrefix>> hl_unfolding;
typedef nonlocal_unfolding<STGPrefix, Final_State_STG_safe<STGPrefix>> stg_unfolding;

template <class U>
std::unique_ptr<U> unfold(std::unique_ptr<typename U::N> net, mc_problem_cutoff_factory factory, unsigned order) {
  auto u = std::make_unique<U>(std::move(net), factory, order);
  u->run();
  return u;
}

std::set<std::vector<std::string>> explored(const oracle_net& net) { return oracle_reachable(oracle_explore(net)); }

// Both unfoldings are complete, represent the markings the explorer finds, and the non-local
// one is never larger.
template <class U>
void expect_same_markings(const std::function<std::unique_ptr<typename U::N>()>& make, mc_problem_cutoff_factory factory,
                          unsigned order, const std::set<std::vector<std::string>>& reachable) {
  auto local = unfold<U>(make(), nullptr, order);
  auto nonlocal = unfold<U>(make(), factory, order);
  ASSERT_TRUE(local->complete);
  ASSERT_TRUE(nonlocal->complete);
  EXPECT_EQ(local->markings(), reachable);
  EXPECT_EQ(nonlocal->markings(), reachable);
  EXPECT_LE(nonlocal->event_count(), local->event_count());
}

// The maximal events of a corresponding configuration by transition name, sorted.
template <class E>
std::vector<std::string> correspondent_names(const E* e) {
  dyn_arr<E*> events;
  e->correspondent.template get_events<E>(events);
  std::vector<std::string> names;
  for (E* f : events) names.push_back(f->label->get_name());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(NonlocalCutoff, UnfoldingsReachTheExplorersMarkings) {
  const net_outline nets[] = {choice_net(), mutex_net(), holder_net(), equal_sizes_net()};
  for (unsigned order : {1u, 3u}) {
    for (const net_outline& outline : nets) {
      SCOPED_TRACE("order " + std::to_string(order) + ", net of " + outline.places[0].first);
      auto reachable = explored(ref_net_of(*net_of<LLNet>(outline)));
      expect_same_markings<ll_unfolding>([&] { return net_of<LLNet>(outline); }, mc_problem_cutoff_LL_safe_factory,
                                         order, reachable);
      expect_same_markings<hl_unfolding>([&] { return net_of<HLNet>(outline); },
                                         mc_problem_cutoff_HL_strictly_safe_factory, order, reachable);
    }
    for (const char* g : {holder_stg, falling_holder_stg, falling_first_stg, choice_stg}) {
      SCOPED_TRACE(g);
      auto net = stg_of_g_text(g);
      ASSERT_TRUE(net);
      expect_same_markings<stg_unfolding>([&] { return stg_of_g_text(g); }, mc_problem_cutoff_STG_safe_factory,
                                          order, explored(ref_net_of(*net)));
    }
  }
  EXPECT_LT(error_level(0), 2u);
}

TEST(NonlocalCutoff, CorrespondentOfSeveralEvents) {
  auto ll = unfold<ll_unfolding>(net_of<LLNet>(holder_net()), mc_problem_cutoff_LL_safe_factory, 1);
  auto stg = unfold<stg_unfolding>(stg_of_g_text(holder_stg), mc_problem_cutoff_STG_safe_factory, 1);
  auto falling = unfold<stg_unfolding>(stg_of_g_text(falling_holder_stg), mc_problem_cutoff_STG_safe_factory, 1);
  ASSERT_TRUE(falling->complete);
  auto ll_local = unfold<ll_unfolding>(net_of<LLNet>(holder_net()), nullptr, 1);
  // High-level conditions carry tokens of their own, equal in value.
  auto hl = unfold<hl_unfolding>(net_of<HLNet>(holder_net()), mc_problem_cutoff_HL_strictly_safe_factory, 1);
  ASSERT_TRUE(ll->complete && stg->complete && ll_local->complete && hl->complete);
  auto holder_names = [](auto& u) {
    std::vector<std::vector<std::string>> out;
    for (auto& e : u->cutoffs)
      if (e->correspondent.holder()) out.push_back(correspondent_names(e.get()));
    return out;
  };
  EXPECT_EQ(holder_names(ll), (std::vector<std::vector<std::string>>{{"t1", "t2"}}));
  EXPECT_EQ(holder_names(stg), (std::vector<std::vector<std::string>>{{"O.a+", "O.b+"}}));
  EXPECT_EQ(holder_names(falling), (std::vector<std::vector<std::string>>{{"O.a-", "O.b+"}}));
  EXPECT_EQ(holder_names(hl), (std::vector<std::vector<std::string>>{{"t1", "t2"}}));
  EXPECT_TRUE(holder_names(ll_local).empty());
  // t6 after t5 is never built: the non-local prefix is smaller.
  EXPECT_LT(ll->event_count(), ll_local->event_count());
  const mc_problem_cutoff_implementation& c = *ll->checker->checker;
  EXPECT_GT(c.get_num_comparisons_set_inclusion() + c.get_num_comparisons_McM(), 0u);
}

// Every answer of the checker against brute force over the prefix's configurations; and a
// checker made afresh on the grown prefix answers alike.
TEST(NonlocalCutoff, AnswersMatchBruteForce) {
  const net_outline nets[] = {choice_net(), mutex_net(), holder_net(), equal_sizes_net()};
  for (unsigned order : {0u, 1u, 2u, 3u, 4u}) {
    unsigned cut = 0;
    for (const net_outline& outline : nets) {
      SCOPED_TRACE("order " + std::to_string(order) + ", net of " + outline.places[0].first);
      ll_unfolding u(net_of<LLNet>(outline), mc_problem_cutoff_LL_safe_factory, order);
      unsigned checked = 0;
      u.after_check = [&](event* e, unsigned bound) {
        ++checked;
        ll_prefix& p = u.prefix;
        auto state_of = [&](const std::set<unsigned>& conf) {
          TLocal_conf<ll_prefix> lc(&p, static_cast<unsigned char>(order));
          for (unsigned k : conf) lc.append(p.transitions[k - 1]);
          lc.downclose();
          auto fs = std::make_unique<Final_State_LL_safe<ll_prefix>>(&p);
          fs->compute(lc);
          return fs;
        };
        TLocal_conf<ll_prefix> local(&p, static_cast<unsigned char>(order));
        local.compute(e);
        Final_State_LL_safe<ll_prefix> target(&p);
        target.compute(local);
        std::set<const event*> in_local(local.begin(), local.end());
        bool smaller_exists = false;
        for (const std::set<unsigned>& x : u.configurations()) {
          if (x.size() + 1 > bound || state_of(x)->compare_states(target) != 0) continue;
          bool subset = x.size() < local.size();
          for (unsigned k : x) subset = subset && in_local.count(p.transitions[k - 1]);
          smaller_exists = smaller_exists || subset || (order >= 1 && x.size() < local.size());
        }
        EXPECT_EQ(e->lc_size, local.size());
        if (smaller_exists) {
          EXPECT_TRUE(e->is_cutoff());
        }
        if (order <= 1) {
          EXPECT_EQ(e->is_cutoff(), smaller_exists);
        }
        if (e->is_cutoff()) {
          ++cut;
          std::set<unsigned> corr;
          dyn_arr<event*> maximal;
          e->correspondent.get_events(maximal);
          for (event* f : maximal) corr.insert(f->number);
          TLocal_conf<ll_prefix> closed(&p, static_cast<unsigned char>(order));
          for (unsigned k : corr) closed.append(p.transitions[k - 1]);
          closed.downclose();
          EXPECT_EQ(state_of(corr)->compare_states(target), 0);
          EXPECT_LE(closed.size(), local.size());
          if (order == 1) {
            EXPECT_LT(closed.size(), local.size());
          }
        }
        // A checker made on the prefix as it is now gives the same answer.
        mc_opt fresh_options = checker_options(order);
        std::unique_ptr<mc_problem_cutoff_holder> fresh(mc_problem_cutoff_LL_safe_factory(&p, fresh_options));
        fresh->checker->re_init(bound);
        event copy(0, e->label);
        for (condition* c : e->preset) copy.preset.append(c);
        fresh->checker->check_cutoff(&copy);
        EXPECT_EQ(copy.is_cutoff(), e->is_cutoff());
      };
      u.run();
      EXPECT_TRUE(u.complete);
      EXPECT_GT(checked, 0u);
    }
    EXPECT_GT(cut, 0u);
  }
}

TEST(NonlocalCutoff, EventWithTheInitialStateCorrespondsToTheEmptyConfiguration) {
  // enter1 then leave1 returns to the initial marking.
  auto u = unfold<ll_unfolding>(net_of<LLNet>(mutex_net()), mc_problem_cutoff_LL_safe_factory, 0);
  ASSERT_TRUE(u->complete);
  unsigned empty = 0;
  for (auto& e : u->cutoffs) {
    if (e->label->get_name() != "leave1" && e->label->get_name() != "leave2" && e->label->get_name() != "back")
      continue;
    EXPECT_TRUE(e->is_cutoff());
    empty += e->correspondent.word() == event::CorrespondingConfiguration::EMPTY;
  }
  EXPECT_EQ(empty, 3u);
}

TEST(NonlocalCutoff, CutOffEventsOfThePrefixAreNeverPartOfTheAnswer) {
  // The cut-offs of a finished unfolding joined to the prefix: no clause names them, so they
  // have no literal; the configurations found are those without them.
  auto u = unfold<ll_unfolding>(net_of<LLNet>(mutex_net()), nullptr, 1);
  ASSERT_TRUE(u->complete);
  std::vector<std::unique_ptr<event>> copies;
  for (auto& e : u->cutoffs) {
    copies.push_back(std::make_unique<event>(0, e->label));
    for (condition* c : e->preset) copies.back()->preset.append(c);
  }
  u->adopt_cutoffs();
  for (int solver : {0, 1}) {
    mc_opt o = checker_options(1, 0, solver);
    std::unique_ptr<mc_problem_cutoff_holder> h(mc_problem_cutoff_LL_safe_factory(&u->prefix, o));
    h->checker->re_init(u->prefix.transitions.size() + 1);
    for (auto& e : copies) {
      e->correspondent.reset();
      h->checker->check_cutoff(e.get());
      EXPECT_TRUE(e->is_cutoff()) << e->label->get_name();
      dyn_arr<event*> maximal;
      e->correspondent.get_events(maximal);
      for (event* f : maximal) EXPECT_FALSE(f->is_cutoff());
    }
  }
}

TEST(NonlocalCutoff, FirstReinitOnTheEmptyPrefixThenGrowth) {
  // The checker is made before any event exists; the STG's events come later, dummies among
  // them, and the output s starts at 1.
  auto net = stg_of_g_text(falling_first_stg);
  ASSERT_TRUE(net);
  for (STGsignal* s : net->signals) EXPECT_EQ(s->initial_value, 0);  // as the reader leaves it
  stg_unfolding u(std::move(net), mc_problem_cutoff_STG_safe_factory, 1);
  u.run();
  ASSERT_TRUE(u.complete);
  auto& checker = static_cast<mc_cutoff_STG_checker&>(*u.checker->checker);
  EXPECT_EQ(checker.problem.dummies.size(), u.prefix.transitions.size());
  for (STGevent* e : u.prefix.transitions) EXPECT_EQ(checker.problem.dummies.test(e->number - 1), checker.problem.is_dummy(e));
  EXPECT_LT(error_level(0), 2u);
}

// Eight checkers on eight threads over one prefix, as the unfolder's workers: they agree, and the
// formula file they all write is whole whenever it is read.
TEST(NonlocalCutoffThreads, CheckersAgreeAndEveryFormulaFileIsWhole) {
  proc_result r = run_in_child([] {
    temp_dir dir;
    if (chdir(dir.path().c_str()) != 0) return 90;
    auto u = unfold<ll_unfolding>(net_of<LLNet>(mutex_net()), nullptr, 1);
    if (!u->complete || u->cutoffs.empty()) return 91;
    std::atomic<unsigned> running{8}, torn{0};
    // Per thread, the corresponding configuration found for each cut-off, as event numbers.
    std::vector<std::vector<std::vector<unsigned>>> found(8);
    std::vector<std::thread> threads;
    for (unsigned k = 0; k < 8; ++k)
      threads.emplace_back([&, k] {
        mc_opt o = checker_options(1, 1);
        std::unique_ptr<mc_problem_cutoff_holder> h(mc_problem_cutoff_LL_safe_factory(&u->prefix, o));
        for (auto& e : u->cutoffs) {
          h->checker->re_init(e->lc_size + 1);
          event copy(0, e->label);
          for (condition* c : e->preset) copy.preset.append(c);
          h->checker->check_cutoff(&copy);
          dyn_arr<event*> maximal;
          copy.correspondent.get_events(maximal);
          std::vector<unsigned> numbers;
          for (event* f : maximal) numbers.push_back(f->number);
          if (!copy.is_cutoff()) numbers.push_back(0);
          found[k].push_back(numbers);
        }
        --running;
      });
    // The file is read while the checkers write it: every read finds one whole formula.
    std::thread reader([&] {
      for (unsigned i = 0; i < 100000 && running > 0; ++i) {
        if (access("formula.cnf", F_OK) != 0) continue;
        if (!whole_dimacs(read_file("formula.cnf"))) ++torn;
      }
    });
    for (std::thread& t : threads) t.join();
    reader.join();
    for (unsigned k = 1; k < 8; ++k)
      if (found[k] != found[0]) return 92;
    // Every cut-off of the local rule is one for the checker too.
    for (const std::vector<unsigned>& numbers : found[0])
      if (std::count(numbers.begin(), numbers.end(), 0u)) return 96;
    if (torn) return 93;
    return whole_dimacs(read_file("formula.cnf")) ? int(error_level(0)) : 94;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}
