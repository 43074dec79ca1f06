// Complete prefixes of small STGs for the STG problem tests, unfolded from ".g" text by the
// naive sequential unfolder of the tests; the caller owns the unfolding handed out.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "check/nonlocal_driver.h"
#include "support/stg_text.h"
#include "unfold/final_state.h"
#include "unfold/stg_prefix.h"

typedef nonlocal_unfolding<STGPrefix, Final_State_STG_safe<STGPrefix>> stg_unfolding;

// A complete prefix of the STG (the local rule only), cut-offs last, virtual event removed; null
// when the text does not read.
inline std::unique_ptr<stg_unfolding> finished_prefix(const std::string& g) {
  auto net = stg_of_g_text(g);
  if (!net) return nullptr;
  auto u = std::make_unique<stg_unfolding>(std::move(net), nullptr, 1);
  u->run();
  u->finish();
  return u;
}
