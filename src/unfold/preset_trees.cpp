/*
 * Instantiates the preset-tree builder and build_preset_trees once for each of the three net
 * kinds, so other units can call them without the template bodies.
 */
#include "unfold/preset_trees.h"

#include "net/ll_net.h"
#include "netio/hl/hl_net.h"
#include "netio/stg/stg_net.h"

// The reason is the what() text of the std::system_error that a refused thread start threw.
std::string cannot_start_thread(unsigned thread, const std::string& reason) {
  return "cannot start thread " + std::to_string(thread) + " (" + reason + "); the other threads do its work";
}

// Every net kind the unfolder takes.
template class preset_tree_computer<LLNet>;
template class preset_tree_computer<STGNet>;
template class preset_tree_computer<HLNet>;
template dyn_arr<index_set_tree*> build_preset_trees(const LLNet&, char, unsigned, preset_progress_callback);
template dyn_arr<index_set_tree*> build_preset_trees(const STGNet&, char, unsigned, preset_progress_callback);
template dyn_arr<index_set_tree*> build_preset_trees(const HLNet&, char, unsigned, preset_progress_callback);
