// Small nets on which the non-local cut-off check matters: a marking that a configuration of
// several maximal events reaches more cheaply than a local one, in the three net kinds, and STGs
// with dummies and with signals whose first change falls; and a test of whole DIMACS texts.
#pragma once

#include <sstream>
#include <string>

#include "unfold/unfold_nets.h"

// Two ways to mark q1 and q2: t1 and t2 side by side, or the longer way t3 t4 t5, after which t6
// would follow again. Only a configuration of two maximal events matches [t5].
inline net_outline holder_net() {
  return {{{"p1", 1}, {"p2", 1}, {"q1", 0}, {"q2", 0}, {"x", 0}, {"y", 0}, {"z", 0}},
          {{"t1", {"p1"}, {"q1"}},
           {"t2", {"p2"}, {"q2"}},
           {"t3", {"p1", "p2"}, {"x"}},
           {"t4", {"x"}, {"y"}},
           {"t5", {"y"}, {"q1", "q2"}},
           {"t6", {"q1", "q2"}, {"z"}}}};
}

// Two configurations of two events each mark q1 and q2: t1 t2, and t3 t4.
inline net_outline equal_sizes_net() {
  return {{{"p1", 1}, {"p2", 1}, {"q1", 0}, {"q2", 0}, {"x", 0}, {"z", 0}},
          {{"t1", {"p1"}, {"q1"}},
           {"t2", {"p2"}, {"q2"}},
           {"t3", {"p1", "p2"}, {"x"}},
           {"t4", {"x"}, {"q1", "q2"}},
           {"t5", {"q1", "q2"}, {"z"}}}};
}

// The same for an STG, the long way starting with a dummy.
inline const char* const holder_stg =
    ".outputs a b c\n.dummy d\n.graph\n"
    "p1 a+ d\np2 b+ d\na+ q1\nb+ q2\nd x\nx a+/2\na+/2 y\ny b+/2\nb+/2 q1 q2\nq1 c+\nq2 c+\nc+ z\n"
    ".marking { p1 p2 }\n.end\n";
// The same with an output a that starts at 1.
inline const char* const falling_holder_stg =
    ".outputs a b c\n.dummy d\n.graph\n"
    "p1 a- d\np2 b+ d\na- q1\nb+ q2\nd x\nx a-/2\na-/2 y\ny b+/2\nb+/2 q1 q2\nq1 c+\nq2 c+\nc+ z\n"
    ".marking { p1 p2 }\n.end\n";
// An output that starts at 1, beside an input that starts at 0, and a dummy in the cycle.
inline const char* const falling_first_stg =
    ".inputs r\n.outputs s\n.dummy d\n.graph\n"
    "p0 s-\ns- p1\np1 r+\nr+ p2\np2 d\nd p3\np3 s+\ns+ p4\np4 r-\nr- p0\n"
    "u0 s-/2\ns-/2 u1\nu1 s+/2\ns+/2 u0\n"
    ".marking { p0 }\n.end\n";
// A handshake with a choice of two ways round.
inline const char* const choice_stg =
    ".inputs i\n.outputs o\n.graph\n"
    "k0 i+ i+/2\ni+ k1\ni+/2 k1\nk1 o+\no+ k2\nk2 i-\ni- k3\nk3 o-\no- k0\n"
    ".marking { k0 }\n.end\n";
// a up, through a dummy and down; b up and down beside it: twelve configurations, no cut-off.
inline const char* const concurrent_stg =
    ".outputs a b\n.dummy d\n.graph\n"
    "x0 a+\na+ x1\nx1 d\nd x2\nx2 a-\na- x3\ny0 b+\nb+ y1\ny1 b-\nb- y2\n"
    ".marking { x0 y0 }\n.end\n";

// Whether the text is one whole DIMACS formula: the header and as many clauses, each ended by 0.
inline bool whole_dimacs(const std::string& text) {
  std::istringstream in(text);
  std::string p, cnf, line;
  unsigned vars = 0, clauses = 0, lines = 0;
  if (!(in >> p >> cnf >> vars >> clauses) || p != "p" || cnf != "cnf") return false;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word, last;
    while (words >> word) last = word;
    if (last != "0") return false;
    ++lines;
  }
  return lines == clauses;
}
