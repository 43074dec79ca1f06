// Algebraic factoring of covers through the logic-synthesis package: the cover is written as an
// equation, read into a network and its node factored; the result is the literal count or the
// factored form as text. Texts are returned to the caller; networks live only inside a call.
#pragma once

#include <string>
#include <vector>

#include "platform/sis/sis_factor.h"
#include "platform/sis/sis_network.h"
#include "sat/bdd_intf.h"
#include "sat/cover.h"

// "__aux = ", the body and ";". The body is "0" for no cube, else the cubes joined by " +": " 1"
// for a cube of don't cares only, otherwise, per variable with a literal, a blank, its name and
// "'" for value 0. Variable i is named names[i], or "x" and i without a table. When a variable
// is named "__aux", the equation is named "__aux" and the least number that no variable's name is.
std::string cover_equation(const Cover& cover, const std::vector<std::string>* names);
// The last internal node of the network, or null.
node_t* find_internal_node(network_t* network);

// The literals of a good algebraic factorisation of the cover.
int alg_factor_num_lits(const Cover& cover);
// The factored form of the cover, of its complement when negate is set, over the names (x0, x1,
// ... without a table). Empty, with an Error, when a name of a variable is not a plain name of
// the equation text (a run of characters other than blanks and "=;+|*&!'()", not 0 or 1) or
// is repeated, or when the equation cannot be read all the same.
std::string alg_factor(const Cover& cover, const std::vector<std::string>* names, bool negate);
// alg_factor_num_lits of the minimised cover of f over f's support.
int factorised_num_lits(bdd_manager& m, BDD f);

// The node's factored form as text (of its complement when negate is set), in place of text.
// Products are written with blanks, sums with " + ", a complemented leaf with "'".
void factor2str(node_t* node, bool negate, std::string& text);
// Appends the part t of the node's factored form.
void tree2str(node_t* node, const ft_t* t, bool negate, std::string& text);
// The children of the AND (OR) node t; a sum inside a product, or a product inside the
// complement of a sum, goes between parentheses.
void and2str(node_t* node, const ft_t* t, bool negate, std::string& text);
void or2str(node_t* node, const ft_t* t, bool negate, std::string& text);
// The inversion of t: t as it stands, then "'" unless negate is set. t is written without
// parentheses, which is right for the leaves the factoriser inverts.
void inv2str(node_t* node, const ft_t* t, bool negate, std::string& text);
