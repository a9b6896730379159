// What sampling a surface reads from its record: the sheet, the vector, the two ranges and the
// colouring expression with its optional fixed value range.
#pragma once

#include "foundation/objects/obj.h"
#include "graphs/plots/fixed_point.h"

constexpr int kMaxSheetExponent = 10;  // 1025 x 1025 cells

// The sheet of a surface or contour, made anew at the plot's resolution (PlotResolution) when it is missing or
// has a single row or column (nothing to step over), as a damaged file may leave it.
Obj** SurfaceSheet(Obj** plot);

struct SurfaceSampling {
  explicit SurfaceSampling(Obj** plot);
  // CalcColor of the cell by the colouring expression at the variables' current values.
  void Color(Obj** plot, Point3D* cell) const;

  Obj** cache;
  Obj** vector;
  Obj** range1;
  Obj** range2;
  Obj** shade;
  bool ranged = false;  // shade = lo .. hi: colours over that fixed range
  double lo = 0, hi = 0;
};
