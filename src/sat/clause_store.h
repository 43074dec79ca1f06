// clause_store: the clause-group back end's own copy of every clause it hands to CaDiCaL, each
// tagged with the selector group that carries it, or with PERSISTENT. CaDiCaL can neither list
// its formula nor propagate without searching; this copy serves both, and its counts are the
// formula statistics. Clauses are kept without their selector literal.
#pragma once

#include <vector>

#include "sat/sat_types.h"

class clause_store {
 public:
  static constexpr int PERSISTENT = -1;

  // Appends a clause of n >= 1 literals under the tag (a selector group number or PERSISTENT).
  void add(int tag, const literal* lits, unsigned n);
  // The tag's clauses leave the live formula for good.
  void retire(int tag);
  void clear();

  // Live clauses of two or more literals and their literal occurrences, a selector literal
  // counted for each clause of a group (as CaDiCaL holds it).
  unsigned live_clauses() const { return n_live_clauses; }
  unsigned live_literals() const { return n_live_literals; }

  // Calls f(literals, length) for every live clause, units included, in order of addition.
  template <class F>
  void for_each_live(F&& f) const {
    for (size_t i = 0; i < words.size();) {
      int tag = int32_t(uint32_t(words[i]));
      unsigned len = words[i + 1];
      if (is_live(tag)) f(&words[i + 2], len);
      i += 2 + len;
    }
  }

 private:
  struct tag_info {
    bool retired = false;
    unsigned clauses = 0, literals = 0;  // of two or more literals, selector counted
    size_t words = 0;                    // arena words of all its clauses
  };
  bool is_live(int tag) const { return tag == PERSISTENT || !tags[tag].retired; }
  tag_info& info(int tag);
  void collect_garbage();

  std::vector<literal> words;  // per clause: tag, length, literals (header words as literals)
  std::vector<tag_info> tags;   // by selector group number
  tag_info persistent;
  size_t dead_words = 0;
  unsigned n_live_clauses = 0, n_live_literals = 0;
};
