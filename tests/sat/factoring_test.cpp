/*
 * Tests the algebraic factoring of covers into text. `factored_text`, a small recursive-descent
 * reader, evaluates each `alg_factor` text at every point and compares it with `cover_has`. Its
 * name count must equal `alg_factor_num_lits`. The printer's parenthesisation is checked by
 * installing hand-built `ft_t` trees into the node of a one-equation network and printing them
 * with `factor2str`. Cases that must fail with an error run in a child process, which is expected
 * to exit with status 2 and to write the error text to stderr.
 */
#include "sat/factoring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

#include "cover_oracle.h"
#include "platform/sis/sis_network_oracle.h"
#include "sat/boolmin.h"
#include "sat/cover_bdd.h"
#include "support/proc.h"

namespace {

// Reads a factored text (sums with " + ", products with blanks, postfix "'", parentheses, the
// constants 0 and 1) and evaluates it under the values of the names; counts the names it meets.
class factored_text {
 public:
  factored_text(const std::string& text, const std::map<std::string, bool>& values)
      : s_(text), values_(values) {}
  // Parses one sum from the start of the text. `ok` turns false if any factor failed or if
  // characters remain unread, as with a stray ")", which stops both product and sum early.
  bool value(bool& ok) {
    bool v = sum();
    ok = ok_ && p_ == s_.size();
    return v;
  }
  // Counts each occurrence of a variable name, so a name used twice counts twice. The constants 0
  // and 1 are not counted.
  int names = 0;

 private:
  void blanks() {
    while (p_ < s_.size() && s_[p_] == ' ') ++p_;
  }
  // The recursive call comes first in `product() || v` so that it always runs; with `v ||
  // product()`, short-circuiting would skip parsing the rest of the text once `v` is true.
  bool sum() {
    bool v = product();
    for (blanks(); p_ < s_.size() && s_[p_] == '+'; blanks()) {
      ++p_;
      v = product() || v;
    }
    return v;
  }
  // A product ends at "+", ")" or the end of the text. Blanks separate its factors, but so does a
  // following "(", so "(a)(b)" also reads as a product.
  bool product() {
    bool v = factor();
    for (blanks(); p_ < s_.size() && s_[p_] != '+' && s_[p_] != ')'; blanks()) v = factor() && v;
    return v;
  }
  // A token runs up to a blank, "+", apostrophe or parenthesis. An empty token, such as one at a
  // leading "+", is neither constant and fails unless it is a key of the map.
  bool factor() {
    blanks();
    bool v = false;
    if (p_ < s_.size() && s_[p_] == '(') {
      ++p_;
      v = sum();
      blanks();
      // `p_` still advances when ")" is missing, so at the end of the text it passes the size and
      // the final check in `value` also fails.
      if (p_ >= s_.size() || s_[p_] != ')') ok_ = false;
      ++p_;
    } else {
      size_t start = p_;
      while (p_ < s_.size() && std::string(" +'()").find(s_[p_]) == std::string::npos) ++p_;
      std::string name = s_.substr(start, p_ - start);
      // The constants are tested before the map, so a variable literally named "0" or "1" would
      // read as a constant.
      if (name == "0" || name == "1") {
        v = name == "1";
      } else if (values_.count(name)) {
        v = values_.at(name);
        ++names;
      } else {
        ok_ = false;
      }
    }
    // Every trailing apostrophe toggles the value, so "x''" reads as x.
    while (p_ < s_.size() && s_[p_] == '\'') {
      ++p_;
      v = !v;
    }
    return v;
  }
  std::string s_;
  std::map<std::string, bool> values_;
  size_t p_ = 0;
  bool ok_ = true;
};

// Counts the non-"-" positions over all cubes, which is the literal count of the sum of products;
// {"10-", "--1"} gives 3.
int sop_literals(const cover_text& F) {
  int n = 0;
  for (const cube_text& c : F) n += int(c.size()) - int(std::count(c.begin(), c.end(), '-'));
  return n;
}

// The factored text equals the cover (or its complement) at every point, with every name
// counted; returns the number of names in the text.
int expect_text_is(const std::string& text, const cover_text& F, int n, const std::vector<std::string>& names, bool negate) {
  // The reader is rebuilt at every point. Parsing visits every factor whatever the values, so the
  // name count returned from the last point is the same at each point. With n = 0 the loop still
  // runs once.
  int count = -1;
  for (unsigned p = 0; p < (1u << n); ++p) {
    std::map<std::string, bool> values;
    for (int i = 0; i < n; ++i) values[names[i]] = (p >> i) & 1;
    factored_text reader(text, values);
    bool ok = true;
    bool v = reader.value(ok);
    EXPECT_TRUE(ok) << "unreadable: " << text;
    // Compares against the cover's value XOR `negate`, so with `negate` true the text must be the
    // complement.
    EXPECT_EQ(v, cover_has(F, p) != negate) << text << " at " << p;
    count = reader.names;
  }
  return count;
}

// A node over the fanins a, b, c whose factored form is replaced by the given tree.
ft_t* leaf(int i) { return new ft_t{FACTOR_LEAF, i, 0, nullptr}; }
// A leaf's index chooses the node's fanin (0 is a, 1 is b, 2 is c in `printed`). An inner node
// stores its kid count and a new array of kid pointers.
ft_t* node(ft_type_t type, std::vector<ft_t*> kids) {
  ft_t* t = new ft_t{type, 0, int(kids.size()), new ft_t*[kids.size()]};
  std::copy(kids.begin(), kids.end(), t->next_level);
  return t;
}
// Frees the node's own factored form and puts the given tree in its place. The starting text "left
// over" appears in no expected result, so a printer that appends instead of assigning fails.
std::string printed(ft_t* tree, bool negate) {
  network_ptr net(read_eqn_string("f = a b c;"));
  node_t* f = find_internal_node(net.get());
  ft_free(f->factored);
  f->factored = tree;
  std::string text = "left over";
  factor2str(f, negate, text);
  return text;
}

}  // namespace

// An empty cover prints as "0". Non-constant right sides begin with two blanks, and a cube of all
// "-" prints as 1.
TEST(Factoring, EquationTextOfACover) {
  const struct {
    cover_text F;
    unsigned n;
    const char* eqn;
  } cases[] = {
      {{}, 2, "__aux = 0;"},
      {{"10-", "--1"}, 3, "__aux =  x0 x1' + x2;"},
      {{"--", "0-"}, 2, "__aux =  1 + x0';"},
  };
  for (const auto& c : cases) EXPECT_EQ(cover_equation(*cover_of(c.F, c.n), nullptr), c.eqn);
  std::vector<std::string> names = {"req", "ack_2"};
  EXPECT_EQ(cover_equation(*cover_of({"01"}, 2), &names), "__aux =  req' ack_2;");
  // With internal nodes a and b, the node found is b; a network with no equations has none.
  network_ptr net(read_eqn_string("a = x y; b = a' + z;"));
  EXPECT_STREQ(node_name(find_internal_node(net.get())), "b");
  network_ptr inputs_only(read_eqn_string(""));
  EXPECT_EQ(find_internal_node(inputs_only.get()), nullptr);
}

TEST(Factoring, FactoredTextsEqualTheirCoversWithNoMoreLiterals) {
  std::mt19937 rng(17);
  const std::vector<std::string> table = {"req", "ack_2", "s.3", "go[1]", "x", "y0", "Z", "w#"};
  // Plain names that look like the equation's own name, constants or other variables' x names.
  std::vector<std::string> odd = {"__aux", "__aux1", "x1", "0x", "01", "_", "a_1_", "__aux_", "#", "10"};
  for (int round = 0; round < 90; ++round) {
    // n runs from 0 to 8, so constant covers over no variables are included.
    int n = round % 9;
    cover_text F = random_cover(rng, n, 7, 0.5);
    auto C = cover_of(F, n);
    bool named = round % 2;
    // Rotating by three each round changes which odd names fill the first n places.
    std::rotate(odd.begin(), odd.begin() + 3, odd.end());
    // Unnamed rounds pass nullptr to `alg_factor`, which must then print the x names that the
    // checker reads. `round % 4 == 1` picks the table, and `round % 4 == 3` the odd names.
    std::vector<std::string> names = !named ? x_names(8) : round % 4 == 1 ? table : odd;
    const int lits = alg_factor_num_lits(*C);
    EXPECT_LE(lits, sop_literals(F)) << round;
    for (bool negate : {false, true}) {
      std::string text = alg_factor(*C, named ? &names : nullptr, negate);
      // Both polarities must read back with exactly `lits` names.
      EXPECT_EQ(expect_text_is(text, F, n, names, negate), lits) << text;
    }
  }
}

TEST(Factoring, ConstantsAndSingleProducts) {
  EXPECT_EQ(alg_factor_num_lits(*cover_of({}, 3)), 0);
  EXPECT_EQ(alg_factor(*cover_of({}, 3), nullptr, false), "0");
  EXPECT_EQ(alg_factor(*cover_of({}, 3), nullptr, true), "1");
  EXPECT_EQ(alg_factor(*cover_of({"---"}, 3), nullptr, false), "1");
  EXPECT_EQ(alg_factor(*cover_of({"---"}, 3), nullptr, true), "0");
  // The complement of a product of leaves: the leaves with apostrophes, as a sum.
  auto split = [](std::string text, const std::string& sep) {
    std::multiset<std::string> parts;
    for (size_t at; (at = text.find(sep)) != std::string::npos; text.erase(0, at + sep.size())) parts.insert(text.substr(0, at));
    parts.insert(text);
    return parts;
  };
  auto cube = cover_of({"1-11"}, 4);
  // Complementing the product "1-11" gives the sum of its complemented literals, and the
  // uncomplemented form is their product.
  EXPECT_EQ(split(alg_factor(*cube, nullptr, true), " + "), (std::multiset<std::string>{"x0'", "x2'", "x3'"}));
  EXPECT_EQ(split(alg_factor(*cube, nullptr, false), " "), (std::multiset<std::string>{"x0", "x2", "x3"}));
  auto inverted = cover_of({"0-1"}, 3);
  EXPECT_EQ(split(alg_factor(*inverted, nullptr, false), " "), (std::multiset<std::string>{"x0'", "x2"}));
  EXPECT_EQ(split(alg_factor(*inverted, nullptr, true), " + "), (std::multiset<std::string>{"x0", "x2'"}));
}

// Complementing swaps AND and OR, so the parentheses move: "(a + b) c" becomes "a' b' + c'".
TEST(Factoring, PrintersPutParenthesesWhereComplementsNeedThem) {
  const struct {
    ft_t* tree;
    bool negate;
    const char* text;
  } cases[] = {
      {node(FACTOR_AND, {node(FACTOR_OR, {leaf(0), leaf(1)}), leaf(2)}), false, "(a + b) c"},
      {node(FACTOR_AND, {node(FACTOR_OR, {leaf(0), leaf(1)}), leaf(2)}), true, "a' b' + c'"},
      {node(FACTOR_OR, {node(FACTOR_AND, {leaf(0), node(FACTOR_INV, {leaf(1)})}), leaf(2)}), false, "a b' + c"},
      {node(FACTOR_OR, {node(FACTOR_AND, {leaf(0), node(FACTOR_INV, {leaf(1)})}), leaf(2)}), true, "(a' + b) c'"},
      {node(FACTOR_INV, {leaf(2)}), false, "c'"},
      {node(FACTOR_INV, {leaf(2)}), true, "c"},
      {new ft_t{FACTOR_0, 0, 0, nullptr}, false, "0"},
      {new ft_t{FACTOR_0, 0, 0, nullptr}, true, "1"},
      {new ft_t{FACTOR_1, 0, 0, nullptr}, true, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(printed(c.tree, c.negate), c.text);
}

TEST(Factoring, BddLiteralCountsLieBetweenSupportAndMinimisedCover) {
  bdd_manager m(8);
  EXPECT_EQ(factorised_num_lits(m, bdd_manager::one()), 0);
  EXPECT_EQ(factorised_num_lits(m, bdd_manager::zero()), 0);
  std::mt19937 rng(23);
  for (int round = 0; round < 30; ++round) {
    cover_text F = random_cover(rng, 6, 6, 0.5);
    dyn_arr<BDD> vars;
    for (unsigned i = 0; i < 6; ++i) vars.append(m.ith_var(i));
    BDD f = cov2bdd(m, *cover_of(F, 6), vars);
    Cover minimal(0);
    dyn_arr<BDD> support;
    // Turns f back into a cover in `minimal`, with its variables collected in `support`.
    bdd2cov(m, f, minimal, support, true);
    const int lits = factorised_num_lits(m, f);
    // Every variable in the support needs at least one literal, which gives the lower bound.
    EXPECT_GE(lits, int(support.size()));
    EXPECT_LE(lits, sop_literals(texts_of(minimal)));
    // Releases this round's reference to f before the next cover is built.
    m.deref(f);
  }
}

TEST(Factoring, NamesThatMakeNoEquationAreAnError) {
  // Names with a blank, a duplicate, a constant name or "=" cannot form an equation.
  for (std::vector<std::string> names : {std::vector<std::string>{"a b", "c"}, {"a", "a"}, {"1", "c"}, {"a=b", "c"}}) {
    proc_result r = run_in_child([&] {
      // A non-empty text returns 99, so only an empty result followed by the error level can give
      // the expected status 2.
      return alg_factor(*cover_of({"11"}, 2), &names, false).empty() ? int(error_level(0)) : 99;
    });
    EXPECT_EQ(r.status, 2) << names[0];
    EXPECT_NE(r.err.find("\nError: cannot factor over the variable name \"" + names[0] + "\""), std::string::npos) << r.err;
  }
}

TEST(Factoring, VariablesMayBeNamedLikeTheEquationsOwnName) {
  const struct {
    cover_text F;
    std::vector<std::string> names;
    bool negate;
    const char* text;
  } cases[] = {
      {{"1"}, {"__aux"}, false, "__aux"},
      {{"1"}, {"__aux"}, true, "__aux'"},
      {{"1-", "-0"}, {"__aux", "b"}, false, "__aux + b'"},
      {{"1-", "-0"}, {"__aux", "b"}, true, "__aux' b"},
      {{"11"}, {"__aux1", "__aux"}, false, "__aux1 __aux"},
  };
  for (const auto& c : cases) {
    // Runs in a child process so that an error exit cannot end the test. stdout is flushed so that
    // the parent sees the whole text.
    proc_result r = run_in_child([&] {
      std::string text = alg_factor(*cover_of(c.F, unsigned(c.names.size())), &c.names, c.negate);
      std::printf("%s", text.c_str());
      std::fflush(stdout);
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, 0) << c.text << r.err;
    EXPECT_EQ(r.out, c.text);
  }
  // The equation then takes a name that no variable has.
  std::vector<std::string> names = {"__aux1", "__aux"};
  // "__aux" and "__aux1" are taken, so the equation becomes "__aux2".
  EXPECT_EQ(cover_equation(*cover_of({"10"}, 2), &names), "__aux2 =  __aux1 __aux';");
}

TEST(Factoring, AnEquationTheReaderRefusesIsAnError) {
  // A name with a NUL character ends the equation's text early.
  std::vector<std::string> names = {std::string("a\0b", 3), "c"};
  proc_result r = run_in_child([&] {
    return alg_factor(*cover_of({"11"}, 2), &names, false).empty() ? int(error_level(0)) : 99;
  });
  EXPECT_EQ(r.status, 2);
  // The reader stops at the NUL, so the refused equation text ends after "a".
  EXPECT_NE(r.err.find("\nError: cannot read the equation \"__aux =  a\" of the cover"), std::string::npos) << r.err;
}
