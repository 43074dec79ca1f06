// Signal transition graphs: STGsignal (a named two-valued signal of one of four kinds),
// STGtransition (an edge of a signal) and STGNet, the net kind that holds them. The net owns its
// signals, places and transitions; a transition only refers to its signal. Query results and
// compositions are new objects that the caller owns.
#pragma once

#include <cstdio>
#include <string>

#include "core/dyn_arr.h"
#include "net/pn.h"
#include "net/pt_nodes.h"

// Signal kinds, in the order of a net's signal array.
enum { STG_OUTPUT = 0, STG_INTERNAL = 1, STG_INPUT = 2, STG_DUMMY = 3 };

// Per kind: the ".g" declaration keyword and the transition-name prefix used inside the system.
extern const char* const type2str[4];
extern const char* const type2pref[4];

class STGsignal : public nnl_entity {
 public:
  unsigned number;     // position in the signal array once sort_signals has run (from 0)
  int kind;            // STG_OUTPUT .. STG_DUMMY
  std::string name;    // unique within the net
  int initial_value;   // the value in the initial state, set by the unfolder's signal analysis
  unsigned char dead;  // set by the same analysis for a signal it finds dead

  STGsignal(unsigned nr, int k, const std::string& nm) : number(nr), kind(k), name(nm), initial_value(0), dead(0) {}

  std::string get_name() const override { return name; }
};

// Signal order: kind, then name length, then name bytes.
struct cmp_sig {
  static bool less(const STGsignal* a, const STGsignal* b);
  static bool eq(const STGsignal* a, const STGsignal* b) { return a->kind == b->kind && a->name == b->name; }
};

class STGtransition;
typedef place_node<STGtransition> STGplace;

class STGtransition : public transition_node<STGplace> {
 public:
  STGsignal* signal;  // belongs to the net
  char sign;          // '+', '-' or '~'; 0 until the creator sets it

  STGtransition(const std::string& nm, unsigned nr, STGsignal* sig, unsigned preset_capacity, unsigned postset_capacity)
      : transition_node<STGplace>(nm, nr, preset_capacity, postset_capacity), signal(sig), sign(0) {}

  // All transitions of one signal carry the signal as their label.
  nnl_entity* get_label() const override { return signal; }
  bool is_dummy() const { return signal->kind == STG_DUMMY; }
};

// Splits a transition name as written in a ".g" file (signal name, then an optional sign, then an
// optional "/" and instance number). The sign defaults to '~', the instance to 0.
void split_name(const std::string& text, std::string& signal_name, char& sign, unsigned& instance);

typedef dyn_arr<STGtransition*> STGtransition_list;

class STGNet : public PN<STGplace, STGtransition> {
 public:
  unsigned outputs = 0, internals = 0, inputs = 0, dummies = 0;  // set by sort_signals
  dyn_arr<STGsignal*> signals;                                   // owned

  STGNet() = default;
  ~STGNet() override;

  // The name without its kind prefix ("O.", "I.", "i." or "d.").
  static std::string strip_tr_name_prefix(const std::string& name);

  // Signal order (cmp_sig), numbers 0.. by position, the four kind counts recounted.
  void sort_signals();

  // Replaces the net by the STG of a ".g" file; the outcome is told by the error level (an error
  // reported during the read leaves the net empty).
  void read_stg(const std::string& file);
  void read_fname(const std::string& file, const std::string& format) override;
  // Writes the net in the ".g" format to an open stream.
  void write_stg(FILE* out) const;
  void write_file(FILE* out, const std::string& format) const override;

  // Gives every dummy transition a dummy signal of its own, named dum1, dum2, ...
  virtual void rename_dummies();
  // Removes every place whose preset and postset equal another's, keeping the least marked.
  void remove_duplicate_places() override;

  // One new list per non-dummy signal number (old lists in `lists` are deleted first); the caller
  // deletes the lists.
  void find_signal_transitions(dyn_arr<STGtransition_list*>& lists) const;
  // The transitions of the given signals (or of one signal), by ascending number.
  void find_signal_transitions(const dyn_arr<STGsignal*>& sigs, STGtransition_list& out) const;
  void find_signal_transitions(STGsignal* sig, STGtransition_list& out) const;
  // The signals of the non-dummy transitions, by ascending number, without repeats.
  void find_transition_signals(const STGtransition_list& trs, dyn_arr<STGsignal*>& out) const;
  // The dummy transitions that reach the given ones backward through dummies.
  void find_preceeding_dummies(STGtransition_list& trs) const;
  // The non-dummy transitions reached forward (backward) from the given ones through dummies.
  void upclose_dummies(STGtransition_list& trs) const;
  void downclose_dummies(STGtransition_list& trs) const;
  // Whether an input transition is among the given ones or reached forward through dummies.
  bool can_delay_inputs(const STGtransition_list& trs) const;
  // Per output and internal signal number, the signals whose transitions feed one of its
  // transitions' preset places directly or through dummies. The caller owns the table and lists.
  dyn_arr<dyn_arr<STGsignal*>*>* compute_synt_sig_triggers() const;

  // The parallel composition of the components (not changed); null after a reported failure.
  // hiding: 0 keeps communication outputs, 1 makes them internal, other values dummies; prune
  // first drops the places that only constrain inputs another component drives.
  static STGNet* par_comp(const dyn_arr<STGNet*>& components, unsigned hiding, bool prune);

  // Deletes every signal, place and transition; all counts become 0.
  void clear_contents();

 private:
  // Closure through dummy transitions, forward or backward.
  void close_dummies(STGtransition_list& trs, bool forward) const;
};

// "<a,b>": the name of the implicit place between transitions a and b.
std::string pl_pair(const std::string& a, const std::string& b);
