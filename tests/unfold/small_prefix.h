// A low-level prefix for tests: a net of conditions and events with the file slots stubbed out.
#pragma once

#include "net/net.h"
#include "unfold/prefix_nodes.h"

class small_prefix : public Net<condition, event> {
 public:
  void replicate_read_places() override {}
  void read_fname(const std::string&, const std::string&) override {}
  void write_file(FILE*, const std::string&) const override {}

  // Appends the nodes and links an event's preset and postset on both ends.
  void add(condition* c) { add_place(c); }
  void add(event* e, std::initializer_list<condition*> pre, std::initializer_list<condition*> post) {
    add_transition(e);
    for (condition* c : pre) {
      e->preset.append(c);
      c->postset.append(e);
    }
    for (condition* c : post) {
      e->postset.append(c);
      c->pre_event = e;
    }
  }
};
