// node_ids: the nodes a PEP file has given so far, by their file ids. Files mostly number their
// records 1, 2, 3, ...: those ids index an array, and only ids out of that run go to a hash map.
// The table refers to nodes it does not own.
#pragma once

#include <unordered_map>
#include <vector>

#include "net/pro_node.h"

class node_ids {
 public:
  // The node of the id, or null (also for id 0).
  pro_node* find(unsigned id) const {
    if (id == 0) return nullptr;
    if (id <= run_.size()) return run_[id - 1];
    auto it = others_.find(id);
    return it == others_.end() ? nullptr : it->second;
  }
  // The ids 1 .. run_length() index an array: run_node(i) is the node of id i + 1.
  unsigned run_length() const { return unsigned(run_.size()); }
  pro_node* run_node(unsigned i) const { return run_[i]; }
  // Records a node under an id that find does not know yet.
  void insert(unsigned id, pro_node* node) {
    if (id == run_.size() + 1 && !others_.count(id))
      run_.push_back(node);
    else
      others_.emplace(id, node);
  }

 private:
  std::vector<pro_node*> run_;  // the nodes of ids 1 .. size
  std::unordered_map<unsigned, pro_node*> others_;
};
