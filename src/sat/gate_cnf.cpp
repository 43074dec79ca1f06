// The clauses of a gate: fresh output literals and the Tseitin clauses of each type word in one
// or both directions, the balanced tree of an XOR list, and the emission of circuit builders.
// Clauses go straight to the back end; each is formed in place or in a few words on the stack.
#include "sat/boolean_circuit.h"
#include "sat/gate.h"
#include "sat/sat_solver.h"

namespace {

struct emitter {
  SAT_solver& solver;
  clause_group group;

  void operator()(std::initializer_list<literal> lits) const {
    solver.backend->add_clause(unsigned(lits.size()), lits.begin(), group);
  }
  // (lead | x1 | ... | xk), each xi complemented when flip is set; k at most 4.
  void lead_clause(literal lead, const literal* x, unsigned k, bool flip) const {
    literal c[5] = {lead};
    for (unsigned i = 0; i < k; ++i) c[i + 1] = flip ? ~x[i] : x[i];
    solver.backend->add_clause(k + 1, c, group);
  }
  // (x1 | ... | xn | tail) formed in x itself, whose slot x[n] is free; x is restored.
  void tail_clause(literal* x, unsigned n, bool flip, literal tail) const {
    if (flip)
      for (unsigned i = 0; i < n; ++i) x[i] = ~x[i];
    x[n] = tail;
    solver.backend->add_clause(n + 1, x, group);
    if (flip)
      for (unsigned i = 0; i < n; ++i) x[i] = ~x[i];
  }
  // (lead | xi) for each input in order.
  void pair_clauses(literal lead, const literal* x, unsigned n, bool flip) const {
    for (unsigned i = 0; i < n; ++i) (*this)({lead, flip ? ~x[i] : x[i]});
  }

  void xor2(literal a, literal b, literal o, bool pos, bool neg) const {
    if (pos) {
      (*this)({a, b, ~o});
      (*this)({~a, ~b, ~o});
    }
    if (neg) {
      (*this)({~a, b, o});
      (*this)({a, ~b, o});
    }
  }
  void xor3(literal a, literal b, literal c, literal o, bool pos, bool neg) const {
    if (pos) {
      (*this)({a, b, c, ~o});
      (*this)({a, ~b, ~c, ~o});
      (*this)({~a, b, ~c, ~o});
      (*this)({~a, ~b, c, ~o});
    }
    if (neg) {
      (*this)({~a, b, c, o});
      (*this)({~a, ~b, ~c, o});
      (*this)({a, b, ~c, o});
      (*this)({a, ~b, c, o});
    }
  }
};

bool has_positive(Gate::PHASE phase) { return phase != Gate::PHASE_NEGATIVE; }
bool has_negative(Gate::PHASE phase) { return phase != Gate::PHASE_POSITIVE; }

}  // namespace

bool Gate::output_is_non_branching(unsigned type_word) {
  // By kind: the symmetric kinds, majority and OR-XOR; the other shapes follow the solver.
  static const bool by_kind[GATE_KINDS] = {false, false, true,  true,  true,  true,
                                           true,  true,  false, false, false, false};
  unsigned k = type_word >> 3;
  return k < GATE_KINDS && by_kind[k];
}

literal Gate::generate_SAT(SAT_solver& solver, clause_group group, PHASE phase) {
  bool flag = normalise();
  literal o = generate_SAT_raw(solver, group, flag ? -phase : phase);
  return flag ? ~o : o;
}

literal Gate::emit(SAT_solver& solver, clause_group group, PHASE phase) {
  bool flag = normalise();
  const PHASE emitted = flag ? -phase : phase;
  literal o = generate_SAT_raw(solver, group, emitted);
  record_in_circuit(solver, o, group, emitted);
  return flag ? ~o : o;
}

void Gate::record_in_circuit(SAT_solver& solver, literal output, clause_group group, PHASE phase) {
  if (!is_real()) return;
  if (BooleanCircuit* circuit = circuit_of(solver))
    circuit->add_circuit_substructure_gate(output.var(), group, *this, phase);
}

literal Gate::generate_SAT_raw(SAT_solver& solver, clause_group group, PHASE phase) {
  if (arity_code() == 0) return literal::LITERAL_FALSE;
  if (arity_code() == 1) return in1;
  literal o = solver.new_literal(solver.restrict_branching || output_is_non_branching(type));
  generate_SAT_raw(solver, group, o, phase);
  return o;
}

void Gate::generate_SAT_raw(SAT_solver& solver, clause_group group, literal o, PHASE phase) {
  const emitter add{solver, group};
  const bool pos = has_positive(phase), neg = has_negative(phase);
  const literal a = in1, b = in2, c = in3, d = in4;
  literal x[5] = {a, b, c, d};
  const unsigned k = arity_code();
  switch (type) {
    case type_word(GATE_XOR, 2):
      add.xor2(a, b, o, pos, neg);
      break;
    case type_word(GATE_XOR, 3):
      add.xor3(a, b, c, o, pos, neg);
      break;
    case type_word(GATE_XOR, 4): {
      // Through a middle variable, fully defined whatever the phase.
      literal t = solver.new_literal(true);
      add.xor3(a, b, c, t, true, true);
      add.xor2(t, d, o, true, true);
      break;
    }
    case type_word(GATE_XOR, ARITY_LIST):
      xor_tree(solver, group, o, phase);
      break;
    case type_word(GATE_AND, 2):
    case type_word(GATE_AND, 3):
    case type_word(GATE_AND, 4):
      if (pos) add.pair_clauses(~o, x, k, false);
      if (neg) add.lead_clause(o, x, k, true);
      break;
    case type_word(GATE_AND, ARITY_LIST):
      ensure_spare_slot();
      if (pos) add.pair_clauses(~o, list, in1, false);
      if (neg) add.tail_clause(list, in1, true, o);
      break;
    case type_word(GATE_OR, 2):
    case type_word(GATE_OR, 3):
    case type_word(GATE_OR, 4):
      if (pos) add.lead_clause(~o, x, k, false);
      if (neg) add.pair_clauses(o, x, k, true);
      break;
    case type_word(GATE_OR, ARITY_LIST):
      ensure_spare_slot();
      if (pos) add.tail_clause(list, in1, false, ~o);
      if (neg) add.pair_clauses(o, list, in1, true);
      break;
    case type_word(GATE_SAME, 3):
    case type_word(GATE_SAME, 4):
    case type_word(GATE_SAME, ARITY_LIST): {
      // SAME = AND | ~OR: o -> p | ~q needs p -> AND and ~q -> ~OR, hence the OR's phase is the
      // complement of the requested one.
      const unsigned saved = type;
      type = type_word(GATE_AND, k);
      literal p = generate_SAT_raw(solver, group, phase);
      type = type_word(GATE_OR, k);
      literal q = generate_SAT_raw(solver, group, -phase);
      type = saved;
      if (pos) add({~o, p, ~q});
      if (neg) {
        add({o, ~p});
        add({o, q});
      }
      break;
    }
    case type_word(GATE_MAJ, 3):
      if (pos) {
        add({b, c, ~o});
        add({a, c, ~o});
        add({a, b, ~o});
      }
      if (neg) {
        add({~b, ~c, o});
        add({~a, ~c, o});
        add({~a, ~b, o});
      }
      break;
    case type_word(GATE_OR_XOR, 3):
      if (pos) {
        add({~b, ~c, ~o});
        add({~a, ~c, ~o});
        add({a, b, c, ~o});
      }
      if (neg) {
        add({a, b, ~c, o});
        add({~b, c, o});
        add({~a, c, o});
      }
      break;
    case type_word(GATE_ITE, 3):
      // The third clause of each direction is redundant and part of the encoding.
      if (pos) {
        add({~a, c, ~o});
        add({a, b, ~o});
        add({b, c, ~o});
      }
      if (neg) {
        add({~a, ~c, o});
        add({a, ~b, o});
        add({~b, ~c, o});
      }
      break;
    case type_word(GATE_MAJ_NEG, 3):
      if (pos) {
        add({~b, c, ~o});
        add({a, c, ~o});
        add({a, ~b, ~o});
      }
      if (neg) {
        add({b, ~c, o});
        add({~a, ~c, o});
        add({~a, b, o});
      }
      break;
    case type_word(GATE_AND_EQ, 3):
      if (pos) {
        add({~o, b, ~c});
        add({~o, ~b, c});
        add({~o, a});
      }
      if (neg) {
        add({o, ~b, ~c, ~a});
        add({o, b, c, ~a});
      }
      break;
    case type_word(GATE_IMP_XOR, 4):
      if (pos) {
        add({~a, b, ~c, ~d, ~o});
        add({~b, c, ~d, ~o});
        add({a, c, ~d, ~o});
        add({~b, ~c, d, ~o});
        add({a, ~c, d, ~o});
        add({~a, b, c, d, ~o});
      }
      if (neg) {
        add({~b, ~c, ~d, o});
        add({a, ~c, ~d, o});
        add({~a, b, c, ~d, o});
        add({~a, b, ~c, d, o});
        add({~b, c, d, o});
        add({a, c, d, o});
      }
      break;
    default:
      break;
  }
}

void Gate::xor_tree(SAT_solver& solver, clause_group group, literal o, PHASE phase) const {
  const emitter add{solver, group};
  unsigned n = in1;
  if (n < 2) return;
  // Each level is written over the one before it: entry i / 2 of the next level is made after
  // entries i and i + 1 were read.
  lit_set level(list, n);
  while (n > 2) {
    unsigned m = 0;
    for (unsigned i = 0; i < n; i += 2) {
      if (i + 1 == n) {
        level[m++] = level[i];  // an odd last entry is carried up unchanged
        break;
      }
      literal t = solver.new_literal(true);
      add.xor2(level[i], level[i + 1], t, true, true);
      level[m++] = t;
    }
    n = m;
  }
  add.xor2(level[0], level[1], o, has_positive(phase), has_negative(phase));
}
