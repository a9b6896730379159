// Grids: the line table, major and minor lines, drawing in 2-D and through the depth sort.
#include "graphs/plots/grid_plot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/math/display_state.h"
#include "display/window/pixel_cache.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/memory.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/screen.h"
#include "graphs/plots/axis_plot.h"
#include "graphs/plots/curve_cache.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/depth/depth_sort.h"
#include "graphs/plots/plot_record.h"
#include "numeric/evaluator/evaluator.h"

namespace {

// Draws a grid as one cached curve per tick of its grid variable. ForEachLine steps the axis loop,
// has PrepGLine ready the line's cache and look, and passes the cache either to PlotCurve for
// direct drawing or to FillCurve for the depth sort, whose elements DrawGridElement draws later.
// Line caches fill the table from entry 0 without gaps, which the search for a free entry and the
// trimming rely on. Growing the table can move its block, so entries are fetched through Lines
// again afterwards.
constexpr long kHeaderBytes = 8;  // the 32-bit count, padded to a pointer
constexpr int32_t kInitialLines = 20;
constexpr int32_t kLinePoints = 30;
constexpr int32_t kMaxTableGrowth = 500;

long BytesFor(int32_t n) { return kHeaderBytes + static_cast<long>(n) * static_cast<long>(sizeof(Obj**)); }
int32_t& CountOf(Obj** gch) { return *reinterpret_cast<int32_t*>(*gch); }
Obj*** Lines(Obj** gch) { return reinterpret_cast<Obj***>(reinterpret_cast<char*>(*gch) + kHeaderBytes); }

// Grows the table to n entries, the new ones null.
void GrowTo(Obj** gch, int32_t n) {
  const int32_t old = CountOf(gch);
  if (n <= old) return;
  _ResizeObjHandle(gch, BytesFor(n), 0);
  // Null marks a free entry, so the added part must be cleared before anything searches or
  // disposes of lines.
  std::memset(Lines(gch) + old, 0, static_cast<size_t>(n - old) * sizeof(Obj**));
  CountOf(gch) = n;
}

// The grid's line table, made when a grid read from a file has none.
Obj** TableOf(Obj** grid) {
  Obj**& gch = Slot(grid, 0).obj;
  if (!gch) gch = NewGridCache(kInitialLines);
  return gch;
}

// The colour and style of the line being drawn.
struct LineLook {
  oColor colour{};
  int style = 1;
};
// Written by PrepGLine for each line and read by PlotGrid straight after.
LineLook gLook;

oColor HalfwayToWhite(oColor c) {
  // Halving first keeps the sum within a byte: 0 becomes 128, 200 becomes 228 and 255 stays 255.
  c.r = static_cast<uint8_t>(c.r / 2 + 128);
  c.g = static_cast<uint8_t>(c.g / 2 + 128);
  c.b = static_cast<uint8_t>(c.b / 2 + 128);
  return c;
}

// The lines of the grid, k = 0 .. last with the grid variable set, each handed to draw.
template <class Each>
void ForEachLine(Obj** grid, Each&& draw) {
  Obj** gch = TableOf(grid);
  const double inc = CalcToReal(SubObj(grid, 4));
  AxisRangeLoop a;
  {
    const AxisLoopScope scope(a);
    SetAxisRange(SubObj(grid, 3), &a, inc);
    for (int32_t k = 0; k >= 0 && k <= a.loop.last; ++k) {
      PutAxisRange(&a, k);
      PrepGLine(grid, gch, &a);
      // The entry's address is taken after PrepGLine, which may have moved the table, and lets
      // draw replace the cache handle.
      draw(k, &Lines(gch)[k]);
    }
  }
  // Frees lines left from an earlier, longer range: with last = 7, entries from 8 on go; with no
  // lines at all, everything from 0.
  TrimBackGrid(gch, std::max(a.loop.last + 1, 0));
}

}  // namespace

Obj** NewGridCache(int32_t n) {
  Obj** gch = AllocObjHandle(BytesFor(n));
  std::memset(*gch, 0, static_cast<size_t>(BytesFor(n)));
  CountOf(gch) = n;
  return gch;
}

int32_t GridCacheCount(Obj** gch) { return gch ? CountOf(gch) : 0; }

Obj** GridLine(Obj** gch, int32_t i) { return gch && i >= 0 && i < CountOf(gch) ? Lines(gch)[i] : nullptr; }

Obj** NewGrid(Obj** vector, Obj** lineRange, Obj** gridRange, Obj** increment) {
  Obj** grid = NewPlotRecord('R');
  Slot(grid, 0).obj = NewGridCache(kInitialLines);
  SetObj(grid, 1, vector);
  SetObj(grid, 2, lineRange);
  SetObj(grid, 3, gridRange);
  SetObj(grid, 4, increment);
  InitPlotPopup(grid, 1, kColorMenu, 4);  // the colour pop-up, then set from the default line colour
  SetDefaultPlotColor(grid);
  return grid;
}

void ResolveGrid(Obj** grid, int delta) {
  Obj** gch = Slot(grid, 0).obj;
  // ResolveCurve's result is stored back, since the handle it returns takes the old one's place.
  for (int32_t i = 0; i < GridCacheCount(gch); ++i)
    if (Lines(gch)[i]) Lines(gch)[i] = ResolveCurve(Lines(gch)[i], delta);
}

void InvalGCache(Obj** gch) {
  for (int32_t i = 0; i < GridCacheCount(gch); ++i) {
    Obj** line = Lines(gch)[i];
    if (!line) continue;
    ResizeCurveCache(line, kLinePoints);
    InvalLCache(line);
  }
}

void AllocGridCache(Obj** gch, int32_t n) {
  const int32_t old = CountOf(gch);
  // n is the number of entries to add, not the new size: a table of 20 ignores n = 19 but grows to
  // 40 for n = 20.
  if (old > n) return;
  if (n < 0 || n > kMaxTableGrowth) oError(kErrTooManyGridLines);
  GrowTo(gch, n + old);
}

void AddGridLine(Obj** gch, Obj** cch) {
  int32_t free = 0;
  while (free < CountOf(gch) && Lines(gch)[free]) ++free;
  // Passing the table's own count doubles it; an empty table passes 1. Either way, free then
  // indexes the first new entry.
  if (free == CountOf(gch)) AllocGridCache(gch, std::max<int32_t>(CountOf(gch), 1));
  Lines(gch)[free] = cch;
}

void TrimBackGrid(Obj** gch, int32_t first) {
  for (int32_t i = std::max(first, 0); i < GridCacheCount(gch) && Lines(gch)[i]; ++i) {
    _DisposeObjHandle(Lines(gch)[i]);
    Lines(gch)[i] = nullptr;
  }
}

bool MajorGridLine(const AxisRangeLoop* a) {
  const double v = a->loop.current;
  double d = 0;
  if (a->kind == kAxisLinear || a->kind == kAxisDecades) {
    // f is the value counted in steps and d its distance from the nearest multiple of ten. With
    // step 0.05, 0.5 gives f = 10 and d = 0, a major line; 0.45 gives d = -1.
    const double f = (a->kind == kAxisLinear ? v : std::log10(v)) / a->loop.step;
    d = f - 10 * std::floor(f / 10 + 0.5);
  } else {
    // Here only whole powers of ten are major: 100 gives 0, 200 about 0.301.
    d = std::log10(v) - std::floor(std::log10(v) + 0.5);
  }
  // The tolerance absorbs floating-point error in the value and its logarithm.
  return std::fabs(d) <= 0.001;
}

void PrepGLine(Obj** grid, Obj** gch, const AxisRangeLoop* a) {
  const int32_t k = a->loop.index;
  // Tested against the loop's last index, so an oversized grid is refused at its first line,
  // before the table grows.
  if (a->loop.last >= kMaxGridLines) oError(kErrTooManyGridLines);
  if (k >= CountOf(gch)) GrowTo(gch, a->loop.last + 2);
  if (!Lines(gch)[k]) Lines(gch)[k] = NewCurveCache(kLinePoints);
  const bool major = MajorGridLine(a);
  const oColor* colour = PlotLineColorOf(grid);
  if (oDoingPrinting || oScreenDepth > 1) {
    gLook.style = 1;
    gLook.colour = colour ? *colour : oBlack;
    if (!major) {
      // A minor line differs from a major one by colour or by style, not both.
      if (dHalf == dQuarter) gLook.colour = HalfwayToWhite(gLook.colour);
      else gLook.style = 7;
    }
  } else {
    // One-bit screens have no lighter colour, so style alone separates major from minor lines.
    gLook.colour = oBlack;
    gLook.style = major ? 6 : 5;
  }
}

void PlotGrid(Obj** grid) {
  ForEachLine(grid, [&](int32_t, Obj*** cch) {
    PlotCurve(cch, SubObj(grid, 1), SubObj(grid, 2), &gLook.colour, gLook.style);
  });
}

void diGridCache(Obj** grid) {
  Obj**& gch = Slot(grid, 0).obj;
  if (!gch) return;
  for (int32_t i = 0; i < CountOf(gch); ++i)
    if (Lines(gch)[i]) _DisposeObjHandle(Lines(gch)[i]);
  _DisposeObjHandle(gch);
  // Clearing the slot makes a second call harmless and lets TableOf build a new table.
  gch = nullptr;
}

void duGridCache(Obj** copy) {
  Obj** gch = Slot(copy, 0).obj;
  // The handles still belong to the original grid, so they are dropped without disposal; otherwise
  // both grids would free them.
  for (int32_t i = 0; i < GridCacheCount(gch); ++i) Lines(gch)[i] = nullptr;
}

int64_t CountGridElements(Obj** grid) {
  Obj** gch = Slot(grid, 0).obj;
  int64_t n = 0;
  // An entry without a cache counts as 4, so a new grid's 20 null entries give 80 before any line
  // is sampled.
  for (int32_t i = 0; i < GridCacheCount(gch); ++i) n += Lines(gch)[i] ? CacheCount(Lines(gch)[i]) : 4;
  return n;
}

void FillGridElements(Obj** grid) {
  ForEachLine(grid, [&](int32_t k, Obj*** cch) {
    FillCurve(grid, cch, SubObj(grid, 1), SubObj(grid, 2), k << 16, false);
  });
}

void DrawGridElement(Obj** grid, int32_t code) {
  Obj** line = GridLine(Slot(grid, 0).obj, code >> 16);
  const oColor* colour = PlotLineColorOf(grid);
  // The colour comes from the plot, not gLook, which by now holds the look of the last line
  // prepared.
  if (line) DrawLineSeg(line, code & 0xFFFF, colour ? colour : &oBlack, 1);
}
