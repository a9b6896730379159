// The sheet cache `sch`: a grid of Point3D cells sampled over two ranges, shared by surface
// plots ('D') and contour plots ('O').
//
// Header: rows and columns (32-bit), a value base and step (contours keep their lowest level and
// level step there; 0 otherwise), then rows x cols cells row by row: cell (i, j) is i x cols + j.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "graphs/plots/fixed_point.h"

constexpr int32_t kMaxSheetSide = 1029;  // 2^10 + 1 rows, the finest resolution, plus slack

struct SheetCacheHeader {
  int32_t rows, cols;
  double valueBase, valueStep;
};

SheetCacheHeader* SheetHeader(Obj** sch);
Point3D* SheetCells(Obj** sch);
inline int32_t SheetRows(Obj** sch) { return SheetHeader(sch)->rows; }
inline int32_t SheetCols(Obj** sch) { return SheetHeader(sch)->cols; }
inline Point3D* SheetCell(Obj** sch, int32_t i, int32_t j) { return SheetCells(sch) + static_cast<int64_t>(i) * SheetCols(sch) + j; }

// A new cache of rows x cols cells (each clamped to 1 .. kMaxSheetSide), both doubles 0, every
// cell invalid.
Obj** NewSheetCache(int32_t rows, int32_t cols);
// Every cell uncomputed: no position, neither the computed nor the colour-computed bit (the
// colour bytes and the other bits are kept).
void InvalSCache(Obj** sch);
