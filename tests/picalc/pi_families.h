// Families of pi-calculus texts that grow with a parameter, for tests and benchmarks of the
// translator on large inputs. Each function returns the text of a whole pi-calculus process.
#pragma once

#include <string>

// The ring of n dining philosophers and n forks, each thread a call of a recursive declaration.
inline std::string pi_philosophers(unsigned n) {
  std::string s =
      "Phil(lu,ld,ru,rd) := lu<>.ru<>.tau.ld<>.rd<>.Phil[lu,ld,ru,rd];\n"
      "Fork(u,d) := u().d().Fork[u,d];\n";
  for (unsigned i = 0; i < n; ++i) {
    const std::string l = std::to_string(i), r = std::to_string((i + 1) % n);
    s += "Phil[u" + l + ",d" + l + ",u" + r + ",d" + r + "] | ";
  }
  for (unsigned i = 0; i < n; ++i) s += "Fork[u" + std::to_string(i) + ",d" + std::to_string(i) + "]" + (i + 1 < n ? " | " : "\n");
  return s;
}

// One thread that is a choice of n silent branches.
inline std::string pi_choice(unsigned n) {
  std::string s = "tau.0";
  for (unsigned i = 1; i < n; ++i) s += " + tau.0";
  return s + "\n";
}
