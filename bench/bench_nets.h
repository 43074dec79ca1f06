// Generated nets in the shapes of the standard medium benchmarks of unfolding, for the unfolder's
// benchmarks: rings of distributed mutual exclusion cells (dme n), readers and writers through a
// controller (rw w r), token rings, and task systems in the way programs with rendezvous become
// nets (a server's select loop taking calls from many call sites of its clients: key-, queue-,
// elevator- and memory-manager-like controllers with many transitions). The token rings are the
// families' ring of cells with a shared lock (tests/support/unfold_families.h). Each net is a safe
// net given as an outline (tests/unfold/unfold_nets.h); the catalogue names them as a run prints
// them.
#pragma once

#include <string>
#include <vector>

#include "support/unfold_families.h"

namespace bench_nets {

inline std::string at(const std::string& a, unsigned i) { return a + std::to_string(i); }
inline std::string at(const std::string& a, unsigned i, unsigned j) {
  return a + std::to_string(i) + "_" + std::to_string(j);
}

// A ring of n cells passing one token on demand. Cell i has a user (idle, waiting, in its
// critical section), holds the token or not, and has a request pending at its left neighbour or
// not. A waiting user without the token asks the left neighbour; a cell without the token passes
// on a request of its right neighbour; a cell with the token either lets its user in or gives the
// token to a right neighbour that asked. Asking and passing on test their conditions by taking
// and giving them back.
inline net_outline dme(unsigned n) {
  net_outline s;
  for (unsigned i = 0; i < n; ++i) {
    s.places.push_back({at("idle", i), 1});
    s.places.push_back({at("wait", i), 0});
    s.places.push_back({at("cs", i), 0});
    s.places.push_back({at("tok", i), i == 0});
    s.places.push_back({at("notok", i), i != 0});
    s.places.push_back({at("want", i), 0});
    s.places.push_back({at("nowant", i), 1});
  }
  for (unsigned i = 0; i < n; ++i) {
    const unsigned r = (i + 1) % n;
    s.transitions.push_back({at("req", i), {at("idle", i)}, {at("wait", i)}});
    s.transitions.push_back({at("enter", i), {at("wait", i), at("tok", i)}, {at("cs", i)}});
    s.transitions.push_back({at("leave", i), {at("cs", i)}, {at("idle", i), at("tok", i)}});
    s.transitions.push_back({at("ask", i),
                             {at("wait", i), at("notok", i), at("nowant", i)},
                             {at("wait", i), at("notok", i), at("want", i)}});
    s.transitions.push_back({at("fwd", i),
                             {at("want", r), at("notok", i), at("nowant", i)},
                             {at("want", r), at("notok", i), at("want", i)}});
    s.transitions.push_back({at("give", i),
                             {at("tok", i), at("want", r), at("notok", r)},
                             {at("notok", i), at("tok", r), at("nowant", r)}});
  }
  return s;
}

// w writers and r readers, each a loop of `local` steps of its own before it asks a controller
// for access and `inside` steps while it has it. The controller is free, counts its readers, or
// is writing; a reader enters and leaves from every count (so its controller transitions grow
// with r), a writer only from free.
inline net_outline rw(unsigned w, unsigned r, unsigned local, unsigned inside) {
  net_outline s;
  auto ctl = [&](unsigned k) { return k ? at("readers", k) : std::string("free"); };
  s.places.push_back({"free", 1});
  for (unsigned k = 1; k <= r; ++k) s.places.push_back({ctl(k), 0});
  s.places.push_back({"writing", 0});
  // A process's loop: out_0 .. out_(local-1), then in_0 .. in_(inside-1) while it has access.
  auto process = [&](const std::string& who) {
    for (unsigned j = 0; j < local; ++j) s.places.push_back({at(who + "out", j), j == 0});
    for (unsigned j = 0; j < inside; ++j) s.places.push_back({at(who + "in", j), 0});
    for (unsigned j = 0; j + 1 < local; ++j)
      s.transitions.push_back({at(who + "step", j), {at(who + "out", j)}, {at(who + "out", j + 1)}});
    for (unsigned j = 0; j + 1 < inside; ++j)
      s.transitions.push_back({at(who + "work", j), {at(who + "in", j)}, {at(who + "in", j + 1)}});
  };
  for (unsigned x = 0; x < r; ++x) {
    const std::string who = at("r", x) + "_";
    process(who);
    for (unsigned k = 0; k < r; ++k) {
      s.transitions.push_back(
          {at(who + "start", k), {at(who + "out", local - 1), ctl(k)}, {at(who + "in", 0), ctl(k + 1)}});
      s.transitions.push_back(
          {at(who + "end", k), {at(who + "in", inside - 1), ctl(k + 1)}, {at(who + "out", 0), ctl(k)}});
    }
  }
  for (unsigned y = 0; y < w; ++y) {
    const std::string who = at("w", y) + "_";
    process(who);
    s.transitions.push_back({who + "start", {at(who + "out", local - 1), "free"}, {at(who + "in", 0), "writing"}});
    s.transitions.push_back({who + "end", {at(who + "in", inside - 1), "writing"}, {at(who + "out", 0), "free"}});
  }
  return s;
}

// A system of tasks that meet by rendezvous, as a program with tasks becomes a net. Each server
// loops in a select statement over `states` states (select_j_k); each client loops through
// `statements` statements, every `call_every`-th a call of server (client + statement) mod
// servers that moves it one state up (calls alternate with ones that move it down). A call is
// accepted from every state that allows it, separately per call site (the server's body remembers
// its caller): accept takes the client's call site and the server's state, the server works
// `body` steps, and the end of the rendezvous hands the client on to its next statement and the
// server to its new state. So a server's states are taken by many transitions, one per call site
// and state.
struct task_shape {
  unsigned servers, states, clients, statements, call_every, body;
};

inline net_outline tasks(const task_shape& t) {
  net_outline s;
  for (unsigned j = 0; j < t.servers; ++j)
    for (unsigned k = 0; k < t.states; ++k) s.places.push_back({at("select", j, k), k == 0});
  for (unsigned c = 0; c < t.clients; ++c) {
    auto stmt = [&](unsigned i) { return at(at("c", c) + "_", i % t.statements); };
    for (unsigned i = 0; i < t.statements; ++i) s.places.push_back({stmt(i), i == 0});
    for (unsigned i = 0; i < t.statements; ++i) {
      if ((i + 1) % t.call_every != 0) {
        s.transitions.push_back({at(at("c", c) + "_step", i), {stmt(i)}, {stmt(i + 1)}});
        continue;
      }
      const unsigned j = (c + i) % t.servers;
      const bool up = (i / t.call_every) % 2 == 0;
      const std::string site = at(at("c", c) + "_site", i);
      s.places.push_back({site + "_wait", 0});
      for (unsigned k = 0; k < t.states; ++k) {
        if (up ? k + 1 >= t.states : k == 0) continue;
        const unsigned to = up ? k + 1 : k - 1;
        const std::string run = at(site + "_run", k) + "_";
        for (unsigned b = 0; b <= t.body; ++b) s.places.push_back({at(run, b), 0});
        s.transitions.push_back({at(site + "_accept", k), {stmt(i), at("select", j, k)}, {site + "_wait", at(run, 0)}});
        for (unsigned b = 0; b < t.body; ++b)
          s.transitions.push_back({at(site + "_body", k, b), {at(run, b)}, {at(run, b + 1)}});
        s.transitions.push_back(
            {at(site + "_end", k), {site + "_wait", at(run, t.body)}, {stmt(i + 1), at("select", j, to)}});
      }
    }
  }
  return s;
}

struct named_net {
  std::string name;
  net_outline outline;
};

// The collection of the unfolding benchmark: sizes chosen so that one build on one thread takes
// from milliseconds to a few seconds.
inline std::vector<named_net> catalogue() {
  std::vector<named_net> v;
  for (unsigned n : {4u, 5u, 6u}) v.push_back({"dme" + std::to_string(n), dme(n)});
  v.push_back({"rw_2w6r", rw(2, 6, 3, 2)});
  v.push_back({"rw_2w8r", rw(2, 8, 2, 1)});
  v.push_back({"rw_1w10r", rw(1, 10, 2, 2)});
  for (unsigned n : {6u, 7u, 8u}) v.push_back({"token_ring" + std::to_string(n), token_ring(n)});
  v.push_back({"key_3", tasks({1, 2, 3, 40, 4, 6})});
  v.push_back({"q_1", tasks({1, 4, 2, 60, 3, 4})});
  v.push_back({"elevator_3", tasks({2, 3, 3, 30, 2, 3})});
  v.push_back({"mmgt_3", tasks({1, 3, 3, 16, 2, 2})});
  // Servers with many call sites: two clients of 100 and of 200 statements, and one client of
  // 1,000 statements calling a server of four states (thousands of transitions, a small prefix).
  v.push_back({"calls2x100", tasks({1, 2, 2, 100, 2, 0})});
  v.push_back({"calls2x200", tasks({1, 2, 2, 200, 2, 0})});
  v.push_back({"calls1x1000", tasks({1, 4, 1, 1000, 2, 0})});
  return v;
}

}  // namespace bench_nets
