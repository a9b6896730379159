// The knife: the cell hit test over sheets, the highlighted block and the ranges cut from it.
#include "graphs/mouse/graph_knife.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphs/new_graph/auto_range.h"
#include "graphs/animation/background_render.h"
#include "graphs/plots/fixed_point.h"
#include "graphs/mouse/graph_spin.h"
#include "graphs/mouse/graph_zoom.h"
#include "graphs/plots/plot_limits.h"
#include "graphs/plots/sheet_cache.h"
#include "graphics/ports/zone_ops.h"
#include "numeric/evaluator/evaluator.h"
#include "shell/windows/pane.h"

namespace {

// Hit-tests the cells of plotted sheets, tracks a block of cells from press to release, and turns
// that block into new graph ranges. A press resets the shared gKnife, sets the graph's limits and
// searches the plots recursively for the nearest cell; the drag and release callbacks take only a
// point, so they work from that state. Highlighting is done by inversion, so each cell inverted
// must be inverted once more before the state that placed it changes. A release over more than one
// grid step converts the block's fixed-point bounds to range values and resets all three ranges
// together.
constexpr int32_t kNoDepth = 2000000000;

struct Cell {
  int row = -1, col = -1;
};

// What one knife press keeps while the mouse is tracked.
struct KnifeState {
  Obj** graph = nullptr;
  oPane* pane = nullptr;
  Obj** sheet = nullptr;
  // Grid step in points; the drag has to use the step the press was found with, or its cells would
  // not line up with startpanel.
  int increment = 1;
  Obj** bestPlot = nullptr;
  int32_t bestZ = kNoDepth;
  Cell startpanel, lastpanel;
  // The block inverted at the moment; the next drag step or the release undoes exactly this one.
  CellZone lastzone{};
  oZone frame{};  // the highlight stays inside the graph's image
};
KnifeState gKnife;
// Presses in a row that hit no cell; kept across presses, cleared by a hit.
int gKnifeMisses = 0;

// Coarsens the hit grid of large sheets: 50 x 50 points give 100 / 32 = 3, while 15 x 15 give 0,
// raised to 1.
int Increment(Obj** sheet) { return std::max(1, (SheetRows(sheet) + SheetCols(sheet)) / 32); }

// The pixel of grid point (r, j) when it has a position that projects.
bool Projects(Obj** sheet, int r, int j, oPoint* pt) {
  const Point3D* c = SheetCell(sheet, r, j);
  if (!(c->flags & kP3DComputed) || c->x == kNoSFixed || c->y == kNoSFixed || c->z == kNoSFixed) return false;
  return P3DToPix(c, pt);
}

// Point (r, j), or on a coarse grid the first of its 3 x 3 neighbours that projects.
bool NearP3DToPix(Obj** sheet, int r, int j, int step, oPoint* pt) {
  if (Projects(sheet, r, j, pt)) return true;
  // At step 1 the neighbours are corners of adjoining cells, so borrowing one would test a
  // different shape.
  if (step <= 1) return false;
  for (int rr = std::max(r - 1, 0); rr <= std::min(r + 1, SheetRows(sheet) - 1); ++rr)
    for (int jj = std::max(j - 1, 0); jj <= std::min(j + 1, SheetCols(sheet) - 1); ++jj)
      if (Projects(sheet, rr, jj, pt)) return true;
  return false;
}

// Twice the signed area of the triangle p, a, b: zero when p is on the line, its sign telling the
// side. The products are taken in 64 bits.
int64_t Cross(const oPoint& a, const oPoint& b, const oPoint& p) {
  return int64_t{a.x - p.x} * (b.y - p.y) - int64_t{a.y - p.y} * (b.x - p.x);
}

// p inside one of the two triangles the diagonal P0 P2 cuts the quadrilateral into.
bool InQuad(const oPoint (&q)[4], const oPoint& p) {
  const int64_t c01 = Cross(q[0], q[1], p), c12 = Cross(q[1], q[2], p);
  const int64_t c23 = Cross(q[2], q[3], p), c30 = Cross(q[3], q[0], p);
  // The side of the diagonal picks the triangle signs to compare, so either winding works. For
  // corners (0,0), (10,0), (10,10), (0,10) and p = (7,3) the diagonal gives -40 while c01 and c12
  // are both 30, so p is inside.
  if (Cross(q[0], q[2], p) < 0) return (c01 > 0 && c12 > 0) || (c23 < 0 && c30 < 0);
  return (c01 <= 0 && c12 <= 0) || (c23 >= 0 && c30 >= 0);
}

// The polygon cut by one side of a zone (Sutherland-Hodgman): `inside` tells which points stay,
// `cross` where an edge meets the side.
template <class Inside, class Cross>
std::vector<oPoint> ClipSide(const std::vector<oPoint>& in, Inside inside, Cross cross) {
  std::vector<oPoint> out;
  for (size_t i = 0; i < in.size(); ++i) {
    const oPoint& a = in[i];
    // The modulo joins the last point to the first, closing the polygon.
    const oPoint& b = in[(i + 1) % in.size()];
    if (inside(a)) out.push_back(a);
    if (inside(a) != inside(b)) out.push_back(cross(a, b));
  }
  return out;
}

// The point of segment a b where coordinate `along` (x or y) reaches v.
oPoint Meet(const oPoint& a, const oPoint& b, int32_t oPoint::*along, int32_t oPoint::*other, int32_t v) {
  // The divisor is not zero: ClipSide asks for a crossing only when one end is inside and the
  // other outside, so their `along` values differ. From (0,0) to (10,20) with x reaching 5, t is
  // 0.5 and y is 10.
  const double t = static_cast<double>(v - a.*along) / (b.*along - a.*along);
  oPoint p{};
  p.*along = v;
  p.*other = static_cast<int32_t>(std::lround(a.*other + t * (b.*other - a.*other)));
  return p;
}

std::vector<oPoint> ClipToZone(std::vector<oPoint> poly, const oZone& z) {
  using P = const oPoint&;
  // Each pass clips what the one before left. Points on a side stay, and a polygon wholly outside
  // comes back empty.
  poly = ClipSide(poly, [&](P p) { return p.x >= z.left; }, [&](P a, P b) { return Meet(a, b, &oPoint::x, &oPoint::y, z.left); });
  poly = ClipSide(poly, [&](P p) { return p.x <= z.right; }, [&](P a, P b) { return Meet(a, b, &oPoint::x, &oPoint::y, z.right); });
  poly = ClipSide(poly, [&](P p) { return p.y >= z.top; }, [&](P a, P b) { return Meet(a, b, &oPoint::y, &oPoint::x, z.top); });
  return ClipSide(poly, [&](P p) { return p.y <= z.bottom; }, [&](P a, P b) { return Meet(a, b, &oPoint::y, &oPoint::x, z.bottom); });
}

// Works on a single sheet cell whatever the increment, and needs all four corners themselves to
// project, with no neighbour standing in. A skipped cell is skipped the same way when the
// highlight is taken off, as long as limits and frame are unchanged.
void hilitepane(int r, int j) {
  Obj** sheet = gKnife.sheet;
  if (!gKnife.pane || r < 0 || j < 0 || r + 1 >= SheetRows(sheet) || j + 1 >= SheetCols(sheet)) return;
  std::vector<oPoint> q(4);
  if (!Projects(sheet, r, j, &q[0]) || !Projects(sheet, r, j + 1, &q[1]) || !Projects(sheet, r + 1, j + 1, &q[2]) ||
      !Projects(sheet, r + 1, j, &q[3]))
    return;
  q = ClipToZone(q, gKnife.frame);
  if (q.size() >= 3) gKnife.pane->invertPolygon(static_cast<int>(q.size()), q.data(), 0);
}

void InvertBlock(int top, int bottom, int left, int right, const std::function<void(int, int)>& invert) {
  for (int r = top; r < bottom; ++r)
    for (int j = left; j < right; ++j) invert(r, j);
}

// Shares bestZ across the recursion, so plots in nested theories compete with those outside. The
// caller must have reset gKnife and set the limits first.
void KnifeDragSearch(const oPoint& p, Obj** theory) {
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s) continue;
    const unsigned char t = (*s)->type;
    if (t == 'T') KnifeDragSearch(p, s);
    if ((t != 'D' && t != 'O') || !Slot(s, 0).obj) continue;
    Obj** sheet = Slot(s, 0).obj;
    Cell cell;
    int32_t depth = 0;
    // Each sheet is searched at its own step. The strict comparison lets the earlier plot keep a
    // tie in depth.
    if (FindCell(sheet, p, Increment(sheet), &cell.row, &cell.col, &depth) && depth < gKnife.bestZ) {
      gKnife.bestZ = depth;
      gKnife.lastpanel = cell;
      gKnife.bestPlot = s;
    }
  }
}

void Miss() {
  // The count is read before this miss is added: the eighth miss sees 7 and beeps, the
  // thirty-first sees 30 and shows the dialog.
  if (gKnifeMisses % 8 == 7) oBeep();
  if (gKnifeMisses == 30) oErrorDialog(kErrKnifeMissed);
  if (gKnifeMisses < INT_MAX) ++gKnifeMisses;
}

void kndrag(oPoint* p) {
  Cell c;
  int32_t depth = 0;
  // Off the sheet the highlight stays as it was, so a release there still uses the last block
  // reached.
  if (!FindCell(gKnife.sheet, *p, gKnife.increment, &c.row, &c.col, &depth)) return;
  if (c.row == gKnife.lastpanel.row && c.col == gKnife.lastpanel.col) return;
  const Cell& s = gKnife.startpanel;
  // Covers the whole coarse cells at both ends, whichever way the drag went. With increment 3, a
  // start at column 6, row 3 and a pointer at column 12, row 0 give columns 6 to 15 and rows 0 to
  // 6, right and bottom exclusive.
  const CellZone drag{std::min(c.col, s.col), std::min(c.row, s.row), std::max(c.col, s.col) + gKnife.increment,
                      std::max(c.row, s.row) + gKnife.increment};
  InvertZoneChange(gKnife.lastzone, drag, hilitepane);
  gKnife.lastzone = drag;
  gKnife.lastpanel = c;
}

// The smallest and largest fixed-point coordinates of the grid points of a block (both ends
// inclusive); false when none has a value.
bool BlockBounds(const CellZone& z, int lo[3], int hi[3]) {
  Obj** sheet = gKnife.sheet;
  // The bounds start crossed, so an axis that meets no value still has lo above hi at the final
  // test.
  std::fill(lo, lo + 3, 32767);
  std::fill(hi, hi + 3, -32767);
  // The last cell of a block has its far corners on row z.bottom and column z.right, hence the
  // inclusive ends.
  for (int r = std::max(z.top, 0); r <= std::min(z.bottom, SheetRows(sheet) - 1); ++r)
    for (int j = std::max(z.left, 0); j <= std::min(z.right, SheetCols(sheet) - 1); ++j) {
      const Point3D* c = SheetCell(sheet, r, j);
      const SFixed v[3] = {c->x, c->y, c->z};
      for (int k = 0; k < 3; ++k) {
        if (v[k] == kNoSFixed) continue;
        lo[k] = std::min<int>(lo[k], v[k]);
        hi[k] = std::max<int>(hi[k], v[k]);
      }
    }
  return lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2];
}

void knrelease(oPoint*) {
  const CellZone z = gKnife.lastzone;
  // This second inversion takes the highlight off, and comes before anything changes the limits.
  InvertBlock(z.top, z.bottom, z.left, z.right, hilitepane);
  // A press that never left its first coarse cell cuts nothing.
  if (z.right - z.left <= gKnife.increment && z.bottom - z.top <= gKnife.increment) return;
  int lo[3], hi[3];
  if (!BlockBounds(z, lo, hi)) return;
  Obj** graph = gKnife.graph;
  SetLimits(graph);
  const PlotLimits& l = gLimits;
  const double centre[3] = {l.xcenter, l.ycenter, l.zcenter}, ratio[3] = {l.xratio, l.yratio, l.zratio};
  Obj** ends[3][2] = {};
  const TheoryScope keep;
  SetTheory(graph);
  // All six new ends are built from the old ones before ResetLimits3 replaces any of them.
  for (int k = 0; k < 3; ++k) {
    double mn = 0, mx = 0;
    CalcMinMax(&mn, &mx, centre[k], ratio[k], lo[k], hi[k]);
    Obj** s = GraphRangeEnd(graph, k, 0);
    Obj** e = GraphRangeEnd(graph, k, 1);
    if (!s || !e) oError(kErrRangeNotRange);
    ends[k][0] = symbolicDiff(s, mn);
    ends[k][1] = symbolicDiff(e, mx);
  }
  ResetLimits3(graph, ends[0][0], ends[0][1], ends[1][0], ends[1][1], ends[2][0], ends[2][1]);
  DeQualifyGraph(graph, true);
}

}  // namespace

bool FindCell(Obj** sheet, const oPoint& p, int step, int* row, int* col, int32_t* depth) {
  const int rows = SheetRows(sheet), cols = SheetCols(sheet);
  // A step of 0 would keep the loops below from advancing.
  step = std::max(step, 1);
  int32_t best = kNoDepth;
  *row = *col = -1;
  // Stopping short of rows - step keeps r + step a valid index: 10 rows at step 3 give r = 0, 3, 6
  // with far corners up to 9.
  for (int r = 0; r < rows - step; r += step)
    for (int j = 0; j < cols - step; j += step) {
      oPoint q[4];
      if (!NearP3DToPix(sheet, r, j, step, &q[0]) || !NearP3DToPix(sheet, r, j + step, step, &q[1]) ||
          !NearP3DToPix(sheet, r + step, j + step, step, &q[2]) || !NearP3DToPix(sheet, r + step, j, step, &q[3]))
        continue;
      if (!InQuad(q, p)) continue;
      // A cell's depth is the mean of two opposite corners, summed in 64 bits.
      const int64_t z = (int64_t{GetPDZ(SheetCell(sheet, r, j))} + GetPDZ(SheetCell(sheet, r + step, j + step))) / 2;
      if (z < best) {
        best = static_cast<int32_t>(z);
        *row = r;
        *col = j;
      }
    }
  *depth = best;
  return *row >= 0;
}

void InvertZoneChange(const CellZone& from, const CellZone& to, const std::function<void(int row, int col)>& invert) {
  // Works only if inverting a cell twice restores it. Growing columns 2..5 to 2..7 (right ends
  // exclusive) inverts just 5 and 6. Moving 0..2 to 4..6 inverts 0..4 and then 2..6, so 2 and 3
  // cancel out and 0, 1, 4 and 5 remain changed.
  auto between = [](int a, int b, auto&& f) { f(std::min(a, b), std::max(a, b)); };
  // Columns, over the old rows: the old block becomes the new columns over the old rows.
  between(from.left, to.left, [&](int a, int b) { InvertBlock(from.top, from.bottom, a, b, invert); });
  between(from.right, to.right, [&](int a, int b) { InvertBlock(from.top, from.bottom, a, b, invert); });
  // Rows, over the new columns.
  between(from.top, to.top, [&](int a, int b) { InvertBlock(a, b, to.left, to.right, invert); });
  between(from.bottom, to.bottom, [&](int a, int b) { InvertBlock(a, b, to.left, to.right, invert); });
}

// 4096 fixed-point units make 1.0: centre 5, ratio 0.5 and low -2048 give 5 - 2048 / 2048 = 4.
void CalcMinMax(double* min, double* max, double centre, double ratio, int low, int high) {
  *min = centre + low / (ratio * 4096);
  *max = centre + high / (ratio * 4096);
  if (*min != *max) return;
  // Equal ends at 3 become 0 to 3, at -2 they become -2 to 0, and at 0 they fall through to -1 to
  // 1.
  if (*min > 0) *min = 0;
  if (*max < 0) *max = 0;
  if (*min == *max) {
    *min = -1;
    *max = 1;
  }
}

Obj** symbolicDiff(Obj** expr, double value) { return ShiftedEnd(expr, value - CalcToReal(expr)); }

void KnifeDrag(const oPoint& p, Obj** graph, oPane* pane) {
  StopSpinning();
  gKnife = KnifeState{};
  gKnife.graph = graph;
  gKnife.pane = pane;
  // The search projects points through the current limits, so they must be this graph's before it
  // runs.
  SetLimits(graph);
  gKnife.frame = gLimits.vbounds;
  oInsetZone(&gKnife.frame, 1, 1);
  KnifeDragSearch(p, graph);
  gKnife.startpanel = gKnife.lastpanel;
  // A miss returns before tracking starts, so the callbacks can count on a sheet being set.
  if (!gKnife.bestPlot) return Miss();
  gKnifeMisses = 0;
  gKnife.sheet = Slot(gKnife.bestPlot, 0).obj;
  gKnife.increment = Increment(gKnife.sheet);
  const Cell& c = gKnife.lastpanel;
  // The zone is recorded and inverted as a pair; the first drag step or the release relies on
  // both.
  gKnife.lastzone = CellZone{c.col, c.row, c.col + gKnife.increment, c.row + gKnife.increment};
  InvertBlock(c.row, c.row + gKnife.increment, c.col, c.col + gKnife.increment, hilitepane);
  if (pane) pane->track(kndrag, knrelease, nullptr, 0);
}
