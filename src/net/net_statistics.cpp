// The statistics of any net: sizes, arc counts and the partition of the transitions by the size
// of their presets, handed to the caller's callback one text at a time.
#include <cstdio>
#include <string>

#include "net/pro_net.h"

void pro_net::print_statistics(TESKAL_print_callback print) const {
  node_span tr = get_transitions();
  unsigned pt = 0, tp = 0;
  for (pro_node* t : tr) {
    pt += t->preset_numit();
    tp += t->postset_numit();
  }
  unsigned m = compute_maxTpreset();
  dyn_arr<unsigned> count;
  count.extend(m + 1);
  for (unsigned& c : count) c = 0;
  for (pro_node* t : tr) ++count[t->preset_numit()];

  long double sum = 0;
  for (unsigned k = 1; k <= m; ++k) sum += static_cast<unsigned>(k * count[k]);
  double mean = tr.size() ? static_cast<double>(sum / tr.size()) : 0.0;

  char buf[256];
  snprintf(buf, sizeof buf, "\n Net statistics: |P|=%u |T|=%u |PT|=%u |TP|=%u ave/max|*T|=%.2f/%u",
           get_number_of_places(), get_number_of_transitions(), pt, tp, mean, m);
  print(buf);
  print("\n Partitioning by the size of transition preset:");
  for (unsigned k = 1; k <= m; ++k) {
    if (!count[k]) continue;
    snprintf(buf, sizeof buf, " %u:%u", k, count[k]);
    print(buf);
  }
}
