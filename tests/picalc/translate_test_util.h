// Helpers of the tests of whole translations: a process parsed, translated as morvel does it, and
// the net it gave in the forms the tests compare (node names, written texts, statistics, the
// oracle's state space).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "converter_test_util.h"
#include "picalc/translate.h"
#include "support/pep_oracle.h"
#include "support/proc.h"
#include "support/written_text.h"

// What a writer puts on a stream, as a text.
inline std::string written(const std::function<void(FILE*)>& write) { return written_text(write); }

struct translated {
  std::unique_ptr<pi_calc::PiCalculusProcess> process;
  std::unique_ptr<LLNet> net;

  // With a text that does not parse the net stays null (and the test has failed); unless
  // warnings are allowed, the text must parse without them.
  explicit translated(const std::string& text, int split = 1, int terminate = 0, int replicate = 0,
                      bool warnings = false) {
    process = warnings ? parse_text(text) : parse_clean(text);
    EXPECT_TRUE(process) << text;
    if (!process) return;
    mc_opt options;
    options.set("split_communication_actions", split)
        .set("handle_proper_termination", terminate)
        .set("replicate_additional_names_pool", replicate);
    net.reset(pi_calc::morvel(options, *process));
  }

  place* find_place(const std::string& n) const { return node_named(net->places, n); }
  transition* find_transition(const std::string& n) const { return node_named(net->transitions, n); }
  // The transition names in net order, joined by " | ".
  std::string transition_list() const {
    std::string s;
    for (const transition* t : net->transitions) s += (s.empty() ? "" : " | ") + t->name;
    return s;
  }
  std::string pep() const {
    return written([&](FILE* f) { net->write_file(f, "ll_net"); });
  }
  std::string lola() const {
    return written([&](FILE* f) { net->write_file(f, "lola"); });
  }
  std::vector<std::string> statistics() const {
    static std::vector<std::string>* sink;
    std::vector<std::string> texts;
    sink = &texts;
    net->print_statistics([](const char* text) { sink->push_back(text); });
    return texts;
  }
  oracle_net oracle() const {
    oracle_read_result r = oracle_read_pep_text(pep());
    EXPECT_TRUE(r.ok) << r.error;
    return r.net;
  }
  oracle_space explore() const { return oracle_explore(oracle()); }
};

// The marked places of a marking, sorted, joined by " | ".
inline std::string marking_text(const oracle_net& net, const oracle_marking& m) {
  std::string s;
  for (const std::string& n : oracle_marking_names(net, m)) s += (s.empty() ? "" : " | ") + n;
  return s;
}

// Every deadlock of the space as its marking text, sorted.
inline std::vector<std::string> deadlock_texts(const oracle_space& sp) {
  std::vector<std::string> out;
  for (size_t d : sp.deadlocks) out.push_back(marking_text(sp.net, sp.markings[d]));
  std::sort(out.begin(), out.end());
  return out;
}

// Runs body in a child process (for translations that warn and so raise the process-wide error
// level); its failures fail the test.
inline void expect_in_child(const std::function<void()>& body) {
  proc_result r = run_in_child([&] {
    body();
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}
