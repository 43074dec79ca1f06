// High-level nets: places with a place type, transitions with arc inscriptions and a guard, and
// the net HLNet over them. A place owns its type and its tokens; a transition owns its inscription
// texts, their parsed expressions, its guard and the types declared for its guard variables; the
// net owns its nodes. Inscriptions are parsed once, after the net has been read and sorted.
#pragma once

#include <atomic>
#include <string>

#include "net/pn.h"
#include "net/pt_nodes.h"
#include "netio/hl/place_type.h"
#include "netio/hl/tok_expr.h"

class HLtransition;

class HLplace : public place_node<HLtransition> {
 public:
  TPlace_type_expr* type;  // owned; never null

  // The place takes the type over; a null type gives the type whose only token is "dot".
  HLplace(const std::string& name, unsigned number, TPlace_type_expr* type, unsigned preset_capacity);
  // The form generic net code uses to make a place: the default type, the given capacities.
  HLplace(const std::string& name, unsigned number, unsigned preset_capacity, unsigned postset_capacity);
  ~HLplace() override;
};

class HLtransition : public transition_node<HLplace> {
 public:
  static constexpr unsigned no_line = ~0u;

  // Position k belongs to preset place k (pt_) or postset place k (tp_).
  Token_expr_list pt_exprs;  // owned patterns of the input arcs
  Token_expr_list tp_exprs;  // owned expressions of the output arcs, variables resolved
  dyn_arr<unsigned> pt_lines;
  dyn_arr<char*> pt_texts;   // owned (new[]), as read, quotes included
  dyn_arr<unsigned> tp_lines;
  dyn_arr<char*> tp_texts;   // owned (new[])
  Token_expr* guard;         // owned; null when nothing is required of a binding
  unsigned guard_line;       // no_line until the reader sets it
  std::string guard_text;    // as read; empty when the transition had none
  dyn_arr<TPlace_type_expr*>* var_types;  // owned with its types, or null; the guard borrows them

  HLtransition(const std::string& name, unsigned number, unsigned preset_capacity);
  ~HLtransition() override;

  // The guard's verdict for a binding (one token per preset place, in preset order; an entry may
  // be null while no token is chosen for it): 1 when there is no guard or it gives "tt", 0 when
  // it gives "ff" or "error", -1 when it has no value because the binding lacks a token it
  // needs. A guard that gives no truth value although the binding is complete (another kind of
  // value, or no value at all) cannot enable the transition: 0, reported once per transition.
  virtual int compute_guard(Token_binding binding) const;

  // Appends an inscription of an input (output) arc: a copy of the text and its line.
  void add_pt_text(const std::string& text, unsigned line);
  void add_tp_text(const std::string& text, unsigned line);

 private:
  mutable std::atomic<bool> guard_reported{false};
};

class HLNet : public PN<HLplace, HLtransition> {
 public:
  HLNet() = default;
  ~HLNet() override;

  // Read arcs of high-level nets stay as they are.
  void replicate_read_places() override {}
  // Reads the file as a PEP high-level net; the format name is not used.
  void read_fname(const std::string& file, const std::string& format) override;
  // There is no file format for high-level nets: both report an Error and write nothing; the
  // named file is not even opened, so an existing file keeps its contents.
  void write_file(FILE* out, const std::string& format) const override;
  void write_fname(const std::string& file, const std::string& format) const override;
  // Presets and postsets in place-number order, the inscription lists of the arcs kept in step
  // (the parsed expressions too, with their references to preset positions).
  void sort_transition_prepostsets() override;
  // The preset-in-postset warnings do not apply to high-level nets.
  void check_tr_pre_post_inclusion() const override {}

  // Reads a PEP high-level net file into this (empty) net; when the read went well, sorts the
  // net and parses every transition's inscriptions. Failures are reported through Error.
  void read_hlnet(const std::string& file);
};
