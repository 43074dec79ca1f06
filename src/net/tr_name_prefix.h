// The kind prefix of a transition name: "I.", "O.", "d." or "i." at the start of the name marks
// an internal, output, dummy or input transition of an STG. Labels, colours and the LTL
// transition order read names through this one rule.
#pragma once

#include <string>

// 2 when name starts with a kind prefix, else 0.
inline unsigned tr_name_prefix_length(const std::string& name) {
  if (name.size() < 2 || name[1] != '.') return 0;
  char c = name[0];
  return c == 'I' || c == 'O' || c == 'd' || c == 'i' ? 2 : 0;
}

// The name without its kind prefix.
inline std::string strip_tr_name_prefix(const std::string& name) {
  return name.substr(tr_name_prefix_length(name));
}
