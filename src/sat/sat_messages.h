// Message texts of the SAT layer. Each returns the whole text (the caller's to keep) without
// "Error:"/"Warning:"; Error or Warning adds those.
#pragma once

#include <string>

std::string no_solver(unsigned kind);
std::string uninitialized_literal_in_clause(const std::string& clause);
std::string unknown_variable_in_clause(const std::string& clause);
std::string unknown_clause_group(int group);
std::string sat_solver_timeout();
std::string sat_memory_overflow();
std::string sat_solving_error();
std::string sat_verification_failed();
std::string clause_without_group(const std::string& clause);
std::string clause_for_unknown_group(int group, const std::string& clause);
std::string empty_set_to_hit();
