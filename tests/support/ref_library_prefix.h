// Library nets and prefixes from the reference unfolder's plain values: a low-level net or an STG
// in the oracle net's numbering, and the library prefix of a reference prefix over such a net,
// built with the prefix builder. The caller owns the net (which must outlive the prefix) and the
// prefix, which owns its nodes.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/ll_net.h"
#include "netio/stg/stg_net.h"
#include "support/prefix_builder.h"
#include "support/ref_prefix_build.h"
#include "support/ref_unfolder.h"

// STG transitions are outputs of signals of their own, named "O.<name>+".
template <class N>
std::unique_ptr<N> library_net_of(const oracle_net& o) {
  typedef std::remove_pointer_t<std::remove_reference_t<decltype(std::declval<N&>().places[0])>> PL;
  typedef std::remove_pointer_t<std::remove_reference_t<decltype(std::declval<N&>().transitions[0])>> TR;
  auto net = std::make_unique<N>();
  for (unsigned i = 0; i < o.place_names.size(); ++i) {
    auto* p = new PL(o.place_names[i], i + 1, 4, 4);
    for (unsigned k = 0; k < o.initial_tokens[i]; ++k) p->initial_marking.append(PNToken::dot.copy());
    net->add_place(p);
  }
  for (unsigned j = 0; j < o.transition_names.size(); ++j) {
    TR* t;
    if constexpr (std::is_same_v<N, STGNet>) {
      STGsignal* s = new STGsignal(net->signals.size(), STG_OUTPUT, o.transition_names[j]);
      net->signals.append(s);
      t = new STGtransition("O." + o.transition_names[j] + "+", j + 1, s, 4, 4);
      t->sign = '+';
    } else {
      t = new TR(o.transition_names[j], j + 1, 4, 4);
    }
    net->add_transition(t);
    for (unsigned p : o.preset[j]) pt_arc(net->places[p], t);
    for (unsigned p : o.postset[j]) tp_arc(t, net->places[p]);
  }
  return net;
}

// Fills the empty prefix, whose original net is the reference prefix's net in its numbering.
template <class P>
void build_ref_prefix(const ref_prefix& r, P& prefix, cutoff_layout layout) {
  prefix_builder<P> b(prefix, false);
  build_ref_prefix(b, r, layout);
}
