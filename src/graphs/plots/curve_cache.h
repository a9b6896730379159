// The curve cache `cch`: a handle of sampled points in increasing parameter position.
//
// Header: a state byte (255 not computed, 0 general curve, 1 linear in the parameter) and a
// 32-bit count, then CurvePoint records. Position p stands for start + p x step of a 65535-step
// range loop, so 0 is the range's start and 65535 its end.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "graphs/plots/fixed_point.h"

enum : uint8_t { kCacheGeneral = 0, kCacheLinear = 1, kCacheNotComputed = 255 };
constexpr int32_t kMaxCachePoints = 65536;  // one per 16-bit position
constexpr uint16_t kLastPosition = 65535;

struct CurvePoint {
  uint16_t position;
  Point3D point;
};

struct CurveCacheHeader {
  uint8_t state;
  int32_t count;
};

CurveCacheHeader* CacheHeader(Obj** cch);
CurvePoint* CachePoints(Obj** cch);
inline int32_t CacheCount(Obj** cch) { return CacheHeader(cch)->count; }
inline uint8_t CacheState(Obj** cch) { return CacheHeader(cch)->state; }

// A new cache of n points, not computed.
Obj** NewCurveCache(int32_t n);
// Room for n points; the count becomes n (new points are cleared).
void ResizeCurveCache(Obj** cch, int32_t n);
// Marks every point uncomputed and spreads the positions over 0 .. 65535.
void InvalLCache(Obj** cch);
// A cache read from outside: fewer than 2 points, positions out of order or a state other than
// 0, 1 or 255 make it uncomputed with its positions spread afresh.
void CheckCurveCache(Obj** cch);
// The cache adapted to a resolution change: coarser keeps points 0, the odd indices and the last;
// a linear cache, or a finer step, keeps everything.
Obj** ResolveCurve(Obj** cch, int delta);
