// The plotting limits of the graph being sampled or drawn: frame, plotting area, ranges and view.
//
// One record for the whole program, valid for the graph most recently passed to SetBounds or
// SetLimits; every plot reads it while it samples and draws. Nothing keeps it between calls.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

enum : short {
  kErrRangeNotRange = 13178,
  kErrRangeEndWicked = 13183,
  kErrRangeWidened = 13304,
};

struct PlotLimits {
  Obj** TheGraph = nullptr;
  bool threeD = false;
  oZone vbounds{};  // the frame on the current size port, at the statement's position
  oZone fbounds{};  // the plotting area: the frame less the margins
  oZone gbounds{};  // the plotting area after the aspect-ratio rule
  // 2-D
  double hmin = 0, hmax = 0, vmin = 0, vmax = 0;
  double hspan = 0, vspan = 0, hperpixel = 0, vperpixel = 0;
  // 3-D
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  double xspan = 0, yspan = 0, zspan = 0;
  double xcenter = 0, ycenter = 0, zcenter = 0;
  double xratio = 0, yratio = 0, zratio = 0;
  double mxx = 0, mxy = 0, mxz = 0, myx = 0, myy = 0, myz = 0, mzx = 0, mzy = 0, mzz = 0;
  int16_t sfmxx = 0, sfmxy = 0, sfmxz = 0, sfmyx = 0, sfmyy = 0, sfmyz = 0, sfmzx = 0, sfmzy = 0, sfmzz = 0;
  int orientation = 0;  // 0 .. 5: the axis pointing most toward the viewer, and its sign
  double rDistance = 0;
  int32_t iDistance = 0;  // viewing distance x 4096; 0 = parallel projection
  int32_t iMagnification = 0;
  double rMagnification = 0;
  int32_t iFactor = 0;  // (width + height) / 4 of gbounds
  Obj** setrangeerror = nullptr;  // the first range that had to be widened
};

extern PlotLimits gLimits;

// Margins of a 2-D plotting area by cropping value 1 .. 7 (sixteenths of dSixteen): top, left,
// bottom, right.
struct MarginSet {
  int32_t top, left, bottom, right;
};
extern const MarginSet mPad2D[7];
// 3-D viewing distance by perspective value 1 .. 7 (0 = parallel) and magnification by cropping.
extern const int32_t kPerspectiveDistance[7];
extern const int32_t kMagnification[7];

// vbounds, fbounds, TheGraph and threeD for the graph at tWhere.
void SetBounds(Obj** graph);
// SetBounds, then every limit. Raises 13178, 13183, evaluation errors, and 13304 naming the first
// range that had to be widened; the current theory is put back on every exit.
void SetLimits(Obj** graph);
// Which axis lies nearest the line of sight by the depth row (zx, zy, zz): 0 and 1 x, 2 and 3 y,
// 4 and 5 z, the odd ones when that entry is negative.
int Orientation(double zx, double zy, double zz);
// The view rows mxx .. mzz, their fixed-point copies and the orientation from nine entries.
void SetViewMatrix(const double m[9]);
// Evaluates a range statement var = lo .. hi (or a bare lo .. hi) into lo and hi, widening ends
// that coincide (recorded in setrangeerror).
void setrange(Obj** range, double* lo, double* hi);
