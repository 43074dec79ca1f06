#include <cstdio>

#include "core/error.h"
#include "sat/sat_messages.h"
#include "sat/sat_types.h"

bool lit_set::normalize_clause() {
  if (empty()) return false;
  sort();
  // An uninitialised literal sorts last and would hide TRUE and FALSE from the checks below.
  if (is_uninitialized(last())) {
    Error(uninitialized_literal_in_clause(to_str()));
    clear();
    return true;
  }
  if (last() == literal::LITERAL_TRUE) {
    clear();
    return true;
  }
  remove_duplicates();
  if (last() == literal::LITERAL_FALSE) {
    pop();
    if (empty()) return false;
  }
  if (size() < 2) return false;
  for (unsigned i = 1; i < size(); ++i)
    if ((*this)[i] == ~(*this)[i - 1]) {
      clear();
      return true;
    }
  return false;
}

static void append_literal_text(std::string& out, literal l) {
  if (l == literal::LITERAL_UNINITIALIZED)
    out += "UNINIT";
  else if (l == literal::LITERAL_TRUE)
    out += "TRUE";
  else if (l == literal::LITERAL_FALSE)
    out += "FALSE";
  else if (l.var() == variable::VARIABLE_UNINITIALIZED)
    out += "UNINIT";
  else if (l.var() == variable::VARIABLE_CONST)
    out += "CONST";
  else
    out += std::to_string(uint32_t(l.var()));
  if (l.sign()) out += '\'';
}

std::string lit_set::to_str() const {
  std::string out;
  for (unsigned i = 0; i < size(); ++i) {
    if (i) out += ' ';
    append_literal_text(out, (*this)[i]);
  }
  return out;
}
