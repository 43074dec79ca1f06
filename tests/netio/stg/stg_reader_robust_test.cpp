// The ".g" reader on damaged files: it must end (with or without an error) without crashing or
// leaking, and whatever net it leaves is consistent.
#include <gtest/gtest.h>

#include <random>

#include "netio/stg/stg_support.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define TESKAL_LEAK_CHECK() __lsan_do_recoverable_leak_check()
#else
#define TESKAL_LEAK_CHECK() 0
#endif

namespace {

const char* const seeds[] = {
    ".model m\n.inputs a b # in\n.outputs c\n.internal i\n.dummy d\n.graph\n"
    "a+ c+\nc+ a- b+/1\np1 a+ i~\nd p1\n.capacity p1=1\n.concurrent { <a+,c+> }\n"
    ".marking { <a+,c+> p1=2 }\n.end\n",
    ".inputs x\n.outputs y\n.initial state x\n.graph\nx+ y+\r\ny+ x-\nx- y-\ny- x+\n.time 1\n"
    ".marking {\n <y-,x+> = 1\n}\n.end\n",
};

// Bytes and fragments that matter to the scanner, so that mutations reach its rules.
const char* const fragments[] = {
    ".",  "<",  ">",    ",", "{",  "}", "=",  "#",    "+",      "-",          "~",       "/",     " ",      "\t",
    "\n", "\r", "\r\n", "a", "p1", "7", "\0", ".end", ".graph", ".marking {", ".inputs", "state", ".dummy", "<a+,c+>"};

std::string mutate(std::string s, std::mt19937& rng) {
  unsigned edits = 1 + rng() % 4;
  for (unsigned e = 0; e < edits; ++e) {
    size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 4) {
      case 0:
        if (at < s.size()) s.erase(at, 1 + rng() % 8);
        break;
      case 1: {
        const char* p = fragments[rng() % (sizeof fragments / sizeof *fragments)];
        s.insert(at, *p ? std::string(p) : std::string(1, '\0'));
        break;
      }
      case 2:
        if (at < s.size()) s[at] = char(rng() % 256);
        break;
      default:
        if (at < s.size()) s.insert(at, s.substr(at, rng() % 16));
    }
  }
  return s;
}

template <class A, class B>
unsigned occurrences(const dyn_arr<A*>& arr, const B* x) {
  unsigned n = 0;
  for (const A* a : arr) n += a == x;
  return n;
}

// A net left by the reader is empty or sorted and numbered, with every arc recorded as often on
// one end as on the other (an arc listed twice in the file is there twice).
bool consistent(const STGNet& net) {
  for (unsigned i = 0; i < net.places.size(); ++i) {
    const STGplace* p = net.places[i];
    if (p->number != i + 1) return false;
    for (const STGtransition* t : p->preset)
      if (occurrences(p->preset, t) != occurrences(t->postset, p)) return false;
    for (const STGtransition* t : p->postset)
      if (occurrences(p->postset, t) != occurrences(t->preset, p)) return false;
  }
  unsigned arcs = 0;
  for (unsigned i = 0; i < net.transitions.size(); ++i) {
    const STGtransition* t = net.transitions[i];
    if (t->number != i + 1) return false;
    arcs += t->preset.size() + t->postset.size();
  }
  for (const STGplace* p : net.places) arcs -= p->preset.size() + p->postset.size();
  if (arcs != 0) return false;
  if (net.outputs + net.internals + net.inputs + net.dummies != net.signals.size()) return false;
  for (unsigned i = 0; i < net.signals.size(); ++i) {
    if (net.signals[i]->number != i) return false;
    if (i && cmp_sig::less(net.signals[i], net.signals[i - 1])) return false;
  }
  for (const STGtransition* t : net.transitions)
    if (t->name.compare(0, 2, type2pref[t->signal->kind]) != 0) return false;
  return true;
}

}  // namespace

TEST(StgReaderRobust, DamagedFilesNeverCrashOrLeak) {
  temp_dir dir;
  proc_result r = run_in_child([&] {
    if (!freopen("/dev/null", "w", stderr)) return 20;
    std::mt19937 rng(7);
    for (int round = 0; round < 1500; ++round) {
      std::string text = mutate(seeds[round % 2], rng);
      auto net = stg_from_text(dir, "t.g", text);
      if (!consistent(*net)) {
        printf("inconsistent net from:\n%s\n", text.c_str());
        return 1;
      }
    }
    return TESKAL_LEAK_CHECK() ? 2 : 0;
  });
  EXPECT_EQ(r.status, 0) << r.out;
}
