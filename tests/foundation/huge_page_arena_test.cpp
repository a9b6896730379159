// The arena the object chunks and master pointer pages are cut from.
#include "foundation/objects/huge_page_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(HugePageArena, PiecesAreAlignedApartWritableAndSpanRegions) {
  struct Case {
    std::size_t piece, alignment;
  } cases[] = {{16000, 64}, {4096, 4096}, {24, 8}};
  for (const Case& c : cases) {
    HugePageArena arena(c.piece, c.alignment);
    const std::size_t perRegion = HugePageArena::kRegionBytes / c.piece;
    std::vector<char*> pieces;
    for (std::size_t k = 0; k < 2 * perRegion + 3; ++k) {
      auto* p = static_cast<char*>(arena.Take());
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.alignment, 0u) << c.piece;
      std::memset(p, static_cast<int>(k), c.piece);
      pieces.push_back(p);
    }
    // Three regions for a little over two regions' pieces: none is cut across a region's end.
    EXPECT_EQ(arena.regions(), 3) << c.piece;
    std::sort(pieces.begin(), pieces.end());
    for (std::size_t k = 1; k < pieces.size(); ++k) ASSERT_GE(pieces[k] - pieces[k - 1], static_cast<std::ptrdiff_t>(c.piece));
  }
}

TEST(HugePageArena, APieceGivenBackIsTheNextTaken) {
  HugePageArena arena(16000, 64);
  void* a = arena.Take();
  void* b = arena.Take();
  arena.GiveBack(a);
  arena.GiveBack(b);
  EXPECT_EQ(arena.Take(), b);
  EXPECT_EQ(arena.Take(), a);
  void* fresh = arena.Take();
  EXPECT_NE(fresh, a);
  EXPECT_NE(fresh, b);
  EXPECT_EQ(arena.regions(), 1);
}

}  // namespace
