// The ".g" writer. A place between exactly one producer and one consumer is written as an arc
// between the two transitions, which the reader turns back into the place "<t1,t2>".
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/messages.h"
#include "netio/stg/stg_messages.h"
#include "netio/stg/stg_net.h"

namespace {

std::string written_name(const STGtransition* t) { return STGNet::strip_tr_name_prefix(t->name); }

// Which places are written as transition-to-transition arcs. Of several such places between the
// same two transitions only one can be (the reader makes one place per arc): preferably the one
// already named after the pair, otherwise the first; the others are written by name.
std::unordered_set<const STGplace*> places_written_as_arcs(const dyn_arr<STGplace*>& places) {
  std::map<std::pair<const STGtransition*, const STGtransition*>, std::vector<const STGplace*>> groups;
  for (const STGplace* p : places)
    if (p->is_implicit(true)) groups[{p->preset[0], p->postset[0]}].push_back(p);
  std::unordered_set<const STGplace*> as_arc;
  for (auto& [ends, members] : groups) {
    const STGplace* chosen = members[0];
    std::string pair_name = pl_pair(written_name(ends.first), written_name(ends.second));
    for (const STGplace* p : members)
      if (p->name == pair_name) {
        chosen = p;
        break;
      }
    as_arc.insert(chosen);
  }
  return as_arc;
}

}  // namespace

void STGNet::write_stg(FILE* out) const {
  dyn_arr<STGtransition*> isolated;
  for (STGtransition* t : transitions)
    if (t->preset.empty() && t->postset.empty()) isolated.append(t);
  if (!isolated.empty()) {
    // Such a transition would vanish from the file without a trace.
    Error(stg_isolated_transitions(name_string(isolated)));
    return;
  }

  for (int k = 0; k <= 3; ++k) {
    bool first = true;
    for (STGsignal* s : signals) {
      if (s->kind != k) continue;
      if (first) fprintf(out, "\n%s", type2str[k]);
      first = false;
      fprintf(out, " %s", s->name.c_str());
    }
  }
  fprintf(out, "\n\n.graph");

  std::unordered_set<const STGplace*> as_arc = places_written_as_arcs(places);
  for (const STGplace* p : places) {
    if (as_arc.count(p)) continue;
    // A marked place without arcs gets a line of its own, so that its marking entry names a place
    // the reader knows.
    bool lone = p->preset.empty() && p->postset.empty() && p->is_initially_marked();
    if (p->postset.empty() && !lone) continue;
    fprintf(out, "\n%s", p->name.c_str());
    for (const STGtransition* t : p->postset) fprintf(out, " %s", written_name(t).c_str());
  }
  for (const STGtransition* t : transitions) {
    if (t->postset.empty()) continue;
    fprintf(out, "\n%s", written_name(t).c_str());
    for (const STGplace* p : t->postset) {
      if (as_arc.count(p))
        fprintf(out, " %s", written_name(p->postset[0]).c_str());
      else
        fprintf(out, " %s", p->name.c_str());
    }
  }

  fprintf(out, "\n\n.marking {");
  for (const STGplace* p : places) {
    unsigned m = p->get_init_marking();
    if (!m) continue;
    if (as_arc.count(p))
      fprintf(out, " <%s,%s>", written_name(p->preset[0]).c_str(), written_name(p->postset[0]).c_str());
    else
      fprintf(out, " %s", p->name.c_str());
    if (m > 1) fprintf(out, "=%u", m);
  }
  fprintf(out, " }");
  fprintf(out, "\n.end\n");
  fflush(out);
}
