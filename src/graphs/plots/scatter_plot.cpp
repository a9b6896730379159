// Scatter plots: the record, evaluation of every point and its marker size, and the markers.
#include "graphs/plots/scatter_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/math/display_state.h"
#include "engine/rules/owned_obj.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/ports.h"
#include "graphs/plots/curve_cache.h"
#include "graphs/plots/fixed_point.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/graph/graph_record.h"
#include "graphs/records/graph_records.h"
#include "graphs/graph/multi_range.h"
#include "graphs/plots/plot_limits.h"
#include "graphs/plots/plot_record.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/commands/range_loop.h"

namespace {

// Samples a point expression and a size expression over the plot's ranges, then draws each cached
// point as a marker. PrepScatPlot publishes the two expressions in file-level pointers and hands
// PrepOneMarker to the range loop, which stores position and size together in the cache.
// DrawMarker evaluates nothing and depends on that cache, so preparation has to come first.
// PlotCurvePoints reuses the whole path by building a temporary scatter plot from a curve.
constexpr int kInitialMarkerItem = 4;
constexpr int kInitialColorItem = 11;  // blue
constexpr int32_t kFilled = 0x10;
constexpr int32_t kMaxMarkerSize = 32767;

// The plot being prepared: its point and size expressions.
Obj** ourLocus = nullptr;
// Both pointers refer to operands inside the plot and are set afresh by each PrepScatPlot. They
// are shared state, so two preparations cannot be interleaved.
Obj** ourSizes = nullptr;

Obj** Cache(Obj** plot) { return Slot(plot, 0).obj; }

int32_t MarkerOf(Obj** plot) {
  const popm* p = PlotPopupOf(plot, 1);
  // A missing pop-up gives 0, for which no shape is drawn.
  return p ? p->value : 0;
}

oColor MarkerColor(Obj** plot) {
  const oColor* c = PlotColorOf(plot, 2);
  return c ? *c : oBlack;
}

// The marker size of point i in device units; 0 draws nothing.
int32_t SizeOf(Obj** plot, int32_t i) {
  Obj** cch = Cache(plot);
  // DrawMarker relies on this bounds check: size 0 makes it return before it indexes the cache
  // itself.
  if (!cch || i < 0 || i >= CacheCount(cch)) return 0;
  return std::max<int32_t>(CachePoints(cch)[i].point.tipx, 0);
}

// The curve's vector evaluated at t = a + ((b - a) / n) t (the ')' operator), t the scatter
// plot's own range variable. Evaluated whole: evaluating at a value clears t afterwards.
Obj** CurvePointLocus(Obj** vector, Obj** t, Obj** a, Obj** b, int32_t n) {
  // The operands are copied, so the curve's own tree is not taken apart. With a = 2, b = 10 and n
  // = 80, step t = 40 evaluates the curve at 2 + 0.1 * 40 = 6.
  Obj** value = nPlus(DupObj(a), nTimes(nDiv(nMinus(DupObj(b), DupObj(a)), NewInt(n)), DupObj(t)));
  Obj** at = NewNary(')', 2);
  SetObj(at, 0, DupObj(vector));
  SetObj(at, 1, nEqual(DupObj(t), value));
  return at;
}

void PrepOneMarker(Obj** cch, int32_t i) {
  Point3D* p = &CachePoints(cch)[i].point;
  CalcToP3D(ourLocus, p);
  double size = CalcToReal(ourSizes);
  // A size that is not a number hides the marker.
  if (std::isnan(size)) size = 0;
  const int32_t scale = DrawPort ? DrawPort->scale : 16;
  // The sign of the size is ignored and the scale counts in sixteenths: size 5 at scale 32 gives
  // 10 device units. The cap below keeps the result within the 16 bits of tipx, even for an
  // infinite size.
  const double device = std::trunc(std::fabs(size) * scale / 16);
  p->tipx = static_cast<SFixed>(device > kMaxMarkerSize ? kMaxMarkerSize : device);
  oTakeABreath();
}

// Outline shapes as polylines around the centre c with half-size h: each stroke a list of points.
using Stroke = std::vector<oPoint>;

std::vector<Stroke> OutlineOf(int32_t marker, oPoint c, int32_t h) {
  const int32_t x = c.x, y = c.y;
  switch (marker) {
    case 1: {
      // The length cut from each corner of the octagon: h = 10 gives a = 6, so the top edge runs
      // from x - 4 to x + 4.
      const int32_t a = static_cast<int32_t>(std::floor(std::floor(1.2 * h) / 2));
      return {{{x + h - a, y - h}, {x - h + a, y - h}, {x - h, y - h + a}, {x - h, y + h - a}, {x - h + a, y + h},
               {x + h - a, y + h}, {x + h, y + h - a}, {x + h, y - h + a}, {x + h - a, y - h}}};
    }
    case 2: return {{{x + h, y}, {x - h, y}}, {{x, y + h}, {x, y - h}}};
    case 3: return {{{x + h, y + h}, {x - h, y - h}}, {{x + h, y - h}, {x - h, y + h}}};
    // Markers 4 to 6 start at the centre, so a line from the centre to the top is drawn before the
    // closed outline.
    case 4: return {{c, {x, y - h}, {x - h, y + h}, {x + h, y + h}, {x, y - h}}};
    case 5: return {{c, {x, y - h}, {x - h, y - h}, {x - h, y + h}, {x + h, y + h}, {x + h, y - h}, {x, y - h}}};
    case 6: {
      // The diamond reaches half as far again as the other shapes: h = 10 gives 15.
      const int32_t g = h + h / 2;
      return {{c, {x, y - g}, {x - g, y}, {x, y + g}, {x + g, y}, {x, y - g}}};
    }
    default: return {};
  }
}

void DrawOutline(int32_t marker, oPoint c, int32_t s, const oColor& colour) {
  const std::vector<Stroke> strokes = OutlineOf(marker, c, s / 2);
  // Returns before a line is started, so startDeluxeLine is always matched by endLine.
  if (strokes.empty()) return;
  // The pen grows with the marker, one unit for every 8 of size: s = 24 draws 3 wide, and small
  // markers keep a width of 1.
  DrawPort->startDeluxeLine(std::max(1, s / 8), &colour, 0, kModeOr);
  for (const Stroke& stroke : strokes) {
    DrawPort->moveTo(stroke[0].x, stroke[0].y);
    for (size_t k = 1; k < stroke.size(); ++k) DrawPort->lineTo(stroke[k].x, stroke[k].y);
  }
  DrawPort->endLine();
}

// Halfway to white: 100 becomes 177.
uint8_t Lighter(uint8_t v) { return static_cast<uint8_t>((v + 255) / 2); }

void DrawFilled(int32_t marker, oPoint c, int32_t s, const oColor& colour) {
  const int32_t h = s / 2;
  const oZone zone{c.x - h, c.y - h, c.x + h, c.y + h, 0, 0};
  if (marker == kFilledSquare) return DrawPort->paintZone(&zone, &colour);
  if (marker != kFilledCircle) return;
  // Copies of the port's colours, put back at the end because setColors changes them for whatever
  // is drawn next.
  const oColor fore = DrawPort->fore, back = DrawPort->back;
  DrawPort->setColors(&colour, &back);
  DrawPort->paintCircle(&zone);
  if (gLimits.threeD && s > 3) {
    // A highlight toward the top left gives the dot some depth.
    const oColor light{Lighter(colour.r), Lighter(colour.g), Lighter(colour.b), 0xFF};
    // With h = 10 the spot starts 3 units inside the zone's top left corner and ends at the
    // centre.
    const oZone spot{zone.left + (h + 2) / 4, zone.top + (h + 2) / 4, c.x, c.y, 0, 0};
    DrawPort->setColors(&light, &back);
    DrawPort->paintCircle(&spot);
  }
  DrawPort->setColors(&fore, &back);
}

}  // namespace

Obj** NewScatPlot(Obj** locus, Obj** ranges, Obj** size, int r) {
  Obj** plot = NewPlotRecord('S');
  // The starting capacity triples a power of two: r = 4 gives 48.
  Slot(plot, 0).obj = NewCurveCache(3 << std::clamp(r, 0, kMaxResolution));
  SetObj(plot, 1, locus);
  SetObj(plot, 2, ranges);
  SetObj(plot, 3, size);
  InitPlotPopup(plot, 1, kMarkerMenu, kInitialMarkerItem);
  InitPlotPopup(plot, 2, kColorMenu, kInitialColorItem);
  return plot;
}

void PrepScatPlot(Obj** plot) {
  ourLocus = SubObj(plot, 1);
  ourSizes = SubObj(plot, 3);
  // A named local that lasts until the function ends, so the multi-range stays in force through
  // the iteration.
  const MultiRangeScope end;
  PrepMultiRange(SubObj(plot, 2), PrepOneMarker);
  // Steps by 1, set after the ranges are prepared and before the loop runs.
  SetMultiRangeIncrement(plot, 1);
  IterateMultiRange();
}

void DrawMarker(Obj** plot, int32_t i) {
  int32_t s = SizeOf(plot, i);
  oPoint c{};
  // Points that P3DToPix cannot place are skipped, as are those of size 0.
  if (s == 0 || !P3DToPix(&CachePoints(Cache(plot))[i].point, &c)) return;
  const oColor colour = MarkerColor(plot);
  if (s <= 1) {
    DrawPort->startDeluxeLine(dQuarter, &colour, 0, kModeOr);
    DrawPort->dotAt(c.x, c.y);
    return DrawPort->endLine();
  }
  // An even size splits into two equal halves around the centre: 7 becomes 6, with h = 3.
  s &= ~1;
  const int32_t marker = MarkerOf(plot);
  // The 0x10 bit separates the two families: 17 and 21 have it, the outline markers 1 to 6 do not.
  if (marker & kFilled) DrawFilled(marker, c, s, colour);
  else DrawOutline(marker, c, s, colour);
}

void PlotCurvePoints(Obj** curve, const oColor& colour) {
  Obj** range = SubObj(curve, 2);
  // Of several ranges only the first is followed.
  if (range && (*range)->type == '*' && (*range)->count >= 1) range = SubObj(range, 0);
  Obj** ends = range && (*range)->type == '=' && (*range)->count >= 2 ? SubObj(range, 1) : nullptr;
  if (!ends || (*ends)->type != ':' || (*ends)->count < 2) ErrorNObj(kErrNoRangeVariable, SubObj(curve, 2));
  Obj** t = SubObj(range, 0);
  const int r = GetGraphResolution(curve);
  const int32_t n = std::max(1, 80 * r);
  const int32_t unit = DrawPort ? DrawPort->unit : 1;
  Obj** locus = CurvePointLocus(SubObj(curve, 1), t, SubObj(ends, 0), SubObj(ends, 1), n);
  // The range 0 .. n takes in both ends, hence n + 1 points. OwnedObj holds the temporary plot for
  // the length of this call.
  const OwnedObj plot(NewScatPlot(locus, nEqual(DupObj(t), nRange(NewInt(0), NewInt(n))), NewInt(2 * unit), r));
  // Replaces the marker and colour that NewScatPlot has just put in as defaults.
  SetPlotPopupValue(plot.h, 1, kMarkerMenu, kFilledSquare);
  UnpackColorPopup(plot.h, 2, oPackColor(&colour));
  PlotScatPlot(plot.h);
}

void PlotScatPlot(Obj** plot) {
  PrepScatPlot(plot);
  for (int32_t i = 0; i < CacheCount(Cache(plot)); ++i) DrawMarker(plot, i);
}
