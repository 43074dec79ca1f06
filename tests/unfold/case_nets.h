// The small low-level nets and STGs on which complete prefixes are checked, each with its oracle
// net, its signals and the reference unfolder's prefix. The fixture owns its nets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "netio/stg/stg_net.h"
#include "support/prefix_compare.h"
#include "support/ref_library_nets.h"
#include "support/stg_text.h"
#include "unfold/small_nets.h"

// A low-level net or an STG with what the checks need of it.
struct case_net {
  std::string name;
  std::unique_ptr<LLNet> ll;
  std::unique_ptr<STGNet> stg;
  oracle_net oracle;
  ref_stg signals;
  bool explorable = true;  // the net is safe and its reachable markings can be listed

  ref_prefix reference(unsigned order) const {
    ref_options r;
    r.order = order;
    return ll ? ref_unfold(oracle, r) : ref_unfold_stg(oracle, signals, r);
  }
};

inline std::vector<case_net> case_nets() {
  std::vector<case_net> out;
  std::vector<named_outline> nets = safe_small_nets();
  nets.push_back(source_net());
  for (const named_outline& n : nets) {
    case_net c;
    c.name = n.name;
    c.ll = net_of<LLNet>(n.outline);
    c.oracle = ref_net_of(*c.ll);
    c.explorable = n.name != source_net().name;
    out.push_back(std::move(c));
  }
  for (auto& [name, text] : stg_small_nets()) {
    case_net c;
    c.name = "STG " + name;
    c.stg = stg_of_g_text(text);
    EXPECT_TRUE(c.stg) << name;
    if (!c.stg) continue;
    c.oracle = ref_net_of(*c.stg);
    c.signals = ref_stg_of(*c.stg);
    out.push_back(std::move(c));
  }
  return out;
}

