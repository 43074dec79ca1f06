/*
 * Holds the bookkeeping of STG nets: per-kind tables, the signal order and recount, the splitting
 * of ".g" transition names, deletion of owned objects, and the generic read and write hooks that
 * forward to the ".g" reader and writer.
 */
#include "netio/stg/stg_net.h"

#include <climits>
#include <cstring>

#include "net/node_order.h"
#include "net/tr_name_prefix.h"

// Both tables are indexed by kind, so their order must follow STG_OUTPUT through STG_DUMMY.
const char* const type2str[4] = {".outputs", ".internal", ".inputs", ".dummy"};
const char* const type2pref[4] = {"O.", "I.", "i.", "d."};

bool cmp_sig::less(const STGsignal* a, const STGsignal* b) {
  // Comparing kind first keeps the signals grouped as outputs, internals, inputs, then dummies.
  if (a->kind != b->kind) return a->kind < b->kind;
  return cmp_strings::less(a->name, b->name);
}

static bool is_sign(char c) { return c == '+' || c == '-' || c == '~'; }

void split_name(const std::string& text, std::string& signal_name, char& sign, unsigned& instance) {
  // For example, "a+/2" is cut at 1, giving "a"; then '+' sets the sign and "/2" sets the instance
  // to 2.
  size_t cut = text.find_first_of("+-~/");
  if (cut == std::string::npos) cut = text.size();
  signal_name = text.substr(0, cut);
  sign = '~';
  instance = 0;
  size_t i = cut;
  while (i < text.size()) {
    char c = text[i];
    if (is_sign(c)) {
      // A later sign overrides an earlier one, while '~' keeps the current sign, so "a+-" yields
      // '-'.
      if (c != '~') sign = c;
      ++i;
    } else if (c == '/') {
      ++i;
      unsigned v = 0;
      for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        unsigned d = unsigned(text[i] - '0');
        // Once v would pass UINT_MAX it stays at UINT_MAX for every following digit.
        v = v > (UINT_MAX - d) / 10 ? UINT_MAX : v * 10 + d;  // saturates on absurd instance numbers
      }
      instance = v;
    } else {
      // Anything from here on is dropped.
      break;  // outside the form the scanner passes
    }
  }
}

std::string pl_pair(const std::string& a, const std::string& b) { return "<" + a + "," + b + ">"; }

std::string STGNet::strip_tr_name_prefix(const std::string& name) { return ::strip_tr_name_prefix(name); }

STGNet::~STGNet() {
  for (STGsignal* s : signals) delete s;
  signals.clear();
}

void STGNet::clear_contents() {
  restore_dead_nodes();
  for (STGplace* p : places) delete p;
  for (STGtransition* t : transitions) delete t;
  for (STGsignal* s : signals) delete s;
  places.clear();
  transitions.clear();
  signals.clear();
  saved_places.clear();
  saved_transitions.clear();
  outputs = internals = inputs = dummies = 0;
}

void STGNet::sort_signals() {
  signals.sort<cmp_sig>();
  outputs = internals = inputs = dummies = 0;
  unsigned* count[4] = {&outputs, &internals, &inputs, &dummies};
  for (unsigned i = 0; i < signals.size(); ++i) {
    STGsignal* s = signals[i];
    // Numbers are set to the positions from 0 after sorting.
    s->number = i;
    // A kind outside 0..3 still gets a number but is not counted.
    if (s->kind >= 0 && s->kind <= 3) ++*count[s->kind];
  }
}

// The format argument is ignored because this net always reads ".g".
void STGNet::read_fname(const std::string& file, const std::string&) { read_stg(file); }

void STGNet::write_file(FILE* out, const std::string&) const { write_stg(out); }
