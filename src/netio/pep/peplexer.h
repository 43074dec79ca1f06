// peplexer: the reader of PEP net files. One scanner pass over the file; the token rules of each
// state (pep_grammar.h) decide what a piece of text is, each token stores a field of the record
// being read, and the token that ends a record inserts it into the net with its checks.
// Nodes belong to the net from the moment they are inserted; the reader owns only the pending
// record (its token arrays included) and frees it when it is destroyed.
//
// The low-level mode (net types "PTNet" and "PetriBox") is complete here. The high-level mode
// (net type "HLNet") shares the grammar, the ids and every message; a reader of high-level nets
// derives from peplexer, passes SCAN_HL and overrides the protected hooks that make and link the
// nodes of its kind and take its inscriptions.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/dyn_arr.h"
#include "net/pro_net.h"
#include "netio/pep/node_ids.h"
#include "netio/pep/pep_grammar.h"
#include "netio/pn_token.h"

enum TScan_mode { SCAN_LL = 0, SCAN_HL = 1 };

class peplexer {
 public:
  // The whole token as matched, field letter and quotes included.
  static constexpr unsigned max_string_token = 10001;
  // The most tokens one marking field may give a place.
  static constexpr unsigned max_place_tokens = 10000;

  // The net (not owned) receives the nodes; file_name is used in every message; in is read from
  // its current position to its end and is not closed here.
  peplexer(pro_net* net, TScan_mode mode, const std::string& file_name, FILE* in);
  virtual ~peplexer();
  peplexer(const peplexer&) = delete;
  peplexer& operator=(const peplexer&) = delete;

  // Reads the whole stream, until the net ends or an error ends the reading.
  void scan_net();
  // The scanner's per-call entry point: runs scan_net.
  int yylex() {
    scan_net();
    return 0;
  }

  // Insert the pending record; false after an error.
  bool insert_place(const std::string& file, unsigned line);
  bool insert_transition(const std::string& file, unsigned line);
  bool insert_TP_arc(const std::string& file);
  bool insert_PT_arc(const std::string& file);

  // Checks a string-tested token: its length, and that a string is closed by its own quote.
  bool is_valid_str(unsigned length, const char* text, const std::string& file, unsigned line);

  virtual void clear_place();
  virtual void clear_transition();
  virtual void clear_arc();

 protected:
  // ---- hooks of the reading mode; the low-level versions are the defaults ----
  // Makes the place of the pending record with its final name and net number, moving the pending
  // markings and the entry/exit flag into it; line is the one given to insert_place. The caller
  // adds the node to the net.
  virtual pro_node* new_place(const std::string& name, unsigned number, unsigned line);
  // The same for a transition.
  virtual pro_node* new_transition(const std::string& name, unsigned number);
  // Appends the arc to both nodes' arrays.
  virtual void link_TP(pro_node* t, pro_node* p);
  virtual void link_PT(pro_node* p, pro_node* t);
  // Runs after an arc was linked; false ends the reading.
  virtual bool arc_linked(bool tp, pro_node* t, pro_node* p);
  // Gives a node of the net arc arrays of the capacities given (a place its arrays of
  // transitions, a transition its arrays of places); the low-level mode calls it before its first
  // arc, with the arcs counted ahead in the text. Only capacities change: the reading's result is
  // the same without it.
  virtual void reserve_arcs(pro_node* node, bool is_place, unsigned preset, unsigned postset);
  // A high-level place field ("z", "y" or "Z") that passed the string test; text is the token
  // without its letter, quotes included.
  virtual void hl_place_field(char letter, std::string_view text, unsigned line);

  // Reports through Error: the read has failed.
  void error(const std::string& msg);
  // Moves the tokens of *pending into marking, in order, and releases the array; null is none.
  static void take_tokens(dyn_arr<PNToken*>*& pending, dyn_arr<PNToken*>& marking);
  // Deletes the array and its tokens; null is none.
  static void drop_tokens(dyn_arr<PNToken*>*& pending);

  pro_net* net;
  TScan_mode mode;
  std::string file_name;
  unsigned line_no = 1;  // 1 + the LF characters consumed, those of the current token included

  unsigned pending_id;
  std::string pending_name;
  dyn_arr<PNToken*>* pending_init_marking = nullptr;  // owned until the place is inserted
  dyn_arr<PNToken*>* pending_cur_marking = nullptr;   // owned until the place is inserted
  int pending_entry_exit;                             // 0 entry, 1 ordinary, 2 exit
  std::string pending_guard;
  int pending_line;  // the line of the transition record's position; -1 none

  unsigned arc_first, arc_second;  // as in the file: TP arcs t<p, PT arcs p>t
  std::string arc_inscription;
  int arc_line;  // the line of the arc's own token; -1 none

  int ids_in_sequence = 1;
  node_ids place_by_id;  // refer to nodes of the net
  node_ids transition_by_id;

 private:
  // One token of the current state; false when the reading ends.
  bool step();
  // A whole record of the common shape that the writer gives, read in one go with the effects the
  // tokens would have one by one: true when rest starts with one (go_on then tells whether the
  // reading goes on), false when the token rules must decide.
  bool whole_record(std::string_view rest, bool& go_on);
  bool whole_arc(std::string_view rest, bool& go_on);
  bool whole_node(std::string_view rest, bool& go_on);
  bool act(const pep_rule& rule, std::string_view token);
  bool field(const pep_field& f, std::string_view token);
  bool marking(dyn_arr<PNToken*>*& pending, std::string_view token);
  void entry_exit(bool entry, std::string_view token);
  // The decimal number at the start of digits; reports number_too_large with the token and gives
  // false when it does not fit into 32 bits.
  bool number(std::string_view digits, std::string_view token, unsigned& value);
  // Counts the arc records of the plain shape ahead in the text per node id and hands the counts
  // to reserve_arcs: the arrays then take one block each of their final size, in node order.
  void count_arcs_ahead();
  // The numbers of the plain arc record at the reading position, as count_arcs_ahead found
  // them (end relative to the position), or false when it found none there.
  bool counted_arc(unsigned& a, char& sep, unsigned& b, size_t& end);
  // Whether the arc is new; if so it is recorded as present.
  bool new_arc(pro_node* from, pro_node* to);
  void warning(const std::string& msg);

  FILE* in_;
  std::string text_;        // the whole input
  std::string_view input_;  // text_
  size_t pos_ = 0;
  pep_state state_ = HEADER;
  bool arcs_counted_ = false;
  // The plain arc records count_arcs_ahead parsed, in text order, so that reading them does not
  // parse them again: where each starts and ends in the input, and its numbers.
  struct plain_arc {
    size_t at, end;
    unsigned a, b;
    char sep;
  };
  std::vector<plain_arc> plain_arcs_;
  size_t next_plain_arc_ = 0;
  // Postsets that grew long, as hash sets, so that finding a duplicate arc stays cheap.
  std::unordered_map<const pro_node*, std::unordered_set<const pro_node*>> long_postsets_;
};
