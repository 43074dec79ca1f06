// Message texts of the ".g" reader and writer and of the parallel composition of STGs. Each
// builder returns the whole text; the reader's messages end in " (file F, line N)". The reader also
// uses invalid_char, unexpected_eof and too_many_tokens of the shared reader messages.
#pragma once

#include <string>

std::string duplicate_signal_decl(const std::string& name, const std::string& file, unsigned line);
std::string ignored_capacity_info(const std::string& token, const std::string& file, unsigned line);
std::string ignored_initial_state_info(const std::string& token, const std::string& file, unsigned line);
std::string ignored_time_info(const std::string& token, const std::string& file, unsigned line);
std::string ignored_implementation_info(const std::string& token, const std::string& file, unsigned line);
std::string ignored_concurrency_reduction_constraint(const std::string& text, const std::string& file, unsigned line);
std::string no_place(const std::string& name, const std::string& file, unsigned line);
std::string duplicate_arc_declaration(const std::string& source, const std::string& target, const std::string& file,
                                      unsigned line);
std::string place_to_place_arc(const std::string& source, const std::string& target, const std::string& file,
                               unsigned line);
std::string marking_assigned_several_times(const std::string& name, const std::string& file, unsigned line);

// The writer: transitions that the ".g" format cannot hold.
std::string stg_isolated_transitions(const std::string& names);

std::string par_comp_non_unique_outputs(const std::string& name);
