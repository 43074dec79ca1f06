// The nodes of occurrence nets (branching processes, prefixes, merged processes): a labelled
// node (an occurrence of a node of the original net), a condition with its single producing
// event, and an event with its preset and its cut-off mark. Labels, producers and the events a
// mark lists are never owned; the one thing a node owns besides its arrays is the holder event
// of a mark that lists several events.
#pragma once

#include <cstdint>
#include <string>

#include "net/pro_node.h"
#include "netio/pn_token.h"

// A node of class T's neighbours that is an occurrence of the original net's node L.
template <class T, class L>
class labelled_pro_node : public postset_pro_node<T> {
 public:
  typedef T SUCCESSOR;
  typedef L LABEL;

  L* label;  // the node of the original net; not owned

  labelled_pro_node(unsigned number, L* l, unsigned postset_capacity)
      : postset_pro_node<T>(number, postset_capacity), label(l) {}

  nnl_entity* get_label() const override { return label; }
  std::string get_dot_fontcolor(const dot_options& o) const override {
    return label ? label->get_dot_fontcolor(o) : "black";
  }

  // Label order: the numbers of the labels (high-level nodes compare their colours too).
  virtual bool cmp_labels_less(const labelled_pro_node* other) const { return label_number() < other->label_number(); }
  virtual bool cmp_labels_eq(const labelled_pro_node* other) const { return label_number() == other->label_number(); }

 protected:
  unsigned label_number() const { return label ? label->number : 0; }
  // The numbered prefix and the label's own label, joined by a Graphviz line break.
  std::string numbered_label(bool show, char letter, const dot_options& o) const {
    std::string s;
    if (show) s = letter + std::to_string(this->number);
    std::string l = label ? label->get_dot_label(o) : std::string();
    if (!s.empty() && !l.empty()) s += "\\n";
    return s + l;
  }
};

// Occurrence-net nodes by their own label comparison.
template <class N>
struct cmp_labels {
  static bool less(const N* a, const N* b) { return a->cmp_labels_less(b); }
  static bool eq(const N* a, const N* b) { return a->cmp_labels_eq(b); }
};

// A condition: an occurrence of place P, produced by at most one event of class E.
template <class E, class P>
class condition_node : public labelled_pro_node<E, P> {
 public:
  typedef E EVENT;

  E* pre_event;  // the producing event; null for a condition of the initial cut; not owned

  condition_node(unsigned number, P* place, E* producer = nullptr, unsigned postset_capacity = 4)
      : labelled_pro_node<E, P>(number, place, postset_capacity), pre_event(producer) {}

  std::string get_name() const override { return "c" + std::to_string(this->number); }
  unsigned get_init_marking() const override { return pre_event ? 0 : 1; }
  bool is_post_cutoff() const override { return pre_event && pre_event->is_cutoff(); }
  std::string get_dot_label(const dot_options& o) const override {
    return this->numbered_label(o.condition_numbers, 'c', o);
  }
  unsigned preset_numit() const override { return pre_event ? 1 : 0; }
  node_span preset_items() const override { return pre_event ? node_span(&pre_event, 1) : node_span(); }

  // The token the condition stands for.
  virtual const PNToken* get_color() const { return &PNToken::dot; }
};

// An event: an occurrence of transition T consuming conditions of class C. The concrete event
// class is the successor class of C (C::SUCCESSOR); holders of cut-off marks are made of it.
template <class C, class T>
class event_node : public labelled_pro_node<C, T> {
 public:
  static constexpr unsigned HOLDER_NUMBER = 0xFFFFFFFF;

  // The cut-off mark: 0 none; 1 a cut-off whose corresponding configuration is empty; 2 a cut-off
  // without a recorded one; otherwise a pointer to an event. A holder, an event numbered
  // HOLDER_NUMBER owned by the mark, lists in its preset (without owning them) the maximal events
  // of the corresponding configuration; any other event is not owned and stands for its local
  // configuration. The word tags a holder in its lowest bit, so that dropping a mark never reads
  // an event it does not own (which may be gone already).
  class CorrespondingConfiguration {
   public:
    enum : uintptr_t { NONE = 0, EMPTY = 1, UNRECORDED = 2 };

    CorrespondingConfiguration() = default;
    CorrespondingConfiguration(const CorrespondingConfiguration&) = delete;
    ~CorrespondingConfiguration() { reset(); }

    // Copies other's mark; a holder is copied deeply, so each mark owns its own.
    CorrespondingConfiguration& operator=(const CorrespondingConfiguration& other) {
      if (&other == this) return *this;
      reset();
      if (other.holder()) {
        dyn_arr<const event_node*> listed;
        other.get_events(listed);
        assign(listed);
      } else {
        value = other.value;
      }
      return *this;
    }

    // Drops the mark, deleting a holder (never the events it lists).
    void reset() {
      if (event_node* h = holder()) {
        h->preset.clear();
        delete h;
      }
      value = NONE;
    }
    // The mark of a list of maximal events: empty gives 1, one event that event, more a holder.
    template <class X>
    void assign(const dyn_arr<X*>& events) {
      reset();
      if (events.empty()) {
        value = EMPTY;
      } else if (events.size() == 1) {
        set_event(events[0]);
      } else {
        typedef typename C::SUCCESSOR E;
        event_node* h = new E(HOLDER_NUMBER, nullptr);
        h->preset.reserve_bulk(events.size());
        // The holder's preset carries event pointers; they are only ever read back as events.
        for (X* e : events) h->preset.append(reinterpret_cast<C*>(const_cast<event_node*>(as_node(e))));
        value = reinterpret_cast<uintptr_t>(h) | HOLDER_TAG;
      }
    }
    // Sets a code (NONE, EMPTY or UNRECORDED) or a plain event.
    void set_code(uintptr_t code) {
      reset();
      value = code;
    }
    void set_event(const event_node* e) {
      reset();
      value = reinterpret_cast<uintptr_t>(e);
    }

    uintptr_t word() const { return value; }
    bool is_set() const { return value != NONE; }
    bool is_code() const { return value <= UNRECORDED; }
    // The event pointed to (a holder included); null for a code.
    event_node* get_event() const { return is_code() ? nullptr : reinterpret_cast<event_node*>(value & ~HOLDER_TAG); }
    // The holder, or null when the mark holds none.
    event_node* holder() const { return !is_code() && (value & HOLDER_TAG) ? get_event() : nullptr; }
    // The maximal events of the corresponding configuration: a holder's list, a plain event
    // alone, none for a code.
    template <class X>
    void get_events(dyn_arr<X*>& out) const {
      out.clear();
      if (event_node* h = holder()) {
        for (C* c : h->preset) out.append(static_cast<X*>(reinterpret_cast<event_node*>(c)));
      } else if (event_node* e = get_event()) {
        out.append(static_cast<X*>(e));
      }
    }

   private:
    static constexpr uintptr_t HOLDER_TAG = 1;  // events are at least word-aligned
    static const event_node* as_node(const event_node* e) { return e; }
    uintptr_t value = NONE;
  };

  dyn_arr<C*> preset;  // the consumed conditions; not owned
  unsigned lc_size;    // the size of the local configuration, kept by the unfolder
  // The event's level in the Foata normal form of any configuration that holds it, 0 until the
  // unfolder first asks for it (TLocal_conf::foata_level). Several workers may ask at once, so it
  // is read and written atomically.
  mutable unsigned foata_memo;
  CorrespondingConfiguration correspondent;

  event_node(unsigned number, T* transition)
      : labelled_pro_node<C, T>(number, transition, transition ? transition->postset.size() : 0),
        preset(transition ? transition->preset.size() : 0),
        lc_size(0),
        foata_memo(0) {}

  std::string get_name() const override { return "e" + std::to_string(this->number); }
  unsigned get_init_marking() const override { return 0; }
  bool is_cutoff() const override { return correspondent.is_set(); }
  unsigned get_dot_peripheries(const dot_options&) const override { return this->is_cutoff() ? 2 : 1; }
  std::string get_dot_label(const dot_options& o) const override {
    return this->numbered_label(o.event_numbers, 'e', o);
  }
  unsigned preset_numit() const override { return preset.size(); }
  node_span preset_items() const override { return node_span(preset.data(), preset.size()); }
  void sort_preset() {
    if (!preset.empty()) preset.template sort<cmp_numbers<C>>();
  }

  virtual void adjust_parameters() {}
};
