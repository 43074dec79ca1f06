// Nets of the shapes that merged-process unravelling is measured on: an alternating-bit protocol
// over lossy one-place channels, an elevator with floors and call buttons, a furnace controller,
// a ring of mutual-exclusion cells passing one token, and the philosophers; in two sizes: small
// ones first, then ones with the reachable markings of the standard benchmarks (abp_lossy 114,
// elevator_controller(3) 147, furnace_controller(4) 336, dme_circuit(2) 512) and a dme_circuit(3)
// with 5580. Each generator returns a new net (arcs sorted, as the readers leave them) that the
// caller owns. reachable_states counts the markings of a safe net by an explicit search, for the
// figures only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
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

// The floors of an elevator: the car's position (at the first floor) and a call button per floor,
// off or on.
inline void floor_places(net_maker& m, unsigned n) {
  for (unsigned i = 0; i < n; ++i) {
    m.place("at" + num(i), i == 0);
    m.place("off" + num(i), 1);
    m.place("on" + num(i));
  }
}

// An elevator over n floors: a call button per floor (pressed at any time), the car moves one
// floor up or down with its door closed, and opens its door at a floor whose button is pressed,
// clearing it; the motor must be started before a move and is stopped before the door opens.
inline std::unique_ptr<LLNet> elevator(unsigned n) {
  net_maker m;
  floor_places(m, n);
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

// ---- nets of the sizes of the standard benchmarks (the ones above are smaller) ----

// The alternating-bit protocol over lossy one-item channels, 114 reachable markings. The sender
// takes a message from its user, sends it with bit b and waits; its timer runs out only while no
// acknowledgement is in the channel, and it then resends; ack b lets it go on with 1 - b, a stale
// ack is dropped in every state. The receiver delivers a message with the bit it expects and
// acknowledges it, and acknowledges a repeated message again without delivering it.
inline std::unique_ptr<LLNet> abp_lossy() {
  net_maker m;
  for (unsigned b = 0; b < 2; ++b) {
    const std::string B = num(b);
    for (const char* p : {"s_get", "s_send", "s_wait", "s_tout", "r_exp", "r_deliver", "r_ack", "r_dup", "d", "a"})
      m.place(p + B, b == 0 && (p == std::string("s_get") || p == std::string("r_exp")));
  }
  m.place("d_empty", 1);
  m.place("a_empty", 1);
  for (unsigned b = 0; b < 2; ++b) {
    const std::string B = num(b), N = num(1 - b);
    m.transition("get" + B, {"s_get" + B}, {"s_send" + B});
    m.transition("send" + B, {"s_send" + B, "d_empty"}, {"s_wait" + B, "d" + B});
    m.transition("timeout" + B, {"s_wait" + B, "a_empty"}, {"s_tout" + B, "a_empty"});
    m.transition("resend" + B, {"s_tout" + B, "d_empty"}, {"s_wait" + B, "d" + B});
    m.transition("ack_ok_t" + B, {"s_tout" + B, "a" + B}, {"s_get" + N, "a_empty"});
    m.transition("ack_stale_t" + B, {"s_tout" + B, "a" + N}, {"s_tout" + B, "a_empty"});
    m.transition("ack_ok" + B, {"s_wait" + B, "a" + B}, {"s_get" + N, "a_empty"});
    m.transition("ack_stale_w" + B, {"s_wait" + B, "a" + N}, {"s_wait" + B, "a_empty"});
    m.transition("ack_stale_g" + B, {"s_get" + B, "a" + N}, {"s_get" + B, "a_empty"});
    m.transition("ack_stale_s" + B, {"s_send" + B, "a" + N}, {"s_send" + B, "a_empty"});
    m.transition("rcv" + B, {"r_exp" + B, "d" + B}, {"r_deliver" + B, "d_empty"});
    m.transition("deliver" + B, {"r_deliver" + B}, {"r_ack" + B});
    m.transition("send_ack" + B, {"r_ack" + B, "a_empty"}, {"r_exp" + N, "a" + B});
    m.transition("dup" + B, {"r_exp" + N, "d" + B}, {"r_dup" + B, "d_empty"});
    m.transition("reack" + B, {"r_dup" + B, "a_empty"}, {"r_exp" + N, "a" + B});
    m.transition("lose_d" + B, {"d" + B}, {"d_empty"});
    m.transition("lose_a" + B, {"a" + B}, {"a_empty"});
  }
  return m.take();
}

// An elevator controller over n floors with a call button per floor (pressed at any time): while
// idle at a floor whose button is off, the controller picks a direction towards a pressed
// button; the motor starts with the door closed, the car leaves the floor, arrives at the next
// one and the controller is idle again; the motor stops when idle, and an idle, stopped car at a
// pressed floor opens its door and clears the button; the door closes in two steps. 3 floors:
// 147 reachable markings.
inline std::unique_ptr<LLNet> elevator_controller(unsigned n) {
  net_maker m;
  floor_places(m, n);
  for (unsigned i = 0; i + 1 < n; ++i) m.place("btw" + num(i));
  for (const char* p : {"closed", "open", "closing", "idle", "up", "down", "stopped", "running"})
    m.place(p, p == std::string("closed") || p == std::string("idle") || p == std::string("stopped"));
  for (unsigned i = 0; i < n; ++i) {
    const std::string I = num(i), at = "at" + I;
    m.transition("press" + I, {"off" + I}, {"on" + I});
    m.transition("serve" + I, {"idle", at, "on" + I, "closed", "stopped"}, {"idle", at, "off" + I, "open", "stopped"});
    for (unsigned j = 0; j < n; ++j) {
      const std::string J = num(j), dir = j > i ? "up" : "down";
      if (j != i)
        m.transition("go_" + dir + I + "_" + J, {"idle", at, "on" + J, "closed", "off" + I},
                     {dir, at, "on" + J, "closed", "off" + I});
    }
    if (i + 1 < n) {
      m.transition("leave_up" + I, {"up", at, "running"}, {"up", "btw" + I, "running"});
      m.transition("arrive_up" + I, {"up", "btw" + I}, {"idle", "at" + num(i + 1)});
    }
    if (i > 0) {
      m.transition("leave_down" + I, {"down", at, "running"}, {"down", "btw" + num(i - 1), "running"});
      m.transition("arrive_down" + I, {"down", "btw" + num(i - 1)}, {"idle", "at" + num(i - 1)});
    }
  }
  m.transition("close", {"open"}, {"closing"});
  m.transition("closed", {"closing"}, {"closed"});
  m.transition("start_up", {"up", "stopped", "closed"}, {"up", "running", "closed"});
  m.transition("start_down", {"down", "stopped", "closed"}, {"down", "running", "closed"});
  m.transition("stop", {"idle", "running"}, {"idle", "stopped"});
  return m.take();
}

// A furnace controller: the temperature (levels t0 to the highest) rises while the flame burns
// and falls at any time; a thermostat reports "low" at the lowest level and "ok" at the highest.
// On "low" the controller commands the fan on, then the gas on once the fan runs; the gas lights
// at a pilot flame, which the running fan keeps lit and which goes out only with the gas off;
// once the flame is proven the controller heats until "ok", commands the gas off, waits for the
// flame to go out, commands the fan off and waits for it. Fan and gas valve answer commands on
// their own; an alarm is raised and cleared freely while there is no flame. 4 levels: 336
// reachable markings.
inline std::unique_ptr<LLNet> furnace_controller(unsigned levels) {
  net_maker m;
  for (unsigned i = 0; i < levels; ++i) m.place("t" + num(i), i + 1 == levels);
  m.place("th_ok", 1);
  m.place("th_low");
  for (const char* p : {"idle", "fan_wait", "gas_wait", "heat", "gas_off_wait", "fan_off_wait"})
    m.place(std::string("c_") + p, p == std::string("idle"));
  for (const char* d : {"fan", "gas"}) {
    const std::string D = d;
    m.place(D + "_off", 1);
    m.place(D + "_cmd_on");
    m.place(D + "_on");
    m.place(D + "_cmd_off");
  }
  for (const char* p : {"flame", "alarm", "pilot"}) {
    m.place(std::string(p) + (p == std::string("flame") ? "_no" : "_off"), 1);
    m.place(std::string(p) + (p == std::string("flame") ? "_yes" : "_on"));
  }
  const std::string low = "t0", high = "t" + num(levels - 1);
  for (unsigned i = 0; i + 1 < levels; ++i) {
    m.transition("rise" + num(i), {"t" + num(i), "flame_yes"}, {"t" + num(i + 1), "flame_yes"});
    m.transition("fall" + num(i + 1), {"t" + num(i + 1)}, {"t" + num(i)});
  }
  m.transition("sense_low", {"th_ok", low}, {"th_low", low});
  m.transition("sense_ok", {"th_low", high}, {"th_ok", high});
  m.transition("demand", {"c_idle", "th_low", "fan_off"}, {"c_fan_wait", "th_low", "fan_cmd_on"});
  m.transition("fan_start", {"fan_cmd_on"}, {"fan_on"});
  m.transition("fan_running", {"c_fan_wait", "fan_on", "gas_off"}, {"c_gas_wait", "fan_on", "gas_cmd_on"});
  m.transition("gas_open", {"gas_cmd_on"}, {"gas_on"});
  m.transition("pilot_light", {"pilot_off", "fan_on"}, {"pilot_on", "fan_on"});
  m.transition("pilot_out", {"pilot_on", "gas_off"}, {"pilot_off", "gas_off"});
  m.transition("ignite", {"gas_on", "flame_no", "pilot_on"}, {"gas_on", "flame_yes", "pilot_on"});
  m.transition("proven", {"c_gas_wait", "flame_yes"}, {"c_heat", "flame_yes"});
  m.transition("satisfied", {"c_heat", "th_ok", "gas_on"}, {"c_gas_off_wait", "th_ok", "gas_cmd_off"});
  m.transition("gas_close", {"gas_cmd_off"}, {"gas_off"});
  m.transition("extinguish", {"gas_off", "flame_yes"}, {"gas_off", "flame_no"});
  m.transition("flame_gone", {"c_gas_off_wait", "flame_no", "fan_on"}, {"c_fan_off_wait", "flame_no", "fan_cmd_off"});
  m.transition("fan_stop", {"fan_cmd_off"}, {"fan_off"});
  m.transition("fan_stopped", {"c_fan_off_wait", "fan_off"}, {"c_idle", "fan_off"});
  m.transition("raise_alarm", {"alarm_off", "flame_no"}, {"alarm_on", "flame_no"});
  m.transition("clear_alarm", {"alarm_on"}, {"alarm_off"});
  return m.take();
}

// A ring of n distributed-mutual-exclusion cells, each a handshake circuit: every signal s is a
// pair of places s<cell>_0, s<cell>_1 and an edge s+ or s- moves its token. A cell talks to its
// user (ur request, ua grant), to its right neighbour (rr request for the token, ra the
// neighbour's answer) and to its left one (whose rr is its request, whose ra it answers), and
// keeps a token flag t. A mutex (grants mu, ml) picks the user's or the left neighbour's request.
// The user: with the token, ua+; without it, rr+, and ra+ brings the token (t+), after which rr-
// and ua+ go on in parallel; once the user dropped ur, ua- and mu- run in parallel. The left
// neighbour: with the token, answer (its ra+), t-, then its ra- once it dropped its request, and
// (with release_in_parallel) ml- alongside; without the token, fetch it from the right first.
// The user works in a critical section between ua+ and ur-. 2 cells (release in parallel): 512
// reachable markings; 3 cells, released in turn: 5580.
inline std::unique_ptr<LLNet> dme_circuit(unsigned n, bool release_in_parallel) {
  net_maker m;
  auto sig = [](const std::string& s, unsigned i, unsigned v) { return s + num(i) + "_" + num(v); };
  for (unsigned i = 0; i < n; ++i) {
    for (const char* s : {"ur", "ua", "rr", "ra", "mu", "ml"}) {
      m.place(sig(s, i, 0), 1);
      m.place(sig(s, i, 1));
    }
    m.place(sig("t", i, 0), i != 0);
    m.place(sig("t", i, 1), i == 0);
  }
  std::set<std::string> control;
  auto c = [&](const std::string& name) {
    if (control.insert(name).second) m.place(name, !name.compare(0, 4, "idle"));
    return name;
  };
  typedef std::vector<std::pair<std::string, unsigned>> reads;  // (signal of cell, value)
  // An edge of signal s of cell i from v to 1 - v, moving control from pre to post, reading the
  // other signals' places.
  auto edge = [&](const std::string& name, const std::string& s, unsigned i, unsigned v, std::vector<std::string> pre,
                  std::vector<std::string> post, const reads& r) {
    pre.push_back(sig(s, i, v));
    post.push_back(sig(s, i, 1 - v));
    for (auto& [p, value] : r) {
      pre.push_back(p + "_" + num(value));
      post.push_back(p + "_" + num(value));
    }
    m.transition(name, pre, post);
  };
  for (unsigned i = 0; i < n; ++i) {
    const unsigned l = (i + n - 1) % n;
    const std::string I = num(i), ur = "ur" + I, ua = "ua" + I, rr = "rr" + I, ra = "ra" + I, t = "t" + I;
    const std::string lr = "rr" + num(l), la = "ra" + num(l);
    m.place("want" + I);
    m.place("cs" + I);
    edge("ur+" + I, "ur", i, 0, {}, {"want" + I}, {{ua, 0}});
    m.transition("enter" + I, {sig("ua", i, 1), "want" + I}, {sig("ua", i, 1), "cs" + I});
    edge("ur-" + I, "ur", i, 1, {"cs" + I}, {}, {{ua, 1}});
    edge("mu+" + I, "mu", i, 0, {c("idle" + I)}, {c("u" + I)}, {{ur, 1}});
    edge("ml+" + I, "ml", i, 0, {c("idle" + I)}, {c("l" + I)}, {{lr, 1}});
    edge("ua+t" + I, "ua", i, 0, {c("u" + I)}, {c("ug" + I)}, {{t, 1}});
    edge("rr+u" + I, "rr", i, 0, {c("u" + I)}, {c("uw" + I)}, {{t, 0}, {ra, 0}});
    edge("t+u" + I, "t", i, 0, {c("uw" + I)}, {c("ux" + I), c("uy" + I)}, {{ra, 1}});
    edge("rr-u" + I, "rr", i, 1, {c("ux" + I)}, {c("uz" + I)}, {});
    edge("ua+f" + I, "ua", i, 0, {c("uy" + I)}, {c("uv" + I)}, {{t, 1}});
    m.transition("ujoin" + I, {c("uz" + I), c("uv" + I)}, {c("ug" + I)});
    m.transition("urel" + I, {c("ug" + I), sig("ur", i, 0)}, {c("ua_" + I), c("mu_" + I), sig("ur", i, 0)});
    edge("ua-" + I, "ua", i, 1, {c("ua_" + I)}, {c("ue" + I)}, {});
    edge("mu-" + I, "mu", i, 1, {c("mu_" + I)}, {c("me" + I)}, {});
    m.transition("uend" + I, {c("ue" + I), c("me" + I)}, {c("idle" + I)});
    edge("la+t" + I, "ra", l, 0, {c("l" + I)}, {c("lg" + I)}, {{t, 1}, {rr, 0}});
    if (release_in_parallel) {
      edge("t-" + I, "t", i, 1, {c("lg" + I)}, {c("lh" + I), c("lm" + I)}, {});
      edge("la-" + I, "ra", l, 1, {c("lh" + I)}, {c("le" + I)}, {{lr, 0}});
      edge("ml-" + I, "ml", i, 1, {c("lm" + I)}, {c("lf" + I)}, {});
      m.transition("lend" + I, {c("le" + I), c("lf" + I)}, {c("idle" + I)});
    } else {
      edge("t-" + I, "t", i, 1, {c("lg" + I)}, {c("lh" + I)}, {});
      edge("la-" + I, "ra", l, 1, {c("lh" + I)}, {c("le" + I)}, {{lr, 0}});
      edge("ml-" + I, "ml", i, 1, {c("le" + I)}, {c("idle" + I)}, {});
    }
    edge("rr+l" + I, "rr", i, 0, {c("l" + I)}, {c("lw" + I)}, {{t, 0}, {ra, 0}});
    edge("t+l" + I, "t", i, 0, {c("lw" + I)}, {c("lx" + I)}, {{ra, 1}});
    edge("rr-l" + I, "rr", i, 1, {c("lx" + I)}, {c("lz" + I)}, {});
    m.transition("ljoin" + I, {c("lz" + I), sig("ra", i, 0)}, {c("l" + I), sig("ra", i, 0)});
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
