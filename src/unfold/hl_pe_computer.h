// HL_PE_computer: the possible-extensions computer of high-level prefixes, with the strictly
// safe final states and the guard test that prunes co-sets whose colours the guard of a
// transition already rejects. Owns what PE_computer owns.
#pragma once

#include "unfold/final_state_hl.h"
#include "unfold/hl_prefix.h"
#include "unfold/pe_computer.h"

class HL_PE_computer : public PE_computer<HLPrefix, Final_State_HL_strictly_safe<HLPrefix>> {
  typedef PE_computer<HLPrefix, Final_State_HL_strictly_safe<HLPrefix>> base;

 public:
  using base::base;

  // The guard of u on the colours of the would-be preset, one entry per preset place of u and
  // null where no condition is chosen yet: only a guard that is false on them fails.
  bool check_tr_guard(unsigned u) override {
    const HLtransition* t = net->transitions[u];
    collect_preset(u, chosen);
    binding.clear();
    // The preset of a transition need not be ordered by place number, the chosen conditions are.
    for (const HLplace* p : t->preset) {
      const PNToken* colour = nullptr;
      for (const HLcondition* c : chosen)
        if (c->label == p) colour = c->get_color();
      binding.append(colour);
    }
    return t->compute_guard(binding.data()) != 0;
  }

 private:
  dyn_arr<HLcondition*> chosen;
  dyn_arr<const PNToken*> binding;
};
