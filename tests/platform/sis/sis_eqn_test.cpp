/*
 * Checks read_eqn_string. For each equation form it checks the last internal node's name, its
 * fanins in order, and its sum-of-products function at every input point. It also checks the order
 * of a network's nodes. Malformed text must give no network, while empty text gives an empty one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "sis_network_oracle.h"

namespace {

using fn = std::function<bool(const std::vector<bool>&)>;

std::vector<std::string> fanin_names(node_t* node) {
  std::vector<std::string> names;
  for (int i = 0; i < node_num_fanin(node); ++i)
    names.push_back(node_name(node_get_fanin(node, i)));
  return names;
}

void expect_function(node_t* node, const fn& f) {
  int n = node_num_fanin(node);
  // Each of the 2^n points sets fanin i from bit i of m; with three fanins, m = 5 gives v = {1, 0,
  // 1}.
  for (unsigned m = 0; m < (1u << n); ++m) {
    std::vector<bool> v(n);
    for (int i = 0; i < n; ++i) v[i] = (m >> i) & 1;
    EXPECT_EQ(eval_sop(node, v), f(v)) << "point " << m;
  }
}

}  // namespace

// Fanins come in order of first appearance and stay even where the function ignores them, as in "1
// + x1" and "a a'"; a ' after a name or group negates it, so c'' is c, and a later equation takes
// an earlier one's name as a fanin.
TEST(ReadEqn, EquationForms) {
  struct eqn_case {
    const char* text;
    const char* node;
    std::vector<std::string> fanins;
    fn f;
  } cases[] = {
      {"__aux = 0;", "__aux", {}, [](auto&) { return false; }},
      {"__aux =  1;", "__aux", {}, [](auto&) { return true; }},
      {"__aux =  x0 x1' + x2;",
       "__aux",
       {"x0", "x1", "x2"},
       [](auto& v) { return (v[0] && !v[1]) || v[2]; }},
      {"__aux =  1 + x1;", "__aux", {"x1"}, [](auto&) { return true; }},
      {"__aux =  req ack' + done_2 req;",
       "__aux",
       {"req", "ack", "done_2"},
       [](auto& v) { return v[0] && (!v[1] || v[2]); }},
      {"f = !(a + b) * c | a & b';",
       "f",
       {"a", "b", "c"},
       [](auto& v) { return (!(v[0] || v[1]) && v[2]) || (v[0] && !v[1]); }},
      {"f = (a + b)' c'';", "f", {"a", "b", "c"}, [](auto& v) { return !(v[0] || v[1]) && v[2]; }},
      {"f = a a';", "f", {"a"}, [](auto&) { return false; }},
      {"\n f=a+\tb ;\n", "f", {"a", "b"}, [](auto& v) { return v[0] || v[1]; }},
      {"g = a b; f = g' + c;", "f", {"g", "c"}, [](auto& v) { return !v[0] || v[1]; }},
  };
  for (const eqn_case& c : cases) {
    SCOPED_TRACE(c.text);
    network_ptr net(read_eqn_string(c.text));
    ASSERT_TRUE(net);
    node_t* node = last_internal(net.get());
    ASSERT_TRUE(node);
    EXPECT_STREQ(node_name(node), c.node);
    EXPECT_EQ(fanin_names(node), c.fanins);
    // An index one past the last fanin gives null.
    EXPECT_EQ(node_get_fanin(node, node_num_fanin(node)), nullptr);
    expect_function(node, c.f);
  }
}

TEST(ReadEqn, TwoEquationsShareInputsAndRefer) {
  network_ptr net(read_eqn_string("g = a b; f = g' + a;"));
  ASSERT_TRUE(net);
  std::vector<node_t*> nodes;
  node_t* node;
  lsGen gen = lsStart(net->nodes);
  while (lsNext(gen, reinterpret_cast<lsGeneric*>(&node), LS_NH) == LS_OK) nodes.push_back(node);
  // After the last node the generator keeps reporting LS_NOMORE.
  EXPECT_EQ(lsNext(gen, reinterpret_cast<lsGeneric*>(&node), LS_NH), LS_NOMORE);
  lsFinish(gen);
  // Primary inputs come first in order of appearance, then internal nodes in equation order; f's
  // fanins are g then a, as written.
  ASSERT_EQ(nodes.size(), 4u);  // a, b, g, f
  EXPECT_EQ(nodes[0]->type, PRIMARY_INPUT);
  EXPECT_EQ(nodes[1]->type, PRIMARY_INPUT);
  EXPECT_EQ(nodes[2]->type, INTERNAL);
  EXPECT_EQ(nodes[3]->type, INTERNAL);
  EXPECT_EQ(node_get_fanin(nodes[3], 0), nodes[2]);
  EXPECT_EQ(node_get_fanin(nodes[3], 1), nodes[0]);
}

TEST(ReadEqn, MalformedTextGivesNoNetwork) {
  // Each text breaks one rule: a missing operand, semicolon, name or right side, unbalanced
  // parentheses, a name defined twice or by itself, or a constant used as a name.
  for (const char* text : {"f = a +;", "f = a", "= a;", "f = (a;", "f = a);", "a = b; a = c;",
                           "a = a;", "0 = a;", "f = ;", "f a;"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(read_eqn_string(text), nullptr);
  }
  network_ptr empty(read_eqn_string(""));
  ASSERT_TRUE(empty);
  EXPECT_EQ(lsLength(empty->nodes), 0);
}
