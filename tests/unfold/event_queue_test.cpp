// The event queue: buckets by key, lists put back, the slice discipline over several queues
// (least key first, key 0 never, cut-offs sorted out, keys of cut-offs only skipped), and the
// events a queue still holds when it goes.
#include "unfold/event_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "unfold/prefix_nodes.h"

namespace {

event* keyed(unsigned key, unsigned number = 0) {
  event* e = new event(number, nullptr);
  e->lc_size = key;
  return e;
}
event* cut_off(unsigned key) {
  event* e = keyed(key);
  e->correspondent.set_code(event::CorrespondingConfiguration::UNRECORDED);
  return e;
}

std::vector<event*> items(const dyn_arr<event*>* b) {
  return b ? std::vector<event*>(b->begin(), b->end()) : std::vector<event*>{};
}

}  // namespace

TEST(EventQueue, InsertAndAddSlice) {
  Cqueue<event> q;
  EXPECT_EQ(q.buckets.size(), 0u);
  EXPECT_EQ(q.least, 0u);
  EXPECT_EQ(q.first_key(), 0u);
  event *a = keyed(5), *b = keyed(2), *c = keyed(5);
  for (event* e : {a, b, c}) q.insert(e);
  ASSERT_EQ(q.buckets.size(), 6u);
  for (unsigned k : {0u, 1u, 3u, 4u}) EXPECT_EQ(q.buckets[k], nullptr) << k;
  EXPECT_EQ(items(q.buckets[2]), std::vector<event*>{b});
  EXPECT_EQ(items(q.buckets[5]), (std::vector<event*>{a, c}));
  EXPECT_EQ(q.least, 0u);
  EXPECT_EQ(q.first_key(), 2u);

  // Null and empty lists change nothing (the empty one stays the caller's).
  dyn_arr<event*> empty;
  q.add_slice(nullptr);
  q.add_slice(&empty);
  EXPECT_EQ(q.buckets.size(), 6u);
  EXPECT_EQ(q.least, 0u);

  // A list taken back lowers least to its key; one beyond the slots grows them.
  q.least = 7;
  auto* three = new dyn_arr<event*>;
  three->append(keyed(3));
  q.add_slice(three);
  EXPECT_EQ(q.buckets[3], three);
  EXPECT_EQ(q.least, 3u);
  auto* nine = new dyn_arr<event*>;
  nine->append(keyed(9));
  q.add_slice(nine);
  EXPECT_EQ(q.buckets.size(), 10u);
  EXPECT_EQ(q.least, 3u);
  // Behind events already there.
  auto* more = new dyn_arr<event*>;
  event* d = keyed(3);
  more->append(d);
  q.add_slice(more);
  ASSERT_EQ(q.buckets[3]->size(), 2u);
  EXPECT_EQ((*q.buckets[3])[1], d);
  // The queue goes with six events in it: it deletes them (the leak check would tell).
}

TEST(EventQueue, SlicesTakeTheLeastKeyFromEveryQueue) {
  Cqueue<event> q0, q1, q2;
  Cqueue<event>* queues[] = {&q0, &q1, &q2};
  event *a = keyed(2), *b = keyed(2), *c = keyed(2), *x = cut_off(2), *d = keyed(3), *y = cut_off(4), *z = cut_off(4),
        *g = keyed(5);
  q0.insert(a);
  q0.insert(x);
  q0.insert(d);
  q1.insert(y);
  q1.insert(z);
  q1.insert(g);
  q2.insert(b);
  q2.insert(c);
  std::vector<event*> cutoffs;
  auto keep = [&](event* e) { cutoffs.push_back(e); };
  dyn_arr<event*> slice;
  slice.append(g);  // emptied first

  // Key 2 from queues 0 and 2, queue 0 first; the cut-off goes aside.
  ASSERT_EQ(take_slice(queues, 3, slice, keep), 3u);
  EXPECT_EQ(items(&slice), (std::vector<event*>{a, b, c}));
  EXPECT_EQ(cutoffs, std::vector<event*>{x});
  EXPECT_EQ(q0.buckets[2], nullptr);
  EXPECT_EQ(q0.least, 2u);
  EXPECT_EQ(q1.least, 0u);
  for (event* e : {a, b, c}) delete e;

  ASSERT_EQ(take_slice(queues, 3, slice, keep), 1u);
  EXPECT_EQ(items(&slice), std::vector<event*>{d});
  delete d;
  // Key 4 holds only cut-offs: they go aside and key 5 is the slice.
  ASSERT_EQ(take_slice(queues, 3, slice, keep), 1u);
  EXPECT_EQ(items(&slice), std::vector<event*>{g});
  EXPECT_EQ(cutoffs, (std::vector<event*>{x, y, z}));
  EXPECT_EQ(q1.least, 5u);
  delete g;

  // Key 0 is never taken; with nothing else left the slice is empty and the queues lose their
  // slots (the event of key 0 goes with them).
  q2.insert(keyed(0));
  EXPECT_EQ(take_slice(queues, 3, slice, keep), 0u);
  EXPECT_TRUE(slice.empty());
  for (Cqueue<event>* q : queues) {
    EXPECT_EQ(q->buckets.size(), 0u);
    EXPECT_EQ(q->least, 0u);
  }
  EXPECT_EQ(take_slice(queues, 3, slice, keep), 0u);
  for (event* e : cutoffs) delete e;
}
