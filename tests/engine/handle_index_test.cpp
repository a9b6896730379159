#include "engine/conclusions/handle_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Handles as master pointers lie: runs of neighbours in a few pages far apart. The index never
// reads through them.
std::vector<Obj**> FakeHandles() {
  std::vector<Obj**> handles;
  for (uintptr_t page : {uintptr_t{0x10000}, uintptr_t{0x7f0000}, uintptr_t{0x10000000}, uintptr_t{0x10002000}})
    for (uintptr_t k = 0; k < 500; ++k) handles.push_back(reinterpret_cast<Obj**>(page + 8 * k));
  return handles;
}

TEST(HandleIndexTest, AgreesWithAMapOverSeededAddsAndRemovals) {
  const std::vector<Obj**> handles = FakeHandles();
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, handles.size() - 1);
    HandleIndex index;
    std::unordered_map<Obj**, int32_t> expected;
    for (int step = 0; step < 20000; ++step) {
      Obj** h = handles[pick(random)];
      // Adds outweigh removals at first, so the array grows and fills; then removals do.
      const bool add = (random() % 4 != 0) == (step < 12000);
      // Now and then room is asked for ahead, as the replay queue does before a batch.
      if (step % 997 == 0) index.reserve(expected.size() + random() % 3000);
      if (add) {
        index.set(h, step);
        expected[h] = step;
      } else {
        EXPECT_EQ(index.erase(h), expected.erase(h) == 1);
      }
      ASSERT_EQ(index.size(), expected.size()) << "seed " << seed << " step " << step;
    }
    for (Obj** h : handles) {
      auto it = expected.find(h);
      ASSERT_EQ(index.find(h), it == expected.end() ? -1 : it->second) << "seed " << seed;
    }
  }
}

}  // namespace
