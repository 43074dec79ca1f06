// The texts of the LTL net reader's own warnings (the missing-role texts are the library's
// common messages).
#pragma once

#include <string>

#include "core/messages.h"

inline const char* no_B_transitions() { return "the net contains no buechi transitions"; }
inline std::string buechi_transition_without_target(const std::string& name) {
  return "the buechi transition " + name + " puts no token on a buechi place; the automaton never follows it";
}
