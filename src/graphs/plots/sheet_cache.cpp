// Sheet caches: allocation and invalidation.
#include "graphs/plots/sheet_cache.h"

#include <algorithm>
#include <cstring>

#include "foundation/objects/memory.h"
#include "foundation/shell_services.h"

namespace {

// Allocates a grid of sampled points behind a fixed-size header in one handle, and marks its cells
// as not computed. Creation clamps the sides, clears the block, writes the dimensions and then
// invalidates, in that order, since invalidation reads the dimensions.
constexpr long kHeaderBytes = 24;

long BytesFor(int32_t rows, int32_t cols) {
  return kHeaderBytes + static_cast<long>(rows) * cols * static_cast<long>(sizeof(Point3D));
}

}  // namespace

static_assert(sizeof(SheetCacheHeader) <= kHeaderBytes);

SheetCacheHeader* SheetHeader(Obj** sch) { return reinterpret_cast<SheetCacheHeader*>(*sch); }

Point3D* SheetCells(Obj** sch) { return reinterpret_cast<Point3D*>(reinterpret_cast<char*>(*sch) + kHeaderBytes); }

Obj** NewSheetCache(int32_t rows, int32_t cols) {
  rows = std::clamp<int32_t>(rows, 1, kMaxSheetSide);
  cols = std::clamp<int32_t>(cols, 1, kMaxSheetSide);
  Obj** sch = AllocObjHandle(BytesFor(rows, cols));
  // InvalSCache clears only two flag bits, so the colours and remaining flags get their first
  // value here.
  std::memset(*sch, 0, static_cast<size_t>(BytesFor(rows, cols)));
  SheetHeader(sch)->rows = rows;
  SheetHeader(sch)->cols = cols;
  InvalSCache(sch);
  return sch;
}

void InvalSCache(Obj** sch) {
  // The product is formed in 64 bits.
  const int64_t n = static_cast<int64_t>(SheetRows(sch)) * SheetCols(sch);
  for (int64_t k = 0; k < n; ++k) {
    // Looked up on each pass, so no cell pointer is held across oTakeABreath.
    Point3D* c = SheetCells(sch) + k;
    c->x = c->y = c->z = kNoSFixed;
    c->flags &= static_cast<uint8_t>(~(kP3DComputed | kP3DColorComputed));
    oTakeABreath();
  }
}
