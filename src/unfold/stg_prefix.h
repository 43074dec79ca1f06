// STGPrefix: the prefix of a signal transition graph, over STGcondition and STGevent. It owns its
// conditions and events, never the STG it was built over (a net made by reading is its own). A
// reloaded prefix gets the STG's signals back from the transition names.
#pragma once

#include <string>

#include "core/error.h"
#include "netio/stg/stg_net.h"
#include "unfold/ll_prefix.h"

typedef stg_condition_of<STGtransition> STGcondition;
typedef stg_event_of<STGtransition> STGevent;

class STGPrefix : public LLMCIProcess<STGevent, STGNet> {
 public:
  explicit STGPrefix(STGNet* net) : LLMCIProcess<STGevent, STGNet>(net) {}

  // readMCI, then parse_signals unless the reading reported an error (one reported before it
  // began does not count).
  void read_fname(const std::string& file, const std::string&) override {
    const error_watch watch;
    readMCI(file);
    if (!watch.errors_seen()) parse_signals();
  }

  // Derives from the transition names ("O.a+/1": kind prefix, signal name, sign) the signal and
  // sign of every transition, adding the signals the net lacks, and from the events the initial
  // value of every signal; a signal without events is reported dead. Problems are reported as
  // warnings and errors; the initial values are left alone after an error.
  void parse_signals();
};
