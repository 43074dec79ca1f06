/*
 * Implements the values of marking tokens. A tuple or set frees its elements and array when
 * destroyed, so copy builds new element objects all the way down, and canonize_set deletes the
 * duplicates it merges. compare_pn_tokens orders by kind, then number, then element count, then
 * elements in order.
 */
#include "netio/pn_token.h"

#include <cstdio>

constinit PNToken PNToken::dot(PNToken::TOK_DOT);

PNToken::~PNToken() {
  // A collection whose array pointer is null has nothing to free.
  if (!is_collection() || !value.elems) return;
  for (PNToken* e : *value.elems) delete e;
  delete value.elems;
}

PNToken* PNToken::new_number(int32_t n) {
  PNToken* t = new PNToken(TOK_NUMBER);
  t->value.number = n;
  return t;
}

PNToken* PNToken::copy() const {
  // The unsigned cast also puts negative kinds above TOK_SET, so kind -1 gives null just as kind 7
  // does.
  if (uint32_t(kind) > TOK_SET) return nullptr;
  if (kind == TOK_NUMBER) return new_number(value.number);
  PNToken* t = new PNToken(kind);
  if (is_collection()) {
    const elements_t& src = elements();
    elements_t& dst = t->elements();
    dst.reserve_bulk(src.size());
    // A null element (not produced by any builder) is copied as null.
    for (const PNToken* e : src) dst.append(e ? e->copy() : nullptr);
  }
  return t;
}

std::string PNToken::print() const {
  switch (kind) {
    case TOK_ERROR:
      return "error";
    case TOK_DOT:
      return "dot";
    case TOK_FALSE:
      return "ff";
    case TOK_TRUE:
      return "tt";
    case TOK_NUMBER: {
      char buf[24];
      // Twenty-four bytes hold any 32-bit value with its sign; -2147483648 takes 11 characters.
      snprintf(buf, sizeof buf, "%ld", long(value.number));
      return buf;
    }
    case TOK_TUPLE:
    case TOK_SET: {
      std::string s(1, kind == TOK_TUPLE ? '(' : '{');
      const elements_t& el = elements();
      for (unsigned i = 0; i < el.size(); ++i) {
        if (i) s += ',';
        s += el[i] ? el[i]->print() : "null";
      }
      s += kind == TOK_TUPLE ? ')' : '}';
      return s;
    }
  }
  return "error";
}

int PNToken::compare_pn_tokens(const PNToken* a, const PNToken* b) {
  // A -2 from a nested null passes up unchanged through the recursive call below.
  if (!a || !b) return -2;
  if (a == b) return 0;
  if (a->kind < b->kind) return -1;
  if (a->kind > b->kind) return 1;
  if (a->kind == TOK_NUMBER) {
    if (a->value.number < b->value.number) return -1;
    return a->value.number > b->value.number ? 1 : 0;
  }
  if (!a->is_collection()) return 0;
  const elements_t& x = a->elements();
  const elements_t& y = b->elements();
  if (x.size() < y.size()) return -1;
  if (x.size() > y.size()) return 1;
  for (unsigned i = 0; i < x.size(); ++i) {
    if (x[i] == y[i]) continue;
    int c = compare_pn_tokens(x[i], y[i]);
    if (c) return c;
  }
  return 0;
}

static uint32_t combine(uint32_t h, uint32_t x) { return h ^ (x + 0x9e3779b9u + (h << 6) + (h >> 2)); }

uint32_t PNToken::hash() const {
  if (kind == TOK_NUMBER) return combine(TOK_NUMBER, uint32_t(value.number));
  if (!is_collection()) return uint32_t(kind);
  uint32_t a = 12345;
  const elements_t& el = elements();
  // A null element (not produced by any builder) hashes as 0.
  for (unsigned i = el.size(); i-- > 0;) a = combine(a, el[i] ? el[i]->hash() : 0);
  return combine(uint32_t(kind), a);
}

bool PNToken::canonize_set(elements_t& arr) {
  arr.sort<cmp_tok_dodgy>();
  for (const PNToken* t : arr)
    if (!t) return false;
  // After the sort each neighbour must compare as not greater; a 1, or a -2 from a null nested
  // inside an element, rejects the set with nothing deleted.
  for (unsigned i = 1; i < arr.size(); ++i) {
    if (arr[i - 1] == arr[i]) continue;
    int c = compare_pn_tokens(arr[i - 1], arr[i]);
    if (c == 1 || c == -2) return false;
  }
  // The copy keeps every pointer of the sorted array, so the objects merged away can still be
  // found and freed.
  elements_t before(arr);
  arr.remove_duplicates<cmp_tok>();
  // The dropped objects: those of the old array that the new one no longer holds, each once
  // (an object may have stood twice in the array).
  elements_t kept(arr);
  before.sort();
  before.remove_duplicates();
  kept.sort();
  before.setminus(kept);
  for (PNToken* t : before) delete t;
  return true;
}
