// Temporary stand-in for the place/transition layer until it is merged in.
#pragma once

#include "net/net.h"

template <class P, class T>
class PN : public Net<P, T> {
 public:
  bool is_well_formed() const override { return true; }
  void replicate_read_places() override {}
  void print_statistics(TESKAL_print_callback) const override {}
  virtual void check_tr_pre_post_inclusion() const {}
  virtual void remove_duplicate_places() {}
};
