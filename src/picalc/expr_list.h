// expr_list: the component list of a choice or a parallel composition. An array of expression
// pointers with room kept at both ends, so that adding before the first component costs as little
// as adding after the last: flattening a chain of operators puts each new operand in front of the
// components it dissolves. The list owns its storage, never the expressions.
#pragma once

#include <cstdlib>
#include <cstring>

#include "core/dyn_arr.h"

namespace pi_calc {

class TPiExpr;

class expr_list {
 public:
  expr_list() = default;
  expr_list(const expr_list& o) { append(o.begin(), o.size()); }
  expr_list(expr_list&& o) noexcept : buf(o.buf), cap(o.cap), front(o.front), num(o.num) { o.release(); }
  expr_list& operator=(const expr_list& o) {
    if (this != &o) {
      clear();
      append(o.begin(), o.size());
    }
    return *this;
  }
  expr_list& operator=(expr_list&& o) noexcept {
    if (this != &o) {
      free(buf);
      buf = o.buf;
      cap = o.cap;
      front = o.front;
      num = o.num;
      o.release();
    }
    return *this;
  }
  ~expr_list() { free(buf); }

  unsigned size() const { return num; }
  bool empty() const { return num == 0; }
  TPiExpr*& operator[](unsigned i) { return buf[front + i]; }
  TPiExpr* const& operator[](unsigned i) const { return buf[front + i]; }
  TPiExpr** begin() { return buf + front; }
  TPiExpr** end() { return buf + front + num; }
  TPiExpr* const* begin() const { return buf + front; }
  TPiExpr* const* end() const { return buf + front + num; }

  void append(TPiExpr* e) {
    if (front + num == cap) grow(0, 1);
    buf[front + num++] = e;
  }
  void append(TPiExpr* const* src, unsigned n) {
    if (!n) return;
    if (cap - front - num < n) grow(0, n);
    memcpy(static_cast<void*>(buf + front + num), src, sizeof(TPiExpr*) * n);
    num += n;
  }
  void prepend(TPiExpr* e) {
    if (front == 0) grow(1, 0);
    buf[--front] = e;
    ++num;
  }
  // Count 0; the storage is kept.
  void clear() {
    front = 0;
    num = 0;
  }
  // Keeps the first n components (n at most the count).
  void truncate(unsigned n) { num = n; }

 private:
  void release() {
    buf = nullptr;
    cap = front = num = 0;
  }
  // Room for at least before more in front and after more behind: the larger side doubles, so
  // either end grows in amortised constant time.
  void grow(unsigned before, unsigned after) {
    unsigned new_front = before ? front + before + num + 4 : front;
    unsigned back = cap - front - num;
    unsigned new_back = after ? back + after + num + 4 : back;
    unsigned new_cap = new_front + num + new_back;
    TPiExpr** fresh = static_cast<TPiExpr**>(dyn_realloc(nullptr, sizeof(TPiExpr*) * new_cap));
    if (num) memcpy(static_cast<void*>(fresh + new_front), buf + front, sizeof(TPiExpr*) * num);
    free(buf);
    buf = fresh;
    cap = new_cap;
    front = new_front;
  }

  TPiExpr** buf = nullptr;
  unsigned cap = 0, front = 0, num = 0;
};

}  // namespace pi_calc
