/*
 * Keeps registered texts back to back in 64 KiB blocks and indexes them with a linear-probing
 * table of tags and indices. get_fresh_name tries the text itself, then text "_" counter, until
 * insert reports a new registration. insert looks the text up first, grows the table before it
 * would pass half full, copies the text into a block and slots its index.
 */
#include "picalc/fresh_names.h"

#include <charconv>
#include <cstring>
#include <functional>

namespace {
constexpr size_t block_size = size_t(1) << 16;
}

size_t fresh_names_generator::hash_of(std::string_view text) { return std::hash<std::string_view>()(text); }

long fresh_names_generator::find(std::string_view text, size_t hash) const {
  if (slots_.empty()) return -1;
  const size_t mask = slots_.size() - 1;
  const uint32_t tag = uint32_t(hash >> 32);
  // The probe needs no bound: the table is at most half full, so a free slot always ends the
  // search.
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const slot& s = slots_[i];
    if (!s.index) return -1;
    if (s.tag == tag && texts_[s.index - 1] == text) return long(s.index - 1);
  }
}

void fresh_names_generator::put_in_slot(uint32_t index, size_t hash) {
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i].index) i = (i + 1) & mask;
  slots_[i] = slot{uint32_t(hash >> 32), index + 1};
}

bool fresh_names_generator::insert(std::string_view text, size_t hash, std::string_view* out) {
  const long found = find(text, hash);
  if (found >= 0) {
    if (out) *out = texts_[size_t(found)];
    return false;
  }
  // This count includes the new text, so with 64 slots the 33rd text doubles the table to 128
  // before it is slotted.
  if (2 * (texts_.size() + 1) > slots_.size()) grow();
  const uint32_t index = uint32_t(texts_.size());
  texts_.push_back(keep(text));
  hashes_.push_back(hash);
  put_in_slot(index, hash);
  if (out) *out = texts_.back();
  return true;
}

// The texts go into the larger table in the order they came, their hashes read in that order.
void fresh_names_generator::grow() {
  slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), slot{});
  for (uint32_t k = 0; k < texts_.size(); ++k) put_in_slot(k, hashes_[k]);
}

std::string_view fresh_names_generator::keep(std::string_view text) {
  // An empty text still needs an address, which marks its slot as taken.
  const size_t need = text.size() + 1;
  if (need > block_left_) {
    const size_t size = std::max(block_size, need);
    blocks_.push_back(std::make_unique<char[]>(size));
    block_at_ = blocks_.back().get();
    block_left_ = size;
  }
  char* at = block_at_;
  memcpy(at, text.data(), text.size());
  at[text.size()] = '\0';
  block_at_ += need;
  block_left_ -= need;
  return std::string_view(at, text.size());
}

std::string_view fresh_names_generator::get_fresh_name(std::string_view text) {
  std::string_view kept;
  if (insert(text, hash_of(text), &kept)) return kept;
  for (;;) {
    candidate_.assign(text);
    candidate_ += '_';
    char digits[16];
    // The counter is shared and never reset, so suffixes run on across texts: after "a" is renamed
    // to a_1, renaming "b" gives b_2.
    auto end = std::to_chars(digits, digits + sizeof digits, counter++).ptr;
    candidate_.append(digits, end);
    if (insert(candidate_, hash_of(candidate_), &kept)) return kept;
  }
}
