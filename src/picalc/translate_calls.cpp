// Process calls: the names that die at the call are destroyed, the actual parameters are copied
// into the slots of the formal parameters in an order that reads every slot before it is
// overwritten (a parameter passing graph and its condensation; a cycle goes through a temporary
// slot), and one call transition leads to the body of the declaration.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/error.h"
#include "core/scc.h"
#include "picalc/converter_nodes.h"
#include "picalc/morvel_converter.h"

namespace pi_calc {

namespace {

// A vertex of the parameter passing graph: the formal parameter whose slot it fills (target) and
// the name whose value it hands on (source); either may be absent. An arc u -> w: the target of
// w receives the value of the source of u.
struct passing {
  NameInfo* target = nullptr;
  NameInfo* source = nullptr;
};
typedef digraph<passing> passing_graph;
typedef passing_graph::vertex passing_vertex;

// The name of the temporary slot that breaks cycles of assignments; it lives for one call.
struct temporary_slot {
  std::unique_ptr<NameInfo> name;
  NameAbstraction slot;
};

}  // namespace

void morvel_converter::create_control_call(place* p, TPiExpr* e) {
  const TProcDecl* decl = process.declarations.find(e->pid);
  const name_arr& formals = decl->params;
  const name_arr& actuals = e->names;
  const std::string call_text = e->to_str();
  const bool trace = verbosity_level(-1) >= 5;
  if (trace) verbose_aux("\nCall: %s, Formal parameters: %s", call_text.c_str(), NameArr2str(formals, "{", "}").c_str());

  // The names in scope that are not passed on die here.
  name_arr dying(scope_names), passed(actuals);
  dying.sort<cmp_name_identity>();
  dying.remove_duplicates<cmp_name_identity>();
  passed.sort<cmp_name_identity>();
  passed.remove_duplicates<cmp_name_identity>();
  dying.setminus<cmp_name_identity>(passed);
  place* current = substitution.call_destructors(dying, p);

  // The parameter passing graph.
  passing_graph graph;
  std::unordered_map<NameAbstraction, passing_vertex*, NameAbstractionHash> by_slot;
  std::unordered_map<const NameInfo*, passing_vertex*> by_free_name;
  for (NameInfo* fp : formals) {
    passing_vertex* v = graph.new_vertex(passing{fp, nullptr});
    by_slot.emplace(name_characteristics.abstraction(fp), v);
  }
  for (unsigned i = 0; i < actuals.size(); ++i) {
    NameInfo* ap = actuals[i];
    passing_vertex*& source = ap->kind == NAME_FREE ? by_free_name[ap] : by_slot[name_characteristics.abstraction(ap)];
    if (!source) source = graph.new_vertex(passing{});
    source->data.source = ap;
    passing_graph::add_arc(source, by_slot[name_characteristics.abstraction(formals[i])]);
  }
  if (trace) {
    verbose_aux("\nparameter passing graph:");
    graph.log_share(stderr);
  }

  // Components in topological order (build_condensation_graph sorts them).
  SCC_computer<passing>::VERTEX_ARRAY component_of;
  std::unique_ptr<SCC_computer<passing>::CONDENSATION_GRAPH_TYPE> condensation(
      build_condensation_graph(graph, component_of));
  if (trace) {
    verbose_aux("condensation graph:");
    condensation->log_share(stderr);
    fflush(stderr);
  }

  temporary_slot tmp;
  auto slot_of = [&](const NameInfo* n) {
    return n == tmp.name.get() ? tmp.slot : name_characteristics.abstraction(n);
  };

  // Every component before the components it receives from: a slot is read before it is filled.
  for (unsigned k = condensation->size(); k-- > 0;) {
    dyn_arr<passing_vertex*> members(condensation->vertices[k]->data);
    if (members.size() > 1) {
      // Every target has one predecessor, so the component is a simple cycle. Its first member m
      // is filled last, from the temporary slot, which first saves the value of m's predecessor c.
      if (!tmp.name) {
        tmp.name.reset(new NameInfo(NAME_PARAM, "$tmp$"));
        unsigned depth = formals.size();
        for (const NameInfo* n : scope_names)
          if (const NameCharacteristics* rec = name_characteristics.find(n)) depth = std::max(depth, rec->ip_depth + 1);
        tmp.slot = NameAbstraction{false, name_characteristics.abstraction(members[0]->data.target).thr, depth};
      }
      passing_vertex* m = members[0];
      passing_vertex* c = m->pred[0];
      passing_vertex* restore = graph.new_vertex(passing{nullptr, tmp.name.get()});
      m->pred[0] = restore;
      restore->succ.append(m);
      passing_vertex* save = graph.new_vertex(passing{tmp.name.get(), nullptr});
      for (passing_vertex*& w : c->succ)
        if (w == m) w = save;
      save->pred.append(c);
      members.clear();
      for (passing_vertex* u = c;; u = u->pred[0]) {
        members.append(u);
        if (u->pred.empty()) break;
      }
    }

    for (passing_vertex* u : members) {
      if (u->succ.empty()) continue;
      NameInfo* s = u->data.source;
      name_arr targets;
      for (passing_vertex* w : u->succ) targets.append(w->data.target);
      // A target in the slot of the source already holds the value: it keeps it. (Names differ
      // where an actual parameter lives in the slot of the formal parameter it is passed to.)
      bool keeps = false;
      if (s->kind != NAME_FREE) {
        NameAbstraction source_slot = slot_of(s);
        for (unsigned i = 0; i < targets.size(); ++i) {
          if (slot_of(targets[i]) == source_slot) {
            targets[i] = targets.last();
            targets.pop();
            keeps = true;
            break;
          }
        }
      }
      if (targets.empty()) continue;

      name_arr values = s == tmp.name.get() ? values_of(members[0]->data.source) : values_of(s);
      const std::string target_text = targets.size() == 1 ? targets[0]->text : NameArr2str(targets, "{", "}");
      const std::string step = target_text + "=" + s->text;
      place* exit = new_place(*net, name_generator, "$exit param " + step + " in " + call_text,
                              "\n\tCreating control place ");
      for (const NameInfo* v : values) {
        transition* t = new_transition(*net, name_generator, "param " + step + "(" + v->text + ") in " + call_text,
                                       "\n\tCreating formal parameter re-assignment transition ");
        pt_arc(current, t);
        tp_arc(t, exit);
        for (const NameInfo* f : targets) fill_slot(slot_of(f), v, t);
        if (keeps)
          substitution.check_eq(slot_of(s), v, t, true);
        else if (s->kind != NAME_FREE)
          substitution.make_neq(slot_of(s), v, t);  // the source slot is emptied
      }
      current = exit;  // a step without values cuts the chain
    }
  }

  // The body, in the scope of the formal parameters.
  name_arr saved(scope_names);
  scope_names = formals;
  place* body = create_control_aux(decl->body);
  scope_names = std::move(saved);

  transition* t = new_transition(*net, name_generator, "CALL " + call_text, "\nCreating control transition ");
  pt_arc(current, t);
  tp_arc(t, body);
}

}  // namespace pi_calc
