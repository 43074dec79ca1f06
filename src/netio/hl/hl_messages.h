// Message texts of high-level nets: the inscription parser, the resolution of a transition's
// inscriptions, the high-level PEP reading and the net's own operations. Each builder returns
// the whole text (the caller's to keep) without "Error:"/"Warning:"; Error or Warning adds those.
#pragma once

#include <string>

// message + " when parsing " + marked text + " (file F, line N)".
std::string hlnet_parse_error(const std::string& message, const std::string& marked_text, const std::string& file,
                              unsigned line);
// A number written beyond 2147483647, which is read as 2147483647.
std::string number_clamped(const std::string& digits, const std::string& text, const std::string& file,
                           unsigned line);

std::string var_without_binding(const std::string& name, const std::string& text, const std::string& file,
                                unsigned line);
std::string var_declared_but_not_assigned_val(const std::string& name, const std::string& text,
                                              const std::string& file, unsigned line);

std::string no_place_type(const std::string& place, const std::string& file, unsigned line);
std::string init_marking_type_mistmatch(const std::string& place, const std::string& file, unsigned line);
std::string cur_marking_type_mistmatch(const std::string& place, const std::string& file, unsigned line);
// t and p: the transition and place numbers of the arc as read.
std::string missing_TParc_annotation(unsigned t, unsigned p, const std::string& file, unsigned line);
std::string missing_PTarc_annotation(unsigned p, unsigned t, const std::string& file, unsigned line);

// Writing a high-level net, to the named file or (empty name) to a stream: there is no format.
std::string hl_net_not_writable(const std::string& file);
// A guard that gives no truth value for a binding of the transition.
std::string unevaluable_guard(const std::string& transition);
