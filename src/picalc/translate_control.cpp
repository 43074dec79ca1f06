// The translation driver: the three normalisations with their dumps, the control places of every
// thread, the proper-termination structure and the clean-up of the finished net.
#include <string>

#include "core/error.h"
#include "picalc/converter_nodes.h"
#include "picalc/fcp_normalise.h"
#include "picalc/morvel_converter.h"
#include "picalc/translate.h"

namespace pi_calc {

namespace {
// Prints only at verbosity 3 or more. The heading is a printf format that takes the size, then the
// text.
void dump_process(const char* heading, const PiCalculusProcess& process) {
  if (verbosity_level(-1) >= 3) verbose_aux(heading, process.get_size(), process.to_str().c_str());
}
}  // namespace

LLNet* morvel(const mc_opt& options, PiCalculusProcess& process) { return morvel_converter::convert(options, process); }

std::string non_terminating_thread(unsigned thread) {
  return "Option +t was specified, but thread " + std::to_string(thread) + " does not have a proper termination point";
}

// The normalisations run in this order before translation, and they change the caller's process.
// The net outlives the converter and is handed to the caller.
LLNet* morvel_converter::convert(const mc_opt& options, PiCalculusProcess& process) {
  fcp2safe(process);
  dump_process("\n\n After converting to safe FCP: size=%u\n%s", process);
  process.enforce_noclash();
  dump_process("\n\n After enforcing NOCLASH: size=%u\n%s", process);
  process.drop_restrictions();
  dump_process("\n\n After dropping the outermost restriction: size=%u\n%s", process);
  morvel_converter converter(options, process);
  converter.construct_net();
  return converter.net;
}

void morvel_converter::construct_net() {
  create_control();
  // Clean-up and dead-node removal run before contraction, so that clear_net sees only live nodes.
  // The final sort renumbers what the contraction left.
  net->clean_up(true);
  net->remove_dead_nodes(true);
  clear_net();
  net->sort_nodes();
}

void morvel_converter::create_control() {
  expr_arr threads;
  process.get_threads(threads);
  dyn_arr<place*> termination_places;  // one per thread that has any

  for (unsigned i = 0; i < threads.size(); ++i) {
    // Each thread's entry place is marked initially. control_places is cleared so that places are
    // shared only within one thread. Retiring after the thread lets the later threads pair with
    // its prefixes.
    mark_place(create_control_aux(threads[i]));
    control_places.clear();
    retire_current_actions();

    if (proper_termination) {
      if (termination_points.empty()) {
        Warning(non_terminating_thread(i));
      } else if (termination_points.size() == 1) {
        // A thread with a single termination point uses that place directly. With several, each
        // point gets a merge transition into one end place, so three NIL points give three merge
        // transitions.
        termination_places.append(termination_points[0]);
      } else {
        const std::string thr = "$proper_termination_thr" + std::to_string(i);
        place* end = new_place(*net, name_generator, thr, "\n\tCreating control place ");
        for (unsigned j = 0; j < termination_points.size(); ++j) {
          transition* merge =
              new_transition(*net, name_generator, thr + "_merge" + std::to_string(j), "\nCreating control transition ");
          pt_arc(termination_points[j], merge);
          tp_arc(merge, end);
        }
        termination_places.append(end);
      }
    }
    termination_points.clear();
  }

  if (!proper_termination) return;
  if (termination_places.empty()) {
    Warning("Option +t was specified, but none of the threads has a proper termination point");
    return;
  }
  // Only reads the termination places: once every terminating thread is there, the net goes on
  // firing it instead of being dead.
  transition* loop = new_transition(*net, name_generator, "$proper_termination_loop", "\nCreating control transition ");
  for (place* p : termination_places) read_arc(loop, p);
}

place* morvel_converter::create_control_aux(TPiExpr* e) {
  // The place is stored before its expression is translated, so a recursive reference back to e
  // gets p and the recursion ends.
  auto known = control_places.find(e);
  if (known != control_places.end()) return known->second;

  place* p = new_place(*net, name_generator, e->to_str(), "\nCreating control place ");
  control_places.emplace(e, p);

  switch (e->kind) {
    case EXPR_NIL:
      termination_points.append(p);
      break;
    case EXPR_CALL:
      create_control_call(p, e);
      break;
    case EXPR_RESTRICTION: {
      scope_names.append(e->names);
      place* q = create_control_aux(e->body);
      scope_names.truncate(scope_names.size() - e->names.size());
      // The body is translated with the restricted names in scope. The init subnet then leads from
      // p to the body's place q.
      substitution.create_restricted_names(e->names, p, q);
      break;
    }
    case EXPR_PREFIX:
      create_control_action(p, e);
      break;
    case EXPR_MATCH:
      create_control_match(p, e);
      break;
    case EXPR_MISMATCH:
      create_control_mismatch(p, e);
      break;
    case EXPR_CHOICE:
      // Every branch starts at the choice's own place.
      for (TPiExpr* alt : e->components) {
        // Only guard and prefix branches add transitions; any other kind of alternative adds
        // nothing.
        if (alt->kind == EXPR_MATCH)
          create_control_match(p, alt);
        else if (alt->kind == EXPR_MISMATCH)
          create_control_mismatch(p, alt);
        else if (alt->kind == EXPR_PREFIX)
          create_control_action(p, alt);
      }
      break;
    default:  // a parallel composition below the threads does not occur in a finite control process
      break;
  }
  return p;
}

// ---- helpers shared by the translation of prefixes, guards and calls ----

name_arr morvel_converter::values_of(const NameInfo* name) {
  // A concrete name has only itself as value; any other name has its domain. Restricted names are
  // expanded to their pool values.
  name_arr values;
  if (is_concrete_name(name))
    values.append(const_cast<NameInfo*>(name));
  else
    values = name_characteristics.get_domain(name);
  substitution.replace_restricted_names_by_values(values);
  return values;
}

void morvel_converter::fill_slot(const NameAbstraction& slot, const NameInfo* v, transition* t) {
  place* value = substitution.get_place(slot, v);
  tp_arc(t, value);
  // If a complement place exists, it is consumed so that it stays empty while the value place is
  // marked.
  if (place* complement = substitution.get_complement_place(value)) pt_arc(complement, t);
}

void morvel_converter::read_value(const NameAbstraction& slot, const NameInfo* v, transition* t) {
  read_arc(t, substitution.get_place(slot, v));
}

}  // namespace pi_calc
