#include "core/ptr_set.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A member type with contents-based hash and equality and a count of live objects.
struct record {
  explicit record(std::string k) : key(std::move(k)) { ++live; }
  ~record() { --live; }
  bool operator==(const record& o) const { return key == o.key; }
  std::string key;
  static int live;
};
int record::live = 0;
}  // namespace

template <>
struct std::hash<record> {
  size_t operator()(const record& r) const { return std::hash<std::string>()(r.key); }
};

TEST(PointerSet, EqualContentsAreOneMember) {
  record x("p"), y("p"), z("q");
  unordered_set_ptr<record> s;
  EXPECT_GE(s.bucket_count(), unordered_set_ptr<record>::INITIAL_BUCKETS);
  EXPECT_TRUE(s.insert(&x).second);
  EXPECT_FALSE(s.insert(&y).second);  // distinct object, equal contents
  EXPECT_TRUE(s.insert(&z).second);
  EXPECT_EQ(s.size(), 2u);
  record probe("p");
  ASSERT_NE(s.find(&probe), s.end());
  EXPECT_EQ(*s.find(&probe), &x);  // the first one stays
  EXPECT_EQ(s.count(&y), 1u);
  EXPECT_EQ(s.erase(&probe), 1u);
  EXPECT_EQ(s.count(&x), 0u);
  EXPECT_EQ(x.key, "p");  // removal does not delete
}

TEST(PointerSet, ClearHashSetDeletesMembers) {
  unordered_set_ptr<record> s;
  clear_hash_set(s);
  EXPECT_TRUE(s.empty());

  int before = record::live;
  for (const char* k : {"a", "b", "c"}) s.insert(new record(k));
  s.insert(nullptr);  // a null member is removed without a delete
  EXPECT_EQ(s.size(), 4u);
  EXPECT_EQ(s.count(nullptr), 1u);
  clear_hash_set(s);
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(record::live, before);

  record kept("k");
  {
    unordered_set_ptr<record> t;
    t.insert(&kept);
  }  // destroying the set leaves its members alive
  EXPECT_EQ(kept.key, "k");
}
