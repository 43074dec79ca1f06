// The translator's entry: a checked finite control process in, a safe low-level net out. The
// process is normalised in place; the net is new and belongs to the caller.
#pragma once

#include <string>

#include "core/mc_opt.h"
#include "net/ll_net.h"
#include "picalc/pi_process.h"

namespace pi_calc {

// Normalises the process and translates it (morvel_converter::convert). The options must hold
// "split_communication_actions", "handle_proper_termination" and
// "replicate_additional_names_pool".
LLNet* morvel(const mc_opt& options, PiCalculusProcess& process);

// "Option +t was specified, but thread <n> does not have a proper termination point".
std::string non_terminating_thread(unsigned thread);

}  // namespace pi_calc
