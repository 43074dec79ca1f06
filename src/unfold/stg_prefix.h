// STGPrefix: the prefix of a signal transition graph, over STGcondition and STGevent. It owns its
// conditions and events, never the STG.
#pragma once

#include <string>

#include "netio/stg/stg_net.h"
#include "unfold/ll_prefix.h"

typedef stg_condition_of<STGtransition> STGcondition;
typedef stg_event_of<STGtransition> STGevent;

class STGPrefix : public LLMCIProcess<STGevent, STGNet> {
 public:
  explicit STGPrefix(STGNet* net) : LLMCIProcess<STGevent, STGNet>(net) {}

  void read_fname(const std::string&, const std::string&) override { Error(prefix_files_unavailable()); }
};
