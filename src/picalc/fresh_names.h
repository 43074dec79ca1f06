// fresh_names_generator: hands out texts that are unique among all texts it has returned or been
// given, by appending "_" and a running counter to a text already in use. The translator passes
// every node name through one generator; the normalisation and the value pools use their own.
#pragma once

#include <string>
#include <unordered_set>

class fresh_names_generator {
 public:
  fresh_names_generator() = default;
  fresh_names_generator(const fresh_names_generator&) = delete;
  fresh_names_generator& operator=(const fresh_names_generator&) = delete;

  // The text itself when it is unused, otherwise text "_" counter for the next counter value that
  // gives an unused text. The returned text is registered and stays valid as long as the
  // generator.
  const std::string& get_fresh_name(const std::string& text);

  // Registers a text as used, without renaming anything.
  void reserve(const std::string& text) { texts.insert(text); }
  bool is_used(const std::string& text) const { return texts.count(text) != 0; }

 private:
  std::unordered_set<std::string> texts;  // node addresses are stable: references stay valid
  unsigned counter = 1;
};
