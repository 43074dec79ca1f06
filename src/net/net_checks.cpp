// The structural consistency check every net inherits: numbers match positions, and every arc
// joins two nodes of the net and is recorded exactly once at each of its two ends.
#include <unordered_set>
#include <utility>

#include "net/pro_net.h"

namespace {

typedef std::pair<const pro_node*, const pro_node*> arc;  // (from, to)

struct arc_hash {
  size_t operator()(const arc& a) const {
    size_t h = std::hash<const void*>()(a.first);
    return h ^ (std::hash<const void*>()(a.second) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
  }
};

typedef std::unordered_set<const pro_node*> node_set;
typedef std::unordered_set<arc, arc_hash> arc_set;

node_set all_of(node_span nodes) {
  node_set s(nodes.size() * 2 + 1);
  for (pro_node* n : nodes) s.insert(n);
  return s;
}

// Checks the numbers of nodes and records their arcs on both ends: into_node holds the arcs
// (x, n) for x in n's preset, out_of_node the arcs (n, y) for y in n's postset. False on a wrong
// number, an end outside other_kind, or an arc recorded twice.
bool record_arcs(node_span nodes, const node_set& other_kind, arc_set& into_node, arc_set& out_of_node) {
  for (unsigned i = 0; i < nodes.size(); ++i) {
    const pro_node* n = nodes[i];
    if (n->number != i + 1) return false;
    for (pro_node* x : n->preset_items())
      if (!other_kind.count(x) || !into_node.insert(arc(x, n)).second) return false;
    for (pro_node* y : n->postset_items())
      if (!other_kind.count(y) || !out_of_node.insert(arc(n, y)).second) return false;
  }
  return true;
}

bool same_arcs(const arc_set& a, const arc_set& b) {
  if (a.size() != b.size()) return false;
  for (const arc& x : a)
    if (!b.count(x)) return false;
  return true;
}

}  // namespace

bool pro_net::is_well_formed() const {
  node_span pl = get_places(), tr = get_transitions();
  node_set places = all_of(pl), transitions = all_of(tr);
  arc_set tp_at_places, pt_at_places, pt_at_transitions, tp_at_transitions;
  if (!record_arcs(pl, transitions, tp_at_places, pt_at_places)) return false;
  if (!record_arcs(tr, places, pt_at_transitions, tp_at_transitions)) return false;
  return same_arcs(tp_at_places, tp_at_transitions) && same_arcs(pt_at_places, pt_at_transitions);
}
