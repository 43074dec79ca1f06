#include "picalc/fresh_names.h"

#include <charconv>
#include <cstring>
#include <functional>

namespace {
constexpr size_t block_size = size_t(1) << 16;
}

size_t fresh_names_generator::hash_of(std::string_view text) { return std::hash<std::string_view>()(text); }

const fresh_names_generator::entry* fresh_names_generator::find(std::string_view text, size_t hash) const {
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const entry& e = slots_[i];
    if (!e.text.data()) return nullptr;
    if (e.hash == hash && e.text == text) return &e;
  }
}

bool fresh_names_generator::insert(std::string_view text, size_t hash, std::string_view* out) {
  if (const entry* e = find(text, hash)) {
    if (out) *out = e->text;
    return false;
  }
  if (2 * (used_ + 1) > slots_.size()) grow();
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i].text.data()) i = (i + 1) & mask;
  slots_[i] = entry{hash, keep(text)};
  ++used_;
  if (out) *out = slots_[i].text;
  return true;
}

void fresh_names_generator::grow() {
  std::vector<entry> old(slots_.empty() ? 64 : 2 * slots_.size());
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const entry& e : old) {
    if (!e.text.data()) continue;
    size_t i = e.hash & mask;
    while (slots_[i].text.data()) i = (i + 1) & mask;
    slots_[i] = e;
  }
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
    auto end = std::to_chars(digits, digits + sizeof digits, counter++).ptr;
    candidate_.append(digits, end);
    if (insert(candidate_, hash_of(candidate_), &kept)) return kept;
  }
}
