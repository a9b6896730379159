// Fixed-point point records, their conversion from values and their projection into device units.
#include "graphs/plots/fixed_point.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/objects/real_utils.h"
#include "foundation/shell_services.h"
#include "graphics/ports/colors.h"
#include "graphs/plots/plot_limits.h"
#include "numeric/evaluator/evaluator.h"

// Turns plot values into 16-bit points inside a cube of -1 to 1 and projects those points to
// device positions. ValuesToP3D scales, bounds and flags a point; P3DToPix then rotates it with
// the integer matrix and divides by depth, while Norm3DToPix and ThreeDToPix do the same work in
// doubles for positions without a cached point. P3DToPix also leaves rotated corners in
// gProjection, so a pane's corners 0 to 3 must be projected before IlluminateColor shades it.
ProjectionState gProjection{};

namespace {

SFixed PointCoordinate(double v) { return BoundSFixed(RealToSFixed(v)); }

// A rotated row of the fixed-point matrix applied to p, each product rounded on its own.
int32_t RotatedRow(SFixed a, SFixed b, SFixed c, const Point3D* p) {
  // The sum is kept in 32 bits because three products that each fit an SFixed can exceed one
  // together.
  return int32_t{MultSFixed(a, p->x)} + MultSFixed(b, p->y) + MultSFixed(c, p->z);
}

// (half x (lo + hi) + num + half) / denom, truncating toward zero.
int32_t ProjectedCoordinate(int32_t lo, int32_t hi, int64_t num, int64_t denom) {
  // Half the denominator serves twice: times lo + hi it adds the midpoint, and alone it rounds.
  // With lo 0, hi 200, num 819200 and denom 8192 the quotient is 200.5, giving 200, the right
  // edge.
  const int64_t half = denom >> 1;
  return static_cast<int32_t>((half * (int64_t{lo} + hi) + num + half) / denom);
}

}  // namespace

SFixed RealToSFixed(double v) {
  // Inside these limits the rounded result stays within -32767 .. 32767, so a real value never
  // turns into kNoSFixed.
  if (oIsWicked(v) || v < -7.99975 || v > 7.99975) return kNoSFixed;
  return static_cast<SFixed>(std::floor(v * 4096 + 0.5));
}

double SFixedToReal(SFixed s) { return s == kNoSFixed ? std::nan("") : s / 4096.0; }

// The raw product has 24 fraction bits; 2048 rounds it before 12 are dropped. 1.5 x 0.5 is 6144 x
// 2048, giving 3072, or 0.75.
SFixed MultSFixed(SFixed a, SFixed b) { return static_cast<SFixed>((int32_t{a} * b + 2048) >> 12); }

SFixed BoundSFixed(SFixed s) { return s < -kSFixedBound || s > kSFixedBound ? kNoSFixed : s; }

void ValuesToP3D(double x, double y, double z, Point3D* p) {
  const PlotLimits& l = gLimits;
  if (l.threeD) {
    p->x = PointCoordinate((x - l.xcenter) * l.xratio);
    p->y = PointCoordinate((y - l.ycenter) * l.yratio);
    p->z = PointCoordinate((z - l.zcenter) * l.zratio);
  } else {
    // The low limit maps to -1 and the high one to 1: with hmin 10 and hspan 20, x = 25 gives 0.5,
    // stored as 2048.
    p->x = PointCoordinate(2 * (x - l.hmin) / l.hspan - 1);
    p->y = PointCoordinate(2 * (y - l.vmin) / l.vspan - 1);
    p->z = 0;
  }
  // Set even when the point turns out to have no value, so that CalcToP3D does not evaluate a
  // failing point again.
  p->flags |= kP3DComputed;
  const bool missing = p->x == kNoSFixed || p->y == kNoSFixed || p->z == kNoSFixed;
  p->flags = missing ? (p->flags | kP3DNoValue) : (p->flags & ~kP3DNoValue);
}

void CalcToP3D(Obj** vector, Point3D* p) {
  if (p->flags & kP3DComputed) return;
  double x = 0, y = 0, z = 0;
  if (gLimits.threeD) CalcTo3Vector(vector, &x, &y, &z);
  else CalcTo2Vector(vector, &x, &y);
  ValuesToP3D(x, y, z, p);
  oTakeABreath();
}

bool P3DToPix(const Point3D* p, oPoint* pt, int corner) {
  if (p->flags & kP3DNoValue) return false;
  const PlotLimits& l = gLimits;
  const oZone& g = l.gbounds;
  ProjectionState& s = gProjection;
  if (!l.threeD) {
    s.xnum = int64_t{p->x} * (g.right - g.left);
    s.ynum = int64_t{p->y} * (g.bottom - g.top);
    // A coordinate of 4096 must move the point half the zone's width from its middle, hence 2 x
    // 4096.
    s.xydenom = 8192;
  } else {
    const int32_t X = RotatedRow(l.sfmxx, l.sfmxy, l.sfmxz, p);
    // Negated here and again through ynum below, so a larger y row lands lower on the device, as
    // in Norm3DToPix.
    const int32_t Y = -RotatedRow(l.sfmyx, l.sfmyy, l.sfmyz, p);
    const int32_t Z = RotatedRow(l.sfmzx, l.sfmzy, l.sfmzz, p);
    const int k = corner & 3;
    // Stored before the depth test, so shading still has this corner when the point is too near to
    // project.
    s.corners[0][k] = static_cast<int16_t>(X);
    s.corners[1][k] = static_cast<int16_t>(Y);
    s.corners[2][k] = static_cast<int16_t>(Z);
    if (l.iDistance != 0) {
      const int32_t d = Z + l.iDistance;
      // 1024 is 0.25 in fixed point, the limit Norm3DToPix uses too; it also keeps the divisor
      // positive.
      if (d <= 1024) return false;
      s.xydenom = d;
    } else {
      // Without perspective the divisor is 20 x 4096, which matches the factor 0.05 in
      // Norm3DToPix.
      s.xydenom = 81920;
    }
    const int64_t scale = int64_t{l.iFactor} * l.iMagnification;
    s.xnum = X * scale;
    s.ynum = Y * scale;
  }
  pt->x = ProjectedCoordinate(g.left, g.right, s.xnum, s.xydenom);
  pt->y = ProjectedCoordinate(g.top, g.bottom, -s.ynum, s.xydenom);
  return true;
}

int32_t GetPDZ(const Point3D* p) {
  if (!gLimits.threeD) return 0;
  return RotatedRow(gLimits.sfmzx, gLimits.sfmzy, gLimits.sfmzz, p);
}

void VectorToZ(Obj** vector, int64_t* z) {
  const PlotLimits& l = gLimits;
  double x = 0, y = 0, w = 0;
  CalcTo3Vector(vector, &x, &y, &w);
  // Centred and scaled as in ValuesToP3D but without the bound of 3, then multiplied by 4096 so
  // that it compares with GetPDZ.
  const double depth = l.mzx * (x - l.xcenter) * l.xratio + l.mzy * (y - l.ycenter) * l.yratio +
                       l.mzz * (w - l.zcenter) * l.zratio;
  *z = static_cast<int64_t>(std::trunc(4096 * depth));
}

void Norm3DToPix(double x, double y, double z, double* h, double* v) {
  const PlotLimits& l = gLimits;
  const double X = l.mxx * x + l.mxy * y + l.mxz * z;
  const double Y = l.myx * x + l.myy * y + l.myz * z;
  const double Z = l.mzx * x + l.mzy * y + l.mzz * z;
  if (l.iDistance != 0) {
    const double d = Z + l.rDistance;
    // Written as a negation so that a NaN depth is rejected as well.
    if (!(d > 0.25)) {
      *h = *v = std::nan("");
      return;
    }
    *h = X / d * l.rMagnification;
    *v = -Y / d * l.rMagnification;
  } else {
    *h = X * l.rMagnification * 0.05;
    *v = -Y * l.rMagnification * 0.05;
  }
  const oZone& g = l.gbounds;
  // The mean of half the width and half the height, used for both directions so shapes keep their
  // proportions: 400 by 200 gives 150.
  const int32_t s = ((g.right - g.left) + (g.bottom - g.top)) / 4;
  *h = (g.left + g.right) / 2 + s * *h;
  *v = (g.top + g.bottom) / 2 - s * *v;
}

void ThreeDToPix(double x, double y, double z, double* h, double* v) {
  const PlotLimits& l = gLimits;
  Norm3DToPix((x - l.xcenter) * l.xratio, (y - l.ycenter) * l.yratio, (z - l.zcenter) * l.zratio, h, v);
}

namespace {

// The pane's normal scaled so that its largest component has magnitude 256; false when it is 0.
bool PaneNormal(int32_t* nx, int32_t* ny, int32_t* nz) {
  const auto& c = gProjection.corners;
  int64_t a[3], b[3];
  for (int i = 0; i < 3; ++i) {
    // The normal is the cross product of the diagonals 0-3 and 1-2, so corners must be numbered
    // with those pairs opposite each other.
    a[i] = int64_t{c[i][0]} - c[i][3];
    b[i] = int64_t{c[i][1]} - c[i][2];
  }
  int64_t N[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  int64_t m = std::max({std::llabs(N[0]), std::llabs(N[1]), std::llabs(N[2])});
  if (m == 0) return false;
  while (m > (1 << 20)) {
    m >>= 8;
    for (int64_t& n : N) n >>= 8;
  }
  if (m == 0) return false;
  *nx = static_cast<int32_t>(256 * N[0] / m);
  *ny = static_cast<int32_t>(256 * N[1] / m);
  *nz = static_cast<int32_t>(256 * N[2] / m);
  return true;
}

// Intensities are in 64ths of the channel's value; negative ones become 0.
int32_t Intensity(int32_t light) { return std::max((light + 100) / 5, 0); }

}  // namespace

void IlluminateColor(oColor* col, int mode) {
  if (!gLimits.threeD) return;
  int32_t nx = 0, ny = 0, nz = 0;
  if (!PaneNormal(&nx, &ny, &nz)) return;
  auto L = [&](int p, int q) {
    // Dot product with a light from (p, q, 1). The sign flip for negative nz makes the result
    // independent of the direction in which the corners run.
    const int32_t light = 4 * (p * nx + q * ny + nz) / 7;
    return nz < 0 ? -light : light;
  };
  int32_t f[3];
  if (mode == 4) {
    // One light for all channels; panes turned away from it stay at 20, the value for light 0.
    const int32_t light = L(1, -1);
    f[0] = f[1] = f[2] = light >= 0 ? (100 + light) / 5 : 20;
  } else {
    const bool five = mode == 5;
    const int32_t I[3] = {Intensity(five ? L(-1, 1) : L(-1, -1)), Intensity(five ? L(-1, -1) : L(1, -1)),
                          Intensity(five ? L(1, -1) : L(1, 1))};
    const int32_t a = (I[0] + I[1] + I[2]) / 3;
    // Each channel has its own light, toned down by the average a. Intensities 60, 40, 20 give the
    // first channel 45 in mode 5 and 50 otherwise.
    for (int i = 0; i < 3; ++i) f[i] = five ? (I[i] + 3 * a) / 4 : (I[i] + a) / 2;
  }
  uint8_t* channel[3] = {&col->r, &col->g, &col->b};
  for (int i = 0; i < 3; ++i) *channel[i] = static_cast<uint8_t>(std::min(f[i] * *channel[i] / 64, 255));
}
