// The signals of a reloaded STG prefix, rebuilt from its transition names: kinds from the name
// prefixes, signs, the messages for names that do not fit, initial values from the first edge of
// each signal, dead signals, and the signals of a net that the prefix already had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "support/prefix_builder.h"
#include "support/proc.h"
#include "unfold/stg_prefix.h"

namespace {

// Writes the prefix file of an STG whose transitions have the names given (and no arcs), with
// one event per entry of events (indices into names), in that order.
void write_stg_prefix(const std::vector<std::string>& names, const std::vector<unsigned>& events,
                      const std::string& file) {
  STGNet net;
  for (const std::string& n : names) net.add_transition(new STGtransition(n, net.transitions.size() + 1, nullptr, 0, 0));
  STGPrefix prefix(&net);
  prefix_builder<STGPrefix> b(prefix, false);
  for (unsigned i : events) b.event(net.transitions[i], {});
  prefix.write_fname(file, "mci");
}

// "name kind initial dead" per signal, then "name sign" per transition (0 for no sign).
std::string signals_text(const STGNet& net) {
  std::string s;
  for (const STGsignal* g : net.signals)
    s += g->name + " " + std::to_string(g->kind) + " " + std::to_string(g->initial_value) + " " +
         std::to_string(int(g->dead)) + "\n";
  for (const STGtransition* t : net.transitions) s += t->name + " " + (t->sign ? std::string(1, t->sign) : "0") + "\n";
  return s;
}

std::string warning(const std::string& text) { return "\nWarning: " + text + "\n"; }
std::string error(const std::string& text) { return "\nError: " + text + "\n"; }

}  // namespace

TEST(StgPrefixSignals, KindsSignsMessagesAndInitialValues) {
  // Transitions are read back in name order (shorter names first), and so reported.
  struct {
    const char* name;
    std::vector<std::string> transitions;
    std::vector<unsigned> events;
    int status;
    std::string messages, signals;
  } cases[] = {
      {"well-formed names",
       {"O.a+/2", "O.a-", "d.x", "I.f+", "i.g-", "i.g+"},
       {4, 0, 2, 5, 1},
       1,
       warning("signal f is dead"),
       "a 0 0 0\nf 1 0 1\ng 2 1 0\nx 3 0 0\n"
       "d.x 0\nI.f+ +\nO.a- -\ni.g+ +\ni.g- -\nO.a+/2 +\n"},
      {"names without a valid prefix",
       {"a+", "d.x", "X.c+"},
       {0, 1, 2},
       1,
       warning("transition a+ has no type prefix and will be treated as dummy") +
           warning("dummy transition a+ cannot have sign") +
           warning("transition X.c+ has incorrect type prefix and will be treated as dummy") +
           warning("dummy transition X.c+ cannot have sign"),
       "a 3 0 0\nx 3 0 0\nX.c 3 0 0\na+ +\nd.x 0\nX.c+ +\n"},
      // After an error the initial values are not derived: no signal is found dead.
      {"no sign, and one signal of two kinds",
       {"O.b~", "I.a+/1", "O.a+/2", "O.d"},
       {1},
       2,
       error("non-dummy transition d has no sign") + error("non-dummy transition b~ has no sign") +
           error("signal a+/2 is declared with multiple type modifiers"),
       "d 0 0 0\nb~ 0 0 0\na 1 0 0\nO.d 0\nO.b~ 0\nI.a+/1 +\nO.a+/2 +\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    write_stg_prefix(c.transitions, c.events, dir.file("p.mci"));
    proc_result r = run_in_child([&] {
      STGPrefix prefix(nullptr);
      prefix.read_fname(dir.file("p.mci"), "any format");
      fputs(signals_text(*prefix.original_net).c_str(), stdout);
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.messages);
    EXPECT_EQ(r.out, c.signals);
  }
}

TEST(StgPrefixSignals, AnExistingNetKeepsItsSignals) {
  // The net's signals are reused by name (their dead flags are this prefix's alone); a signal
  // that no transition names stays, and without events it is dead.
  temp_dir dir;
  write_stg_prefix({"O.a-", "O.a+"}, {0, 1}, dir.file("p.mci"));
  proc_result r = run_in_child([&] {
    STGNet net;
    STGsignal* a = new STGsignal(0, STG_OUTPUT, "a");
    a->dead = 1;
    net.signals.append(a);
    net.signals.append(new STGsignal(1, STG_INPUT, "z"));
    STGPrefix prefix(&net);
    prefix.read_fname(dir.file("p.mci"), "mci");
    if (prefix.original_net != &net || prefix.own_net || net.signals[0] != a) return 10;
    fputs(signals_text(net).c_str(), stdout);
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, warning("signal z is dead"));
  EXPECT_EQ(r.out, "a 0 1 0\nz 2 0 1\nO.a+ +\nO.a- -\n");
}

TEST(StgPrefixSignals, AnEarlierErrorDoesNotKeepTheSignalsFromBeingRebuilt) {
  // An error on record before reading is no error of this read: the signals come back as in a
  // fresh process, initial values and dead signals included.
  temp_dir dir;
  write_stg_prefix({"O.a+", "i.b-"}, {0}, dir.file("p.mci"));
  proc_result r = run_in_child([&] {
    error_level(2);
    STGPrefix prefix(nullptr);
    prefix.read_fname(dir.file("p.mci"), "mci");
    fputs(signals_text(*prefix.original_net).c_str(), stdout);
    return 0;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, warning("signal b is dead"));
  EXPECT_EQ(r.out, "a 0 0 0\nb 2 0 1\nO.a+ +\ni.b- -\n");
}
