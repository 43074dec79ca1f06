// fresh_names_generator: hands out texts that are unique among all texts it has returned or been
// given, by appending "_" and a running counter to a text already in use. The translator passes
// every node name through one generator; the normalisation and the value pools use their own.
// The generator owns the texts it registers: they are kept in large blocks and found through an
// open-addressing table, so that registering a name costs no allocation of its own and the
// generator is released in a few frees however many names it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class fresh_names_generator {
 public:
  fresh_names_generator() = default;
  fresh_names_generator(const fresh_names_generator&) = delete;
  fresh_names_generator& operator=(const fresh_names_generator&) = delete;

  // The text itself when it is unused, otherwise text "_" counter for the next counter value that
  // gives an unused text. The returned text is registered and stays valid as long as the
  // generator.
  std::string_view get_fresh_name(std::string_view text);

  // Registers a text as used, without renaming anything.
  void reserve(std::string_view text) { insert(text, hash_of(text)); }
  bool is_used(std::string_view text) const { return find(text, hash_of(text)) >= 0; }

 private:
  // A slot of the table: the high half of the text's hash and 1 + the text's index, 0 for a free
  // slot. Eight bytes a slot keep the table, which every name passes through, small.
  struct slot {
    uint32_t tag = 0;
    uint32_t index = 0;
  };

  static size_t hash_of(std::string_view text);
  // The index of the registered text, or -1.
  long find(std::string_view text, size_t hash) const;
  // Registers the text unless it is there; false when it was. out is the registered copy.
  bool insert(std::string_view text, size_t hash, std::string_view* out = nullptr);
  void put_in_slot(uint32_t index, size_t hash);
  void grow();
  std::string_view keep(std::string_view text);

  std::vector<slot> slots_;          // a power of two in size, at most half full
  std::vector<std::string_view> texts_;  // by index: the registered texts, into blocks_
  std::vector<size_t> hashes_;       // by index: their hashes, for growing the table
  std::vector<std::unique_ptr<char[]>> blocks_;  // the registered texts, back to back
  size_t block_left_ = 0;                        // free bytes at the end of the last block
  char* block_at_ = nullptr;
  std::string candidate_;  // the renamed text being tried
  unsigned counter = 1;
};
