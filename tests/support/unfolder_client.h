// Driving the library's unfolders as a client does: the factory of each net kind over the option
// map of the unfolder tests (every key an unfolder reads), and one build whose prefix is handed to
// a callback and then released together with the builder. The net stays the caller's.
#pragma once

#include <string>
#include <type_traits>

#include "net/ll_net.h"
#include "support/proc.h"
#include "netio/stg/stg_net.h"
#include "teskal.h"
#include "unfold/hl_prefix.h"
#include "unfold/ll_prefix.h"
#include "unfold/stg_prefix.h"
#include "unfold/unfolder/unfolder_fixtures.h"

// One line on the options that a test varies, for traces.
inline std::string options_text(const unfolder_options& o) {
  return "order " + std::to_string(o.order) + ", " + std::to_string(o.threads) + " threads, relation " +
         std::to_string(o.conc_rel_size) + (o.unoptimized_trees ? ", unoptimised trees" : "") +
         (o.no_cutoffs ? ", no cut-offs" : "");
}

// The prefix class that the factory of a net kind builds.
template <class N>
struct unfolded_prefix_of;
template <>
struct unfolded_prefix_of<LLNet> {
  typedef LLMCIProcess<event, LLNet> type;
};
template <>
struct unfolded_prefix_of<STGNet> {
  typedef STGPrefix type;
};
template <>
struct unfolded_prefix_of<HLNet> {
  typedef HLPrefix type;
};

// A handle of the library as the object it stands for.
template <class T>
T* from_handle(void* handle) {
  return static_cast<T*>(static_cast<abstract_object*>(handle));
}
inline void* handle_of(abstract_object* object) { return object; }

// A new unfolder of the net's kind, through the exported factory.
template <class N>
void* new_unfolder(N& net, mc_opt& options, TESKAL_print_callback progress = nullptr,
                   TESKAL_print_callback statistics = nullptr) {
  if constexpr (std::is_same_v<N, LLNet>)
    return TESKAL_new_unfolder_manager_ll_net(handle_of(&net), options, progress, statistics);
  else if constexpr (std::is_same_v<N, STGNet>)
    return TESKAL_new_unfolder_manager_stg(handle_of(&net), options, progress, statistics);
  else
    return TESKAL_new_unfolder_manager_hl_net(handle_of(&net), options, progress, statistics);
}

// Unfolds the net with the setting and calls use with the finished prefix; the builder and the
// prefix are released afterwards, in the documented order. False when the build returned null
// (use is then not called).
template <class N, class F>
bool with_unfolding(N& net, const unfolder_options& o, F&& use) {
  mc_opt options = o.map();
  void* builder = new_unfolder(net, options);
  if (!builder) return false;
  void* prefix = TESKAL_build(builder);
  if (prefix) use(*from_handle<typename unfolded_prefix_of<N>::type>(prefix));
  TESKAL_free_memory(builder);
  TESKAL_free_memory(prefix);
  return prefix != nullptr;
}
