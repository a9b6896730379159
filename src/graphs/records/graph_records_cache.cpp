// The cache records ~gc (curve caches) and ~gs (sheet caches) that let a graph reopen without
// being sampled again.
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/objects/errors.h"
#include "foundation/objects/memory.h"
#include "foundation/shell_services.h"
#include "foundation/streams/streams.h"
#include "foundation/objects/tree.h"
#include "graphs/plots/curve_cache.h"
#include "graphs/plots/sheet_cache.h"
#include "graphs/records/graph_records.h"
#include "graphs/plots/grid_plot.h"
#include "graphs/plots/surface_sampling.h"
#include "notebook/file/file_format.h"
#include "notebook/file/record_fields.h"
#include "notebook/file/text_writer.h"

namespace {

constexpr int32_t kMaxFileCachePoints = 32000;
constexpr int32_t kFileNoValue = -32768;

bool HasCurveCache(unsigned char type) { return std::strchr("LXRSFY", type) != nullptr; }
bool HasSheetCache(unsigned char type) { return type == 'D' || type == 'O'; }

// Moves the points of a curve cache whose positions step back (a damaged or hand-edited file) to
// the middle of their neighbours, marking them not computed; the first point is never computed.
void RepairPositions(std::vector<CurvePoint>& points) {
  const size_t n = points.size();
  auto middle = [&](size_t a, size_t b) {
    return static_cast<uint16_t>((static_cast<int32_t>(points[a].position) + points[b].position) / 2);
  };
  for (size_t i = 2; i + 1 < n; ++i) {
    if (points[i - 1].position <= points[i].position) continue;
    if (points[i].position < points[i - 2].position) {
      points[i].position = middle(i - 1, i + 1);
      points[i].point.flags &= static_cast<uint8_t>(~kP3DComputed);
    } else {
      points[i - 1].position = middle(i - 2, i);
      points[i - 1].point.flags &= static_cast<uint8_t>(~kP3DComputed);
    }
  }
  if (n > 0) points[0].point.flags &= static_cast<uint8_t>(~kP3DComputed);
}

std::vector<CurvePoint> ReadCurvePoints(int32_t count) {
  std::vector<CurvePoint> points(static_cast<size_t>(count));
  for (CurvePoint& p : points) {
    oTakeABreath();
    const int32_t position = GetLong(-32768, 65536);
    if (position < 0 || position > kLastPosition) oError(kErrBadInput);
    p.position = static_cast<uint16_t>(position);
    p.point.x = GetShort(-32768, 32767);
    p.point.y = GetShort(-32768, 32767);
    p.point.z = GetShort(-32768, 32767);
    const bool valid = p.point.x != kFileNoValue && !ReadingOld110;
    p.point.flags = valid ? kP3DComputed : 0;
  }
  RepairPositions(points);
  for (size_t i = 1; i < points.size(); ++i)
    if (points[i].position < points[i - 1].position) oError(kErrBadInput);
  return points;
}

void ReadCurveCache(Obj** plot) {
  if (!HasCurveCache((*plot)->type)) oError(kErrBadInput);
  const int kind = GetShort(-1, 1);
  const int32_t count = GetLong(0, kMaxFileCachePoints);
  GetShort(0, 100);
  if (count < 2) oError(kErrBadInput);
  std::vector<CurvePoint> points = ReadCurvePoints(count);
  std::unique_ptr<Obj*, void (*)(Obj**)> cch(NewCurveCache(count), _DisposeObjHandle);
  CacheHeader(cch.get())->state = static_cast<uint8_t>(kind < 0 ? int{kCacheNotComputed} : kind);
  std::memcpy(CachePoints(cch.get()), points.data(), points.size() * sizeof(CurvePoint));
  // A grid keeps one cache per line, in the order its lines were written.
  if ((*plot)->type == 'R') {
    if (!Slot(plot, 0).obj) Slot(plot, 0).obj = NewGridCache(0);
    AddGridLine(Slot(plot, 0).obj, cch.get());
    cch.release();
    return;
  }
  if (Obj** old = Slot(plot, 0).obj) _DisposeObjHandle(old);
  Slot(plot, 0).obj = cch.release();
}

// A sheet cell's flags travel in bits 28 .. 31 of its packed colour.
int32_t PackedCell(const Point3D& c) {
  const uint32_t colour = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  return static_cast<int32_t>(colour | (uint32_t{static_cast<uint8_t>(c.flags & kP3DStateBits)} << 24));
}

Point3D UnpackedCell(int32_t packed) {
  const auto v = static_cast<uint32_t>(packed);
  Point3D c{};
  c.r = static_cast<uint8_t>(v >> 16);
  c.g = static_cast<uint8_t>(v >> 8);
  c.b = static_cast<uint8_t>(v);
  c.flags = static_cast<uint8_t>((v >> 24) & kP3DStateBits);
  return c;
}

// The sheet is rebuilt from the file; one with a single row or column has nothing to step over
// and is sampled anew at the plot's own size.
void ReadSheetCache(Obj** plot) {
  if (!HasSheetCache((*plot)->type)) oError(kErrBadInput);
  const int rows = GetShort(1, kMaxSheetSide), columns = GetShort(1, kMaxSheetSide);
  const double base = GetRealField(), step = GetRealField();
  GetToken(kTokenSize);
  std::unique_ptr<Obj*, void (*)(Obj**)> sch(NewSheetCache(rows, columns), _DisposeObjHandle);
  for (int64_t cell = 0; cell < static_cast<int64_t>(rows) * columns; ++cell) {
    oTakeABreath();
    Point3D c = UnpackedCell(GetLong(INT32_MIN, INT32_MAX));
    c.x = GetShort(-32768, 32767);
    c.y = GetShort(-32768, 32767);
    c.z = GetShort(-32768, 32767);
    SheetCells(sch.get())[cell] = c;
  }
  SheetCells(sch.get())[0].flags &= static_cast<uint8_t>(~(kP3DComputed | kP3DColorComputed));
  SheetHeader(sch.get())->valueBase = base;
  SheetHeader(sch.get())->valueStep = step;
  if (Obj** old = Slot(plot, 0).obj) _DisposeObjHandle(old);
  Slot(plot, 0).obj = sch.release();
  if (rows < 2 || columns < 2) SurfaceSheet(plot);
}

void txSheetCache(Obj** sch) {
  const int32_t rows = SheetRows(sch), cols = SheetCols(sch);
  putstream->putF("%cgs%hd %hd %.17g %.17g ? ", '~', static_cast<int16_t>(rows), static_cast<int16_t>(cols),
                  SheetHeader(sch)->valueBase, SheetHeader(sch)->valueStep);
  for (int64_t k = 0; k < static_cast<int64_t>(rows) * cols; ++k) {
    const Point3D& c = SheetCells(sch)[k];
    oTakeABreath();
    putstream->putF("%ld %hd %hd %hd\n", static_cast<long>(PackedCell(c)), c.x, c.y, c.z);
  }
}

// One curve cache as a "~gc" record.
void txCurveCache(Obj** cch) {
  const int32_t count = CacheCount(cch);
  if (count < 2 || count > kMaxFileCachePoints) return;
  putstream->putF("%cgc%d %ld ? ", '~', static_cast<int>(static_cast<int8_t>(CacheState(cch))), static_cast<long>(count));
  const CurvePoint* points = CachePoints(cch);
  for (int32_t i = 0; i < count; ++i) {
    const Point3D& p = points[i].point;
    // The first point is sampled afresh after every reading, so its values go out as they are:
    // a notebook reopened and saved again is written the same.
    const bool valid = i == 0 || ((p.flags & kP3DComputed) && !(p.flags & kP3DNoValue));
    oTakeABreath();
    putstream->putF("%ld %hd %hd %hd\n", static_cast<long>(points[i].position), valid ? p.x : static_cast<int16_t>(kFileNoValue),
                    p.y, p.z);
  }
}

}  // namespace

void txGraphicCache(Obj** plot) {
  if (HasSheetCache((*plot)->type)) {
    if (Obj** sch = Slot(plot, 0).obj) txSheetCache(sch);
    return;
  }
  if (!HasCurveCache((*plot)->type)) return;
  if ((*plot)->type == 'R') {
    Obj** gch = Slot(plot, 0).obj;
    for (int32_t i = 0; i < GridCacheCount(gch) && GridLine(gch, i); ++i) txCurveCache(GridLine(gch, i));
    return;
  }
  if (Obj** cch = Slot(plot, 0).obj) txCurveCache(cch);
}

void rdGraphicCache(Sel* entry) {
  Obj** plot = entry->object ? GetObjProp(entry->object) : nullptr;
  if (!plot) oError(kErrBadInput);
  const Sel kept = *entry;
  if (GetRawChar() == 'c') ReadCurveCache(plot);
  else ReadSheetCache(plot);
  *entry = kept;
}
