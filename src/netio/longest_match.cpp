/*
 * Builds nondeterministic byte automata by Thompson construction and runs them to find the longest
 * matching prefix of a text. Each combinator copies its operands' node tables into a new table,
 * shifting their indices, and joins the fragments with empty edges, so patterns stay independent
 * values. prepared() computes once which bytes a match can begin with and whether the empty text
 * matches, so longest() can reject a text without simulating. longest() walks the text keeping the
 * set of live nodes, in a per-thread scratch whose stamps replace clearing the marks at each step.
 */
#include "netio/longest_match.h"

#include <algorithm>
#include <cstring>

// Thompson construction: every fragment has one entry and one exit node, the exit free of edges.

lm_pattern lm_pattern::of_class(const std::bitset<256>& cls) {
  lm_pattern p;
  p.nodes.resize(2);
  p.nodes[0].cls = cls;
  p.nodes[0].next = 1;
  p.start = 0;
  p.exit = 1;
  return p;
}

lm_pattern lm_pattern::text(const char* s) {
  lm_pattern p;
  size_t n = strlen(s);
  // n bytes need n + 1 nodes. "PL" gives 0 -P-> 1 -L-> 2 with exit 2, and the empty text gives one
  // node that is both start and exit.
  p.nodes.resize(n + 1);
  for (size_t i = 0; i < n; ++i) {
    p.nodes[i].cls.set(static_cast<unsigned char>(s[i]));
    p.nodes[i].next = int(i + 1);
  }
  p.start = 0;
  p.exit = int(n);
  return p;
}

lm_pattern lm_pattern::one_of(const char* chars) {
  std::bitset<256> cls;
  for (const char* c = chars; *c; ++c) cls.set(static_cast<unsigned char>(*c));
  return of_class(cls);
}

lm_pattern lm_pattern::none_of(const char* chars) {
  std::bitset<256> cls;
  for (const char* c = chars; *c; ++c) cls.set(static_cast<unsigned char>(*c));
  return of_class(~cls);
}

lm_pattern lm_pattern::range(unsigned char lo, unsigned char hi) {
  std::bitset<256> cls;
  // c is unsigned so that hi = 255 still ends the loop. lo > hi gives an empty class, which no
  // byte can cross.
  for (unsigned c = lo; c <= hi; ++c) cls.set(c);
  return of_class(cls);
}

int lm_pattern::absorb(const lm_pattern& other) {
  // The table changes, so any first set and nullable flag from prepared() no longer hold; a
  // combined pattern must be prepared again.
  ready = false;
  int off = int(nodes.size());
  for (node n : other.nodes) {
    // Negative indices mean no edge and stay as they are. For example, absorbing a two-node class
    // into a two-node table gives off 2 and turns its edge 0 -> 1 into 2 -> 3.
    if (n.next >= 0) n.next += off;
    if (n.eps1 >= 0) n.eps1 += off;
    if (n.eps2 >= 0) n.eps2 += off;
    nodes.push_back(n);
  }
  return off;
}

void lm_pattern::link(int from, int to) {
  node& n = nodes[from];
  (n.eps1 < 0 ? n.eps1 : n.eps2) = to;
}

lm_pattern lm_pattern::operator+(const lm_pattern& next) const {
  lm_pattern p = *this;
  int off = p.absorb(next);
  p.link(p.exit, next.start + off);
  p.exit = next.exit + off;
  return p;
}

// Alternative and repetition put a fresh entry node (0) and exit node (1) around the fragments.
lm_pattern lm_pattern::operator|(const lm_pattern& other) const {
  lm_pattern p;
  p.nodes.resize(2);
  int a = p.absorb(*this), b = p.absorb(other);
  p.start = 0;
  p.exit = 1;
  p.link(0, start + a);
  p.link(0, other.start + b);
  p.link(exit + a, 1);
  p.link(other.exit + b, 1);
  return p;
}

lm_pattern lm_pattern::star() const {
  lm_pattern p;
  p.nodes.resize(2);
  int a = p.absorb(*this);
  p.start = 0;
  p.exit = 1;
  p.link(0, start + a);
  p.link(0, 1);
  // The edge back to the fragment start allows further repetitions, and the edge to node 1 ends
  // them.
  p.link(exit + a, start + a);
  p.link(exit + a, 1);
  return p;
}

// The operand's nodes appear twice: once for the required repetition and once inside the star.
lm_pattern lm_pattern::plus() const { return *this + star(); }

lm_pattern lm_pattern::opt() const { return *this | text(""); }

// Adds to `set` every node reachable from its members by empty edges; `mark` holds `stamp` for
// the members.
void lm_pattern::closure(std::vector<int>& set, std::vector<unsigned>& mark, unsigned stamp) const {
  // The set is its own work list. Indexing rather than iterating lets nodes pushed during the loop
  // be visited too, and the stamp check adds each node once, so the cycles made by star end.
  for (size_t i = 0; i < set.size(); ++i) {
    const node& n = nodes[set[i]];
    for (int e : {n.eps1, n.eps2})
      if (e >= 0 && mark[e] != stamp) {
        mark[e] = stamp;
        set.push_back(e);
      }
  }
}

lm_pattern lm_pattern::prepared() const {
  lm_pattern p = *this;
  std::vector<unsigned> mark(nodes.size(), 0);
  std::vector<int> set{start};
  mark[start] = 1;
  p.closure(set, mark, 1);
  p.first.reset();
  p.nullable = false;
  for (int k : set) {
    p.first |= nodes[k].cls;
    if (k == exit) p.nullable = true;
  }
  p.ready = true;
  return p;
}

// Scratch state of the simulation, one per thread, so that a match allocates nothing once warm.
namespace {
struct lm_scratch {
  std::vector<unsigned> mark;
  unsigned stamp = 0;
  std::vector<int> cur, next;
};
thread_local lm_scratch scratch;
}  // namespace

long lm_pattern::longest(const char* begin, const char* end) const {
  // With prepared data, an empty text or a first byte outside first decides at once. For example,
  // digit+ on "a" gives -1 without touching the scratch.
  if (ready && (begin == end || !first.test(static_cast<unsigned char>(*begin)))) return nullable ? 0 : -1;
  lm_scratch& s = scratch;
  // mark is shared by every pattern used on this thread, so it only grows, up to the largest
  // table; marks left by earlier matches never equal the new stamp.
  if (s.mark.size() < nodes.size()) s.mark.resize(nodes.size(), 0);
  auto new_stamp = [&s] {
    if (++s.stamp == 0) {  // wrapped: old marks could look current
      std::fill(s.mark.begin(), s.mark.end(), 0);
      s.stamp = 1;
    }
    return s.stamp;
  };
  unsigned stamp = new_stamp();
  s.cur.assign(1, start);
  s.mark[start] = stamp;
  closure(s.cur, s.mark, stamp);
  long best = -1;
  for (const char* p = begin;; ++p) {
    for (int k : s.cur)
      if (k == exit) best = p - begin;
    if (p == end) break;
    unsigned char c = static_cast<unsigned char>(*p);
    stamp = new_stamp();
    s.next.clear();
    for (int k : s.cur) {
      const node& n = nodes[k];
      if (n.next >= 0 && n.cls.test(c) && s.mark[n.next] != stamp) {
        s.mark[n.next] = stamp;
        s.next.push_back(n.next);
      }
    }
    // With no live node left, no longer prefix can match.
    if (s.next.empty()) break;
    closure(s.next, s.mark, stamp);
    s.cur.swap(s.next);
  }
  return best;
}
