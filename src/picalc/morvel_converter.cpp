/*
 * Initialises the members in declaration order: the option flags, the process's name
 * characteristics, a new empty net, then the substitution, which uses these and the name
 * generator.
 */
#include "picalc/morvel_converter.h"

namespace pi_calc {

morvel_converter::morvel_converter(const mc_opt& options, PiCalculusProcess& process)
    : split_communication(options.get("split_communication_actions") != 0),
      proper_termination(options.get("handle_proper_termination") != 0),
      process(process),
      name_characteristics(compute_name_characteristics(process)),
      net(new LLNet()),
      substitution(options, process, name_characteristics, *net, name_generator) {}

}  // namespace pi_calc
