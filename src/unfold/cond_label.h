// CondLabel: the label of a marked condition as the safe SAT-based cut-off check counts them, a
// place of the original net (index from 0) with the token on it, and the map from such labels to
// token counts that final states fill. A label only points to its token; the map belongs to
// whoever creates it.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "netio/pn_token.h"

// One step of the hash mixing used for final states and labels.
inline uint32_t state_hash_mix(uint32_t h, uint32_t v) { return h ^ (v + 0x9E3779B9u + (h << 6) + (h >> 2)); }

struct CondLabel {
  unsigned place;        // place number minus one
  const PNToken* token;  // not owned; compared by identity

  bool operator==(const CondLabel& o) const { return place == o.place && token == o.token; }
};

template <>
struct std::hash<CondLabel> {
  size_t operator()(const CondLabel& l) const { return state_hash_mix(l.place, l.token ? l.token->hash() : 0); }
};

typedef std::unordered_map<CondLabel, unsigned> cond_label_map;
