// The name generator: unused texts come back as they are, used ones with "_" and the next
// counter value that gives an unused text; returned texts stay valid while the table grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "picalc/fresh_names.h"

TEST(FreshNames, RenamesWithOneRunningCounter) {
  fresh_names_generator g;
  EXPECT_EQ(g.get_fresh_name("a"), "a");
  EXPECT_EQ(g.get_fresh_name("a"), "a_1");
  EXPECT_EQ(g.get_fresh_name("b"), "b");
  EXPECT_EQ(g.get_fresh_name("b"), "b_2");  // the counter is shared by all texts
  g.reserve("a_3");
  EXPECT_EQ(g.get_fresh_name("a"), "a_4");  // a_3 is taken, so the counter moves on
  EXPECT_EQ(g.get_fresh_name("a_1"), "a_1_5");
  EXPECT_EQ(g.get_fresh_name(""), "");
  EXPECT_EQ(g.get_fresh_name(""), "_6");
  EXPECT_TRUE(g.is_used("a_3"));
  EXPECT_TRUE(g.is_used(""));
  EXPECT_FALSE(g.is_used("a_2"));
  EXPECT_FALSE(g.is_used("c"));
}

TEST(FreshNames, ManyTextsStayFoundAndValid) {
  fresh_names_generator g;
  std::vector<std::string_view> given;
  std::vector<std::string> texts;
  for (unsigned i = 0; i < 20000; ++i) texts.push_back("name " + std::to_string(i % 5000) + std::string(i % 3, 'x'));
  for (const std::string& t : texts) given.push_back(g.get_fresh_name(t));
  // Texts repeat (the pattern has period 15000); every text given back is different, and each is still registered and readable.
  std::vector<std::string> copies(given.begin(), given.end());
  std::sort(copies.begin(), copies.end());
  EXPECT_EQ(std::unique(copies.begin(), copies.end()), copies.end());
  for (std::string_view v : given) EXPECT_TRUE(g.is_used(v)) << v;
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(given[i].substr(0, texts[i].size()), texts[i]);
}
