// Contour plots: sampling and quantising the sheet, the segments of each panel, the labels.
#include "graphs/plots/contour_plot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "display/math/display_state.h"
#include "foundation/objects/real_utils.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/graph/draw_value.h"
#include "graphs/graph/graph_record.h"
#include "graphs/plots/plot_kinds.h"
#include "graphs/plots/plot_limits.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/sheet_cache.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/commands/range_loop.h"

namespace {

constexpr int kSpacingMenu = 199, kStyleMenu = 198, kResolutionMenu = 201, kLabelsMenu = 200;
constexpr int kMaxCrossings = 100;
constexpr int kBandOffset = 16;  // the band starting at the base
constexpr uint16_t kLevelOrigin = kBandOffset << 8;

// The labels of one plot during one drawing: which bands are placed, where, with how many digits.
struct LabelState {
  bool placed[kContourBands] = {};
  oPoint where[kContourBands] = {};
  double base = 0, step = 1;
  int digits = 4;
};

// Label states by plot; PrepContour starts a plot's afresh and makes it current, so that in 3-D,
// where every plot is sampled before any is drawn, each plot's labels keep their own values.
std::unordered_map<Obj**, LabelState> gLabelStates;
LabelState* gLabels = nullptr;
LabelState gNoPlot;

LabelState& Labels() { return gLabels ? *gLabels : gNoPlot; }

LabelState& StartLabels(Obj** plot) {
  if (gLabelStates.size() > 256) gLabelStates.clear();
  gLabels = &(gLabelStates[plot] = LabelState{});
  return *gLabels;
}

void SelectLabels(Obj** plot) {
  auto it = gLabelStates.find(plot);
  gLabels = it == gLabelStates.end() ? &StartLabels(plot) : &it->second;
}

Obj** SheetOf(Obj** plot) { return Slot(plot, 0).obj; }

int PopupValue(Obj** plot, int k, int fallback) {
  const popm* p = PlotPopupOf(plot, k);
  return p && p->value > 0 ? p->value : fallback;
}
int Spacing(Obj** plot) { return std::clamp(PopupValue(plot, kContourSpacingPopup, 4), 1, 6); }
int Style(Obj** plot) { return std::clamp(PopupValue(plot, kContourStylePopup, 1), 1, 9); }

// The contoured expression and an explicit value range lo .. hi, when the record gives one.
struct ContourExpression {
  Obj** e;
  Obj** lo = nullptr;
  Obj** hi = nullptr;
};

ContourExpression SplitExpression(Obj** expr) {
  ContourExpression c{expr};
  if ((*expr)->type != '=' || (*expr)->count < 2) return c;
  c.e = SubObj(expr, 0);
  Obj** rhs = SubObj(expr, 1);
  if ((*rhs)->type == ':' && (*rhs)->count >= 2) {
    c.lo = SubObj(rhs, 0);
    c.hi = SubObj(rhs, 1);
  }
  return c;
}

// A sheet of at least two rows and columns: one missing or too small (from a file) is made anew at
// the plot's resolution.
Obj** UsableSheet(Obj** plot) {
  Obj** sch = SheetOf(plot);
  if (sch && SheetRows(sch) >= 2 && SheetCols(sch) >= 2) return sch;
  const int32_t side = (1 << std::clamp(PlotResolution(plot), 1, kMaxResolution)) + 1;
  Obj** fresh = NewSheetCache(side, side);
  if (sch) _DisposeObjHandle(sch);
  Slot(plot, 0).obj = fresh;
  return fresh;
}

// Evaluates the positions into the cells and the expression into values, row by row.
void SampleSheet(Obj** plot, Obj** sch, Obj** e, std::vector<double>* values, double* mini, double* maxi) {
  const int32_t rows = SheetRows(sch), cols = SheetCols(sch);
  RangeLoop rl1;
  const RangeLoopScope end1(rl1);
  InitRange(SubObj(plot, 2), &rl1, rows - 1, 12);
  for (int32_t i = 0; i < rows; ++i) {
    PutRange(&rl1, rl1.start + i * rl1.step);
    RangeLoop rl2;
    const RangeLoopScope end2(rl2);
    InitRange(SubObj(plot, 3), &rl2, cols - 1, 12);
    for (int32_t j = 0; j < cols; ++j) {
      PutRange(&rl2, rl2.start + j * rl2.step);
      CalcToP3D(SubObj(plot, 1), SheetCell(sch, i, j));
      const double v = CalcToReal(e);
      (*values)[static_cast<size_t>(i) * cols + j] = v;
      if (std::isfinite(v)) {
        *mini = std::min(*mini, v);
        *maxi = std::max(*maxi, v);
      }
      oTakeABreath();
    }
  }
}

// The lowest level value and the level step for values over mini .. maxi and a spacing value.
void ChooseLevels(int spacing, double* mini, double* maxi, double* step) {
  const int k = spacing - 1;
  if (k == 0) {
    // Only the value 0 lies on a band boundary.
    const double m = std::max(std::fabs(*mini), std::fabs(*maxi));
    *step = std::min(1.1 * m, 1.79769e308);
    *maxi = *step;
    *mini = -*step;
  } else {
    *step = static_cast<double>((static_cast<long double>(*maxi) - *mini) / (1 << k));
    if (*step > 0) {
      *step = FindInc(*step);
      *mini = *step * std::floor(*mini / *step);
      *maxi = *step * std::ceil(*maxi / *step);
    }
  }
  if (*step > 0 && std::isfinite(*step) && std::isfinite(*mini)) return;
  // All values alike (or a span the doubles cannot step through): one band holds them all.
  const double v = std::isfinite(*mini) ? *mini : 0;
  *step = v != 0 ? FindInc(std::fabs(v)) : 1;
  if (!(*step > 0) || !std::isfinite(*step)) *step = 1;
  *mini = *step * std::floor(v / *step);
  if (!std::isfinite(*mini)) *mini = v;
  *maxi = *mini + *step;
}

uint16_t LevelOf(double v, double base, double step, double top) {
  if (!std::isfinite(v) || v < base - 16 * step || v > top + 16 * step) return kNoLevel;
  const long double q = kLevelOrigin + (static_cast<long double>(v) - base) * 256 / step;
  return q >= 0 && q < kNoLevel ? static_cast<uint16_t>(q) : kNoLevel;
}

// The band crossings of one panel, in the order they are met around it.
struct Crossings {
  oPoint at[kMaxCrossings];
  uint8_t band[kMaxCrossings];
  int n = 0;

  void Add(oPoint p, int b) {
    const int k = n < kMaxCrossings ? n++ : kMaxCrossings - 1;
    at[k] = p;
    band[k] = static_cast<uint8_t>(b);
  }
  // Moves crossing i to place j, shifting those between down by one.
  void MoveTo(int i, int j) {
    const oPoint p = at[i];
    const uint8_t b = band[i];
    std::memmove(at + i, at + i + 1, sizeof(oPoint) * (j - i));
    std::memmove(band + i, band + i + 1, j - i);
    at[j] = p;
    band[j] = b;
  }
};

int32_t Between(int32_t a, int32_t b, int64_t t0, int64_t t1, int64_t d) {
  return static_cast<int32_t>((t1 * b + t0 * a) / d);
}

// Appends the band boundaries crossed on the edge a -> b, in order from a.
void FillEndpoints(const Point3D* a, const Point3D* b, oPoint A, oPoint B, Crossings* c) {
  const int32_t la = CellLevel(a), lb = CellLevel(b);
  if (la == kNoLevel || lb == kNoLevel || (la >> 8) == (lb >> 8)) return;
  const int64_t d = lb - la;
  const int32_t dir = lb > la ? 256 : -256;
  for (int32_t boundary = lb > la ? (la & ~0xFF) + 256 : la & ~0xFF; lb > la ? boundary <= lb : boundary > lb;
       boundary += dir) {
    const int64_t t1 = boundary - la, t0 = d - t1;
    c->Add(oPoint{Between(A.x, B.x, t0, t1, d), Between(A.y, B.y, t0, t1, d)}, boundary >> 8);
  }
}

void DrawSegment(oPoint a, oPoint b, const oColor* colour, int style) {
  gStartCurve(colour, style);
  DrawPort->moveTo(a.x, a.y);
  DrawPort->lineTo(b.x, b.y);
  DrawPort->endLine();
}

// Joins crossings of the same band, outermost first; the band labelled, or kNoLevel.
uint16_t PairCrossings(Crossings* c, bool labelAllowed, const oColor* colour, int style) {
  LabelState& labels = Labels();
  uint16_t labelled = kNoLevel;
  const int n = c->n;
  int moves = 0;
  for (int i = 0; i < n / 2;) {
    const int j = n - 1 - i;
    if (c->band[i] != c->band[j]) {
      if (++moves > n / 2) break;  // no pairing: the panel is left
      c->MoveTo(i, j);
      continue;
    }
    moves = 0;
    DrawSegment(c->at[i], c->at[j], colour, style);
    const int band = c->band[i];
    if (labelAllowed && band < kContourBands && !labels.placed[band]) {
      labels.placed[band] = true;
      labels.where[band] = c->at[i];
      labelled = static_cast<uint16_t>(band);
      labelAllowed = false;
    }
    ++i;
  }
  return labelled;
}

// Labels allowed in panel (i, j): every 2^(r - 3)-th panel in each direction.
bool LabelPanel(int32_t rows, int32_t i, int32_t j) {
  const int32_t mask = (rows - 2) >> 3;
  return mask >= 0 && ((i + 1) & mask) == 0 && ((j + 1) & mask) == 0;
}

}  // namespace

Obj** NewContourPlot(Obj** vector, Obj** range1, Obj** range2, Obj** expr, int r, int earlier) {
  Obj** plot = NewSheetPlot('O', vector, range1, range2, expr, r);
  InitPlotPopup(plot, kContourSpacingPopup, kSpacingMenu, 4);
  InitPlotPopup(plot, kContourResolutionPopup, kResolutionMenu, 1);
  InitPlotPopup(plot, kContourStylePopup, kStyleMenu, 1);
  InitPlotPopup(plot, kContourColourPopup, kColorMenu, 6 + (3 * std::max(earlier, 0)) % 7);
  InitPlotPopup(plot, kContourLabelsPopup, kLabelsMenu, 1);
  return plot;
}

uint16_t CellLevel(const Point3D* cell) {
  uint16_t level = 0;
  std::memcpy(&level, cell, sizeof level);
  return level;
}

void SetCellLevel(Point3D* cell, uint16_t level) { std::memcpy(cell, &level, sizeof level); }

void PrepContour(Obj** plot) {
  LabelState& labels = StartLabels(plot);
  Obj** sch = UsableSheet(plot);
  const ContourExpression ce = SplitExpression(SubObj(plot, 4));
  const int spacing = Spacing(plot);
  const int64_t cells = static_cast<int64_t>(SheetRows(sch)) * SheetCols(sch);
  std::vector<double> values(static_cast<size_t>(cells));
  double mini = 1.79769e+308, maxi = -1.79769e+308;
  SampleSheet(plot, sch, ce.e, &values, &mini, &maxi);
  const bool anyValue = mini <= maxi;
  if (!anyValue) mini = maxi = 0;  // every cell goes without a level; the header stays plain
  if (ce.lo && spacing != 1) {
    double lo = CalcToReal(ce.lo), hi = CalcToReal(ce.hi);
    if (hi < lo) std::swap(lo, hi);
    // An end without a finite value leaves the sampled span.
    if (std::isfinite(lo) && std::isfinite(hi)) mini = lo, maxi = hi;
  }
  double step = 0;
  ChooseLevels(spacing, &mini, &maxi, &step);
  SheetHeader(sch)->valueBase = mini;
  SheetHeader(sch)->valueStep = step;
  for (int64_t k = 0; k < cells; ++k)
    SetCellLevel(SheetCells(sch) + k, anyValue ? LevelOf(values[static_cast<size_t>(k)], mini, step, maxi) : kNoLevel);
  labels.base = mini;
  labels.step = step;
  labels.digits = NDigits(step, mini, 10 * step) + 3;
}

uint16_t ContourPanel(Point3D* p0, Point3D* p1, Point3D* p2, Point3D* p3, bool labelAllowed, const oColor* colour,
                      int style) {
  if (CellLevel(p0) == kNoLevel) p0 = p1;
  else if (CellLevel(p1) == kNoLevel) p1 = p0;
  else if (CellLevel(p2) == kNoLevel) p2 = p3;
  else if (CellLevel(p3) == kNoLevel) p3 = p2;
  Point3D* corner[4] = {p0, p1, p2, p3};
  oPoint pix[4];
  for (int k = 0; k < 4; ++k)
    if (!P3DToPix(corner[k], &pix[k], k)) return kNoLevel;
  Crossings c;
  for (int k = 0; k < 4; ++k) FillEndpoints(corner[k], corner[(k + 1) % 4], pix[k], pix[(k + 1) % 4], &c);
  return PairCrossings(&c, labelAllowed, colour, style);
}

void ContourLabel(uint16_t band, const oColor* colour) {
  const LabelState& labels = Labels();
  if (band >= kContourBands || !labels.placed[band]) return;
  double value = labels.base + (band - kBandOffset) * labels.step;
  if (labels.step > 100 * std::fabs(value)) value = 0;
  DrawPort->setColors(colour, &oWhite);
  DrawValue(value, labels.where[band].x, labels.where[band].y, 0, 0, labels.digits);
}

const oColor* ContourColour(Obj** plot) {
  const oColor* c = PlotColorOf(plot, kContourColourPopup);
  return c ? c : &oBlack;
}

bool ContourLabelsShown(Obj** plot) {
  return Spacing(plot) != kContourZeroOnly && PopupValue(plot, kContourLabelsPopup, kContourLabelsShown) == kContourLabelsShown;
}

uint16_t DrawContourPanel(Obj** plot, int32_t i, int32_t j) {
  Obj** sch = SheetOf(plot);
  if (!sch || i < 0 || j < 0 || i + 1 >= SheetRows(sch) || j + 1 >= SheetCols(sch)) return kNoLevel;
  SelectLabels(plot);
  return ContourPanel(SheetCell(sch, i, j), SheetCell(sch, i, j + 1), SheetCell(sch, i + 1, j + 1),
                      SheetCell(sch, i + 1, j), LabelPanel(SheetRows(sch), i, j), ContourColour(plot), Style(plot));
}

void PlotContour(Obj** plot) {
  PrepContour(plot);
  Obj** sch = SheetOf(plot);
  for (int32_t i = 0; i + 1 < SheetRows(sch); ++i)
    for (int32_t j = 0; j + 1 < SheetCols(sch); ++j) DrawContourPanel(plot, i, j);
  if (!ContourLabelsShown(plot)) return;
  for (int band = 0; band < kContourBands; ++band) ContourLabel(static_cast<uint16_t>(band), ContourColour(plot));
}
