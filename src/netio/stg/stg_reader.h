// stglexer: the one-pass scanner of the ".g" format whose token actions fill an STGNet directly.
// It lives only while STGNet::read_stg runs; its name tables refer to objects the net owns.
#pragma once

#include <cstdio>
#include <string>
#include <unordered_map>

#include "netio/stg/stg_net.h"

class stglexer {
 public:
  // Scanner states.
  enum state_t { HEADER, SIGNAL_LIST, GRAPH, ARC_LINE, CONSTRAINT, MARKING };

  // The reader over an open stream; the net is filled, not owned.
  stglexer(const std::string& file, FILE* in, STGNet* net);

  // Reads up to ".end" or the first error; false when it reported an error.
  bool run();

  // Whether the node is one of the places read so far.
  bool is_place(const pro_node* node) const;
  // The place "<t1,t2>" with the arcs t1 -> place -> t2; null when that place exists already.
  STGplace* create_implicite_place(STGtransition* t1, STGtransition* t2);
  // The text without white-space characters.
  static std::string remove_spaces(const std::string& text);

 private:
  std::string file;
  FILE* in;
  STGNet* net;
  unsigned line = 1;
  std::unordered_map<std::string, STGsignal*> signal_table;
  std::unordered_map<std::string, STGplace*> place_table;
  std::unordered_map<std::string, STGtransition*> transition_table;
  int current_kind = STG_DUMMY;
  pro_node* arc_source = nullptr;
  std::string constraint_text;
  state_t state = HEADER;

  // Token actions; false after an error.
  bool declare_signal(const std::string& name);
  pro_node* resolve_node(const std::string& token);
  bool add_arc(pro_node* target);
  bool marking_entry(const std::string& token);
  STGplace* new_place(const std::string& name);
  bool fail(const std::string& message);
};
