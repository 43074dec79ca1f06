// Test rig for encodings of numbers: input numbers of fresh literals and constants, their values
// under an assignment of the inputs read straight from the encoding's definition (binary digits,
// least significant first, or a sorted unary code), and, from a brute-force projection of the
// recorded clauses, which values the watched literals take in the models of each input
// assignment. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "projection.h"
#include "recording_backend.h"
#include "sat/arithmetic_factory.h"
#include "sat/sat_solver.h"

enum number_encoding { BINARY, UNARY };

inline const char* encoding_name(number_encoding e) { return e == BINARY ? "binary" : "unary"; }
inline ArithmeticFactory& factory_of(number_encoding e) {
  return *(e == BINARY ? ArithmeticFactory::get_binary() : ArithmeticFactory::get_unary());
}

// The code of value v in w entries, or -1 when v does not fit.
inline int64_t code_of(number_encoding e, uint64_t v, unsigned w) {
  if (e == BINARY) return w >= 63 || v < (uint64_t(1) << w) ? int64_t(v) : -1;
  return v <= w ? int64_t((uint64_t(1) << v) - 1) : -1;
}
// The value of a code of w entries (bit i entry i), or -1 for a unary code that is not sorted.
inline int64_t value_of_code(number_encoding e, uint64_t code, unsigned w) {
  if (e == BINARY) return int64_t(code);
  uint64_t v = 0;
  while (v < w && ((code >> v) & 1)) ++v;
  return code >> v ? -1 : int64_t(v);
}

struct number_rig {
  SAT_solver solver;
  recording_backend& rec;
  clause_group group;
  std::vector<variable> inputs;  // bit i of an input key is the value of inputs[i]

  explicit number_rig(unsigned kind = 1) : solver(kind, false, false), rec(record(solver)), group(solver.groups[1]) {}

  // A number from a pattern, first entry first: 'x' a fresh input literal, '1' TRUE, '0' FALSE.
  lit_set input(const std::string& pattern) {
    lit_set x(unsigned(pattern.size()));
    for (char c : pattern) {
      if (c == '1') {
        x.append(literal::LITERAL_TRUE);
      } else if (c == '0') {
        x.append(literal::LITERAL_FALSE);
      } else {
        x.append(solver.new_literal(false));
        inputs.push_back(x.last().var());
      }
    }
    rec.forget();
    return x;
  }
  lit_set input(unsigned width) { return input(std::string(width, 'x')); }

  uint64_t keys() const { return uint64_t(1) << inputs.size(); }

  // The value of a literal of the inputs or a constant under an input key.
  bool value(literal l, uint64_t key) const {
    if (l.is_const()) return l == literal::LITERAL_TRUE;
    for (unsigned i = 0; i < inputs.size(); ++i)
      if (inputs[i] == l.var()) return ((key >> i) & 1) != l.sign();
    ADD_FAILURE() << "literal " << uint32_t(l) << " is not an input";
    return false;
  }
  uint64_t code(const lit_set& x, uint64_t key) const {
    uint64_t c = 0;
    for (unsigned i = 0; i < x.size(); ++i)
      if (value(x[i], key)) c |= uint64_t(1) << i;
    return c;
  }
  // The value of an input number, or -1 when the key gives a unary number that is not sorted.
  int64_t number(number_encoding e, const lit_set& x, uint64_t key) const {
    return value_of_code(e, code(x, key), x.size());
  }

  // Per input key that extends to a model: the codes (bit j the value of watched[j]) that the
  // watched literals take over all its models.
  std::map<uint64_t, std::set<uint64_t>> outcomes(const std::vector<literal>& watched) const {
    std::vector<variable> on = inputs;
    std::map<uint32_t, unsigned> position;
    for (unsigned i = 0; i < on.size(); ++i) position[uint32_t(on[i])] = i;
    for (literal l : watched)
      if (!l.is_const() && !position.count(uint32_t(l.var()))) {
        position[uint32_t(l.var())] = unsigned(on.size());
        on.push_back(l.var());
      }
    EXPECT_LE(on.size(), 64u);
    std::map<uint64_t, std::set<uint64_t>> out;
    const uint64_t input_mask = keys() - 1;
    for (uint64_t model : projected_models(rec.formula(), on)) {
      uint64_t c = 0;
      for (unsigned j = 0; j < watched.size(); ++j) {
        literal l = watched[j];
        const bool v =
            l.is_const() ? l == literal::LITERAL_TRUE : ((model >> position.at(uint32_t(l.var()))) & 1) != l.sign();
        if (v) c |= uint64_t(1) << j;
      }
      out[model & input_mask].insert(c);
    }
    return out;
  }
  std::map<uint64_t, std::set<uint64_t>> outcomes(const lit_set& watched) const {
    return outcomes(std::vector<literal>(watched.begin(), watched.end()));
  }
  // The input keys that extend to a model.
  std::set<uint64_t> satisfiable_keys() const {
    std::set<uint64_t> keys;
    for (const auto& [key, codes] : outcomes(std::vector<literal>{})) keys.insert(key);
    return keys;
  }

  // The recorded clauses, over every variable of the solver.
  cnf formula() const {
    cnf f = rec.formula();
    f.vars = std::max<unsigned>(f.vars, unsigned(solver.backend->num_variables()) + 1);
    return f;
  }
  // Whether the inputs set by the key and the literals set to the given values extend to a model
  // of f.
  bool extends(const cnf& f, uint64_t key, const std::vector<std::pair<literal, bool>>& fixed) const {
    std::vector<int> val(f.vars, -1);
    for (unsigned i = 0; i < inputs.size(); ++i) val[uint32_t(inputs[i])] = int((key >> i) & 1);
    for (const auto& [l, v] : fixed) {
      if (l.is_const()) {
        if ((l == literal::LITERAL_TRUE) != v) return false;
        continue;
      }
      int want = int(v != l.sign());
      int& slot = val[uint32_t(l.var())];
      if (slot >= 0 && slot != want) return false;
      slot = want;
    }
    return projection_detail::satisfiable(f, val);
  }

  // The recorded clauses, each sorted, as a multiset: for comparing the clauses of an encoding.
  std::multiset<std::vector<literal>> clause_set() const {
    std::multiset<std::vector<literal>> out;
    for (auto c : rec.clause_lits()) {
      std::sort(c.begin(), c.end());
      out.insert(c);
    }
    return out;
  }

  // Whether the recorded clauses hold the empty clause.
  bool has_empty_clause() const {
    for (const auto& c : rec.clauses)
      if (c.lits.empty()) return true;
    return false;
  }
};
