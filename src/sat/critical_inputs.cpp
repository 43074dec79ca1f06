// The critical inputs of a gate under ESAT's model: inputs whose values, kept, keep the gate's
// output. A marked signal keeps its value already, so it may stand for one of them.
#include "sat/qbf2_critical_signals.h"

namespace {

struct critical_scan {
  const QBF2_solver_non_critical_signals& s;
  const Gate& g;
  lit_set& out;

  literal in(unsigned i) const { return g.input(i); }
  int val(literal l) const { return s.esat->get_lit_assignment(l); }
  bool marked(literal l) const { return l.var() < s.marked.size() && s.marked.test(l.var()); }
  void push(literal l) const { out.append(l); }
  void pair(literal l, literal m) const {
    out.append(l);
    out.append(m);
  }
  void push_unless_marked(literal l) const {
    if (!marked(l)) out.append(l);
  }
  void all() const {
    for (unsigned i = 0; i < g.input_count(); ++i) push(in(i));
  }
  bool any_unassigned(unsigned n) const {
    for (unsigned i = 0; i < n; ++i)
      if (val(in(i)) == -1) return true;
    return false;
  }

  // AND (c = 0) and OR (c = 1): one input of the controlling value c holds the output, the last
  // one found, or a marked one; without any, every input.
  void controlling(int c) const {
    int last = -1;
    for (unsigned i = 0; i < g.input_count(); ++i)
      if (val(in(i)) == c) {
        if (marked(in(i))) return;
        last = int(i);
      }
    if (last >= 0)
      push(in(unsigned(last)));
    else
      all();
  }

  // Three inputs of one effective value under a majority: any two hold the output; marked ones
  // count, the others are taken in order.
  void two_of_three(literal a, literal b, literal c) const {
    unsigned held = marked(a) + marked(b) + marked(c);
    for (literal l : {a, b, c})
      if (held < 2 && !marked(l)) {
        push(l);
        ++held;
      }
  }
};

}  // namespace

void QBF2_solver_non_critical_signals::get_critical_inputs_or2(literal x, literal y, lit_set& out) const {
  const int vx = esat->get_lit_assignment(x), vy = esat->get_lit_assignment(y);
  if (vx == 1) {
    if (is_marked(x.var())) return;
    out.append(vy == 1 ? y : x);
  } else if (vy == 1) {
    if (!is_marked(y.var())) out.append(y);
  } else {
    out.append(x);
    out.append(y);
  }
}

void QBF2_solver_non_critical_signals::get_critical_inputs(const Gate& g, lit_set& out) const {
  out.clear();
  out.reserve_bulk(g.input_count());
  const critical_scan k{*this, g, out};
  const unsigned n = g.input_count();
  const literal a = n > 0 ? g.input(0) : literal::LITERAL_FALSE;
  const literal b = n > 1 ? g.input(1) : literal::LITERAL_FALSE;
  const literal c = n > 2 ? g.input(2) : literal::LITERAL_FALSE;
  const int va = k.val(a), vb = k.val(b), vc = k.val(c);
  switch (g.kind()) {
    case Gate::GATE_CONST:
      break;
    case Gate::GATE_BUFFER:
    case Gate::GATE_XOR:
    case Gate::GATE_SAME:
      k.all();
      break;
    case Gate::GATE_AND:
      k.controlling(0);
      break;
    case Gate::GATE_OR:
      k.controlling(1);
      break;
    case Gate::GATE_MAJ:
      if (va != -1 && va == vb) {
        if (vc == va)
          k.two_of_three(a, b, c);
        else
          k.pair(a, b);
      } else if (va != -1 && va == vc) {
        k.pair(a, c);
      } else if (vb != -1 && vb == vc) {
        k.pair(b, c);
      } else {
        k.all();
      }
      break;
    case Gate::GATE_OR_XOR:
      get_critical_inputs_or2(a, b, out);
      k.push(c);
      break;
    case Gate::GATE_ITE:  // a selects c (true) or b (false)
      if (k.any_unassigned(3)) {
        k.all();
        break;
      }
      {
        const literal chosen = va == 1 ? c : b, other = va == 1 ? b : c;
        if (vb != vc) {
          k.push_unless_marked(a);
          k.push_unless_marked(chosen);
        } else {
          // Equal branches: the chosen one together with the selector or the other branch.
          k.push_unless_marked(chosen);
          if (!k.marked(a) && !k.marked(other)) k.push(a);
        }
      }
      break;
    case Gate::GATE_MAJ_NEG: {  // majority of a, ~b, c
      if (k.any_unassigned(3)) {
        k.all();
        break;
      }
      const int x = va, y = 1 - vb, z = vc;
      if (x == z && z != y)
        k.pair(a, c);
      else if (x == y && y != z)
        k.pair(a, b);
      else if (y == z && z != x)
        k.pair(b, c);
      else
        k.two_of_three(a, b, c);
      break;
    }
    case Gate::GATE_AND_EQ: {  // a & (b == c)
      const bool differ = vb != -1 && vc != -1 && vb != vc;
      if (va != 0) {
        k.push_unless_marked(b);
        k.push_unless_marked(c);
        if (!differ) k.push_unless_marked(a);
      } else if (!(differ && k.marked(b) && k.marked(c))) {
        k.push_unless_marked(a);  // a false holds the output alone
      }
      break;
    }
    case Gate::GATE_IMP_XOR:  // (~a | b) ^ c ^ d
      get_critical_inputs_or2(~a, b, out);
      k.push(c);
      k.push(g.input(3));
      break;
    default:
      break;
  }
}
