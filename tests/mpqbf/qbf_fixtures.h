// Fixtures of the 2QBF unraveller tests: the full option set the builder reads, a named net as a
// library net of either kind with one build through the builder, and a canonical text of a
// merged process that does not depend on the order its nodes were found in. The fixture owns the
// net; each build's merged process is the caller's.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mproc/mp_test_nets.h"
#include "mpqbf/mpqbf_builder.h"
#include "mproc/unravel/unravel_fixtures.h"

struct qbf_options {
  int order = 1;
  int no_cutoffs = 0;
  int solver = 1;
  int incremental = 0;
  int backward = 0;

  // The SAT builder's set (its "output_configurations" goes unread) with the order and cut-offs.
  mc_opt map() const {
    mc_opt o = unravel_options{solver, 0, incremental, backward}.map();
    o.set("order", order).set("no_cutoffs", no_cutoffs);
    return o;
  }
  std::string name() const {
    return "order " + std::to_string(order) + ", no_cutoffs " + std::to_string(no_cutoffs) + ", solver " +
           std::to_string(solver) + ", incremental " + std::to_string(incremental) + ", backward " +
           std::to_string(backward);
  }
};

// A named net and one build through the 2QBF builder.
template <class MP>
using qbf_net = unravel_net<MP, MPQBFbuilder, qbf_options>;

// Each mp-condition as "place^depth" (with "*" when initially marked) and each mp-event as its
// transition, its preset and postset in those terms and its cut-off mark, sorted.
template <class MP>
std::string canonical_text(const MP& mp) {
  auto cond = [](const auto* c) {
    return std::string(c->tokens ? "*" : "") + c->label->get_name() + "^" + std::to_string(c->depth);
  };
  std::multiset<std::string> conditions, events;
  for (const auto* c : mp.places) conditions.insert(cond(c));
  for (const auto* e : mp.transitions) {
    std::multiset<std::string> pre, post;
    for (const auto* c : e->preset) pre.insert(cond(c));
    for (const auto* c : e->postset) post.insert(cond(c));
    std::string s = "T" + std::to_string(e->label->number) + (e->is_cutoff() ? " cut-off (" : " (");
    for (const std::string& x : pre) s += " " + x;
    s += " ) (";
    for (const std::string& x : post) s += " " + x;
    events.insert(s + " )");
  }
  std::string text;
  for (const std::string& c : conditions) text += c + "\n";
  for (const std::string& e : events) text += e + "\n";
  return text;
}
