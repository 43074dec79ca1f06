// Checking finished prefixes of low-level nets and STGs, whoever built them: a library prefix
// (virtual initial event removed) read off its nodes as a reference prefix, with local
// configurations, markings and signal codes worked out from the node arrays alone, and the
// comparisons of such prefixes with the reference unfolder's and with the explorer's reachable
// markings. Everything is a plain value owned by the caller.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "support/prefix_oracle.h"
#include "support/ref_library_nets.h"
#include "support/ref_unfolder.h"

// The correspondent of a cut-off that names no single event and not the empty configuration.
constexpr std::size_t ref_unrecorded = oracle_none - 1;

// The prefix given by numbers over the net (in library numbering), with each event's
// correspondent (ref_empty, ref_unrecorded or an event index; ignored for non-cut-offs). With an
// STG's signals, the events' codes are worked out too.
ref_prefix ref_prefix_of_plain(const plain_prefix& plain, const oracle_net& net, const std::vector<std::size_t>& corr,
                               const ref_stg* stg);

template <class P>
ref_prefix ref_prefix_of(const P& prefix, const ref_stg* stg = nullptr) {
  std::vector<std::size_t> corr;
  for (const auto* e : prefix.transitions) {
    const auto& cc = e->correspondent;
    if (cc.word() == cc.EMPTY)
      corr.push_back(ref_empty);
    else if (cc.is_code() || cc.holder())
      corr.push_back(ref_unrecorded);
    else
      corr.push_back(cc.get_event()->number - 1);
  }
  return ref_prefix_of_plain(plain_of(prefix), ref_net_of(*prefix.original_net), corr, stg);
}

// The same |B|, |E| and |C| as the library's statistics count them, and the same multiset of
// (transition, |[e]|, marking of [e], cut-off).
::testing::AssertionResult same_prefix(const ref_prefix& mine, const ref_prefix& theirs);

// Every reachable marking is reached by a configuration without cut-offs, and only those are.
::testing::AssertionResult represents_reachable_markings(const ref_prefix& p, const oracle_space& sp);

// Every cut-off has no postset conditions, lies in no other event's past, and corresponds to the
// empty configuration or to a non-cut-off event with the same marking (and code) whose local
// configuration is smaller in the order.
::testing::AssertionResult cutoffs_have_smaller_correspondents(const ref_prefix& p, unsigned order);
