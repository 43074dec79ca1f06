#include "picalc/fcp_normalise.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "picalc/fresh_names.h"

namespace pi_calc {

namespace {

// for_each_node for walks that change the nodes they visit: f sees a node before its children
// are taken, so it may rewrite the node's names or replace its contents.
template <class F>
void for_each_node_mutable(TPiExpr* e, F f) {
  for_each_node(e, [&f](const TPiExpr* n) { f(const_cast<TPiExpr*>(n)); });
}

// Sends the calls of e whose identifiers are in ids to their images.
void redirect_calls(TPiExpr* e, const pid_map& ids) {
  for_each_node_mutable(e, [&ids](TPiExpr* n) {
    if (n->kind != EXPR_CALL) return;
    auto it = ids.find(n->pid);
    if (it != ids.end()) n->pid = it->second;
  });
}

}  // namespace

void fcp2safe_aux(TPiExpr* e, name_arr& names, const pid_map& ids, name_arr* params) {
  std::unordered_map<const NameInfo*, NameInfo*> local;
  auto use = [&local](NameInfo*& x) {
    auto it = local.find(x);
    if (it != local.end()) x = it->second;
  };
  auto rebind = [&local, &names](NameInfo*& x, int kind) {
    NameInfo* fresh = new NameInfo(kind, x->text);
    names.append(fresh);
    local.emplace(x, fresh);  // never overwrites
    x = fresh;
  };

  if (params)
    for (NameInfo*& x : *params) rebind(x, NAME_PARAM);

  for_each_node_mutable(e, [&](TPiExpr* n) {
    switch (n->kind) {
      case EXPR_CALL: {
        auto it = ids.find(n->pid);
        if (it != ids.end()) n->pid = it->second;
        for (NameInfo*& x : n->names) use(x);
        break;
      }
      case EXPR_RESTRICTION:
        for (NameInfo*& x : n->names) rebind(x, NAME_RESTRICTED);
        break;
      case EXPR_PREFIX: {
        Action* a = n->action;
        if (a->kind == ACT_TAU) break;
        use(a->channel);
        if (a->kind == ACT_INPUT) {
          for (NameInfo*& x : a->names) rebind(x, NAME_INPUT);
        } else {
          for (NameInfo*& x : a->names) use(x);
        }
        break;
      }
      case EXPR_MATCH:
      case EXPR_MISMATCH:
        use(n->left);
        use(n->right);
        break;
      default:
        break;
    }
  });
}

void fcp2safe(PiCalculusProcess& process) {
  expr_arr threads;
  process.get_threads(threads);
  std::unordered_set<const NameInfo*> claimed;
  name_arr orbit;

  for (TPiExpr* thread : threads) {
    process.get_orbit(thread, orbit);
    pid_map ids;
    std::vector<NameInfo*> copies;  // the thread's new identifiers, in orbit order
    std::vector<NameInfo*> kept;    // identifiers this thread reaches first
    for (NameInfo* pid : orbit) {
      if (claimed.insert(pid).second) {
        kept.push_back(pid);
        continue;
      }
      const TProcDecl* original = process.declarations.find(pid);
      NameInfo* copy_pid = new NameInfo(NAME_PID, pid->text);
      process.names.append(copy_pid);
      claimed.insert(copy_pid);
      ids.emplace(pid, copy_pid);
      copies.push_back(copy_pid);
      process.declarations.insert(new TProcDecl(copy_pid, original->params, new TPiExpr(*original->body)));
    }
    if (ids.empty()) continue;

    fcp2safe_aux(thread, process.names, ids, nullptr);
    for (NameInfo* copy_pid : copies) {
      TProcDecl* d = process.declarations.find(copy_pid);
      fcp2safe_aux(d->body, process.names, ids, &d->params);
    }
    // A declaration that this thread reaches first may call one that it had to copy; those calls
    // must go to the copy too, or two threads would share that declaration (and its slots).
    for (NameInfo* pid : kept) redirect_calls(process.declarations.find(pid)->body, ids);
  }
}

void PiCalculusProcess::enforce_noclash() {
  fresh_names_generator texts;
  for (const NameInfo* n : names)
    if (n->kind == NAME_FREE) texts.reserve(n->text);

  name_arr aside;
  for (NameInfo* n : names) {
    if (n->kind != NAME_PID) continue;
    if (texts.is_used(n->text))
      aside.append(n);
    else
      texts.reserve(n->text);
  }
  for (NameInfo* n : aside) n->text = texts.get_fresh_name(n->text);

  for (NameInfo* n : names) {
    switch (n->kind) {
      case NAME_RESTRICTED:
      case NAME_INPUT:
      case NAME_PARAM:
      case NAME_VALUE:
        n->text = texts.get_fresh_name(n->text);
        break;
      default:
        break;
    }
  }
}

void PiCalculusProcess::drop_restrictions() {
  for_each_node_mutable(main, [](TPiExpr* n) {
    while (n->kind == EXPR_RESTRICTION) {
      for (NameInfo* x : n->names) x->kind = NAME_FREE;
      n->take_over(n->body);
    }
  });
}

}  // namespace pi_calc
