// Unsafe nets whose second token no local configuration of a new mp-event shows, and the check
// of a report of "the net is not safe": its trace must replay to two tokens on its place. Shared
// by the tests of both unravellers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mproc/mp_test_nets.h"
#include "support/pep_oracle.h"

// Two concurrent producers of one place (with and without a consumer after them), a configuration
// that holds a place at two depths (which used to end the SAT unraveller's process through the
// validation dump), and a history of the same size as the one the mp-event was found from.
inline std::vector<named_net> hidden_unsafety_nets() {
  return {
      {"concurrent producers", {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 0}},
       {{"t1", {"a"}, {"b", "c"}}, {"t2", {"b"}, {"d"}}, {"t3", {"c"}, {"d"}}}},
      {"concurrent producers and a consumer", {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", 0}},
       {{"t1", {"a"}, {"b", "c"}}, {"t2", {"b"}, {"d"}}, {"t3", {"c"}, {"d"}}, {"t4", {"d"}, {"e"}}}},
      {"two depths at once", {{"a", 1}, {"b", 0}, {"c", 0}, {"p", 0}, {"q", 0}},
       {{"t1", {"a"}, {"b", "c"}}, {"t2", {"b"}, {"p"}}, {"t3", {"p"}, {"q"}}, {"t4", {"q"}, {"p"}}, {"t5", {"c"}, {"p"}}}},
      {"a history of the same size", {{"q", 1}, {"s", 1}, {"a", 0}, {"r", 0}},
       {{"y", {"q", "s"}, {"a", "r"}}, {"z", {"s"}, {"a"}}, {"t", {"a"}, {"q"}}}},
  };
}

// The place and the trace of "the net is not safe" in a report: the trace must put a second
// token on the place.
inline void expect_unsafety_witness(const named_net& n, const std::string& err) {
  const std::string head = "\nError: the net is not safe: place ";
  const size_t at = err.find(head);
  ASSERT_NE(at, std::string::npos) << err;
  const size_t name_at = at + head.size();
  const std::string place = err.substr(name_at, err.find('\n', name_at) - name_at);
  const std::string trace_head = "\ntrace: ";
  const size_t trace_at = err.find(trace_head, name_at);
  ASSERT_NE(trace_at, std::string::npos) << err;
  const size_t from = trace_at + trace_head.size();
  std::vector<std::string> trace;
  for (size_t i = from, end = err.find('\n', from); i < end;) {
    size_t comma = std::min(err.find(',', i), end);
    trace.push_back(err.substr(i, comma - i));
    i = comma + 1;
  }
  const oracle_net onet = oracle_of(n);
  auto marking = oracle_replay(onet, trace);
  ASSERT_TRUE(marking) << err;
  const auto p = std::find(onet.place_names.begin(), onet.place_names.end(), place);
  ASSERT_NE(p, onet.place_names.end()) << place;
  EXPECT_GE((*marking)[p - onet.place_names.begin()], 2u) << err;
  EXPECT_EQ(err.find("There is a problem with the computed solution"), std::string::npos);
}

