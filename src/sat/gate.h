// Gate: one Boolean function of a few literals, held as a type word (kind * 8 + arity code) and
// its inputs, with the builders and the normalisation into canonical form, and its clauses.
// A gate with an input list (arity code 7) owns that malloc block; gates are moved, never copied.
#pragma once

#include "sat/sat_types.h"

class SAT_solver;

class Gate {
 public:
  enum TGateType : unsigned {
    GATE_CONST = 0,    // FALSE
    GATE_BUFFER = 1,   // in1
    GATE_XOR = 2,      // parity of the inputs
    GATE_AND = 3,      // conjunction
    GATE_OR = 4,       // disjunction
    GATE_SAME = 5,     // all inputs have one value
    GATE_MAJ = 6,      // majority of in1, in2, in3
    GATE_OR_XOR = 7,   // (in1 | in2) ^ in3
    GATE_ITE = 8,      // in1 ? in3 : in2
    GATE_MAJ_NEG = 9,  // majority of in1, ~in2, in3
    GATE_AND_EQ = 10,  // in1 & (in2 == in3)
    GATE_IMP_XOR = 11  // (~in1 | in2) ^ in3 ^ in4
  };
  static constexpr unsigned GATE_KINDS = 12;
  // Arity code of a gate whose inputs are in `list`; `in1` then holds their count.
  static constexpr unsigned ARITY_LIST = 7;

  // Which direction of output <-> function the clauses of a gate give. A phase is complemented
  // by negation; PHASE_BOTH stays itself.
  typedef int PHASE;
  static constexpr PHASE PHASE_POSITIVE = 1;   // output implies function
  static constexpr PHASE PHASE_NEGATIVE = -1;  // function implies output
  static constexpr PHASE PHASE_BOTH = 0;

  static constexpr unsigned type_word(TGateType kind, unsigned arity_code) {
    return unsigned(kind) * 8 + arity_code;
  }

  unsigned type;                 // kind * 8 + arity code (0-4 inline inputs, 7 a list)
  literal in1, in2, in3, in4;    // inline inputs; with a list, in1 is the input count
  literal* list;                 // the inputs of an arity-7 gate (malloc block, owned); else null

  // The constant FALSE.
  Gate() : type(0), in1(unused), in2(unused), in3(unused), in4(unused), list(nullptr) {}
  // A gate of a type word with inline inputs (arity code at most 4), not yet normalised.
  explicit Gate(unsigned type_word, literal a = unused, literal b = unused, literal c = unused,
                literal d = unused)
      : type(type_word), in1(a), in2(b), in3(c), in4(d), list(nullptr) {}
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;
  // The moved-from gate becomes the constant FALSE and frees nothing.
  Gate(Gate&& o) noexcept;
  Gate& operator=(Gate&& o) noexcept;
  ~Gate();

  TGateType kind() const { return TGateType(type >> 3); }
  unsigned arity_code() const { return type & 7; }
  unsigned input_count() const;
  literal input(unsigned i) const;  // i below input_count()
  // Kinds other than constants and buffers: gates that get an output variable of their own.
  bool is_real() const { return type >= 8 && kind() != GATE_BUFFER; }

  // Overwrites the gate with the n inputs of kind, not normalised: inline up to four, otherwise
  // a new list with room for one more literal (the slot that emission forms clauses in).
  void set_inputs(TGateType kind, const literal* x, unsigned n);

  // Builders: overwrite the gate with the canonical form of the function and return the negation
  // flag (the function is the gate's value complemented when the flag is set). Any literal
  // words are accepted, the constants TRUE and FALSE included.
  bool or2(literal a, literal b);
  bool or3(literal a, literal b, literal c);
  bool or4(literal a, literal b, literal c, literal d);
  bool xor2(literal a, literal b);
  bool xor3(literal a, literal b, literal c);
  bool xor4(literal a, literal b, literal c, literal d);
  bool same3(literal a, literal b, literal c);
  bool same4(literal a, literal b, literal c, literal d);
  bool or_xor(literal a, literal b, literal c);  // (a | b) ^ c

  // Brings a gate of any listed type word into canonical form in place and returns the negation
  // flag. Constants, repeated and complementary inputs are folded away, inputs ordered, an output
  // complement moved into the flag; AND becomes OR of complements. A canonical gate is left as it
  // is (flag false). An unlisted type word is left unchanged and gives false.
  bool normalise();

  // ---- clauses (gate_cnf.cpp) ----

  // Normalises, emits with the phase complemented when the flag is set, and returns the emitted
  // literal complemented by the flag. Does not record the gate in the solver's circuit.
  literal generate_SAT(SAT_solver& solver, clause_group group, PHASE phase);
  // Emits a gate as it stands: arity code 0 gives FALSE and 1 gives in1, without clauses; any
  // other gate gets a fresh output literal o and its clauses for o. Returns o.
  literal generate_SAT_raw(SAT_solver& solver, clause_group group, PHASE phase);
  // Adds the clauses of the gate for the output literal o in the phase. Type words without
  // clauses add nothing. The gate is working storage during the call and is restored.
  void generate_SAT_raw(SAT_solver& solver, clause_group group, literal o, PHASE phase);
  // An XOR input list (two entries or more) as a balanced tree of two-input XORs tied to o.
  void xor_tree(SAT_solver& solver, clause_group group, literal o, PHASE phase) const;
  // Whether the fresh output of a gate of this type word is kept out of branching even when the
  // solver's restrict_branching is off (decided by the kind).
  static bool output_is_non_branching(unsigned type_word);
  // The emission every circuit builder uses: normalise, emit, record the gate in the solver's
  // circuit when it has one (the gate is then moved there), and return the literal of the
  // function.
  literal emit(SAT_solver& solver, clause_group group, PHASE phase);
  // Records an emitted real gate under the variable of its output in the solver's circuit, when
  // the solver has one, with the phase its clauses were emitted in for that output; the circuit
  // takes the gate over unless that variable is defined already.
  void record_in_circuit(SAT_solver& solver, literal output, clause_group group, PHASE phase = PHASE_BOTH);

 private:
  static constexpr literal unused = literal::LITERAL_UNINITIALIZED;

  void release_list();
  bool set_const(bool value);
  bool set_buffer(literal l);
  // Installs n folded inputs of kind (inline up to four, otherwise as the list; x is either the
  // gate's own list, which is then kept, or scratch space). n = 0 is FALSE, n = 1 a buffer.
  bool set_folded(TGateType kind, literal* x, unsigned n);
  // Canonical OR, AND, XOR and SAME of x[0..n), folding x in place.
  bool make_or(literal* x, unsigned n);
  bool make_and(literal* x, unsigned n);
  bool make_xor(literal* x, unsigned n);
  bool make_same(literal* x, unsigned n);
  bool and2(literal a, literal b);

  // Folding of the fixed-shape kinds (gate_normalise.cpp).
  bool normalise_maj(literal a, literal b, literal c);
  bool normalise_ite(literal s, literal e, literal t);
  bool normalise_maj_neg(literal a, literal s, literal c);
  bool normalise_and_eq(literal a, literal b, literal c);
  bool normalise_imp_xor(literal a, literal b, literal c, literal d);
  bool set_fixed(unsigned word, literal a, literal b, literal c, literal d = unused);

  // Makes sure an input list has the spare slot after its last entry.
  void ensure_spare_slot();
};
