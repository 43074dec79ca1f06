/*
 * Builds and queries the per-name records of a finite control process.
 * compute_name_characteristics walks each thread and every declaration in its orbit, and
 * compute_name_characteristics_aux gives each bound name its thread and its input or restriction
 * depth. The thread's output and input actions and its calls are gathered into a domain_fixpoint,
 * which is solved once every thread is added; can_synchronise then reads the resulting domains.
 * Records are kept in insertion order in a deque, with a flat index from name to position, and the
 * first record of a name always wins.
 */
#include "picalc/name_characteristics.h"

#include <algorithm>

#include "core/error.h"
#include "picalc/domain_fixpoint.h"

namespace pi_calc {

std::string NameAbstraction::to_str() const {
  return std::string(restr ? "(restr" : "(ip_or_fp") + ", thr:" + std::to_string(thr) + ", dpth:" +
         std::to_string(dpth) + ")";
}

// ---- the map ----

bool NameCharacteristicsMap::insert(const NameInfo* name, unsigned thread, unsigned ip_depth, unsigned r_depth) {
  // The new record's position is the size taken before the push, so the index points at the entry
  // appended next; a name already indexed leaves both containers untouched.
  if (!index_.emplace(name, unsigned(entries_.size()))) return false;
  entries_.push_back(entry{name, NameCharacteristics{thread, ip_depth, r_depth, name_arr()}});
  return true;
}

NameCharacteristics* NameCharacteristicsMap::find(const NameInfo* name) {
  const unsigned* at = index_.find(name);
  return at ? &entries_[*at].rec : nullptr;
}

const NameCharacteristics* NameCharacteristicsMap::find(const NameInfo* name) const {
  const unsigned* at = index_.find(name);
  return at ? &entries_[*at].rec : nullptr;
}

const NameCharacteristics& NameCharacteristicsMap::record_or_report(const NameInfo* name) const {
  if (const NameCharacteristics* rec = find(name)) return *rec;
  Error("internal error: the name " + name->text + " has no name characteristics");
  // The non-const get_domain hands out this same object for writing, so anything a caller added to
  // it is dropped here to keep the fallback empty.
  missing_.domain.clear();
  return missing_;
}

unsigned NameCharacteristicsMap::get_r_depth(const NameInfo* name) const { return record_or_report(name).r_depth; }

name_arr& NameCharacteristicsMap::get_domain(const NameInfo* name) {
  // Records are stored non-const and missing_ is mutable, so writing through the result changes an
  // object that is not const.
  return const_cast<name_arr&>(record_or_report(name).domain);
}

const name_arr& NameCharacteristicsMap::get_domain(const NameInfo* name) const {
  return record_or_report(name).domain;
}

NameAbstraction NameCharacteristicsMap::abstraction(const NameInfo* name) const {
  const NameCharacteristics& rec = record_or_report(name);
  bool restr = name->kind == NAME_RESTRICTED;
  // The depth follows the kind: x at ip_depth 2 of thread 0 gives (ip_or_fp, thr:0, dpth:2), while
  // a restricted name uses its r_depth instead.
  return NameAbstraction{restr, rec.thread, restr ? rec.r_depth : rec.ip_depth};
}

std::string NameCharacteristicsMap::dump() const {
  std::string s;
  for (const entry& e : entries_) {
    s += e.name->text + ": thread " + std::to_string(e.rec.thread) + " ip_depth " + std::to_string(e.rec.ip_depth) +
         " r_depth " + std::to_string(e.rec.r_depth);
    // Only name variables have domains, so concrete names are printed without one.
    if (is_name_variable(e.name)) {
      s += " domain {";
      for (unsigned k = 0; k < e.rec.domain.size(); ++k) {
        if (k) s += ", ";
        s += e.rec.domain[k]->text;
      }
      s += '}';
    }
    s += '\n';
  }
  return s;
}

// ---- recording ----

void compute_name_characteristics_aux(const TPiExpr* e, unsigned t, unsigned i, unsigned r,
                                      NameCharacteristicsMap& map) {
  // The branches of a choice after the first are walked before the first goes on, all from the
  // depths at the choice; an explicit stack keeps that order without recursion.
  struct item {
    // Each pending walk carries its own depths; the thread index t is shared by all of them.
    const TPiExpr* e;
    unsigned i, r;
  };
  dyn_arr<item> pending;
  pending.append(item{e, i, r});
  while (!pending.empty()) {
    item it = pending.pop();
    const TPiExpr* n = it.e;
    for (bool go = true; go;) {
      switch (n->kind) {
        case EXPR_RESTRICTION:
          // Each name of one restriction takes the next depth: with r at 0, (new a, b) records a
          // at 0 and b at 1, and the walk goes on at 2.
          for (const NameInfo* x : n->names) map.insert(x, t, it.i, it.r++);
          n = n->body;
          break;
        case EXPR_PREFIX:
          // Only input prefixes bind names, and each received name takes the next input depth in
          // the same way; output names are uses.
          if (n->action->kind == ACT_INPUT)
            for (const NameInfo* x : n->action->names) map.insert(x, t, it.i++, it.r);
          n = n->body;
          break;
        case EXPR_MATCH:
        case EXPR_MISMATCH:
          n = n->body;
          break;
        case EXPR_CHOICE:
          // A choice without branches ends this walk like nil.
          if (n->components.empty()) {
            go = false;
            break;
          }
          // The first branch is pushed first, so it is popped last, and the others are pushed in
          // reverse. For P0 + P1 + P2 the walk order is P1, P2, P0, each starting from the depths
          // at the choice.
          pending.append(item{n->components[0], it.i, it.r});
          for (unsigned k = n->components.size(); k-- > 1;) pending.append(item{n->components[k], it.i, it.r});
          go = false;
          break;
        default:  // nil, call, parallel composition
          go = false;
          break;
      }
    }
  }
}

namespace {

typedef dyn_arr<const Action*> action_arr;

bool is_communicating(const Action* a) { return a->kind == ACT_OUTPUT || a->kind == ACT_INPUT; }

// Appends the output and input actions of the prefixes in e (calls are not followed).
void collect_actions(const TPiExpr* e, action_arr& out) {
  for_each_node(e, [&out](const TPiExpr* n) {
    if (n->kind == EXPR_PREFIX && is_communicating(n->action)) out.append(n->action);
  });
}

void collect_calls(const TPiExpr* e, expr_arr& out) {
  // The calls are gathered into a local array and then appended, so what out already holds is
  // kept.
  expr_arr calls;
  e->get_calls(calls);
  out.append(calls);
}

}  // namespace

bool transfer_domain(const NameInfo* x, const NameInfo* y, NameCharacteristicsMap& map) {
  NameCharacteristics* rx = map.find(x);
  if (!rx) return false;
  name_arr& dx = rx->domain;
  // A concrete name goes in at its sorted position, which keeps the domain in identity order: {a,
  // c} receiving b becomes {a, b, c}.
  if (is_concrete_name(y)) {
    if (name_set_contains(dx, y)) return false;
    auto at = std::lower_bound(dx.begin(), dx.end(), y, cmp_name_identity::less);
    dx.add_at(unsigned(at - dx.begin()), const_cast<NameInfo*>(y));
    return true;
  }
  const NameCharacteristics* ry = map.find(y);
  // A variable sender contributes its whole domain. Nothing changes when it has no record, when
  // its domain is empty, or when its domain is already inside dx, so the result reports only real
  // growth.
  if (!ry || ry->domain.empty() || ry->domain.is_subseteq<cmp_name_identity>(dx)) return false;
  name_arr merged;
  merged.merge<cmp_name_identity>(dx, ry->domain);
  // A name in both domains can appear twice after the merge, and removing the duplicates restores
  // the no-duplicates rule.
  merged.remove_duplicates<cmp_name_identity>();
  dx = std::move(merged);
  return true;
}

bool can_synchronise(const Action& a, const Action& b, const NameCharacteristicsMap& map) {
  if (!is_communicating(&a) || !is_communicating(&b)) return false;
  // One side must send and the other receive, with the same number of names: c<a,b> cannot meet
  // c(x).
  if (a.kind == b.kind || a.names.size() != b.names.size()) return false;
  const NameInfo* c = a.channel;
  const NameInfo* d = b.channel;
  // A channel variable may denote any name of its domain. Two variables meet when their domains
  // share a name, and a variable meets a concrete channel that is in its domain. Two concrete
  // channels meet only when they are the same name.
  if (is_name_variable(c)) {
    const name_arr& dc = map.get_domain(c);
    if (is_name_variable(d)) return dc.overlap<cmp_name_identity>(map.get_domain(d));
    return name_set_contains(dc, d);
  }
  if (is_name_variable(d)) return name_set_contains(map.get_domain(d), c);
  return c == d;
}

NameCharacteristicsMap compute_name_characteristics(const PiCalculusProcess& process) {
  NameCharacteristicsMap map;
  expr_arr threads;
  process.get_threads(threads);
  action_arr actions;
  expr_arr calls;
  name_arr orbit;
  domain_fixpoint domains(map);

  for (unsigned t = 0; t < threads.size(); ++t) {
    const TPiExpr* thread = threads[t];
    actions.clear();
    calls.clear();
    compute_name_characteristics_aux(thread, t, 0, 0, map);
    collect_actions(thread, actions);
    collect_calls(thread, calls);
    process.get_orbit(thread, orbit);
    for (const NameInfo* pid : orbit) {
      const TProcDecl* d = process.declarations.find(pid);
      if (!d) continue;  // every call is declared in a parsed process
      // Parameters take input depths 0 to n-1 and the body goes on from n. Because insert never
      // replaces a record, a declaration reached from several threads keeps the records of the
      // first thread that reaches it.
      for (unsigned k = 0; k < d->params.size(); ++k) map.insert(d->params[k], t, k, 0);
      compute_name_characteristics_aux(d->body, t, d->params.size(), 0, map);
      collect_actions(d->body, actions);
      collect_calls(d->body, calls);
    }
    // The actions and calls of the thread and of its whole orbit are registered under thread t.
    for (const Action* a : actions) domains.add_action(a, t);
    for (const TPiExpr* call : calls)
      if (const TProcDecl* d = process.declarations.find(call->pid)) domains.add_call(call, *d);
  }
  domains.solve();

  if (verbosity_level(-1) >= 3) verbose_aux("\nName characteristics:\n%s", map.dump().c_str());
  return map;
}

}  // namespace pi_calc
