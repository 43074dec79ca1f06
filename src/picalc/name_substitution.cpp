/*
 * Sizes and creates the pools of value names that stand for restricted names, and answers which
 * pool and which free-value place serve a name. The constructor first bounds how many values one
 * thread can need at once, counting its restrictions and the received names or parameters whose
 * domains hold restricted names. It then fills one pool per thread with replication, or a single
 * pool otherwise. Only after that does it make a marked free-value place for each value.
 */
#include "picalc/name_substitution.h"

#include <algorithm>

#include "core/error.h"
#include "picalc/converter_nodes.h"

namespace pi_calc {

NameSubstitution::NameSubstitution(const mc_opt& options, PiCalculusProcess& process,
                                   const NameCharacteristicsMap& name_characteristics, LLNet& net,
                                   fresh_names_generator& generator)
    : replicate(options.get("replicate_additional_names_pool") != 0),
      process(process),
      name_characteristics(name_characteristics),
      net(net),
      generator(generator) {
  // The free-value places are made per generated value, so the pools must exist first.
  generate_new_values();
  init_new_compl_tbl();
}

NameSubstitution::~NameSubstitution() {
  for (name_arr* pool : pools) delete pool;
}

// ---- the bound ----

bool NameSubstitution::can_hold_restricted_value(const NameInfo* name) const {
  if (!is_name_variable(name)) return false;
  const NameCharacteristics* rec = name_characteristics.find(name);
  if (!rec) return false;
  for (const NameInfo* d : rec->domain)
    if (d->kind == NAME_RESTRICTED) return true;
  return false;
}

unsigned NameSubstitution::compute_num_values_bound_aux(const TPiExpr* e) const {
  // The count of a choice is that of its costliest branch, and what comes before a node adds to
  // everything after it, so the count is the largest sum along a path from e to a nil or a call.
  // (Threads of a finite control process hold no parallel composition; one would be walked like
  // a choice.)
  struct item {
    const TPiExpr* e;
    unsigned sum;
  };
  unsigned best = 0;
  dyn_arr<item> pending;
  pending.append(item{e, 0});
  while (!pending.empty()) {
    item it = pending.pop();
    const TPiExpr* n = it.e;
    switch (n->kind) {
      case EXPR_RESTRICTION:
        // Every restricted name needs a value of its own: (new a, b) adds 2.
        pending.append(item{n->body, it.sum + n->names.size()});
        break;
      case EXPR_PREFIX: {
        unsigned add = 0;
        // A received name counts only when its domain may carry a restricted name, since only then
        // can it hold a pool value.
        if (n->action->kind == ACT_INPUT)
          for (const NameInfo* x : n->action->names)
            if (can_hold_restricted_value(x)) ++add;
        pending.append(item{n->body, it.sum + add});
        break;
      }
      case EXPR_MATCH:
      case EXPR_MISMATCH:
        pending.append(item{n->body, it.sum});
        break;
      case EXPR_CHOICE:
      case EXPR_PARALLEL:
        // Each branch continues from the same sum. Example: (new a) c(x).(P + Q), where x can hold
        // a restricted value, reaches the choice with 2.
        for (const TPiExpr* c : n->components) pending.append(item{c, it.sum});
        best = std::max(best, it.sum);
        break;
      default:  // nil and call end the walk
        best = std::max(best, it.sum);
        break;
    }
  }
  return best;
}

unsigned NameSubstitution::compute_num_values_bound() const {
  expr_arr threads;
  process.get_threads(threads);
  name_arr orbit;
  unsigned bound = 0;
  for (const TPiExpr* thread : threads) {
    unsigned need = compute_num_values_bound_aux(thread);
    process.get_orbit(thread, orbit);
    for (const NameInfo* pid : orbit) {
      const TProcDecl* d = process.declarations.find(pid);
      if (!d) continue;
      unsigned count = compute_num_values_bound_aux(d->body);
      // A declaration's parameters that may hold a restricted value add to its body's count: a
      // body needing 1 with two such parameters needs 3.
      for (const NameInfo* x : d->params)
        if (can_hold_restricted_value(x)) ++count;
      need = std::max(need, count);
    }
    // Threads run at once, so their needs add up: threads needing 2 and 3 give a bound of 5.
    bound += need;
  }
  if (verbosity_level(-1) >= 3) verbose_aux("\n\n Num values bound: %u", bound);
  return bound;
}

// ---- the pools ----

void NameSubstitution::generate_new_values() {
  fresh_names_generator texts;
  // Reserving every existing text first keeps the generated value names apart from the names of
  // the process.
  for (const NameInfo* n : process.names) texts.reserve(n->text);
  unsigned bound = compute_num_values_bound();

  auto fill = [&](const std::string& lead) {
    name_arr* pool = new name_arr();
    pools.append(pool);
    for (unsigned j = 0; j < bound; ++j) {
      // The text is asked from the generator with lead plus j as its base, such as NEW0 or, with
      // replication, NEW1#0 for thread 1.
      NameInfo* v = new NameInfo(NAME_VALUE, std::string(texts.get_fresh_name(lead + std::to_string(j))));
      pool->append(v);
      // Appending the value to process.names gives it to the process; the pool only refers to it.
      process.names.append(v);
    }
    pool->sort<cmp_name_identity>();
  };

  if (replicate) {
    expr_arr threads;
    process.get_threads(threads);
    for (unsigned i = 0; i < threads.size(); ++i) fill("NEW" + std::to_string(i) + "#");
  } else {
    fill("NEW");
  }
}

void NameSubstitution::init_new_compl_tbl() {
  for (const name_arr* pool : pools) {
    for (const NameInfo* v : *pool) {
      place* p = new_place(net, generator, "restr*!=" + v->text, "\n\tCreating place ");
      // The place is marked because at the start no slot holds any value.
      mark_place(p);
      free_value_places.emplace(v, p);
    }
  }
}

const name_arr& NameSubstitution::get_new_values_pool(const NameInfo* name) const {
  static const name_arr no_values;
  // abstraction is asked first, so a name without a record is reported before the empty pool is
  // returned. Without replication pool 0 serves every name.
  unsigned index = replicate ? name_characteristics.abstraction(name).thr : 0;
  if (replicate && !name_characteristics.has(name)) return no_values;
  return index < pools.size() ? *pools[index] : no_values;
}

void NameSubstitution::replace_restricted_names_by_values(name_arr& names) const {
  // Walking backwards means removing entry i shifts only entries already visited, and the pool
  // values appended at the end lie beyond i, so they are not replaced again.
  for (unsigned i = names.size(); i-- > 0;) {
    if (names[i]->kind != NAME_RESTRICTED) continue;
    const name_arr& pool = get_new_values_pool(names[i]);
    names.remove_at(i);
    names.append(pool);
  }
  // Example: {a, f} with a restricted and pool {NEW0, NEW1} becomes f, NEW0 and NEW1 in identity
  // order. Two restricted names of one pool add its values only once.
  names.sort<cmp_name_identity>();
  names.remove_duplicates<cmp_name_identity>();
}

place* NameSubstitution::get_free_value_place(const NameInfo* value) const {
  place* const* p = free_value_places.find(value);
  return p ? *p : nullptr;
}

}  // namespace pi_calc
