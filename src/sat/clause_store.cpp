/*
 * Keeps every clause in one flat arena of tag word, length word and literals, with counts per tag.
 * add raises the counts and retire moves them out of the live totals. Retiring only marks the tag;
 * collect_garbage later compacts the arena and keeps the order of addition.
 */
#include "sat/clause_store.h"

// Retired clauses are dropped once they are both many and most of the arena.
static const size_t garbage_minimum = 150000;

clause_store::tag_info& clause_store::info(int tag) {
  if (tag == PERSISTENT) return persistent;
  if (size_t(tag) >= tags.size()) tags.resize(size_t(tag) + 1);
  return tags[tag];
}

void clause_store::add(int tag, const literal* lits, unsigned n) {
  tag_info& t = info(tag);
  words.push_back(literal(uint32_t(tag)));
  words.push_back(literal(n));
  for (unsigned i = 0; i < n; ++i) words.push_back(lits[i]);
  t.words += 2 + n;
  if (n >= 2) {
    // A group's clause also carries its selector in CaDiCaL, so it counts one literal more; units
    // are not counted.
    unsigned held = n + (tag == PERSISTENT ? 0 : 1);
    ++t.clauses;
    t.literals += held;
    ++n_live_clauses;
    n_live_literals += held;
  }
}

void clause_store::retire(int tag) {
  tag_info& t = info(tag);
  // A second retire of the same tag returns here, so its counts are never subtracted twice.
  if (tag == PERSISTENT || t.retired) return;
  t.retired = true;
  n_live_clauses -= t.clauses;
  n_live_literals -= t.literals;
  dead_words += t.words;
  if (dead_words > garbage_minimum && 2 * dead_words > words.size()) collect_garbage();
}

void clause_store::collect_garbage() {
  size_t w = 0;
  for (size_t i = 0; i < words.size();) {
    size_t len = 2 + words[i + 1];
    if (is_live(int32_t(uint32_t(words[i])))) {
      if (w != i)
        for (size_t k = 0; k < len; ++k) words[w + k] = words[i + k];
      w += len;
    }
    i += len;
  }
  words.resize(w);
  words.shrink_to_fit();
  for (tag_info& t : tags)
    if (t.retired) t.words = 0;
  dead_words = 0;
}

void clause_store::clear() {
  words.clear();
  tags.clear();
  persistent = tag_info();
  dead_words = 0;
  n_live_clauses = n_live_literals = 0;
}
