/*
 * Normalises clauses in place, reporting tautologies, and renders literal lists as text, one word
 * per literal with a trailing prime when complemented.
 */
#include <algorithm>

#include "core/error.h"
#include "sat/sat_messages.h"
#include "sat/sat_types.h"

bool normalize_literals(literal* lits, unsigned& n) {
  // An empty clause stays empty and is no tautology.
  if (n == 0) return false;
  std::sort(lits, lits + n);
  // An uninitialised literal sorts last and would hide TRUE and FALSE from the checks below.
  if (is_uninitialized(lits[n - 1])) {
    Error(uninitialized_literal_in_clause(lit_set(lits, n).to_str()));
    n = 0;
    return true;
  }
  // A TRUE literal makes the clause a tautology, which is emptied.
  if (lits[n - 1] == literal::LITERAL_TRUE) {
    n = 0;
    return true;
  }
  n = unsigned(std::unique(lits, lits + n) - lits);
  // After unique, FALSE occurs at most once and, if present, is last.
  if (lits[n - 1] == literal::LITERAL_FALSE) --n;
  for (unsigned i = 1; i < n; ++i)
    if (lits[i] == ~lits[i - 1]) {
      n = 0;
      return true;
    }
  return false;
}

bool lit_set::normalize_clause() {
  unsigned n = size();
  bool tautology = normalize_literals(data(), n);
  truncate(n);
  return tautology;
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
