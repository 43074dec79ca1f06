// Match and mismatch guards: one unconditional transition when the answer does not depend on the
// run, otherwise one transition per value, enabled exactly when the guard holds with that value.
#include <string>

#include "picalc/converter_nodes.h"
#include "picalc/morvel_converter.h"

namespace pi_calc {

namespace {

// Free names, restricted names and values: names whose value is known where they are used.
bool fixed_or_restricted(const NameInfo* n) {
  return n->kind == NAME_FREE || n->kind == NAME_RESTRICTED || n->kind == NAME_VALUE;
}

// The two sides of a guard with a variable: A is the first name if it is fixed or restricted,
// else the second; B is the other one, always a variable.
struct guard_sides {
  const NameInfo* A;
  const NameInfo* B;
  bool A_has_slot;  // A is a restricted name or a variable, so its value lives in a slot
};

guard_sides sides_of(const TPiExpr* e) {
  guard_sides s;
  s.A = fixed_or_restricted(e->left) ? e->left : e->right;
  s.B = s.A == e->left ? e->right : e->left;
  s.A_has_slot = s.A->kind == NAME_RESTRICTED || is_name_variable(s.A);
  return s;
}

transition* guard_transition(LLNet& net, fresh_names_generator& names, const std::string& text, bool match, place* p,
                             place* q) {
  transition* t =
      new_transition(net, names, text, match ? "\n\tCreating MATCH transition " : "\n\tCreating MISMATCH transition ");
  pt_arc(p, t);
  tp_arc(t, q);
  return t;
}

}  // namespace

void morvel_converter::create_control_match(place* p, TPiExpr* e) {
  const NameInfo* x = e->left;
  const NameInfo* y = e->right;
  if (x == y) {
    place* q = create_control_aux(e->body);
    guard_transition(*net, name_generator, "$MATCH " + x->text + "=" + y->text + " (always holds)", true, p, q);
    return;
  }
  if (fixed_or_restricted(x) && fixed_or_restricted(y)) return;  // never holds

  guard_sides s = sides_of(e);
  // The values both sides may share: dom(B) restricted to what A may denote.
  name_arr common = name_characteristics.get_domain(s.B);
  if (fixed_or_restricted(s.A)) {
    bool in_domain = name_set_contains(common, s.A);
    common.clear();
    if (in_domain) common.append(const_cast<NameInfo*>(s.A));
  } else {
    common.intersect<cmp_name_identity>(name_characteristics.get_domain(s.A));
  }
  if (common.empty()) return;
  substitution.replace_restricted_names_by_values(common);

  place* q = create_control_aux(e->body);
  const NameAbstraction slot_B = name_characteristics.abstraction(s.B);
  for (const NameInfo* v : common) {
    transition* t = guard_transition(*net, name_generator,
                                     "MATCH " + s.B->text + "=" + s.A->text + "(=" + v->text + ")", true, p, q);
    read_value(slot_B, v, t);
    if (s.A_has_slot) read_value(name_characteristics.abstraction(s.A), v, t);
  }
}

void morvel_converter::create_control_mismatch(place* p, TPiExpr* e) {
  const NameInfo* x = e->left;
  const NameInfo* y = e->right;
  if (x == y) return;  // never holds
  const std::string always = "$MISMATCH " + x->text + "!=" + y->text + " (always holds)";
  if (fixed_or_restricted(x) && fixed_or_restricted(y)) {
    place* q = create_control_aux(e->body);
    guard_transition(*net, name_generator, always, false, p, q);
    return;
  }

  guard_sides s = sides_of(e);
  name_arr dom_B = name_characteristics.get_domain(s.B);
  name_arr DA;
  if (fixed_or_restricted(s.A))
    DA.append(const_cast<NameInfo*>(s.A));
  else
    DA = name_characteristics.get_domain(s.A);

  name_arr common(dom_B);
  common.intersect<cmp_name_identity>(DA);
  place* q = create_control_aux(e->body);
  if (common.empty()) {
    // No concrete name is shared: a restricted value reaches both sides only through a name
    // that both domains hold, since a value is never given out again while a variable holds it.
    guard_transition(*net, name_generator, always, false, p, q);
    return;
  }

  // The groups below are taken on the values, after the restricted names are replaced: two
  // restricted names of one pool stand for the same values, so a difference taken on the names
  // would let B's value pass as one that A cannot have although A holds it.
  substitution.replace_restricted_names_by_values(dom_B);
  substitution.replace_restricted_names_by_values(DA);
  name_arr values_both(dom_B);
  values_both.intersect<cmp_name_identity>(DA);
  name_arr only_B(dom_B);
  only_B.setminus<cmp_name_identity>(DA);
  name_arr only_A(DA);
  only_A.setminus<cmp_name_identity>(dom_B);

  const NameAbstraction slot_B = name_characteristics.abstraction(s.B);
  const std::string neq = s.B->text + "!=" + s.A->text;
  // B holds a value that A cannot have.
  for (const NameInfo* v : only_B) {
    transition* t = guard_transition(*net, name_generator, "MISMATCH (" + v->text + "=)" + neq, false, p, q);
    read_value(slot_B, v, t);
  }
  // A holds a value that B cannot have (A is a variable here: a fixed or restricted A is in
  // dom(B) once the groups are not empty).
  for (const NameInfo* v : only_A) {
    transition* t = guard_transition(*net, name_generator, "MISMATCH " + neq + "(=" + v->text + ")", false, p, q);
    read_value(name_characteristics.abstraction(s.A), v, t);
  }
  // A holds v and B does not.
  for (const NameInfo* v : values_both) {
    transition* t = guard_transition(*net, name_generator, "MISMATCH " + neq + "(=" + v->text + ")", false, p, q);
    substitution.check_neq(slot_B, v, t);
    if (s.A_has_slot) read_value(name_characteristics.abstraction(s.A), v, t);
  }
}

}  // namespace pi_calc
