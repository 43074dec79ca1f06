// Helpers of the unfolder's tests: the option map every unfolder reads, runs of the three
// unfolder classes read back as reference prefixes, and a fake non-local cut-off checker that
// records how the unfolder calls it. What a run builds belongs to the run.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "unfold/case_nets.h"
#include "unfold/unfolder/postsets.h"

typedef LLMCIProcess<event, LLNet> ll_prefix;
typedef STGLL_PE_computer_set<LL_PE_computer> ll_unfolder;
typedef HL_PE_computer_set_templ<HL_PE_computer> hl_unfolder;

struct unfolder_options {
  int order = 3;
  int threads = 1;
  int conc_rel_size = 0;
  int unoptimized_trees = 0;
  int no_cutoffs = 0;
  int non_local = 0;
  int dummy_cutoffs = 0;

  mc_opt map() const {
    mc_opt o;
    o.set("order", order)
        .set("number_of_threads", threads)
        .set("conc_rel_size", conc_rel_size)
        .set("unoptimized_trees", unoptimized_trees)
        .set("no_cutoffs", no_cutoffs)
        .set("non_local_correspondents", non_local)
        .set("dummy_cutoffs", dummy_cutoffs)
        // read by the non-local checkers, and by checking problems made over the prefix
        .set("solver", 1)
        .set("restrict_branching", 0)
        .set("store_cnf_formula", 0)
        .set("all_solutions", 0)
        .set("min_cost", 0)
        .set("output_configurations", 0);
    return o;
  }
};

// Builds the prefix of the net with unfolder class B; the prefix is null when build returned null.
template <class B>
struct unfolder_run {
  std::unique_ptr<B> unfolder;
  std::unique_ptr<typename B::P> prefix;

  unfolder_run(typename B::N& net, const unfolder_options& o, mc_problem_cutoff_factory checkers = nullptr,
               TESKAL_print_callback statistics = nullptr) {
    mc_opt m = o.map();
    unfolder = std::make_unique<B>(new typename B::P(&net), m, nullptr, statistics, checkers);
    if (unfolder->build()) prefix.reset(unfolder->prefix);
  }
};

// A case net unfolded by the unfolder and read back as a reference prefix.
inline ref_prefix unfold_case(const case_net& c, const unfolder_options& o) {
  if (c.ll) {
    unfolder_run<ll_unfolder> r(*c.ll, o);
    EXPECT_TRUE(r.prefix);
    return r.prefix ? ref_prefix_of(*r.prefix) : ref_prefix{};
  }
  unfolder_run<STG_PE_computer_set> r(*c.stg, o);
  EXPECT_TRUE(r.prefix);
  return r.prefix ? ref_prefix_of(*r.prefix, &c.signals) : ref_prefix{};
}

// A non-local checker that finds the events of one transition (by name) to be cut-offs of the
// empty configuration and records its calls: the bounds of re_init, the events checked, and the
// threads it was called on. Its comparison counts are 1, 2, 3, 4 and 5.
struct fake_checker_log {
  std::mutex lock;
  std::vector<unsigned> bounds;
  unsigned checks = 0;
  unsigned checks_before_re_init = 0;
  unsigned checkers = 0;
  unsigned foreign_calls = 0;  // checks made on another thread than the checker's first one
  std::string cut_transition;

  void clear() {
    bounds.clear();
    checks = checks_before_re_init = checkers = foreign_calls = 0;
  }
};
inline fake_checker_log& fake_log() {
  static fake_checker_log log;
  return log;
}

template <class E>
class fake_checker : public mc_problem_cutoff_implementation {
 public:
  void re_init(unsigned bound) override {
    std::lock_guard<std::mutex> g(fake_log().lock);
    fake_log().bounds.push_back(bound);
    ready = true;
  }
  void check_cutoff(void* p) override {
    E* e = static_cast<E*>(p);
    {
      std::lock_guard<std::mutex> g(fake_log().lock);
      ++fake_log().checks;
      if (!ready) ++fake_log().checks_before_re_init;
      if (caller == std::thread::id()) caller = std::this_thread::get_id();
      if (caller != std::this_thread::get_id()) ++fake_log().foreign_calls;
    }
    if (e->label->get_name() == fake_log().cut_transition) e->correspondent.set_code(E::CorrespondingConfiguration::EMPTY);
  }
  unsigned get_num_comparisons_set_inclusion() const override { return 1; }
  unsigned get_num_comparisons_McM() const override { return 2; }
  unsigned get_num_comparisons_SL() const override { return 3; }
  unsigned get_num_comparisons_ERV() const override { return 4; }
  unsigned get_num_comparisons_SAT() const override { return 5; }

 private:
  bool ready = false;
  std::thread::id caller;
};

template <class E>
mc_problem_cutoff_holder* fake_checker_factory(void*, mc_opt&) {
  {
    std::lock_guard<std::mutex> g(fake_log().lock);
    ++fake_log().checkers;
  }
  auto* h = new mc_problem_cutoff_holder;
  h->checker = std::make_unique<fake_checker<E>>();
  return h;
}
