// Checking a Graphviz drawing with Graphviz itself: dot must lay the file out without error.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/proc.h"

// Runs dot on the file; a failure names the file and shows what dot said.
inline ::testing::AssertionResult dot_accepts(const std::string& file) {
  proc_result r = run_program({"dot", "-Tsvg", "-o", "/dev/null", file});
  if (r.status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "dot exit " << r.status << " on " << file << ": " << r.err;
}

// The head every drawing starts with.
inline std::string dot_head() {
  return "\ndigraph G "
         "{\n\tcenter=1;\n\tsize=\"7.5,11\";\n\tfontsize=12;\n\tfontname=Helvetica;\n\torientation=portrait;"
         "\n\tratio=fill;\n\t/* ranksep = 0.3; */\n\t/* concentrate=true; */"
         "\n\n\t/* ranks to pin the nodes */\n\tnode [height=0.0, width=0.0, shape=plaintext, label=\"\"]\n\tr1";
}
inline const char* dot_transitions_head() {
  return "\n\n\t/* transitions/events */\n\tnode [fontsize=12, height=0.3, width=0.3, shape=box, fontcolor=black, "
         "fontname=Helvetica];";
}
inline const char* dot_places_head() {
  return "\n\n\t/* places/conditions */\n\tnode [fontsize=12, height=0.3, width=0.3, shape=ellipse, fontcolor=black, "
         "fontname=Helvetica];";
}
inline const char* dot_arcs_head() { return "\n\n\t/* arcs */"; }
