// Curve caches: allocation, resizing, invalidation, validation and resolution changes.
#include "graphs/plots/curve_cache.h"

#include <algorithm>
#include <cstring>

#include "foundation/objects/memory.h"

namespace {

// Points start at this fixed offset, not at the size of the header struct, so the static_assert
// below must hold or the header would overlap point 0.
constexpr long kHeaderBytes = 8;

long BytesFor(int32_t n) { return kHeaderBytes + static_cast<long>(n) * static_cast<long>(sizeof(CurvePoint)); }

// The position stays; only the value and its state bits go, so the point is sampled again.
void ClearPoint(CurvePoint* c) {
  c->point.flags &= static_cast<uint8_t>(~kP3DStateBits);
  c->point.x = c->point.y = c->point.z = kNoSFixed;
}

// Equal neighbours pass; only a decrease fails.
bool PositionsInOrder(Obj** cch) {
  const CurvePoint* p = CachePoints(cch);
  for (int32_t i = 1; i < CacheCount(cch); ++i)
    if (p[i].position < p[i - 1].position) return false;
  return true;
}

}  // namespace

static_assert(sizeof(CurveCacheHeader) <= kHeaderBytes);

CurveCacheHeader* CacheHeader(Obj** cch) { return reinterpret_cast<CurveCacheHeader*>(*cch); }

CurvePoint* CachePoints(Obj** cch) { return reinterpret_cast<CurvePoint*>(reinterpret_cast<char*>(*cch) + kHeaderBytes); }

Obj** NewCurveCache(int32_t n) {
  n = std::clamp<int32_t>(n, 2, kMaxCachePoints);
  Obj** cch = AllocObjHandle(BytesFor(n));
  std::memset(*cch, 0, static_cast<size_t>(BytesFor(n)));
  CacheHeader(cch)->count = n;
  InvalLCache(cch);
  return cch;
}

void ResizeCurveCache(Obj** cch, int32_t n) {
  n = std::clamp<int32_t>(n, 0, kMaxCachePoints * 2);
  const int32_t old = CacheCount(cch);
  // The handle grows but never shrinks. Growing may move the block, so fetch CachePoints again
  // afterwards.
  if (_GetObjHandleSize(cch) < BytesFor(n)) _ResizeObjHandle(cch, BytesFor(n), 0);
  if (n > old) std::memset(CachePoints(cch) + old, 0, static_cast<size_t>(n - old) * sizeof(CurvePoint));
  CacheHeader(cch)->count = n;
}

void InvalLCache(Obj** cch) {
  CacheHeader(cch)->state = kCacheNotComputed;
  const int32_t n = CacheCount(cch);
  CurvePoint* p = CachePoints(cch);
  // With one point there is no interval to spread over (and nothing to divide by).
  const int32_t d = n > 1 ? 65535 / (n - 1) : 65535;
  // The shift is an eighth of the spacing, at least 1, which keeps neighbours in order.
  const int32_t s = std::max(1, n > 1 ? d / 8 : 8191);
  for (int32_t i = 0; i < n; ++i) {
    uint16_t pos = n > 1 ? static_cast<uint16_t>(int64_t{65535} * i / (n - 1)) : 0;
    // Inner points are nudged off the even grid, odd indices up and even ones down, while both
    // ends stay put. With n = 5, s is 2047: index 1 moves from 16383 to 18430, index 2 stays at
    // 32767 and index 3 moves from 49151 to 51198.
    if (i > 0 && i < n - 1 && (i % 3 == 1 || i == n - 2))
      pos = static_cast<uint16_t>(i % 2 ? pos + s : pos - s);
    p[i].position = pos;
    ClearPoint(&p[i]);
  }
}

void CheckCurveCache(Obj** cch) {
  const uint8_t state = CacheState(cch);
  const bool stateOK = state == kCacheGeneral || state == kCacheLinear || state == kCacheNotComputed;
  if (stateOK && CacheCount(cch) >= 2 && PositionsInOrder(cch)) return;
  if (CacheCount(cch) < 2) ResizeCurveCache(cch, 2);
  InvalLCache(cch);
}

// A coarser step disposes of cch, so the caller must continue with the returned handle.
Obj** ResolveCurve(Obj** cch, int delta) {
  if (CacheState(cch) == kCacheLinear || delta >= 0) return cch;
  const int32_t n = CacheCount(cch);
  Obj** out = NewCurveCache(n / 2 + 5);
  CacheHeader(out)->state = CacheState(cch);
  const CurvePoint* in = CachePoints(cch);
  int32_t k = 0;
  auto keep = [&](int32_t i) { CachePoints(out)[k++] = in[i]; };
  keep(0);
  // With n = 9 this keeps 0, 1, 3, 5, 7 and 8. Points are copied with their flags, so computed
  // values survive.
  for (int32_t i = 1; i < n - 1; i += 2) keep(i);
  if (n > 1) keep(n - 1);
  // The allocation was an upper estimate; the count drops to the points actually kept.
  CacheHeader(out)->count = k;
  _DisposeObjHandle(cch);
  return out;
}
