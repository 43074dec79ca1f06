// The in-memory form of a pi-calculus text: names, actions, expression trees, process
// declarations and the process that holds them. A process owns its main expression, its
// declarations and every name object; expressions own their sub-expressions, actions and name
// arrays, never the names themselves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/dyn_arr.h"
#include "core/flat_map.h"
#include "picalc/expr_list.h"

namespace pi_calc {

// Name kinds.
enum {
  NAME_PID = 2,          // process identifier
  NAME_FREE = 4,         // free name
  NAME_RESTRICTED = 8,   // bound by a restriction
  NAME_INPUT = 16,       // bound by an input prefix
  NAME_PARAM = 32,       // formal parameter of a declaration
  NAME_VALUE = 64        // value given to restricted names by the translator
};

// Action kinds.
enum { ACT_TAU = 1, ACT_OUTPUT = 2, ACT_INPUT = 4 };

// Expression kinds.
enum {
  EXPR_NIL = 0,
  EXPR_CALL = 1,
  EXPR_RESTRICTION = 2,
  EXPR_PREFIX = 3,
  EXPR_MATCH = 4,
  EXPR_MISMATCH = 5,
  EXPR_CHOICE = 6,
  EXPR_PARALLEL = 7
};

// A name. Names are compared by identity, never by text: two objects may share a text. The
// identity order is the creation serial, so sorted sets of names come out the same on every run.
class NameInfo {
 public:
  NameInfo(int kind, std::string text);
  NameInfo(const NameInfo&) = delete;
  NameInfo& operator=(const NameInfo&) = delete;

  // Free names and values stand for fixed, pairwise different channels.
  bool is_fixed() const { return kind == NAME_FREE || kind == NAME_VALUE; }

  int kind;
  std::string text;
  const uint64_t serial;  // creation order; the identity order of names
};

// Orders names by identity (creation serial).
struct cmp_name_identity {
  static bool less(const NameInfo* a, const NameInfo* b) { return a->serial < b->serial; }
  static bool eq(const NameInfo* a, const NameInfo* b) { return a == b; }
};

typedef dyn_arr<NameInfo*> name_arr;

// Whether a set of names sorted by identity holds the name (bisection).
bool name_set_contains(const name_arr& set, const NameInfo* name);

// The opening text, the names' texts separated by ",", the closing text.
std::string NameArr2str(const name_arr& names, const std::string& open, const std::string& close);

// The action of a prefix. Owns its name array, not the names.
class Action {
 public:
  explicit Action(int kind, NameInfo* channel = nullptr, name_arr names = name_arr());

  // "tau", "c<a,b>" or "c(a,b)"; the empty text for an unknown kind.
  std::string to_str() const;

  int kind;
  NameInfo* channel;  // none for tau
  name_arr names;     // sent or received names, in order
};

class TPiExpr;
typedef dyn_arr<TPiExpr*> expr_arr;

// Orders expression nodes by identity (creation serial).
struct cmp_expr_identity {
  static bool less(const TPiExpr* a, const TPiExpr* b);
  static bool eq(const TPiExpr* a, const TPiExpr* b) { return a == b; }
};

// An expression node. Which fields are in use depends on the kind:
//   call          pid, names (the arguments)
//   restriction   names (the restricted names), body
//   prefix        action, body
//   match/mismatch left, right, body
//   choice/parallel components (n-ary)
// Unused fields are null or empty. A node owns its body, components, action and name arrays.
class TPiExpr {
 public:
  explicit TPiExpr(int kind);
  // Deep copy: new nodes, actions and arrays; the same name objects.
  TPiExpr(const TPiExpr& other);
  TPiExpr& operator=(const TPiExpr&) = delete;
  ~TPiExpr();

  static TPiExpr* make_nil();
  static TPiExpr* make_call(NameInfo* pid, name_arr args);
  static TPiExpr* make_restriction(name_arr names, TPiExpr* body);
  static TPiExpr* make_prefix(Action* action, TPiExpr* body);
  static TPiExpr* make_guard(int kind, NameInfo* left, NameInfo* right, TPiExpr* body);
  static TPiExpr* make_composition(int kind, TPiExpr* first, TPiExpr* second);

  // A deep copy of every expression of the array, in order.
  static expr_arr copy_expr_array(const expr_arr& exprs);

  // Size measure: nil 1; call 1 + arguments; restriction its names; prefix 1 + names of the
  // action; match and mismatch 2; choice and parallel components - 1; summed over the tree.
  unsigned get_size() const;

  // Every call node of the tree, sorted by node identity.
  void get_calls(expr_arr& calls) const;
  // Every name used in the tree (call arguments, restricted names, channels and names of
  // actions, both sides of guards), sorted by identity without duplicates.
  void get_channels(name_arr& channels) const;

  // Simplifies this node only:
  //   restriction      nested restrictions merge into one (names in identity order, without
  //                    duplicates); over nil the whole node becomes nil;
  //   match/mismatch   a guard decidable from the names (the same name, or two fixed names)
  //                    that is false makes the node nil; otherwise nothing changes;
  //   choice/parallel  components of the same kind are dissolved (theirs appended at the end),
  //                    nil components dropped; none left gives nil, one left takes the node over.
  // The parser calls it on every node it makes, so a component that is itself a composition is
  // usually flat already; its list is then taken over whole instead of being walked again,
  // which keeps a long chain of operators linear.
  void flatten();

  // Releases what the node owns and makes it nil; the node itself stays.
  void become_nil();
  // This node takes over the kind and fields of c, which is deleted; c is typically its body or
  // one of its components. Everything else the node owned is released. The node keeps its
  // identity, so whoever points at it now sees c's contents.
  void take_over(TPiExpr* c);

  std::string to_str() const;

  int kind;
  NameInfo* pid = nullptr;
  NameInfo* left = nullptr;
  NameInfo* right = nullptr;
  name_arr names;
  Action* action = nullptr;
  expr_list components;
  TPiExpr* body = nullptr;
  const uint64_t serial;  // creation order; the identity order of nodes
  // Set by flatten on a composition it leaves: no component is nil or of the node's own kind.
  // Whatever changes the list afterwards must clear it (copies start without it).
  bool flat = false;

 private:
  struct shallow_tag {};
  // Copies the fields (a new action and new arrays) but keeps the children of other.
  TPiExpr(shallow_tag, const TPiExpr& other);
  void append_text(std::string& out) const;
  void flatten_composition();
};

// Pushes the sub-expressions of n onto a walk's stack: the body, then the components so that
// they come off in order. Calls and nil have none.
inline void push_subexpressions(const TPiExpr* n, dyn_arr<const TPiExpr*>& stack) {
  if (n->body) stack.append(n->body);
  for (unsigned i = n->components.size(); i-- > 0;) stack.append(n->components[i]);
}

// Calls f on every node of the tree under e (e included), walking bodies and components with an
// explicit stack; calls are not followed into declarations.
template <class F>
void for_each_node(const TPiExpr* e, F f) {
  dyn_arr<const TPiExpr*> stack;
  stack.append(e);
  while (!stack.empty()) {
    const TPiExpr* n = stack.pop();
    f(n);
    push_subexpressions(n, stack);
  }
}

// A process declaration: pid[params] := body. Owns the body and the parameter array.
class TProcDecl {
 public:
  TProcDecl(NameInfo* pid, name_arr params, TPiExpr* body);
  TProcDecl(const TProcDecl&) = delete;
  TProcDecl& operator=(const TProcDecl&) = delete;
  ~TProcDecl();

  NameInfo* pid;
  name_arr params;
  TPiExpr* body;
};

// The declarations of a process, looked up by process identifier (identity) and iterated in the
// order they were inserted. Owns the declarations.
class proc_decl_table {
 public:
  proc_decl_table() = default;
  proc_decl_table(proc_decl_table&& other) noexcept;
  proc_decl_table& operator=(proc_decl_table&& other) noexcept;
  proc_decl_table(const proc_decl_table&) = delete;
  proc_decl_table& operator=(const proc_decl_table&) = delete;
  ~proc_decl_table();

  TProcDecl* find(const NameInfo* pid) const;
  // Adds the declaration and takes it over; false (and nothing taken) when the identifier
  // already has one.
  bool insert(TProcDecl* decl);
  // Unlinks the declaration of the identifier and hands it to the caller; null when none.
  TProcDecl* remove(const NameInfo* pid);
  // Unlinks the declarations given (each one of the table's) in one pass over the table and
  // hands them to the caller.
  void unlink(const std::vector<TProcDecl*>& decls);

  unsigned size() const { return unsigned(order_.size()); }
  bool empty() const { return order_.empty(); }
  std::vector<TProcDecl*>::const_iterator begin() const { return order_.begin(); }
  std::vector<TProcDecl*>::const_iterator end() const { return order_.end(); }

 private:
  void clear();
  std::vector<TProcDecl*> order_;
  flat_map<const NameInfo*, TProcDecl*> index_;
};

// A whole pi-calculus text. Owns the main expression, the declarations and every name in names.
class PiCalculusProcess {
 public:
  PiCalculusProcess(proc_decl_table declarations, TPiExpr* main, name_arr names);
  PiCalculusProcess(const PiCalculusProcess&) = delete;
  PiCalculusProcess& operator=(const PiCalculusProcess&) = delete;
  ~PiCalculusProcess();

  // Reads a whole pi-calculus text from an open file; a new process owned by the caller, or null
  // when the text has errors (they are reported). Defined with the parser (pi_parse_driver.cpp).
  static PiCalculusProcess* parse(FILE* file);

  // Size of the main expression plus, per declaration, parameters + size of the body + 1.
  unsigned get_size() const;
  // The threads: the components of the main expression (under at most one restriction) when it
  // is a parallel composition, else that expression alone.
  void get_threads(expr_arr& threads) const;
  // The process identifiers reachable from e through calls, sorted by identity
  // (fcp_checks.cpp).
  void get_orbit(const TPiExpr* e, name_arr& orbit) const;
  // Every name used in e and in the declarations reachable from it (their identifiers and
  // parameters included), sorted by identity without duplicates.
  void get_names(const TPiExpr* e, name_arr& out) const;

  // Normalisations before translation (fcp_normalise.cpp): every name gets a text of its own;
  // the restrictions of the main expression are removed and their names become free.
  void enforce_noclash();
  void drop_restrictions();

  // The declarations in table order, each as "P[x,y] := body;" and two newlines, then the main
  // expression.
  std::string to_str() const;

  proc_decl_table declarations;
  TPiExpr* main;
  name_arr names;
};

}  // namespace pi_calc
