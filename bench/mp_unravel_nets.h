// Nets of the shapes that merged-process unravelling is measured on: an alternating-bit protocol
// over lossy one-place channels, an elevator with floors and call buttons, a furnace controller,
// a ring of mutual-exclusion cells passing one token, and the philosophers. Each generator
// returns a new net (arcs sorted, as the readers leave them) that the caller owns. reachable_states
// counts the markings of a safe net by an explicit search, for the figures only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/ll_net.h"

namespace bench_nets {

// Places and transitions by name; arcs sorted when the net is taken.
class net_maker {
 public:
  net_maker() : net(std::make_unique<LLNet>()) {}
  void place(const std::string& name, unsigned tokens = 0) {
    auto* p = new ::place(name, net->get_number_of_places() + 1, 4, 4);
    for (unsigned i = 0; i < tokens; ++i) p->initial_marking.append(new PNToken(PNToken::TOK_DOT));
    net->add_place(p);
    places[name] = p;
  }
  void transition(const std::string& name, const std::vector<std::string>& pre, const std::vector<std::string>& post) {
    auto* t = new ::transition(name, net->get_number_of_transitions() + 1, 4, 4);
    net->add_transition(t);
    for (const std::string& p : pre) pt_arc(places.at(p), t);
    for (const std::string& p : post) tp_arc(t, places.at(p));
  }
  std::unique_ptr<LLNet> take() {
    net->sort_place_prepostsets();
    net->sort_transition_prepostsets();
    return std::move(net);
  }

 private:
  std::unique_ptr<LLNet> net;
  std::map<std::string, ::place*> places;
};

inline std::string num(unsigned i) { return std::to_string(i); }

// The alternating-bit protocol: the sender sends message b, resends it while no acknowledgement
// comes, and takes ack b to go on with 1 - b; the receiver delivers a message with the bit it
// expects and acknowledges every message it gets. Both channels hold one item and lose items.
inline std::unique_ptr<LLNet> abp() {
  net_maker m;
  for (unsigned b = 0; b < 2; ++b) {
    m.place("s_ready" + num(b), b == 0);
    m.place("s_wait" + num(b));
    m.place("r_exp" + num(b), b == 0);
    m.place("r_got" + num(b));
    m.place("msg" + num(b));
    m.place("ack" + num(b));
  }
  m.place("msg_empty", 1);
  m.place("ack_empty", 1);
  for (unsigned b = 0; b < 2; ++b) {
    const std::string B = num(b), N = num(1 - b);
    m.transition("send" + B, {"s_ready" + B, "msg_empty"}, {"s_wait" + B, "msg" + B});
    m.transition("resend" + B, {"s_wait" + B, "msg_empty"}, {"s_wait" + B, "msg" + B});
    m.transition("lose_msg" + B, {"msg" + B}, {"msg_empty"});
    m.transition("take_msg" + B, {"r_exp" + B, "msg" + B}, {"r_got" + B, "msg_empty"});
    m.transition("deliver" + B, {"r_got" + B, "ack_empty"}, {"r_exp" + N, "ack" + B});
    m.transition("dup_msg" + B, {"r_exp" + N, "msg" + B, "ack_empty"}, {"r_exp" + N, "msg_empty", "ack" + B});
    m.transition("lose_ack" + B, {"ack" + B}, {"ack_empty"});
    m.transition("take_ack" + B, {"s_wait" + B, "ack" + B}, {"s_ready" + N, "ack_empty"});
    m.transition("stale_ack" + B, {"s_wait" + N, "ack" + B}, {"s_wait" + N, "ack_empty"});
  }
  return m.take();
}

// An elevator over n floors: a call button per floor (pressed at any time), the car moves one
// floor up or down with its door closed, and opens its door at a floor whose button is pressed,
// clearing it; the motor must be started before a move and is stopped before the door opens.
inline std::unique_ptr<LLNet> elevator(unsigned n) {
  net_maker m;
  for (unsigned i = 0; i < n; ++i) {
    m.place("at" + num(i), i == 0);
    m.place("off" + num(i), 1);
    m.place("on" + num(i));
  }
  m.place("closed", 1);
  m.place("open");
  m.place("stopped", 1);
  m.place("running");
  m.transition("start", {"stopped", "closed"}, {"running", "closed"});
  m.transition("stop", {"running"}, {"stopped"});
  m.transition("close", {"open"}, {"closed"});
  for (unsigned i = 0; i < n; ++i) {
    const std::string I = num(i);
    m.transition("press" + I, {"off" + I}, {"on" + I});
    m.transition("serve" + I, {"at" + I, "on" + I, "closed", "stopped"}, {"at" + I, "off" + I, "open", "stopped"});
    if (i + 1 < n) {
      m.transition("up" + I, {"at" + I, "running"}, {"at" + num(i + 1), "running"});
      m.transition("down" + num(i + 1), {"at" + num(i + 1), "running"}, {"at" + I, "running"});
    }
  }
  return m.take();
}

// A furnace: the temperature rises level by level while the burner is on and falls while it is
// off; the controller asks for heat at the lowest level, ignites the burner after a purge by the
// fan, and shuts it off at the highest level, the fan running on for a while; an alarm can be
// raised and cleared at any time while the burner is off.
inline std::unique_ptr<LLNet> furnace(unsigned levels) {
  net_maker m;
  for (unsigned i = 0; i < levels; ++i) m.place("t" + num(i), i == levels - 1);
  for (const char* p : {"idle", "purge", "ignite", "heat", "cool"}) m.place(p, std::string(p) == "idle");
  m.place("burner_off", 1);
  m.place("burner_on");
  m.place("fan_off", 1);
  m.place("fan_on");
  m.place("alarm_off", 1);
  m.place("alarm_on");
  const std::string low = "t0", high = "t" + num(levels - 1);
  for (unsigned i = 0; i + 1 < levels; ++i) {
    m.transition("rise" + num(i), {"t" + num(i), "burner_on"}, {"t" + num(i + 1), "burner_on"});
    m.transition("fall" + num(i + 1), {"t" + num(i + 1), "burner_off"}, {"t" + num(i), "burner_off"});
  }
  m.transition("demand", {"idle", low, "alarm_off"}, {"purge", low, "alarm_off"});
  m.transition("fan_start", {"purge", "fan_off"}, {"ignite", "fan_on"});
  m.transition("light", {"ignite", "burner_off", "fan_on"}, {"heat", "burner_on", "fan_off"});
  m.transition("enough", {"heat", high, "burner_on"}, {"cool", high, "burner_off"});
  m.transition("fan_run_on", {"cool", "fan_off"}, {"idle", "fan_on"});
  m.transition("fan_stop", {"fan_on", "idle"}, {"fan_off", "idle"});
  m.transition("raise_alarm", {"alarm_off", "burner_off"}, {"alarm_on", "burner_off"});
  m.transition("clear_alarm", {"alarm_on"}, {"alarm_off"});
  return m.take();
}

// A ring of n cells passing one token: the user of a cell requests, the cell asks its
// neighbours for the token (a request travels cell by cell the way the token comes), the user
// enters the critical section once its cell holds the token, leaves it and acknowledges; a cell
// holding the token passes it on when a request reached it.
inline std::unique_ptr<LLNet> dme(unsigned n) {
  net_maker m;
  for (unsigned i = 0; i < n; ++i) {
    const std::string I = num(i);
    m.place("idle" + I, 1);
    m.place("want" + I);
    m.place("cs" + I);
    m.place("done" + I);
    m.place("tok" + I, i == 0);
    m.place("asked" + I);     // a request for the token waits at cell i
    m.place("noask" + I, 1);
    m.place("fwd" + I);       // cell i passed a request on and waits for the token
    m.place("nofwd" + I, 1);
  }
  for (unsigned i = 0; i < n; ++i) {
    const std::string I = num(i), P = num((i + n - 1) % n), N = num((i + 1) % n);
    m.transition("req" + I, {"idle" + I, "noask" + I}, {"want" + I, "asked" + I});
    m.transition("enter" + I, {"want" + I, "tok" + I}, {"cs" + I, "tok" + I});
    m.transition("leave" + I, {"cs" + I}, {"done" + I});
    m.transition("ack" + I, {"done" + I, "asked" + I}, {"idle" + I, "noask" + I});
    // A request at cell i without the token goes on to the previous cell, once.
    m.transition("forward" + I, {"asked" + I, "nofwd" + I, "noask" + P}, {"asked" + I, "fwd" + I, "asked" + P});
    // The token leaves an idle cell with a request from the next cell; that request is answered.
    m.transition("pass" + I, {"tok" + I, "idle" + I, "asked" + I, "fwd" + N}, {"tok" + N, "idle" + I, "noask" + I, "nofwd" + N});
  }
  return m.take();
}

// n dining philosophers, each taking the left fork, then the right one, eating, and putting both
// back.
inline std::unique_ptr<LLNet> philosophers(unsigned n) {
  net_maker m;
  for (unsigned i = 0; i < n; ++i) {
    m.place("think" + num(i), 1);
    m.place("fork" + num(i), 1);
    m.place("hold" + num(i));
    m.place("eat" + num(i));
  }
  for (unsigned i = 0; i < n; ++i) {
    const std::string I = num(i), R = num((i + 1) % n);
    m.transition("left" + I, {"think" + I, "fork" + I}, {"hold" + I});
    m.transition("right" + I, {"hold" + I, "fork" + R}, {"eat" + I});
    m.transition("done" + I, {"eat" + I}, {"think" + I, "fork" + I, "fork" + R});
  }
  return m.take();
}

// The reachable markings of a safe net (a second token counts as unsafe: returns 0), at most
// limit of them (then limit + 1).
inline std::size_t reachable_states(const LLNet& net, std::size_t limit = 1000000) {
  const unsigned np = net.places.size();
  std::vector<bool> init(np);
  for (auto* p : net.places) init[p->number - 1] = p->is_initially_marked();
  std::set<std::vector<bool>> seen{init};
  std::vector<std::vector<bool>> todo{init};
  while (!todo.empty()) {
    std::vector<bool> m = todo.back();
    todo.pop_back();
    for (auto* t : net.transitions) {
      bool enabled = true;
      for (auto* p : t->preset) enabled = enabled && m[p->number - 1];
      if (!enabled) continue;
      std::vector<bool> next = m;
      for (auto* p : t->preset) next[p->number - 1] = false;
      for (auto* p : t->postset) {
        if (next[p->number - 1]) return 0;
        next[p->number - 1] = true;
      }
      if (seen.insert(next).second) {
        if (seen.size() > limit) return limit + 1;
        todo.push_back(next);
      }
    }
  }
  return seen.size();
}

}  // namespace bench_nets
