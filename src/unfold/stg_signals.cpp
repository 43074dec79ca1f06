// The signals of a reloaded STG prefix, rebuilt from its transition names: a prefix file keeps
// the names (kind prefix, signal name, sign) but no signals.
#include <unordered_map>

#include "core/error.h"
#include "core/messages.h"
#include "unfold/prefix_file_messages.h"
#include "unfold/stg_prefix.h"

namespace {

// The kind that a name's prefix gives, and the name without it; a name without a valid prefix
// is a dummy's and keeps all its bytes.
int split_kind(const std::string& name, std::string& rest) {
  rest = name;
  if (name.size() < 2 || name[1] != '.') {
    Warning(tr_no_type_prefix(name));
    return STG_DUMMY;
  }
  int kind;
  switch (name[0]) {
    case 'O':
      kind = STG_OUTPUT;
      break;
    case 'I':
      kind = STG_INTERNAL;
      break;
    case 'i':
      kind = STG_INPUT;
      break;
    case 'd':
      kind = STG_DUMMY;
      break;
    default:
      Warning(tr_bad_type_prefix(name));
      return STG_DUMMY;
  }
  rest = name.substr(2);
  return kind;
}

}  // namespace

void STGPrefix::parse_signals() {
  STGNet* net = original_net;
  if (!net) return;
  bool errors = false;
  std::unordered_map<std::string, STGsignal*> by_name;
  for (STGsignal* s : net->signals) by_name.emplace(s->name, s);

  for (STGtransition* t : net->transitions) {
    std::string rest;
    const int kind = split_kind(t->name, rest);
    const size_t cut = rest.find_first_of("+-/");
    if (cut != std::string::npos && rest[cut] != '/') {
      t->sign = rest[cut];
      if (kind == STG_DUMMY) Warning(dummy_with_sign(rest));
    } else if (kind != STG_DUMMY) {
      Error(non_dummy_without_sign(rest));
      errors = true;
    }
    const std::string signal_name = rest.substr(0, cut);
    STGsignal*& s = by_name[signal_name];
    if (!s) {
      s = new STGsignal(0, kind, signal_name);
      net->signals.append(s);
    } else if (s->kind != kind) {
      Error(signal_multiple_types(rest));
      errors = true;
    }
    t->signal = s;
  }
  net->sort_signals();  // also counts the signals of each kind
  if (errors) return;

  // A signal's initial value is the one its first edge in the prefix leaves: 0 before a rise.
  // The dead flags are this prefix's alone.
  for (STGsignal* s : net->signals)
    if (s->kind != STG_DUMMY) {
      s->initial_value = 2;
      s->dead = 0;
    }
  for (const STGevent* e : transitions) {
    const STGtransition* t = e->label;
    if (t && !t->is_dummy() && t->signal->initial_value == 2) t->signal->initial_value = t->sign == '+' ? 0 : 1;
  }
  for (STGsignal* s : net->signals)
    if (s->kind != STG_DUMMY && s->initial_value == 2) {
      Warning(dead_signal(s->name));
      s->dead = 1;
      s->initial_value = 0;
    }
}
