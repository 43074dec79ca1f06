// Small LTL nets for the tests of the LTL unfolder, described once and built both as a library
// LTL net and as the oracle's plain net, and a run of the low-level LTL unfolder on them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/ll_net_builder.h"
#include "support/ltl_oracle.h"
#include "unfold/ll_prefix.h"
#include "unfold/ltl/ltl_checkers.h"
#include "unfold/ltl/ltl_pe_computer_set.h"

typedef LLMCIProcess<event, LLNet> ll_prefix;

struct ltl_case {
  struct tr {
    std::string name;
    std::vector<std::string> pre, post;
  };
  const char* what;
  std::vector<std::pair<std::string, unsigned>> places;  // name, initial tokens
  std::vector<tr> transitions;

  unsigned place_index(const std::string& n) const {
    for (unsigned i = 0; i < places.size(); ++i)
      if (places[i].first == n) return i;
    return ~0u;
  }

  // The library's net, sorted and with its roles (the warnings about missing roles go out).
  std::unique_ptr<LTL_Net<LLNet>> net() const {
    auto n = std::make_unique<LTL_Net<LLNet>>();
    std::vector<place*> ps;
    for (auto& [name, tokens] : places) ps.push_back(add_ll_place(*n, name, tokens));
    for (const tr& t : transitions) {
      transition* x = add_ll_transition(*n, t.name);
      for (const std::string& p : t.pre) pt_arc(ps[place_index(p)], x);
      for (const std::string& p : t.post) tp_arc(x, ps[place_index(p)]);
    }
    n->sort_nodes();
    n->set_bitvectors();
    return n;
  }

  // The net as an STG of dummy transitions in the ".g" format.
  std::string stg_text() const {
    std::string t = ".dummy";
    for (const tr& x : transitions) t += " " + x.name;
    t += "\n.graph\n";
    for (const tr& x : transitions) {
      for (const std::string& p : x.pre) t += p + " " + x.name + "\n";
      for (const std::string& p : x.post) t += x.name + " " + p + "\n";
    }
    t += ".marking {";
    for (auto& [name, tokens] : places)
      if (tokens) t += " " + name;
    return t + " }\n.end\n";
  }

  oracle_net plain() const {
    oracle_net o;
    for (auto& [name, tokens] : places) {
      o.place_names.push_back(name);
      o.initial_tokens.push_back(tokens);
      o.current_tokens.push_back(0);
      o.entry_exit.push_back(1);
    }
    for (const tr& t : transitions) {
      o.transition_names.push_back(t.name);
      o.preset.emplace_back();
      o.postset.emplace_back();
      for (const std::string& p : t.pre) o.preset.back().push_back(place_index(p));
      for (const std::string& p : t.post) o.postset.back().push_back(place_index(p));
    }
    return o;
  }
};

struct ltl_run_options {
  int threads = 1;
  int order = 3;
  int no_cutoffs = 0;
  int conc_rel_size = 0;
  int non_local = 0;  // "non_local_correspondents", with the low-level checkers
};

// One build of the low-level LTL unfolder; the prefix is the run's.
struct ltl_unfolder_run {
  std::unique_ptr<LL_LTL_unfolder> unfolder;
  std::unique_ptr<ll_prefix> prefix;
  bool violation = false;
  std::string trace_prefix, trace_loop;

  ltl_unfolder_run(LTL_Net<LLNet>& net, const ltl_run_options& o) {
    mc_opt m;
    m.set("order", o.order)
        .set("number_of_threads", o.threads)
        .set("conc_rel_size", o.conc_rel_size)
        .set("unoptimized_trees", 0)
        .set("no_cutoffs", o.no_cutoffs)
        .set("non_local_correspondents", o.non_local)
        .set("solver", 1)
        .set("restrict_branching", 0)
        .set("store_cnf_formula", 0)
        .set("all_solutions", 0);
    unfolder = std::make_unique<LL_LTL_unfolder>(new ll_prefix(&net), m, nullptr, nullptr,
                                                 o.non_local ? ltl_cutoff_LL_factory : nullptr);
    void* r = unfolder->build();
    prefix.reset(r ? dynamic_cast<ll_prefix*>(static_cast<abstract_object*>(r)) : nullptr);
    violation = unfolder->violating_event != nullptr;
    trace_prefix = unfolder->get_violation_trace_prefix();
    trace_loop = unfolder->get_violation_trace_loop();
  }

  // The names of the prefix's events in order, "*" after a cut-off.
  std::string events() const {
    std::string s;
    for (event* e : prefix->transitions)
      s += (s.empty() ? "" : " ") + e->label->get_name() + (e->is_cutoff() ? "*" : "");
    return s;
  }

  // No event consumes a condition that a cut-off produced.
  bool cutoffs_have_no_successors() const {
    for (event* e : prefix->transitions)
      for (auto* c : e->preset)
        if (c->pre_event && c->pre_event->is_cutoff()) return false;
    return true;
  }
};

// The tiny systems: a mutex that can be violated and one that cannot (property: processes 1 and
// 2 are never both in the critical section; the monitor waits in _B:q0 for both crit places and then loops on an
// I-transition), and a server whose busy wait can spin forever after a request (the monitor sees
// the request and the L-transition starts the livelock check).
inline std::vector<ltl_case> tiny_systems() {
  auto mutex = [](const char* what, bool lock, unsigned processes = 2) {
    ltl_case c{what, {{"_B:q0", 1}, {"_A:q1", 0}}, {}};
    for (unsigned i = 1; i <= processes; ++i)
      for (const char* p : {"idle", "wait", "_V:crit"}) c.places.push_back({p + std::to_string(i), p[0] == 'i'});
    if (lock) c.places.push_back({"lock", 1});
    for (unsigned i = 1; i <= processes; ++i) {
      std::string n = std::to_string(i);
      std::vector<std::string> enter_pre{"wait" + n}, leave_post{"idle" + n};
      if (lock) {
        enter_pre.push_back("lock");
        leave_post.push_back("lock");
      }
      c.transitions.push_back({"req" + n, {"idle" + n}, {"wait" + n}});
      c.transitions.push_back({"enter" + n, enter_pre, {"_V:crit" + n}});
      c.transitions.push_back({"leave" + n, {"_V:crit" + n}, leave_post});
    }
    c.transitions.push_back({"_B:both", {"_B:q0", "_V:crit1", "_V:crit2"}, {"_A:q1", "_V:crit1", "_V:crit2"}});
    c.transitions.push_back({"_I:acc", {"_A:q1"}, {"_A:q1"}});
    return c;
  };
  auto server = [](const char* what, bool spin_back, const char* stay_guard) {
    ltl_case c{what,
               {{"idle", 1}, {"busy", 0}, {"x", 0}, {"_V:req", 0}, {"_V:ok", 0}, {"_B:q0", 1}, {"_A:q1", 0}},
               {{"ask", {"idle"}, {"_V:req", "busy"}},
                {"spin", {"busy"}, {"x"}},
                {"grant", {"busy", "_V:req"}, {"idle"}},
                {"_B:see", {"_B:q0", "_V:req"}, {"_A:q1", "_V:req"}},
                {"_B:stay", {"_A:q1", stay_guard}, {"_A:q1", stay_guard}},
                {"_L:l", {"_A:q1"}, {}}}};
    if (spin_back) c.transitions.push_back({"back", {"x"}, {"busy"}});
    return c;
  };
  return {mutex("mutex without lock", false), mutex("mutex with lock", true),
          server("server that can spin", true, "_V:req"), server("server that cannot spin", false, "_V:req"),
          server("spinning server, livelock not accepted", true, "_V:ok"),
          {"one I-loop", {{"_A:q", 1}}, {{"_I:t", {"_A:q"}, {"_A:q"}}}},
          mutex("three processes without lock", false, 3), mutex("three processes with lock", true, 3)};
}
