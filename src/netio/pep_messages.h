// Message texts of the net file readers: one builder per diagnostic, each returning the whole text
// (the caller's to keep), ending in " (file F, line N)". The PEP reader uses them all; the STG
// reader shares invalid_char and unexpected_eof, and further readers build their own texts with
// file_line.
#pragma once

#include <string>

// " (file F, line N)".
std::string file_line(const std::string& file, unsigned line);

// The character is written as it is, a NUL byte as "\0".
std::string invalid_char(char c, const std::string& file, unsigned line);
std::string unexpected_eof(const std::string& file, unsigned line);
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
// A marking count in the token is above the limit per place.
std::string too_many_tokens(const std::string& token, unsigned limit, const std::string& file, unsigned line);
