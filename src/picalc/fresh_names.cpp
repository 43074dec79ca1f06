#include "picalc/fresh_names.h"

const std::string& fresh_names_generator::get_fresh_name(const std::string& text) {
  auto added = texts.insert(text);
  if (added.second) return *added.first;
  for (;;) {
    added = texts.insert(text + "_" + std::to_string(counter++));
    if (added.second) return *added.first;
  }
}
