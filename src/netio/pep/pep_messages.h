// Message texts of the PEP net reader: one builder per diagnostic, each returning the whole text
// (the caller's to keep), ending in " (file F, line N)". The diagnostics that all readers share
// are in read_messages.h, which this header brings along.
#pragma once

#include <string>

#include "netio/read_messages.h"

std::string long_string(const std::string& file, unsigned line);
std::string run_away_str(const std::string& file, unsigned line);
// token: the construction as matched (a field letter with its value, or a net type).
std::string allowed_only_in_ll_nets(const std::string& token, const std::string& file, unsigned line);
std::string allowed_only_in_hl_nets(const std::string& token, const std::string& file, unsigned line);
std::string weighted_arc(const std::string& file, unsigned line);
std::string repeated_field(const std::string& token, const std::string& file, unsigned line);
std::string entry_and_exit_place(const std::string& file, unsigned line);
std::string no_place_id(const std::string& file, unsigned line);
std::string duplicate_place_id(unsigned id, const std::string& file, unsigned line);
std::string no_transition_id(const std::string& file, unsigned line);
std::string duplicate_transition_id(unsigned id, const std::string& file, unsigned line);
// t and p: the transition and place numbers of the arc as read.
std::string TParc_incorr_tran_id(unsigned t, unsigned p, const std::string& file, unsigned line);
std::string TParc_incorr_place_id(unsigned t, unsigned p, const std::string& file, unsigned line);
std::string TParc_duplicate(unsigned t, unsigned p, const std::string& file, unsigned line);
std::string PTarc_incorr_place_id(unsigned p, unsigned t, const std::string& file, unsigned line);
std::string PTarc_incorr_tran_id(unsigned p, unsigned t, const std::string& file, unsigned line);
std::string PTarc_duplicate(unsigned p, unsigned t, const std::string& file, unsigned line);

// A decimal number in the token does not fit into 32 bits.
std::string number_too_large(const std::string& token, const std::string& file, unsigned line);
