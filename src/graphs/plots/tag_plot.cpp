// Tags: their points and stem, and the following comment drawn at the tag's point.
#include "graphs/plots/tag_plot.h"

#include <algorithm>

#include "display/math/display_state.h"
#include "display/window/pixel_cache.h"
#include "editor/layout/layout.h"
#include "editor/nodes/template.h"
#include "editor/nodes/type_style.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"
#include "graphs/plots/curve_cache.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/depth/depth_sort.h"
#include "graphs/plots/fixed_point.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/plot_limits.h"
#include "notebook/comments/comments.h"

namespace {

// Computes a tag's points into the curve cache in slot 0 and draws from there: point 0 anchors the
// text, later points form the stem. PrepTagPlot must run before drawing, as PlotTagElement only
// reads the cache. PlotTagPlot does both in one go, while FillTagElements prepares the points and
// DrawTagElement draws them one element at a time.
constexpr int kAlignmentMenu = 193, kStemMenu = 194;
constexpr int kAlignmentItem = 6, kNoStemItem = 2;

int PopupValue(Obj** tag, int k, int fallback) {
  const popm* p = PlotPopupOf(tag, k);
  return p ? p->value : fallback;
}
bool HasStem(Obj** tag) { return PopupValue(tag, 2, kStemHidden) == kStemShown; }

// The alignment's digits, each clamped to 1 .. 3.
void Alignment(Obj** tag, int* v, int* h) {
  // 23 gives v = 2, h = 3; a value such as 40 is held to v = 3, h = 1, so DrawTagText never shifts
  // the text by more than its own size.
  const int a = PopupValue(tag, 1, TagAlignment(kTagMiddle, kTagCenter));
  *v = std::clamp(a / 10, kTagTop, kTagBottom);
  *h = std::clamp(a % 10, kTagLeft, kTagRight);
}

Obj** Cache(Obj** tag) { return Slot(tag, 0).obj; }

// The location's point evaluated afresh.
Point3D Evaluated(Obj** vector) {
  Point3D p{};
  // Preset so that a coordinate CalcToP3D leaves unwritten reads as missing in Present.
  p.x = p.y = p.z = kNoSFixed;
  CalcToP3D(vector, &p);
  return p;
}

bool Present(const Point3D& p) {
  return !(p.flags & kP3DNoValue) && p.x != kNoSFixed && p.y != kNoSFixed && (!gLimits.threeD || p.z != kNoSFixed);
}

// Draws the comment's text with its top-left at (left, top), leaving its own layout as it was.
void DrawTagText(Obj** comment, oPoint at, int v, int h) {
  eHeader* text = CommentData(comment)->text;
  const eLayoutStateScope scope;
  const oZone saved = text->zone;
  struct Restore {
    eHeader* t;
    oZone z;
    ~Restore() { t->zone = z; }
  } restore{text, saved};
  SetGuideVars(0, 0, 0);
  LocalTypeStyle = TheTypeStyles[0];
  DrawPort->setColors(&oBlack, &oWhite);
  ePrintDrawing = oDoingPrinting;
  InvalUnder(text);
  SizeSubExpr(text);
  const int32_t u = DrawPort->unit;
  const int32_t W = text->zone.right - text->zone.left, H = text->zone.bottom - text->zone.top;
  // With u = 1 and W = 40, h = 1, 2 or 3 puts the left edge 0, 20 or 40 left of the point, which
  // then meets the text's left, centre or right; v works likewise with H.
  const int32_t left = at.x - (h - 1) * u * W / 2, top = at.y - (v - 1) * u * H / 2;
  eWhere.left = left - text->zone.left;
  eWhere.top = top - text->zone.top;
  DrawSubExpr(text);
}

}  // namespace

Obj** NewTagPlot(Obj** location, Obj** stemEnd, int r) {
  Obj** tag = NewPlotRecord('Y');
  Slot(tag, 0).obj = NewCurveCache(3 << std::clamp(r, 0, 11));
  SetObj(tag, 1, location);
  SetObj(tag, 2, stemEnd);
  InitPlotPopup(tag, 1, kAlignmentMenu, kAlignmentItem);
  InitPlotPopup(tag, 2, kStemMenu, kNoStemItem);
  InitPlotPopup(tag, 3, kColorMenu, 4);  // the stem's colour, then set from the default line colour
  SetDefaultPlotColor(tag);
  return tag;
}

void ResolveTagPlot(Obj** tag, int) {
  Obj**& cch = Slot(tag, 0).obj;
  // Resolution 5 gives 32 points with a stem; the lower bound of 1 keeps at least 2, so there is a
  // segment to draw.
  const int32_t n = HasStem(tag) ? int32_t{1} << std::clamp(GetGraphResolution(tag), 1, 11) : 1;
  if (!cch) cch = NewCurveCache(n);
  ResizeCurveCache(cch, n);
}

void PrepTagPlot(Obj** tag) {
  ResolveTagPlot(tag, 0);
  Obj** cch = Cache(tag);
  const Point3D at = Evaluated(SubObj(tag, 1));
  CachePoints(cch)[0].point = at;
  const int32_t n = CacheCount(cch) - 1;
  if (n < 1) return;
  const Point3D end = Evaluated(SubObj(tag, 2));
  // One missing end voids the whole stem, but point 0 keeps its own value, so the text can still
  // be drawn.
  const bool both = Present(at) && Present(end);
  for (int32_t k = 1; k <= n; ++k) {
    Point3D& p = CachePoints(cch)[k].point;
    p = Point3D{};
    p.flags = kP3DComputed;
    if (!both) {
      p.flags |= kP3DNoValue;
      p.x = p.y = p.z = kNoSFixed;
      continue;
    }
    // Multiplying before dividing keeps the steps even: from 0 to 300 with n = 3 gives 100, 200,
    // 300, and k = n lands exactly on the end.
    auto mix = [&](SFixed a, SFixed b) { return static_cast<SFixed>((k * int32_t{b} + (n - k) * int32_t{a}) / n); };
    p.x = mix(at.x, end.x);
    p.y = mix(at.y, end.y);
    p.z = mix(at.z, end.z);
  }
}

Obj** TagComment(Obj** tag) {
  Obj** parent = (*tag)->parent;
  if (!parent) oAssertionFailure("GetTextComment1");
  // The loop stops one short of the count, so a tag that is the last child falls through to the
  // error.
  for (int i = FirstSubObj(parent); i + 1 < (*parent)->count; ++i) {
    if (SubObj(parent, i) != tag) continue;
    Obj** next = SubObj(parent, i + 1);
    if (next && IsComment(next) && (*next)->level == (*tag)->level + 1) return next;
    break;
  }
  ErrorNObj(kErrTagNoComment, tag);
}

void PlotTagElement(Obj** tag, int32_t k) {
  Obj** cch = Cache(tag);
  if (k > 0) {
    if (!cch || k >= CacheCount(cch)) return;
    oPoint a{}, b{};
    if (!P3DToPix(&CachePoints(cch)[k - 1].point, &a) || !P3DToPix(&CachePoints(cch)[k].point, &b)) return;
    const oColor* c = PlotLineColorOf(tag);
    DrawPort->startDeluxeLine(dQuarter, c ? c : &oBlack, 0, kModeCopy);
    DrawPort->moveTo(a.x, a.y);
    DrawPort->lineTo(b.x, b.y);
    return DrawPort->endLine();
  }
  // Looked up before the point is tested, so a tag without a comment raises its error even when
  // its point cannot be plotted.
  Obj** comment = TagComment(tag);
  oPoint at{};
  if (!cch || !P3DToPix(&CachePoints(cch)[0].point, &at)) return;
  int v = kTagMiddle, h = kTagCenter;
  Alignment(tag, &v, &h);
  DrawTagText(comment, at, v, h);
}

void PlotTagPlot(Obj** tag) {
  PrepTagPlot(tag);
  // Counting down draws the text last, over the stem.
  for (int32_t k = CacheCount(Cache(tag)) - 1; k >= 0; --k) PlotTagElement(tag, k);
}

int64_t CountTagElements(Obj** tag) { return Cache(tag) ? CacheCount(Cache(tag)) : 1; }

void FillTagElements(Obj** tag) {
  // Depths need fresh points; DrawTagElement later reuses them without evaluating.
  PrepTagPlot(tag);
  Obj** cch = Cache(tag);
  for (int32_t k = 0; k < CacheCount(cch); ++k) Fill1Element(tag, k, GetPDZ(&CachePoints(cch)[k].point));
}

void DrawTagElement(Obj** tag, int32_t code) { PlotTagElement(tag, code); }
