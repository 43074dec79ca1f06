// pro_net: the abstract net, the interface through which readers, writers, checks and the
// library reach a net of any kind. A net owns its nodes; what get_places/get_transitions hand
// out only refers to them.
#pragma once

#include <cstdio>
#include <string>

#include "net/dot_options.h"
#include "net/pro_node.h"
#include "teskal.h"

// Flushes a stream that a writer has finished with and reports a failed write (Error with
// write_error). The stream's error flag is cleared once reported, so that a failure is reported
// once however many layers check the stream. Returns whether everything was written.
bool check_written_stream(FILE* out);

class pro_net : public abstract_object {
 public:
  // Structural consistency, silent: nodes numbered by position, every arc between nodes of the
  // net, recorded once on each of its two ends.
  virtual bool is_well_formed() const;
  virtual unsigned get_number_of_places() const = 0;
  virtual unsigned get_number_of_transitions() const = 0;
  // The node arrays, indexed from 0; valid until nodes are added, removed or restored.
  virtual node_span get_places() const = 0;
  virtual node_span get_transitions() const = 0;
  // The net takes the node over; the caller has numbered it.
  virtual void add_place(pro_node* node) = 0;
  virtual void add_transition(pro_node* node) = 0;
  // The net this one was derived from (not owned); null for a plain net.
  virtual pro_net* get_original_net() const { return nullptr; }
  virtual void clean_up(bool /*report*/) {}
  virtual void replicate_read_places() = 0;
  // Node and arc counts and the partition of the transitions by preset size, handed to print
  // one text at a time; each text is valid only during its call.
  virtual void print_statistics(TESKAL_print_callback print) const;
  virtual void read_fname(const std::string& file, const std::string& format) = 0;
  virtual void write_file(FILE* out, const std::string& format) const = 0;
  // Opens the file ("wb") and writes the net through write_file. A file that cannot be opened or
  // written is reported with Error (error level 2); the call returns normally.
  virtual void write_fname(const std::string& file, const std::string& format) const;
  virtual void write_dot(const std::string& /*file*/, const dot_options&) const {}

  // Whether the node is the place that this net holds at the node's number.
  bool is_place_node(const pro_node* node) const;
  // The largest transition preset; 0 without transitions.
  unsigned compute_maxTpreset() const;
};
