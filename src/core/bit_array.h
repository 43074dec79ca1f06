// BitArray_templ: a bit array over machine words; bit k lies in word k / bits-per-word at position
// k mod bits-per-word. It always holds n / bits + 1 words, so there is at least one word.
#pragma once

#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/error.h"

template <class W>
class BitArray_templ {
  static constexpr unsigned BITS = sizeof(W) * 8;

 public:
  BitArray_templ() : words(static_cast<W*>(calloc(1, sizeof(W)))), nbits(0) {
    if (!words) NewHandler();
  }
  explicit BitArray_templ(unsigned n) : BitArray_templ() { resize(n); }
  BitArray_templ(const BitArray_templ& o) : words(nullptr), nbits(o.nbits) {
    words = static_cast<W*>(malloc(sizeof(W) * o.word_count()));
    if (!words) NewHandler();
    memcpy(words, o.words, sizeof(W) * o.word_count());
  }
  BitArray_templ& operator=(const BitArray_templ& o) {
    if (this != &o) {
      BitArray_templ copy(o);
      std::swap(words, copy.words);
      std::swap(nbits, copy.nbits);
    }
    return *this;
  }
  ~BitArray_templ() { free(words); }

  unsigned size() const { return nbits; }
  unsigned word_count() const { return nbits / BITS + 1; }
  const W* get_words() const { return words; }

  // Keeps the bits below min(old, n); the bits above n are cleared.
  void resize(unsigned n) {
    unsigned old_words = word_count(), new_words = n / BITS + 1;
    if (new_words != old_words) {
      W* w = static_cast<W*>(realloc(words, sizeof(W) * new_words));
      if (!w) NewHandler();
      words = w;
      if (new_words > old_words) memset(words + old_words, 0, sizeof(W) * (new_words - old_words));
    }
    nbits = n;
    words[new_words - 1] &= (W(1) << (n % BITS)) - 1;
  }
  void clear() { memset(words, 0, sizeof(W) * word_count()); }
  void set(unsigned k) { words[k / BITS] |= W(1) << (k % BITS); }
  void reset(unsigned k) { words[k / BITS] &= ~(W(1) << (k % BITS)); }
  bool test(unsigned k) const { return (words[k / BITS] >> (k % BITS)) & 1; }
  void assign(unsigned k, bool v) { v ? set(k) : reset(k); }
  // Sets the bits from `from` up to, not including, `to` (at most the size), a word at a time.
  void set_range(unsigned from, unsigned to) {
    while (from < to && from % BITS) set(from++);
    for (; from + BITS <= to; from += BITS) words[from / BITS] = ~W(0);
    while (from < to) set(from++);
  }
  // Clears the bits below the size of o that are clear in o; the bits from there on stay.
  void and_below(const BitArray_templ& o) {
    const unsigned n = o.nbits < nbits ? o.nbits : nbits, full = n / BITS, rest = n % BITS;
    for (unsigned w = 0; w < full; ++w) words[w] &= o.words[w];
    if (rest) words[full] &= o.words[full] | ~((W(1) << rest) - 1);
  }

  bool operator==(const BitArray_templ& o) const {
    return nbits == o.nbits && memcmp(words, o.words, sizeof(W) * word_count()) == 0;
  }
  bool operator!=(const BitArray_templ& o) const { return !(*this == o); }

 private:
  W* words;
  unsigned nbits;
};

typedef BitArray_templ<unsigned int> BitArray;
