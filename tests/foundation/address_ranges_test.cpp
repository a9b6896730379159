// Address ranges found by the granules they meet: ranges sharing a granule, ranges over many, and
// enough ranges that the table grows.
#include "foundation/objects/address_ranges.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

const void* At(uintptr_t a) { return reinterpret_cast<const void*>(a); }

constexpr uintptr_t kGranule = uintptr_t{1} << AddressRanges::kGranuleBits;

TEST(AddressRanges, EachRangeHoldsItsEndsAndNothingBesideThem) {
  // Two ranges meeting in the middle of one granule with a gap of one byte, and one spanning
  // eleven granules; the addresses tried are each end and the bytes just outside.
  struct Case {
    uintptr_t first, last;
  } const ranges[] = {
      {100 * kGranule + 16, 101 * kGranule + 4000},
      {101 * kGranule + 4002, 103 * kGranule},
      {200 * kGranule + 8, 210 * kGranule + 100},
  };
  AddressRanges set;
  EXPECT_FALSE(set.holds(At(100 * kGranule + 16)));
  for (const Case& r : ranges) set.add(At(r.first), At(r.last));
  for (const Case& r : ranges) {
    EXPECT_TRUE(set.holds(At(r.first))) << r.first;
    EXPECT_TRUE(set.holds(At(r.last))) << r.last;
    EXPECT_TRUE(set.holds(At((r.first + r.last) / 2))) << r.first;
  }
  for (uintptr_t outside : {100 * kGranule + 15, 101 * kGranule + 4001, 103 * kGranule + 1, 200 * kGranule + 7,
                            210 * kGranule + 101, 150 * kGranule, uintptr_t{8}})
    EXPECT_FALSE(set.holds(At(outside))) << outside;
}

TEST(AddressRanges, ThousandsOfRangesAreAllFoundAfterTheTableGrows) {
  AddressRanges set;
  constexpr uintptr_t kBase = uintptr_t{1} << 40;
  constexpr uintptr_t kStep = 2 * kGranule + 40;  // ranges of two granules, a little apart
  constexpr int kRanges = 5000;
  for (int i = 0; i < kRanges; ++i) set.add(At(kBase + i * kStep), At(kBase + i * kStep + 2 * kGranule - 1));
  int found = 0, strays = 0;
  for (int i = 0; i < kRanges; ++i) {
    found += set.holds(At(kBase + i * kStep)) + set.holds(At(kBase + i * kStep + 2 * kGranule - 1));
    strays += set.holds(At(kBase + i * kStep + 2 * kGranule + 20));
  }
  EXPECT_EQ(found, 2 * kRanges);
  EXPECT_EQ(strays, 0);
}

}  // namespace
