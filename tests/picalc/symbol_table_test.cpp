/*
 * Tests symbol_table<int> scoping: declare goes into the innermost pushed context and a lookup
 * finds the nearest declaration. pop_context(n) removes n contexts together with their names,
 * while declare_global entries survive pops but are hidden by inner ones.
 */
#include "picalc/symbol_table.h"

#include <gtest/gtest.h>

namespace {
// Gives -1 for an unknown name, which never clashes because every declared value is positive.
int visible(const symbol_table<int>& t, const char* text) {
  const int* v = t.find(text);
  return v ? *v : -1;
}
}  // namespace

TEST(SymbolTable, InnerDeclarationsShadowAndGoWithTheirContext) {
  symbol_table<int> t;
  t.push_context();
  t.push_context();
  t.declare("a", 1);
  t.push_context();
  t.declare("a", 2);
  t.declare("c", 3);
  EXPECT_EQ(visible(t, "a"), 2);
  t.pop_context(1);
  EXPECT_EQ(visible(t, "a"), 1);
  EXPECT_EQ(visible(t, "c"), -1);
  t.pop_context(1);
  EXPECT_EQ(t.find("a"), nullptr);
  // an empty context changes nothing
  t.push_context();
  t.pop_context(1);
  EXPECT_EQ(t.depth(), 1u);
}

TEST(SymbolTable, GlobalDeclarationsOutliveInnerContextsAndAreShadowed) {
  symbol_table<int> t;
  t.push_context();
  t.push_context();
  t.declare("b", 1);  // in an inner context
  t.push_context();
  t.declare_global("b", 7);
  t.declare_global("g", 8);
  EXPECT_EQ(visible(t, "b"), 1);  // the inner declaration still hides the global one
  t.declare("g", 9);
  EXPECT_EQ(visible(t, "g"), 9);
  // One call drops both inner contexts, so b and g fall back to their global values 7 and 8.
  t.pop_context(2);
  EXPECT_EQ(visible(t, "b"), 7);
  EXPECT_EQ(visible(t, "g"), 8);
  EXPECT_EQ(t.depth(), 1u);
}
