// Fixed-point points of plots and their projection into device units, rotation and perspective.
//
// An SFixed holds value x 4096 in 16 bits (-32768 = no value); plot caches keep Point3D records
// of them in a cube where the graph's ranges run from -1 to 1. The projection reads gLimits.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

struct oColor;

using SFixed = int16_t;
constexpr SFixed kNoSFixed = -32768;
constexpr SFixed kSFixedBound = 12288;  // points beyond +-3 count as missing

enum : uint8_t {
  kP3DComputed = 0x80,
  kP3DColorComputed = 0x40,
  kP3DNoFill = 0x20,
  kP3DNoValue = 0x10,
  kP3DStateBits = 0xF0,
};

// 16 bytes, as kept in saved caches.
struct Point3D {
  uint8_t r, g, b;
  uint8_t flags;
  SFixed tipx, tipy, tipz;  // vector-field arrows only
  SFixed x, y, z;
};
static_assert(sizeof(Point3D) == 16);

// What the last projections left: rotated corners 0 .. 3 (x row, y row, z row) for shading, and
// the numerators and denominator of the last point.
struct ProjectionState {
  int16_t corners[3][4];
  int64_t xnum, ynum, xydenom;
};
extern ProjectionState gProjection;

SFixed RealToSFixed(double v);
double SFixedToReal(SFixed s);
SFixed MultSFixed(SFixed a, SFixed b);
SFixed BoundSFixed(SFixed s);
void ValuesToP3D(double x, double y, double z, Point3D* p);
// Evaluates a 2-vector (3-vector in 3-D) into p unless p is computed already.
void CalcToP3D(Obj** vector, Point3D* p);
// Device position of p; false when it has no value or is too near the eye. corner 0 .. 3 keeps
// the rotated point for IlluminateColor.
bool P3DToPix(const Point3D* p, oPoint* pt, int corner = 0);
// Depth of p: larger is farther.
int32_t GetPDZ(const Point3D* p);
// Depth of an evaluated 3-vector that has no cached point.
void VectorToZ(Obj** vector, int64_t* z);
void Norm3DToPix(double x, double y, double z, double* h, double* v);
void ThreeDToPix(double x, double y, double z, double* h, double* v);
// Shades a pane's colour by the normal of the corners just projected (modes 4, 5, other).
void IlluminateColor(oColor* col, int mode);
