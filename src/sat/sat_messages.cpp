/*
 * Builds the text of the SAT layer's warnings and errors. Each function only formats its arguments
 * into a fixed sentence, and those that name a clause take it already rendered as a string.
 */
#include "sat/sat_messages.h"

// The message says the default solver is used; whether it is depends on the caller.
std::string no_solver(unsigned kind) {
  return "there is no SAT solver " + std::to_string(kind) + "; the default SAT solver is used";
}
std::string uninitialized_literal_in_clause(const std::string& clause) {
  return "uninitialized literal in the clause " + clause + "; the clause is not added";
}
std::string unknown_variable_in_clause(const std::string& clause) {
  return "the clause " + clause + " uses a variable the SAT solver never created; the clause is not added";
}
// The group is printed as a signed int.
std::string unknown_clause_group(int group) {
  return "clause group " + std::to_string(group) + " is not in the solver's group list";
}
std::string sat_solver_timeout() { return "SAT solver timeout"; }
std::string sat_memory_overflow() { return "memory overflow"; }
std::string sat_solving_error() { return "error while solving a SAT instance"; }
std::string sat_verification_failed() { return "verification of a satisfiable solution failed"; }
std::string clause_without_group(const std::string& clause) {
  return "the clause " + clause + " belongs to no clause group; the clause is not added";
}
std::string clause_for_unknown_group(int group, const std::string& clause) {
  return "the clause " + clause + " is for clause group " + std::to_string(group) +
         ", which the SAT solver does not hold; the clause is not added";
}
// Used when an element set to hit is empty, since no choice of elements can hit it.
std::string empty_set_to_hit() { return "an empty set cannot be hit; there is no hitting set"; }
