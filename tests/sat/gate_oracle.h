// Test oracles for gates: the function of a type word over its inputs, evaluated directly from
// the meaning of each kind, and the shape rules of the canonical forms. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sat/gate.h"
#include "support/sat_names.h"

namespace gate_oracle {

// Bit v of the assignment is the value of variable v.
inline bool value(literal l, unsigned long assignment) {
  // T reads as true and F as false whatever the assignment holds. Otherwise the variable's bit is
  // flipped when the literal is complemented: neg(0) under assignment 1 reads bit 1 with sign true
  // and gives false.
  if (l == T) return true;
  if (l == F) return false;
  return ((assignment >> uint32_t(l.var())) & 1) != l.sign();
}

// Arity code ARITY_LIST keeps the input count in in1 and the inputs in list. Other codes hold up
// to four inputs inline in in1 to in4, and the bound of 4 keeps a larger code from reading past
// them.
inline std::vector<literal> inputs_of(const Gate& g) {
  std::vector<literal> in;
  if (g.arity_code() == Gate::ARITY_LIST) {
    for (unsigned i = 0; i < unsigned(g.in1); ++i) in.push_back(g.list[i]);
  } else {
    const literal inline_inputs[4] = {g.in1, g.in2, g.in3, g.in4};
    for (unsigned i = 0; i < g.arity_code() && i < 4; ++i) in.push_back(inline_inputs[i]);
  }
  return in;
}

// The function of a kind over n input values, straight from its definition.
inline bool function_of(unsigned kind, const bool* x, size_t n) {
  // Most kinds depend only on how many inputs are true, while the fixed-shape kinds read their
  // first three or four positions by index, so n must cover those. With n of zero, AND and SAME
  // give true while XOR and OR give false.
  size_t ones = 0;
  for (size_t i = 0; i < n; ++i) ones += x[i];
  switch (kind) {
    case Gate::GATE_CONST: return false;
    case Gate::GATE_BUFFER: return x[0];
    case Gate::GATE_XOR: return ones & 1;
    case Gate::GATE_AND: return ones == n;
    case Gate::GATE_OR: return ones > 0;
    // True when all inputs agree: for {1, 1, 0}, ones is 2 and n is 3, so the result is false.
    case Gate::GATE_SAME: return ones == 0 || ones == n;
    case Gate::GATE_MAJ: return x[0] + x[1] + x[2] >= 2;
    case Gate::GATE_OR_XOR: return (x[0] || x[1]) != x[2];
    // The second input is taken when the selector is false, and the third when it is true.
    case Gate::GATE_ITE: return x[0] ? x[2] : x[1];
    case Gate::GATE_MAJ_NEG: return x[0] + !x[1] + x[2] >= 2;
    // == binds tighter than &&, so this is x[0] and (x[1] equals x[2]).
    case Gate::GATE_AND_EQ: return x[0] && x[1] == x[2];
    case Gate::GATE_IMP_XOR: return ((!x[0] || x[1]) != x[2]) != x[3];
  }
  // An unknown kind records a non-fatal failure and yields false, so the caller's loop goes on.
  ADD_FAILURE() << "no such kind " << kind;
  return false;
}

// The type word carries the kind above its low three bits. Those bits are dropped here, and the
// arity comes from n alone.
inline bool eval(unsigned type, const literal* in, size_t n, unsigned long assignment) {
  bool x[64];
  for (size_t i = 0; i < n && i < 64; ++i) x[i] = value(in[i], assignment);
  return function_of(type >> 3, x, n);
}

inline bool eval(unsigned type, const std::vector<literal>& in, unsigned long assignment) {
  return eval(type, in.data(), in.size(), assignment);
}

inline bool eval(const Gate& g, unsigned long assignment) {
  // A list gate is evaluated over its in1 inputs from list, and an inline gate over its first
  // arity-code inputs, capped at four.
  if (g.arity_code() == Gate::ARITY_LIST) return eval(g.type, g.list, unsigned(g.in1), assignment);
  const literal x[4] = {g.in1, g.in2, g.in3, g.in4};
  return eval(g.type, x, g.arity_code() < 4 ? g.arity_code() : 4, assignment);
}

inline std::string describe(unsigned type, const std::vector<literal>& in) {
  // Gives text such as "type 51 (0 ~1 T)": variables by number, complements with a leading ~, and
  // constants as T and F.
  std::string s = "type " + std::to_string(type) + " (";
  for (size_t i = 0; i < in.size(); ++i) {
    if (i) s += ' ';
    if (in[i] == T) s += "T";
    else if (in[i] == F) s += "F";
    else s += (in[i].sign() ? "~" : "") + std::to_string(uint32_t(in[i].var()));
  }
  return s + ")";
}
inline std::string describe(const Gate& g) { return describe(g.type, inputs_of(g)); }

// Distinct variables, no constants, ascending.
inline bool proper_inputs(const std::vector<literal>& in) {
  // Strictly ascending variables also rule out repeats. Signs are not checked, and an empty list
  // passes.
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i].is_const()) return false;
    if (i && !(in[i - 1].var() < in[i].var())) return false;
  }
  return true;
}

// The shape rules of the canonical forms.
inline testing::AssertionResult canonical(const Gate& g) {
  std::vector<literal> in = inputs_of(g);
  auto bad = [&](const char* why) { return testing::AssertionFailure() << describe(g) << ": " << why; };
  // inline_size admits inline codes 2 to 4 and list_size only lists of five or more inputs, so a
  // shorter list fails the arity rules of the variadic kinds.
  unsigned code = g.arity_code(), kind = g.kind();
  bool inline_size = code >= 2 && code <= 4, list_size = code == Gate::ARITY_LIST && in.size() >= 5;
  auto distinct_vars = [&]() {
    for (size_t i = 0; i < in.size(); ++i) {
      if (in[i].is_const()) return false;
      for (size_t j = 0; j < i; ++j)
        if (in[i].var() == in[j].var()) return false;
    }
    return true;
  };
  // Each fixed-shape kind is checked against its single type word first, so the || stops before
  // any in[] index when the word, and thus the arity, is wrong.
  switch (kind) {
    case Gate::GATE_CONST:
      // The constant must have type word 0, which means arity code 0 and no inputs.
      if (g.type != 0) return bad("constant with inputs");
      break;
    case Gate::GATE_BUFFER:
      if (g.type != 9 || in[0].is_const() || in[0].sign()) return bad("buffer not of a positive literal");
      break;
    case Gate::GATE_XOR:
      if (!inline_size && !list_size) return bad("arity");
      if (!proper_inputs(in)) return bad("inputs not distinct ascending variables");
      for (literal l : in)
        if (l.sign()) return bad("complemented XOR input");
      break;
    case Gate::GATE_OR:
      if (!inline_size && !list_size) return bad("arity");
      if (!proper_inputs(in)) return bad("inputs not distinct ascending variables");
      break;
    case Gate::GATE_SAME:
      // SAME accepts inline codes 3 and 4 only, so a two-input SAME gate fails here.
      if (!(code == 3 || code == 4 || list_size)) return bad("arity");
      if (!proper_inputs(in)) return bad("inputs not distinct ascending variables");
      if (in[0].sign()) return bad("first SAME input complemented");
      break;
    case Gate::GATE_MAJ:
      if (g.type != 51 || !proper_inputs(in)) return bad("MAJ inputs");
      // Signs are bools, so the sum counts complemented inputs; two or more fail.
      if (in[0].sign() + in[1].sign() + in[2].sign() > 1) return bad("MAJ with two complements");
      break;
    case Gate::GATE_OR_XOR:
      // in[0] < in[1] compares whole literals, so the two OR inputs must be ordered, and the XOR
      // input must be positive.
      if (g.type != 59 || !distinct_vars() || !(in[0] < in[1]) || in[2].sign()) return bad("OR_XOR shape");
      break;
    case Gate::GATE_ITE:
      if (g.type != 67 || !distinct_vars() || in[0].sign() || in[1].sign()) return bad("ITE shape");
      break;
    case Gate::GATE_MAJ_NEG:
      if (g.type != 75 || !distinct_vars() || !(in[1] < in[2])) return bad("MAJ_NEG shape");
      break;
    case Gate::GATE_AND_EQ:
      if (g.type != 83 || !distinct_vars() || !(in[1] < in[2]) || in[1].sign()) return bad("AND_EQ shape");
      break;
    case Gate::GATE_IMP_XOR:
      if (g.type != 92 || !distinct_vars() || !(in[2] < in[3]) || in[2].sign() || in[3].sign())
        return bad("IMP_XOR shape");
      break;
    // AND has no case, so any gate whose kind is AND fails here along with unknown kinds.
    default:
      return bad("kind that normalisation never leaves");
  }
  return testing::AssertionSuccess();
}

// A gate of the type word over the inputs; arity code 7 gets a malloc list with a spare slot.
inline void fill(Gate& g, unsigned type, const std::vector<literal>& in) {
  // Only list words take this path. set_inputs may store a short list inline, and in that case the
  // gate is rebuilt by hand to keep the list form the test asked for.
  if ((type & 7) == Gate::ARITY_LIST) {
    g.set_inputs(Gate::TGateType(type >> 3), in.data(), unsigned(in.size()));
    if (g.arity_code() != Gate::ARITY_LIST) {  // short lists stay lists here
      // One slot more than the inputs, so the request is never zero bytes, even for an empty list.
      literal* l = static_cast<literal*>(malloc(sizeof(literal) * (in.size() + 1)));
      if (!in.empty()) memcpy(static_cast<void*>(l), in.data(), sizeof(literal) * in.size());
      // Resetting the gate first discards what set_inputs stored inline before the list fields are
      // set.
      g = Gate();
      g.type = type;
      // in1 holds the input count of a list gate, which is how inputs_of and eval read it.
      g.in1 = unsigned(in.size());
      g.list = l;
    }
    return;
  }
  // Unused inline slots are padded with F.
  g = Gate(type, in.size() > 0 ? in[0] : F, in.size() > 1 ? in[1] : F, in.size() > 2 ? in[2] : F,
           in.size() > 3 ? in[3] : F);
}

}  // namespace gate_oracle
