// pro_node: the base of every net node (places, transitions, conditions, events), with the
// structural and Graphviz queries every node answers, and the two array layers postset_pro_node
// and prepostset_pro_node. A node never owns the nodes its arrays point to; the net owns them.
#pragma once

#include <string>

#include "core/dyn_arr.h"
#include "net/dot_options.h"
#include "net/nnl_entity.h"

class pro_node;

// A read-only view of an array of pointers to some node class, handed out as pro_node pointers
// (each element converted, never reinterpreted). Valid while the array is not changed.
class node_span {
 public:
  node_span() = default;
  template <class N>
  node_span(N* const* items, unsigned count) : items_(items), count_(count), at_(&fetch<N>) {}

  unsigned size() const { return count_; }
  bool empty() const { return count_ == 0; }
  pro_node* operator[](unsigned i) const { return at_(items_, i); }
  // The array's own element storage (pointers to the node class), for the library interface,
  // which hands it out as an array of node handles; null for an empty array without storage.
  const void* storage() const { return items_; }

  class iterator {
   public:
    iterator(const node_span* s, unsigned i) : s_(s), i_(i) {}
    pro_node* operator*() const { return (*s_)[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const iterator& o) const { return i_ != o.i_; }

   private:
    const node_span* s_;
    unsigned i_;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, count_); }

 private:
  template <class N>
  static pro_node* fetch(const void* items, unsigned i) {
    return static_cast<N* const*>(items)[i];
  }
  const void* items_ = nullptr;
  unsigned count_ = 0;
  pro_node* (*at_)(const void*, unsigned) = nullptr;
};

class pro_node : public nnl_entity {
 public:
  // 1-based position in the net's place or transition array; the net renumbers.
  unsigned number;

  explicit pro_node(unsigned n) : number(n) {}

  virtual unsigned get_init_marking() const = 0;
  virtual bool is_initially_marked() const { return get_init_marking() != 0; }
  virtual bool is_cutoff() const { return false; }
  virtual bool is_post_cutoff() const { return false; }
  // One node in the preset and one in the postset (and, unless the marking is ignored, no
  // initial token).
  virtual bool is_implicit(bool ignore_marking) const;
  virtual std::string get_dot_fontcolor(const dot_options&) const { return "black"; }
  // One "*" per initial token up to 3, else "(m)".
  virtual std::string get_dot_marking(const dot_options&) const;
  virtual unsigned get_dot_peripheries(const dot_options&) const { return 1; }
  virtual std::string get_dot_label(const dot_options&) const { return get_name(); }
  virtual unsigned preset_numit() const = 0;
  virtual unsigned postset_numit() const = 0;
  virtual node_span preset_items() const = 0;
  virtual node_span postset_items() const = 0;

  // The nodes two arcs forward (backward), in node order without repeats; returns their count.
  unsigned get_node_direct_successors(dyn_arr<pro_node*>& out) const { return two_step(true, out); }
  unsigned get_node_direct_predecessors(dyn_arr<pro_node*>& out) const { return two_step(false, out); }

 protected:
  // The nodes two arcs away, as objects of the class N they are known to be.
  template <class N>
  unsigned two_step(bool forward, dyn_arr<N*>& out) const {
    out.clear();
    node_span first = forward ? postset_items() : preset_items();
    for (pro_node* x : first) {
      node_span second = forward ? x->postset_items() : x->preset_items();
      for (pro_node* y : second) out.append(static_cast<N*>(y));
    }
    if (!out.empty()) {
      out.template sort<cmp_numbers<N>>();
      out.template remove_duplicates<cmp_numbers<N>>();
    }
    return out.size();
  }
};

// A node with a postset of T nodes.
template <class T>
class postset_pro_node : public pro_node {
 public:
  dyn_arr<T*> postset;

  postset_pro_node(unsigned number, unsigned postset_capacity) : pro_node(number), postset(postset_capacity) {}

  unsigned postset_numit() const override { return postset.size(); }
  node_span postset_items() const override { return node_span(postset.data(), postset.size()); }
  void sort_postset() {
    if (!postset.empty()) postset.template sort<cmp_numbers<T>>();
  }
};

// A node with a preset and a postset of T nodes: a place or a transition.
template <class T>
class prepostset_pro_node : public postset_pro_node<T> {
 public:
  dyn_arr<T*> preset;

  prepostset_pro_node(unsigned number, unsigned preset_capacity, unsigned postset_capacity)
      : postset_pro_node<T>(number, postset_capacity), preset(preset_capacity) {}

  unsigned preset_numit() const override { return preset.size(); }
  node_span preset_items() const override { return node_span(preset.data(), preset.size()); }
  void sort_preset() {
    if (!preset.empty()) preset.template sort<cmp_numbers<T>>();
  }
};
