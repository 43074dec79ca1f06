#include "netio/hl/hl_net.h"

#include <cstring>

#include "core/error.h"
#include "netio/hl/hl_messages.h"

// ---- places ----

HLplace::HLplace(const std::string& name, unsigned number, TPlace_type_expr* t, unsigned preset_capacity)
    : place_node<HLtransition>(name, number, preset_capacity, 4),
      type(t ? t : TPlace_type_expr::single(new PNToken(PNToken::TOK_DOT))) {}

HLplace::HLplace(const std::string& name, unsigned number, unsigned preset_capacity, unsigned postset_capacity)
    : place_node<HLtransition>(name, number, preset_capacity, postset_capacity),
      type(TPlace_type_expr::single(new PNToken(PNToken::TOK_DOT))) {}

HLplace::~HLplace() { delete type; }

// ---- transitions ----

HLtransition::HLtransition(const std::string& name, unsigned number, unsigned preset_capacity)
    : transition_node<HLplace>(name, number, preset_capacity, 4),
      guard(nullptr),
      guard_line(no_line),
      var_types(nullptr) {}

HLtransition::~HLtransition() {
  for (Token_expr* e : pt_exprs) delete e;
  for (Token_expr* e : tp_exprs) delete e;
  for (char* s : pt_texts) delete[] s;
  for (char* s : tp_texts) delete[] s;
  delete guard;
  if (var_types) {
    for (TPlace_type_expr* t : *var_types) delete t;
    delete var_types;
  }
}

static char* copy_text(const std::string& s) {
  char* c = new char[s.size() + 1];
  memcpy(c, s.c_str(), s.size() + 1);
  return c;
}

void HLtransition::add_pt_text(const std::string& text, unsigned line) {
  pt_texts.append(copy_text(text));
  pt_lines.append(line);
}

void HLtransition::add_tp_text(const std::string& text, unsigned line) {
  tp_texts.append(copy_text(text));
  tp_lines.append(line);
}

int HLtransition::compute_guard(Token_binding binding) const {
  if (!guard) return 1;
  PNToken* v = guard->value(binding);
  int verdict = 0;
  bool unevaluable = false;
  if (!v) {
    bool complete = true;
    for (unsigned k = 0; k < preset.size(); ++k)
      if (!binding || !binding[k]) complete = false;
    // Open while a token it may need is still unknown; a complete binding has nothing more to
    // offer, so a guard without value there can never hold.
    if (!complete) return -1;
    unevaluable = true;
  } else {
    switch (v->kind) {
      case PNToken::TOK_TRUE: verdict = 1; break;
      case PNToken::TOK_FALSE:
      case PNToken::TOK_ERROR: break;
      default: unevaluable = true; break;
    }
    delete v;
  }
  if (unevaluable && !guard_reported.exchange(true)) Warning(unevaluable_guard(name));
  return verdict;
}

// ---- the net ----

HLNet::~HLNet() = default;

void HLNet::read_fname(const std::string& file, const std::string&) { read_hlnet(file); }

void HLNet::write_file(FILE*, const std::string&) const { Error(hl_net_not_writable("")); }

void HLNet::write_fname(const std::string& file, const std::string&) const { Error(hl_net_not_writable(file)); }

namespace {

// Replaces every binding index k in the tree by new_index[k].
void remap_bound(Token_expr* e, const dyn_arr<unsigned>& new_index) {
  if (!e) return;
  typedef Token_expr E;
  switch (e->kind) {
    case E::TE_BOUND:
      if (e->first.index < new_index.size()) e->first.index = new_index[e->first.index];
      return;
    case E::TE_VAR:
    case E::TE_CONST: return;
    case E::TE_TUPLE:
    case E::TE_SET:
      for (E* x : *e->first.elems) remap_bound(x, new_index);
      return;
    case E::TE_IF:
      remap_bound(e->first.expr, new_index);
      remap_bound(e->third, new_index);
      break;
    default:
      if (E::is_binary(e->kind)) remap_bound(e->first.expr, new_index);
      break;
  }
  remap_bound(e->second, new_index);
}

// Sorts arcs by place number and applies the same permutation to the lists that run parallel to
// them (those that are filled; parsed expressions exist only once the inscriptions were parsed).
// Returns the permutation: entry j is the old position of the place now at j.
template <class... L>
dyn_arr<unsigned> sort_in_step(dyn_arr<HLplace*>& arcs, L&... parallel) {
  dyn_arr<unsigned> perm;
  if (arcs.empty()) return perm;
  arcs.indirect_sort<cmp_numbers<HLplace>>(perm);
  arcs.apply_permutation(perm);
  auto apply = [&](auto& list) {
    if (list.size() == perm.size()) list.apply_permutation(perm);
  };
  (apply(parallel), ...);
  return perm;
}

}  // namespace

void HLNet::sort_transition_prepostsets() {
  for (HLtransition* t : transitions) {
    dyn_arr<unsigned> perm = sort_in_step(t->preset, t->pt_lines, t->pt_texts, t->pt_exprs);
    // Parsed expressions refer to preset positions: move those references with the places.
    if (!perm.empty() && (t->guard || !t->tp_exprs.empty())) {
      dyn_arr<unsigned> new_index;
      new_index.extend(perm.size());
      for (unsigned j = 0; j < perm.size(); ++j) new_index[perm[j]] = j;
      remap_bound(t->guard, new_index);
      for (Token_expr* e : t->tp_exprs) remap_bound(e, new_index);
    }
    sort_in_step(t->postset, t->tp_lines, t->tp_texts, t->tp_exprs);
  }
}
