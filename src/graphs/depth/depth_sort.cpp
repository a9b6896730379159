// Depth sorting of 3-D graphs: elements gathered from every plot, sorted farthest first, drawn in
// that order, with a progress bar across the graph in the notebook's views meanwhile.
#include "graphs/depth/depth_sort.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "display/window/notebook_view.h"
#include "display/math/display_state.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/memory.h"
#include "foundation/service_call.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphs/plots/curve_cache.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/graph/graph_record.h"
#include "graphs/plots/plot_kinds.h"
#include "graphs/plots/plot_limits.h"
#include "numeric/commands/range_loop.h"
#include "shell/windows/platform.h"

bool gInhibitBarGraph = false;

namespace {

// The array starts with at least this room, so an estimate of 0 still grows by doubling.
constexpr int64_t kMinElements = 64;
// oAllocMem refuses blocks of 2^28 bytes or more; a bigger need is an ordinary memory error.
constexpr int64_t kMaxElements = ((int64_t{1} << 28) - 1) / static_cast<int64_t>(sizeof(DepthElement));
constexpr oColor kBarLightBlue{180, 180, 255, 0xFF};

// The element array of one drawing, released on every exit.
class ElementArray {
 public:
  ElementArray() = default;
  ElementArray(const ElementArray&) = delete;
  ElementArray& operator=(const ElementArray&) = delete;
  ~ElementArray() { release(); }

  void allocate(int64_t n) {
    release();
    if (n > kMaxElements) oError(kErrMemoryFull);
    at_ = reinterpret_cast<DepthElement*>(oAllocMem(static_cast<long>(n * static_cast<int64_t>(sizeof(DepthElement)))));
    capacity_ = n;
  }
  void release() {
    if (at_) _oDisposeMem(reinterpret_cast<unsigned char*>(at_));
    at_ = nullptr;
    capacity_ = 0;
  }
  DepthElement* at() const { return at_; }
  int64_t capacity() const { return capacity_; }

 private:
  DepthElement* at_ = nullptr;
  int64_t capacity_ = 0;
};

// The progress bar: the filling part left of breakbetween, the sorting part right of it.
struct ProgressBar {
  bool shown = false;
  oZone whole{};
  int32_t breakbetween = 0;
  Notebook* notebook = nullptr;
  int64_t nsorted = 0, totalsort = 1;
};

// What one SortNDrawGraph works on; put back when it ends, so a nested drawing cannot leave its
// state behind.
struct SortState {
  Obj** graph = nullptr;
  ElementArray* elements = nullptr;
  int64_t index = 0;
  ProgressBar bar;
};
SortState gSort;

class SortStateScope {
 public:
  SortStateScope() : saved_(gSort) { gSort = SortState{}; }
  ~SortStateScope() { gSort = saved_; }
  SortStateScope(const SortStateScope&) = delete;
  SortStateScope& operator=(const SortStateScope&) = delete;

 private:
  SortState saved_;
};

// Shows what was painted into the views' buffers on the screen.
void FlushViews() { mThePlatform().waitForEvents(0); }

void DrawEitherBargraph(int part, int64_t done, int64_t total) {
  const ProgressBar& b = gSort.bar;
  const int32_t x0 = part == 0 ? b.whole.left : b.breakbetween;
  const int32_t x1 = part == 0 ? b.breakbetween : b.whole.right;
  const int64_t x = std::min<int64_t>(x0 + int64_t{x1 - x0} * done / std::max<int64_t>(total, 1), x1);
  const oZone dark{x0, b.whole.top, static_cast<int32_t>(x), b.whole.bottom, 0, 0};
  const oZone light{static_cast<int32_t>(x), b.whole.top, x1, b.whole.bottom, 0, 0};
  const int views = ViewCountOf(b.notebook);
  for (int i = 0; i < views; ++i) {
    oGraphPort* view = ViewOf(b.notebook, i);
    if (!view) continue;
    view->paintZone(&dark, &oDkGray);
    view->paintZone(&light, &kBarLightBlue);
  }
  if (views > 0) FlushViews();
}

// The bar shows until the graph has been drawn whole once, never for export, and only where the
// graph has views to show it in.
void StartBar(Obj** graph) {
  ProgressBar& b = gSort.bar;
  b.notebook = GetObjNotebook(graph);
  b.shown = !GraphFlag(graph, kGraphDrawnComplete) && !gInhibitBarGraph && b.notebook;
  if (!b.shown) return;
  const oZone& v = gLimits.vbounds;
  b.whole.left = (7 * v.left + v.right) / 8;
  b.whole.right = (v.left + 7 * v.right) / 8;
  b.whole.top = (3 * v.bottom + v.top) / 4;
  b.whole.bottom = b.whole.top + dFour;
  b.breakbetween = (b.whole.left + 7 * b.whole.right) / 8;
  DrawEitherBargraph(0, 0, 1);
  DrawEitherBargraph(1, 0, 1);
}

void CountSortStep() {
  ProgressBar& b = gSort.bar;
  if (b.shown && ++b.nsorted % 256 == 0) DrawEitherBargraph(1, b.nsorted, b.totalsort);
}

// Calls f on every statement of the theory and of the theories nested in it, each theory current
// while its statements are visited.
template <class F>
void ForEachPlot(Obj** theory, F&& f) {
  const TheoryScope keep;
  if (!Slot(theory, 0).ptr) Compile(theory);
  SetTheory(theory);
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s) continue;
    if ((*s)->type == 'T') {
      StopWhenTooDeep(s);
      ForEachPlot(s, f);
    } else if (PlotKindOps* k = PlotOps((*s)->type)) {
      f(s, k);
    }
  }
}

int64_t CountElements(Obj** graph) {
  int64_t n = 0;
  ForEachPlot(graph, [&](Obj** plot, PlotKindOps* k) {
    if (k->CountElements) n += std::max<int64_t>(k->CountElements(plot), 0);
  });
  return n;
}

void FillElements(Obj** graph) {
  ForEachPlot(graph, [](Obj** plot, PlotKindOps* k) { oCallService(k->FillElements, plot); });
}

// Fills the array, doubling it whenever it runs full; the plots keep what they computed, so a
// new pass mostly projects again.
void FillAll(Obj** graph, ElementArray& elements) {
  for (;;) {
    const short error = oCatchError([&] {
      gSort.index = 0;
      FillElements(graph);
    });
    if (!error) return;
    if (error != kErrElementsFull) oError(error);
    oDropError();
    elements.allocate(2 * elements.capacity());
  }
}

void DrawElement(const DepthElement& e) {
  PlotKindOps* k = PlotOps((*e.plot)->type);
  if (k) oCallService(k->DrawElement, e.plot, e.code);
}

}  // namespace

void Fill1Element(Obj** plot, int32_t code, int32_t depth) {
  ElementArray* elements = gSort.elements;
  if (!elements || gSort.index >= elements->capacity()) oError(kErrElementsFull);
  elements->at()[gSort.index++] = DepthElement{plot, code, depth};
  if (gSort.bar.shown && gSort.index % 128 == 0) DrawEitherBargraph(0, gSort.index, elements->capacity());
}

void SortElements(DepthElement* e, int32_t lo, int32_t hi) {
  // The smaller part is sorted by recursion and the larger one by the loop, so the stack stays
  // within log2 of the count whatever the depths; the order is that of the partitions alone.
  while (hi - lo > 1) {
    if (hi - lo == 2) {
      if (e[lo].depth < e[lo + 1].depth) std::swap(e[lo], e[lo + 1]);
      CountSortStep();
      return;
    }
    int32_t i = lo, j = hi - 1;
    const DepthElement pivot = e[(lo + hi) / 2];
    e[(lo + hi) / 2] = e[j];
    DepthElement cur = e[i];
    while (i != j) {
      if (cur.depth > pivot.depth || (cur.depth == pivot.depth && (i + j) % 2 != 0)) {
        e[i] = cur;
        cur = e[++i];
      } else {
        e[j] = cur;
        cur = e[--j];
      }
      CountSortStep();
    }
    e[i] = pivot;
    GoDeeper(gSort.graph);
    if (i - lo < hi - (i + 1)) {
      SortElements(e, lo, i);
      lo = i + 1;
    } else {
      SortElements(e, i + 1, hi);
      hi = i;
    }
  }
}

void SortNDrawGraph(Obj** graph) {
  const SortStateScope state;
  const TheoryScope keep;
  gSort.graph = graph;
  StartBar(graph);
  ElementArray elements;
  gSort.elements = &elements;
  elements.allocate(std::max(CountElements(graph), kMinElements));
  FillAll(graph, elements);
  const int64_t total = gSort.index;
  ProgressBar& bar = gSort.bar;
  if (bar.shown) DrawEitherBargraph(0, total, total);
  bar.totalsort = total > 1 ? static_cast<int64_t>(static_cast<double>(total) * std::log(static_cast<double>(total)) * 1.6) : 1;
  SortElements(elements.at(), 0, static_cast<int32_t>(total));
  DrawPort->eraseZone(&gLimits.vbounds);
  for (int64_t k = 0; k < total; ++k) {
    oTakeABreath();
    DrawElement(elements.at()[k]);
  }
}

void FillCurve(Obj** plot, Obj*** cch, Obj** vector, Obj** range, int32_t code, bool refine) {
  if (!*cch) *cch = NewCurveCache(2);
  PrepCurve(cch, vector, range, refine);
  RangeLoop loop;
  const RangeLoopScope end(loop);
  InitRange(range, &loop, 65535, 2);
  const int32_t n = CacheCount(*cch);
  // Every point is evaluated before the segments take the mean depth of their two ends.
  for (int32_t k = 0; k < n; ++k) {
    CurvePoint* p = &CachePoints(*cch)[k];
    PutRange(&loop, loop.start + p->position * loop.step);
    CalcToP3D(vector, &p->point);
  }
  for (int32_t k = 0; k + 1 < n; ++k) {
    const CurvePoint* p = CachePoints(*cch);
    const int64_t sum = int64_t{GetPDZ(&p[k].point)} + GetPDZ(&p[k + 1].point);
    Fill1Element(plot, code | k, static_cast<int32_t>(sum / 2));
  }
}

void DrawLineSeg(Obj** cch, int32_t k, const oColor* colour, int style) {
  if (!cch || k < 0 || k + 1 >= CacheCount(cch)) return;
  const CurvePoint* p = CachePoints(cch);
  oPoint a{}, b{};
  if (!P3DToPix(&p[k].point, &a) || !P3DToPix(&p[k + 1].point, &b)) return;
  gStartCurve(colour, style);
  DrawPort->moveTo(a.x, a.y);
  DrawPort->lineTo(b.x, b.y);
  DrawPort->endLine();
}
