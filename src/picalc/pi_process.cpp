/*
 * Implements the names, actions, expression trees, declaration table and process declared in the
 * header. Each name and node takes a serial from one shared counter, and identity-sorted sets,
 * call lists and name lists are ordered by it. Trees are copied and destroyed with explicit stacks
 * rather than recursion. The flatten, take_over and become_nil methods rewrite a node in place, so
 * pointers to it stay valid. The declaration table keeps a vector for insertion order beside a map
 * for lookup, and the process builds its size, threads, name sets and text from its main
 * expression and declarations.
 */
#include "picalc/pi_process.h"

#include <algorithm>
#include <atomic>

namespace pi_calc {

namespace {
// One counter for names and nodes: only the relative order of objects of one kind matters.
std::atomic<uint64_t> serial_counter{0};
// Pre-increment, so the first serial handed out is 1. The atomic counter gives distinct serials
// even when objects are created on several threads.
uint64_t next_serial() { return ++serial_counter; }
}  // namespace

NameInfo::NameInfo(int kind, std::string text) : kind(kind), text(std::move(text)), serial(next_serial()) {}

// Lower-bound bisection on serial; the set must be sorted by serial. Example: serials [3,7,9] and
// a name with serial 7: mid=1 gives hi=1, mid=0 gives lo=1, and set[1] is compared by pointer.
bool name_set_contains(const name_arr& set, const NameInfo* name) {
  unsigned lo = 0, hi = set.size();
  while (lo < hi) {
    unsigned mid = lo + (hi - lo) / 2;
    if (set[mid]->serial < name->serial)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < set.size() && set[lo] == name;
}

// Example: names a and b with "<" and ">" give "<a,b>"; an empty array gives "<>".
std::string NameArr2str(const name_arr& names, const std::string& open, const std::string& close) {
  std::string s = open;
  for (unsigned i = 0; i < names.size(); ++i) {
    if (i) s += ',';
    s += names[i]->text;
  }
  s += close;
  return s;
}

Action::Action(int kind, NameInfo* channel, name_arr names) : kind(kind), channel(channel), names(std::move(names)) {}

std::string Action::to_str() const {
  switch (kind) {
    case ACT_TAU:
      return "tau";
    case ACT_OUTPUT:
      return channel->text + NameArr2str(names, "<", ">");
    case ACT_INPUT:
      return channel->text + NameArr2str(names, "(", ")");
    default:
      return "";
  }
}

bool cmp_expr_identity::less(const TPiExpr* a, const TPiExpr* b) { return a->serial < b->serial; }

// ---- construction, copying, destruction ----

TPiExpr::TPiExpr(int kind) : kind(kind), serial(next_serial()) {}

// Shares o's name objects and children but gets its own Action copy and a fresh serial. The flat
// mark is not copied, so it starts false.
TPiExpr::TPiExpr(shallow_tag, const TPiExpr& o)
    : kind(o.kind),
      pid(o.pid),
      left(o.left),
      right(o.right),
      names(o.names),
      action(o.action ? new Action(*o.action) : nullptr),
      components(o.components),
      body(o.body),
      serial(next_serial()) {}

// Each popped node is already a shallow copy whose children still point into the original. Each
// child is replaced by its own shallow copy and queued, so a deep tree is copied without deep
// recursion.
TPiExpr::TPiExpr(const TPiExpr& other) : TPiExpr(shallow_tag{}, other) {
  // The children still point into the original; replace them level by level.
  dyn_arr<TPiExpr*> pending;
  pending.append(this);
  while (!pending.empty()) {
    TPiExpr* n = pending.pop();
    if (n->body) {
      n->body = new TPiExpr(shallow_tag{}, *n->body);
      pending.append(n->body);
    }
    for (TPiExpr*& c : n->components) {
      c = new TPiExpr(shallow_tag{}, *c);
      pending.append(c);
    }
  }
}

TPiExpr::~TPiExpr() {
  delete action;
  // Children are detached before they are deleted, so no destructor recurses.
  dyn_arr<TPiExpr*> pending;
  if (body) pending.append(body);
  pending.append(components.begin(), components.size());
  while (!pending.empty()) {
    TPiExpr* n = pending.pop();
    if (n->body) pending.append(n->body);
    pending.append(n->components.begin(), n->components.size());
    n->body = nullptr;
    n->components.clear();
    // Its body and components were cleared just above, so its own destructor frees only its
    // action.
    delete n;
  }
}

TPiExpr* TPiExpr::make_nil() { return new TPiExpr(EXPR_NIL); }

TPiExpr* TPiExpr::make_call(NameInfo* pid, name_arr args) {
  TPiExpr* e = new TPiExpr(EXPR_CALL);
  e->pid = pid;
  e->names = std::move(args);
  return e;
}

TPiExpr* TPiExpr::make_restriction(name_arr names, TPiExpr* body) {
  TPiExpr* e = new TPiExpr(EXPR_RESTRICTION);
  e->names = std::move(names);
  e->body = body;
  return e;
}

TPiExpr* TPiExpr::make_prefix(Action* action, TPiExpr* body) {
  TPiExpr* e = new TPiExpr(EXPR_PREFIX);
  e->action = action;
  e->body = body;
  return e;
}

TPiExpr* TPiExpr::make_guard(int kind, NameInfo* left, NameInfo* right, TPiExpr* body) {
  TPiExpr* e = new TPiExpr(kind);
  e->left = left;
  e->right = right;
  e->body = body;
  return e;
}

// Always exactly two components and not flat; flatten merges chains of the same operator
// afterwards.
TPiExpr* TPiExpr::make_composition(int kind, TPiExpr* first, TPiExpr* second) {
  TPiExpr* e = new TPiExpr(kind);
  e->components.append(first);
  e->components.append(second);
  return e;
}

expr_arr TPiExpr::copy_expr_array(const expr_arr& exprs) {
  expr_arr out(exprs.size());
  for (const TPiExpr* e : exprs) out.append(new TPiExpr(*e));
  return out;
}

// ---- queries ----

unsigned TPiExpr::get_size() const {
  // Example: a<b>.0 counts 1+1 for the prefix and 1 for the nil, so 3 in all.
  unsigned size = 0;
  for_each_node(this, [&size](const TPiExpr* n) {
    switch (n->kind) {
      case EXPR_NIL:
        size += 1;
        break;
      case EXPR_CALL:
        size += 1 + n->names.size();
        break;
      case EXPR_RESTRICTION:
        size += n->names.size();
        break;
      case EXPR_PREFIX:
        size += 1 + n->action->names.size();
        break;
      case EXPR_MATCH:
      case EXPR_MISMATCH:
        size += 2;
        break;
      case EXPR_CHOICE:
      case EXPR_PARALLEL:
        // A composition always has components after flatten; an empty one counts nothing.
        if (!n->components.empty()) size += n->components.size() - 1;
        break;
    }
  });
  return size;
}

void TPiExpr::get_calls(expr_arr& calls) const {
  calls.clear();
  for_each_node(this, [&calls](const TPiExpr* n) {
    // for_each_node hands out const nodes, but the output array holds mutable pointers.
    if (n->kind == EXPR_CALL) calls.append(const_cast<TPiExpr*>(n));
  });
  calls.sort<cmp_expr_identity>();
  calls.remove_duplicates<cmp_expr_identity>();
}

// A tau prefix, nil and compositions contribute no names.
void TPiExpr::get_channels(name_arr& channels) const {
  channels.clear();
  for_each_node(this, [&channels](const TPiExpr* n) {
    switch (n->kind) {
      case EXPR_CALL:
      case EXPR_RESTRICTION:
        channels.append(n->names);
        break;
      case EXPR_PREFIX:
        if (n->action->kind == ACT_OUTPUT || n->action->kind == ACT_INPUT) {
          channels.append(n->action->channel);
          channels.append(n->action->names);
        }
        break;
      case EXPR_MATCH:
      case EXPR_MISMATCH:
        channels.append(n->left);
        channels.append(n->right);
        break;
    }
  });
  channels.sort<cmp_name_identity>();
  channels.remove_duplicates<cmp_name_identity>();
}

// ---- rewriting ----

void TPiExpr::become_nil() {
  // The pointer is cleared before the delete, so the node never refers to a freed body.
  TPiExpr* old_body = body;
  body = nullptr;
  delete old_body;
  for (TPiExpr* c : components) delete c;
  components.clear();
  flat = false;
  delete action;
  action = nullptr;
  names.clear();
  pid = left = right = nullptr;
  kind = EXPR_NIL;
}

// c is first unlinked from this node's body and components, so the later release of the old
// children cannot delete c. c's action and body are nulled and its names and components are moved
// out before c is deleted, so deleting c frees nothing that now belongs to this node. The old
// children are released only after c's fields have been read, because c is usually one of them.
void TPiExpr::take_over(TPiExpr* c) {
  if (body == c) body = nullptr;
  for (TPiExpr*& x : components)
    if (x == c) x = nullptr;
  TPiExpr* old_body = body;
  expr_list old_components = std::move(components);
  Action* old_action = action;
  kind = c->kind;
  pid = c->pid;
  left = c->left;
  right = c->right;
  names = std::move(c->names);
  action = c->action;
  components = std::move(c->components);
  flat = c->flat;
  body = c->body;
  c->action = nullptr;
  c->body = nullptr;
  delete c;
  delete old_body;
  for (TPiExpr* x : old_components) delete x;
  delete old_action;
}

void TPiExpr::flatten() {
  switch (kind) {
    case EXPR_RESTRICTION: {
      // Precondition: a restriction always has a body. Example: new a:(new b:P) becomes new a,b:P,
      // with the names then sorted by serial.
      while (body->kind == EXPR_RESTRICTION) {
        TPiExpr* inner = body;
        names.append(inner->names);
        body = inner->body;
        inner->body = nullptr;
        delete inner;
      }
      // become_nil also deletes the nil body.
      if (body->kind == EXPR_NIL) {
        become_nil();
      } else {
        names.sort<cmp_name_identity>();
        names.remove_duplicates<cmp_name_identity>();
      }
      break;
    }
    case EXPR_MATCH:
    case EXPR_MISMATCH: {
      bool same = left == right;
      // Example: [x=x].P stays as it is. [a=b] with a and b both free is false and becomes nil. A
      // guard with an input-bound name and a different name is left alone.
      bool decidable = same || (left->is_fixed() && right->is_fixed());
      if (decidable && same != (kind == EXPR_MATCH)) become_nil();
      break;
    }
    case EXPR_CHOICE:
    case EXPR_PARALLEL:
      flatten_composition();
      break;
    default:
      break;
  }
}

void TPiExpr::flatten_composition() {
  // Components of the same kind are dissolved into this node; theirs go to the end of the list
  // and are visited later in the same walk. When every one dissolved is flat, its components are
  // neither nil nor of this kind, so the walk would keep them all in order: the outcome is the
  // kept components, then the lists of the dissolved ones in turn. The longest of those lists is
  // then taken over and the rest put around it.
  bool all_flat = true;
  unsigned longest = 0;
  bool dissolving = false;
  for (unsigned i = 0; i < components.size(); ++i) {
    const TPiExpr* c = components[i];
    if (c->kind != kind) continue;
    all_flat = all_flat && c->flat;
    // Strict > keeps the earliest of equally long lists as the one taken over.
    if (!dissolving || c->components.size() > components[longest]->components.size()) longest = i;
    dissolving = true;
  }
  if (dissolving && all_flat) {
    expr_list before, after;  // what goes in front of the longest list, and behind it
    // Example: P | (Q|R) | 0 | (S|T|U), with both inner compositions flat: longest is index 3 and
    // before becomes [P,Q,R], so the result is P,Q,R,S,T,U.
    for (TPiExpr* c : components)
      if (c->kind != kind && c->kind != EXPR_NIL) before.append(c);
    TPiExpr* base = components[longest];
    for (unsigned i = 0; i < components.size(); ++i) {
      TPiExpr* c = components[i];
      if (c->kind == EXPR_NIL) {
        delete c;
      } else if (c->kind == kind && c != base) {
        (i < longest ? before : after).append(c->components.begin(), c->components.size());
        c->components.clear();
        delete c;
      }
    }
    components = std::move(base->components);
    delete base;
    // Prepended back to front, so the components in before end up in their original order ahead of
    // the base list.
    for (unsigned i = before.size(); i-- > 0;) components.prepend(before[i]);
    components.append(after.begin(), after.size());
  } else {
    // components.size() is read on each pass, so lists appended here are visited later in the same
    // loop, and nested compositions that are not flat dissolve completely. Slots are nulled rather
    // than erased so that indices stay valid; the compaction below removes them.
    for (unsigned i = 0; i < components.size(); ++i) {
      TPiExpr* c = components[i];
      if (c->kind == kind) {
        expr_list inner = std::move(c->components);
        components[i] = nullptr;
        delete c;
        components.append(inner.begin(), inner.size());
      } else if (c->kind == EXPR_NIL) {
        components[i] = nullptr;
        delete c;
      }
    }
    unsigned kept = 0;
    for (unsigned i = 0; i < components.size(); ++i)
      if (components[i]) components[kept++] = components[i];
    components.truncate(kept);
  }
  if (components.empty()) {
    become_nil();
  } else if (components.size() == 1) {
    // Example: P | 0 leaves only P, and this node takes over P's contents.
    take_over(components[0]);
  } else {
    flat = true;
  }
}

// ---- texts ----

namespace {
bool is_composition(const TPiExpr* e) { return e->kind == EXPR_CHOICE || e->kind == EXPR_PARALLEL; }
}  // namespace

void TPiExpr::append_text(std::string& out) const {
  switch (kind) {
    case EXPR_NIL:
      out += '0';
      return;
    case EXPR_CALL:
      out += pid->text;
      if (!names.empty()) out += NameArr2str(names, "[", "]");
      return;
    case EXPR_RESTRICTION:
    case EXPR_PREFIX:
      if (kind == EXPR_RESTRICTION)
        out += NameArr2str(names, "new ", ":");
      else
        out += action->to_str() + ".";
      if (is_composition(body)) {
        out += '(';
        body->append_text(out);
        out += ')';
      } else {
        body->append_text(out);
      }
      return;
    case EXPR_MATCH:
    case EXPR_MISMATCH:
      out += '[';
      out += left->text;
      out += kind == EXPR_MATCH ? "=" : "!=";
      out += right->text;
      out += "].";
      body->append_text(out);
      return;
    case EXPR_CHOICE:
    case EXPR_PARALLEL:
      for (unsigned i = 0; i < components.size(); ++i) {
        const TPiExpr* c = components[i];
        if (i) out += kind == EXPR_CHOICE ? " + " : " | ";
        bool parens = kind == EXPR_CHOICE && c->kind == EXPR_PARALLEL;
        if (parens) out += '(';
        c->append_text(out);
        if (parens) out += ')';
      }
      return;
  }
}

std::string TPiExpr::to_str() const {
  std::string s;
  append_text(s);
  return s;
}

// ---- declarations ----

TProcDecl::TProcDecl(NameInfo* pid, name_arr params, TPiExpr* body) : pid(pid), params(std::move(params)), body(body) {}

// Only the body is released; the pid and the parameter names belong to the process.
TProcDecl::~TProcDecl() { delete body; }

// o is cleared explicitly, so its destructor cannot delete declarations that now belong to this
// table.
proc_decl_table::proc_decl_table(proc_decl_table&& o) noexcept
    : order_(std::move(o.order_)), index_(std::move(o.index_)) {
  o.order_.clear();
  o.index_.clear();
}

proc_decl_table& proc_decl_table::operator=(proc_decl_table&& o) noexcept {
  if (this != &o) {
    // Deletes this table's own declarations before it takes over o's.
    clear();
    order_ = std::move(o.order_);
    index_ = std::move(o.index_);
    o.order_.clear();
    o.index_.clear();
  }
  return *this;
}

proc_decl_table::~proc_decl_table() { clear(); }

void proc_decl_table::clear() {
  for (TProcDecl* d : order_) delete d;
  order_.clear();
  index_.clear();
}

TProcDecl* proc_decl_table::find(const NameInfo* pid) const {
  TProcDecl* const* d = index_.find(pid);
  return d ? *d : nullptr;
}

bool proc_decl_table::insert(TProcDecl* decl) {
  // emplace fails when the identifier is already indexed; nothing is stored, and the caller still
  // owns decl.
  if (!index_.emplace(decl->pid, decl)) return false;
  order_.push_back(decl);
  return true;
}

// Index entries are erased one by one, and one remove_if pass over order_ keeps the remaining
// declarations in insertion order. The table no longer deletes the unlinked ones.
void proc_decl_table::unlink(const std::vector<TProcDecl*>& decls) {
  flat_map<const TProcDecl*, bool> gone;
  for (TProcDecl* d : decls) {
    gone.emplace(d, true);
    index_.erase(d->pid);
  }
  order_.erase(std::remove_if(order_.begin(), order_.end(), [&](TProcDecl* d) { return gone.find(d) != nullptr; }),
               order_.end());
}

TProcDecl* proc_decl_table::remove(const NameInfo* pid) {
  TProcDecl* const* found = index_.find(pid);
  if (!found) return nullptr;
  TProcDecl* d = *found;
  index_.erase(pid);
  // A linear search, since order_ has no index.
  for (auto o = order_.begin(); o != order_.end(); ++o) {
    if (*o == d) {
      order_.erase(o);
      break;
    }
  }
  return d;
}

// ---- the process ----

PiCalculusProcess::PiCalculusProcess(proc_decl_table declarations, TPiExpr* main, name_arr names)
    : declarations(std::move(declarations)), main(main), names(std::move(names)) {}

// Names are deleted here; the declarations are deleted afterwards by the table member's
// destructor.
PiCalculusProcess::~PiCalculusProcess() {
  delete main;
  for (NameInfo* n : names) delete n;
  // the declarations go with the table
}

unsigned PiCalculusProcess::get_size() const {
  unsigned size = main->get_size();
  // Example: P[x] := x<y>.0 adds 1 parameter, a body size of 3 and 1, so 5.
  for (const TProcDecl* d : declarations) size += d->params.size() + d->body->get_size() + 1;
  return size;
}

void PiCalculusProcess::get_threads(expr_arr& threads) const {
  threads.clear();
  // Looks through only one restriction. Example: new a:(P | Q) gives the threads P and Q, as
  // pointers into main's tree rather than copies.
  const TPiExpr* top = main->kind == EXPR_RESTRICTION ? main->body : main;
  if (top->kind == EXPR_PARALLEL)
    threads.append(top->components.begin(), top->components.size());
  else
    threads.append(const_cast<TPiExpr*>(top));
}

void PiCalculusProcess::get_names(const TPiExpr* e, name_arr& out) const {
  // get_channels clears out first; the reachable identifiers, parameters and body names are then
  // appended, and the sort and dedup run once at the end.
  e->get_channels(out);
  name_arr orbit, channels;
  get_orbit(e, orbit);
  for (NameInfo* pid : orbit) {
    out.append(pid);
    const TProcDecl* d = declarations.find(pid);
    if (!d) continue;  // only when a caller breaks the rule that every call is declared
    out.append(d->params);
    // get_channels clears channels on each call, so only this declaration's names are appended.
    d->body->get_channels(channels);
    out.append(channels);
  }
  out.sort<cmp_name_identity>();
  out.remove_duplicates<cmp_name_identity>();
}

// Example: "P[x] := x<y>.0;\n\n" for each declaration, followed by the main expression without a
// trailing newline.
std::string PiCalculusProcess::to_str() const {
  std::string s;
  for (const TProcDecl* d : declarations) {
    s += d->pid->text;
    if (!d->params.empty()) s += NameArr2str(d->params, "[", "]");
    s += " := ";
    s += d->body->to_str();
    s += ";\n\n";
  }
  s += main->to_str();
  return s;
}

}  // namespace pi_calc
