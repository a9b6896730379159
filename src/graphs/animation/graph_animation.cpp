// Graph animation: starting and stopping, frame timing from the tick clock, the frame images kept
// under a byte budget, the progress box and overlays, and the parameter's definition.
#include "graphs/animation/graph_animation.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/statements/invalidation.h"
#include "display/window/notebook_view.h"
#include "display/window/pixel_cache.h"
#include "display/math/size_draw.h"
#include "engine/rules/algebraic_class.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/real_utils.h"
#include "foundation/interaction/selection.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/colors.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/animation/background_render.h"
#include "graphs/graph/graph_drawing.h"
#include "graphs/mouse/graph_lookup.h"
#include "graphs/graph/graph_record.h"
#include "graphs/mouse/graph_buttons.h"
#include "graphs/mouse/graph_spin.h"
#include "graphs/plots/plot_limits.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/commands/range_loop.h"
#include "shell/loop/yield.h"

size_t gAnimationFrameBudget = size_t{512} << 20;
Obj** gAnimatingGraph = nullptr;
Obj** MostRecentAnimatingGraph = nullptr;

namespace {

constexpr long kStoppedString = 292;
// The progress box's texts: a frame computed for the first time, and one computed again because
// its image was not kept.
constexpr long kFirstTimeStrings[2] = {293, 294};
constexpr long kAgainStrings[2] = {295, 296};
constexpr int32_t kProgressIcon = 13168;
constexpr int kRangeOffset = 0, kStepOffset = 1, kCountOffset = 2;
const oColor kLightGrey{0xDD, 0xDD, 0xDD, 0xFF};
const oColor kDarkGrey{0x40, 0x40, 0x40, 0xFF};

// The frame images of MostRecentAnimatingGraph (or of the graph animating), one entry per frame.
struct FrameList {
  std::vector<std::unique_ptr<oPixMap>> maps;
  std::vector<bool> computed;  // computed once, image not kept (the budget was spent)
  size_t bytes = 0;
  std::unique_ptr<oPixMap> loose;  // the last frame computed but not kept
  int32_t looseIndex = -1;
};

struct Animation {
  FrameList frames;
  int32_t index = 0, count = 0;
  double start = 0, step = 0;
  int ndigits = 6;
  long starttime = 0, nexttime = 0;
  bool recentlycalced = false;
  bool hasParameter = false;  // the range's variable is the parameter (cleared when finished)
  oZone zone{};               // the graph's frame in its notebook's first view at the start
  Obj** save1graph = nullptr;
};
Animation A;

size_t FrameBytes(const oZone& z) {
  const int32_t one = oScreenOnePoint > 0 ? oScreenOnePoint : 1;
  return static_cast<size_t>((z.right - z.left) / one + 1) * static_cast<size_t>((z.bottom - z.top) / one + 1) * 4;
}

Obj** Child(Obj** graph, int offset) {
  const int a = GraphAnimationSlot(graph) + offset;
  return a < (*graph)->count ? SubObj(graph, a) : nullptr;
}

// The range's left side when the range is an equation, else null.
Obj** RangeVariable(Obj** graph) {
  Obj** range = Child(graph, kRangeOffset);
  return range && (*range)->type == '=' && (*range)->count >= 2 ? SubObj(range, 0) : nullptr;
}

Obj** ParameterDecl(Obj** graph) {
  Obj** v = RangeVariable(graph);
  return v && (*v)->type == 'v' ? ObjDecl(v) : nullptr;
}

bool FrameEnd(Obj** graph) {
  const popm* p = GraphMenuPopup(graph, kAnimationEndMenu);
  return p && p->value == kFrameEndIncluded;
}

void ResetListOfPxMaps(int32_t count) {
  A.frames = FrameList{};
  if (count < 0) count = -count;
  A.frames.maps.resize(static_cast<size_t>(count));
  A.frames.computed.assign(static_cast<size_t>(count), false);
}

void DropFrames() {
  ResetListOfPxMaps(0);
  A.index = 0;
}

// Runs f with each view of the notebook as size and draw port, tWhere set for the graph.
template <class F>
void ForEachView(Obj** graph, F&& f) {
  Notebook* nb = GetObjNotebook(graph);
  if (!nb) return;
  const oDisplayStateGuard keep;
  const GraphPrefsScope prefs(nb);
  for (int i = 0; i < ViewCountOf(nb); ++i) {
    oGraphPort* view = ViewOf(nb, i);
    SetSizePort(view);
    SetDrawPort(view);
    VisDrawArea = view->zone;
    SettWhere(graph);
    f();
  }
}

// Makes a port the draw port; the previous one comes back at the end of the scope.
class PortScope {
 public:
  explicit PortScope(oGraphPort* port) : saved_(DrawPort) { SetDrawPort(port); }
  ~PortScope() { SetDrawPort(saved_); }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  oGraphPort* saved_;
};

// Whether the definition p = number already holds value (a right side that is no number does not).
bool HoldsValue(Obj** def, double value) {
  double held = NAN;
  if (oCatchError([&] { held = GetReal(SubObj(def, 1)); })) oDropError();
  return held == value;
}

// Gives the parameter the current frame's value: the graph's definition p = number is rewritten,
// or made (flagged as a definition) and the graph compiled. The plots' samples were taken at
// another value, so a still image drawn next samples them afresh.
void RecalcSetParameter() {
  Obj** graph = gAnimatingGraph;
  Obj** var = RangeVariable(graph);
  if (!var) return;
  const double value = A.start + A.index * A.step;
  Obj** def = FindParameterDefinition(nullptr);
  if (def && HoldsValue(def, value)) return;
  DeQualifyGraphTheory(graph);
  Obj** number = NewReal(value);
  if (def) {
    SetObj(def, 1, number);
    StateOf((*def)->parent).flags |= kConclusionDefinition;
    return;
  }
  Obj** assumption = NewAssumptionOf(nEqual(DupObj(var), number));
  StateOf(assumption).flags |= kConclusionDefinition;
  InsertDeclaration(assumption, graph);
  Compile(graph);
}

void DrawProgressBox(const long (&texts)[2]) {
  const oZone& v = gLimits.vbounds;
  const oZone icon{v.left + dFour, v.bottom - dFour - 16 * dOne, v.left + dFour + 16 * dOne, v.bottom - dFour, 0, 0};
  const std::string a = oGetString(texts[0]), b = oGetString(texts[1]);
  const int font = dPlain[1];
  const int32_t width = std::max(DrawPort->stringWidth(a.c_str(), font), DrawPort->stringWidth(b.c_str(), font));
  oZone box{icon.right + dFour, v.bottom - dFour - 2 * dSmallSize, icon.right + dFour + width, v.bottom - dFour, 0, 0};
  const ClipScope clip(v);
  DrawPort->drawImage(kProgressIcon, &icon, &kDarkGrey, &oWhite, 0);
  oZone erase = box;
  oInsetZone(&erase, -dOne, -dOne);
  DrawPort->eraseZone(&erase);
  const int32_t first = box.top + dHalfSize[1] + dQuarterSize[1];
  DrawPort->drawString(a.c_str(), font, box.left, first);
  DrawPort->drawString(b.c_str(), font, box.left, first + dSmallSize);
}

// The right edge for the parameter's value: left of the frame's buttons where the screen shows them.
int32_t OverlayRight() {
  const oZone& v = gLimits.vbounds;
  if (oDoingPrinting || (!dShowIcons && !gShowIcons)) return v.right;
  const oZone column = SetGBRect();
  return oZoneEmpty(column) ? v.right : column.left;
}

// The overlays the notebook's graph preferences ask for: the parameter's value, the frame number
// and a black frame.
void DrawOverlays(Obj** graph) {
  const Notebook* nb = GetObjNotebook(graph);
  if (!nb) return;
  const oZone& v = gLimits.vbounds;
  const int font = dItalic[2];
  const int32_t baseline = v.top + dTinySize;
  char text[64];
  if (nb->prefs.graphSwitches[2]) {
    std::snprintf(text, sizeof text, "%#1.*g", A.ndigits, A.start + A.index * A.step);
    DrawPort->drawString(text, font, OverlayRight() - dHalfSize[2] - DrawPort->stringWidth(text, font), baseline);
  }
  if (nb->prefs.graphSwitches[1]) {
    std::snprintf(text, sizeof text, "%d", A.index + 1);
    DrawPort->drawString(text, font, v.left + dHalfSize[2], baseline);
  }
  if (nb->prefs.graphSwitches[0]) DrawPort->frameZone(&v, oScreenOnePoint, &oBlack, 0, kModeCopy);
}

// Renders the current frame into the current port, then the overlays.
void RecalcRedraw() {
  Obj** graph = gAnimatingGraph;
  DeQualifyGraphTheory(graph);
  {
    const PrecalculatingScope busy;
    const TheoryScope keep;
    if (!Slot(graph, 0).ptr) Compile(graph);
    oZone clip = gLimits.vbounds;
    oInsetZone(&clip, dOne, dOne);
    const ClipScope scope(clip);
    DrawGraphImage(graph);
  }
  DrawOverlays(graph);
}

// The frame list is one entry per frame before it is used; a new list starts at frame 0.
void EnsureFrameList() {
  if (A.frames.maps.size() == static_cast<size_t>(A.count)) return;
  ResetListOfPxMaps(A.count);
  A.index = 0;
}

// The frame the clock asks for into every view of the graph's notebook.
void DoOneFrame() {
  Obj** graph = gAnimatingGraph;
  Notebook* nb = GetObjNotebook(graph);
  if (!nb) oAssertionFailure("DoOneFrame");
  EnsureFrameList();
  const int p = AnimationPeriod(graph);
  const FrameTime t = FrameAt(oGetTicks(), A.starttime, p, A.count, A.recentlycalced, A.index);
  A.index = t.index;
  ForEachView(graph, [] { RedrawGraph(); });
  A.nexttime = t.next;
}

// Takes start, step and frame count from the graph's animation children: errors 13305, 13183,
// 13306 and 13347 name the child at fault; the parameter's temporary value is left unset.
void SetUpFrames(Obj** graph) {
  Obj** range = Child(graph, kRangeOffset);
  Obj** step = Child(graph, kStepOffset);
  Obj** frames = Child(graph, kCountOffset);
  if (!range || !step || !frames) ErrorNObj(kErrAnimationNoFrames, graph);
  const TheoryScope keep;
  SetTheory(graph);
  SetErrorNObj(frames);
  const double by = CalcToReal(step);
  if (oIsWicked(by)) ErrorNObj(kErrAnimationWickedStep, step);
  if (by == 0) ErrorNObj(kErrAnimationNoFrames, frames);
  RangeLoop loop;
  {
    const RangeLoopScope done(loop);
    loop.init(range, by, 1);
  }
  int32_t count = loop.last;
  if (count <= 0) ErrorNObj(loop.start == loop.end ? kErrAnimationNoSpan : kErrAnimationNoFrames, loop.start == loop.end ? range : frames);
  if (FrameEnd(graph)) ++count;
  if (count > kMaxAnimationFrames) ErrorNObj(kErrTooManyAnimationFrames, frames);
  ResetErrorNObj();
  A.count = count;
  A.start = loop.start;
  A.step = loop.step;
  A.ndigits = NDigits(loop.step, loop.end, loop.start) + 3;
}

// Warns (13311) when the frames not yet held will not all fit in the budget; the animation goes on.
void ProbeFrameBudget() {
  const size_t each = FrameBytes(gLimits.vbounds);
  size_t need = A.frames.bytes;
  for (const auto& map : A.frames.maps)
    if (!map) need += each;
  if (need > gAnimationFrameBudget) oInfoDialog(kWarnFramesDoNotFit);
}

bool KeepAnimatingRisky() {
  const int p = AnimationPeriod(gAnimatingGraph);
  const long kind = IdleStepKind(oGetTicks() - A.nexttime, p);
  if (kind == 0) return false;
  // On time or fallen behind, one frame a pass: a frame drawn into a window reaches the screen
  // only once the main loop is back at the event queue, so frames drawn in a loop here would
  // never be seen (and the loop would spin until the user acted).
  DoOneFrame();
  return true;
}

// A frame failed in idle time: the animation ends and the graph shows the error once, in its frame.
void EndOnFrameError(Obj** graph) {
  oDropError();
  ResetErrorNObj();
  gAnimatingGraph = nullptr;
  A.hasParameter = false;
  MostRecentAnimatingGraph = nullptr;
  DropFrames();
  if (GetObjNotebook(graph)) DeDrawGraph(graph, true);
}

}  // namespace

// ---- Timing ----

FrameTime FrameAt(long now, long start, int period, int32_t frames, bool computed, int32_t previous) {
  const int32_t n = frames > 0 ? frames : 1;
  const long p = period > 0 ? period : 1;
  const long q = ((now - start) * 60) / (p * 60);
  int32_t index = static_cast<int32_t>(((q % n) + n) % n);
  if (computed && index != previous) index = (previous + 1) % n;
  return {index, start + (p * 60 * (q + 1)) / 60};
}

long IdleStepKind(long late, int period) {
  const long p = period > 0 ? period : 1;
  return (late * 60) / (p * 60) + 1;
}

int AnimationPeriod(Obj** graph) {
  const popm* p = graph ? GraphMenuPopup(graph, kAnimationSpeedMenu) : nullptr;
  return p && p->value > 0 ? p->value : 1;
}

int32_t AnimationFrameCount() { return A.count; }
oZone AnimationFrameZone() { return A.zone; }
int32_t AnimationFrameIndex() { return A.index; }
void SetAnimationFrameIndex(int32_t index) { A.index = index; }

oPixMap* AnimationFrame(int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < A.frames.maps.size() ? A.frames.maps[static_cast<size_t>(i)].get() : nullptr;
}

oPixMap* ShownAnimationFrame(Obj** graph) {
  return graph && graph == gAnimatingGraph && A.hasParameter ? AnimationFrame(A.index) : nullptr;
}

// ---- Idle time ----

bool KeepAnimating(Notebook* nb) {
  Obj** graph = gAnimatingGraph;
  if (!graph || GetObjNotebook(graph) != nb) return false;
  bool drew = false;
  if (oCatchError([&] { drew = KeepAnimatingRisky(); })) {
    EndOnFrameError(graph);
    return true;
  }
  return drew;
}

// ---- Frames ----

void RedrawGraph() {
  Obj** graph = gAnimatingGraph;
  A.recentlycalced = false;
  SettWhere(graph);
  {
    const TheoryScope keep;
    SetTheory(graph);
    RecalcSetParameter();
  }
  SetLimits(graph);
  const oZone v = gLimits.vbounds;
  const int32_t i = A.index;
  if (i >= A.count) {
    DrawPort->paintZone(&v, &kLightGrey);
    DrawPort->frameZone(&v, oScreenOnePoint, &oBlack, 0, kModeCopy);
    return;
  }
  if (static_cast<size_t>(i) >= A.frames.maps.size()) oAssertionFailure("PixListOFlow");
  if (oPixMap* held = A.frames.maps[static_cast<size_t>(i)].get()) {
    DrawPort->restorePix(v.left, v.top, held);
    for (int k = 0; k < 4; ++k) oTakeABreath();
    return;
  }
  std::unique_ptr<oPixMap> map(oTryPixMap(&v));
  if (!map) return gDrawError(kErrMemoryFull);
  if (!GraphFlag(graph, kGraphDrawnComplete) || i <= 5)
    DrawProgressBox(A.frames.computed[static_cast<size_t>(i)] ? kAgainStrings : kFirstTimeStrings);
  {
    const PortScope into(map.get());
    map->eraseZone(&map->zone);
    RecalcRedraw();
  }
  DrawPort->restorePix(v.left, v.top, map.get());
  A.recentlycalced = true;
  A.frames.computed[static_cast<size_t>(i)] = true;
  const size_t bytes = FrameBytes(v);
  if (A.frames.bytes + bytes > gAnimationFrameBudget) {
    A.frames.loose = std::move(map);
    A.frames.looseIndex = i;
    return;
  }
  A.frames.bytes += bytes;
  A.frames.maps[static_cast<size_t>(i)] = std::move(map);
}

oPixMap* ShowAnimationFrame(int32_t i) {
  A.index = i;
  A.recentlycalced = false;
  ForEachView(gAnimatingGraph, [] { RedrawGraph(); });
  if (oPixMap* held = AnimationFrame(i)) return held;
  return A.frames.looseIndex == i ? A.frames.loose.get() : nullptr;
}

// ---- Starting ----

void StartAnimatingRisky(Obj** graph) {
  DePxCache(graph);
  const bool sameGraph = graph == MostRecentAnimatingGraph;
  gAnimatingGraph = graph;
  A.hasParameter = RangeVariable(graph) != nullptr;
  const int32_t remembered = A.index;
  SetUpFrames(graph);
  const bool keep = sameGraph && A.frames.maps.size() == static_cast<size_t>(A.count);
  if (!keep) ResetListOfPxMaps(A.count);
  MostRecentAnimatingGraph = graph;
  A.index = keep ? std::min(remembered, A.count - 1) : 0;
  bool first = true;
  ForEachView(graph, [&first] {
    SetBounds(gAnimatingGraph);
    if (first) A.zone = gLimits.vbounds;
    if (first) ProbeFrameBudget();
    first = false;
  });
  A.recentlycalced = false;
  A.starttime = oGetTicks() - static_cast<long>(A.index) * AnimationPeriod(graph);
  DoOneFrame();
}

void StartAnimating(Obj** graph) {
  const short error = oCatchError([&] { StartAnimatingRisky(graph); });
  if (!error) return;
  gAnimatingGraph = nullptr;
  A.hasParameter = false;
  if (GetObjNotebook(graph)) DisplayDeSizeObj(graph);
  oError(error);
}

void DoStartAnimation() {
  Obj** graph = GetSelectedGraph();
  if (!graph) graph = gAnimatingGraph;
  if (!graph) graph = MostRecentAnimatingGraph;
  if (!graph || GetObjNotebook(graph) != ActiveNotebook) graph = GetNearestGraph();
  if (!graph) oError(kErrNothingToAnimate);
  StopAnimation(graph);
  gAnimatingGraph = graph;
  CheckReCompile();
  // The parameter: the first selected knowable name of class at most 2, else the first variable
  // inside a selected entry that is not a graph.
  Obj** parameter = nullptr;
  const int n = std::min(SelCount(TheSelection), 5);
  for (int k = 0; k < n && !parameter; ++k) {
    Obj** h = TheSelection[k].object;
    if (h && IsKnowable(h) && GetClass(h) <= 2) parameter = h;
  }
  for (int k = 0; k < n && !parameter; ++k) {
    Obj** h = TheSelection[k].object;
    if (h && !IsGraph(h)) parameter = GetAVariable(h, nullptr, nullptr, 1, false);
  }
  Obj** range = Child(graph, kRangeOffset);
  if (parameter && range && (*range)->type == '=') {
    SetObj(range, 0, DupObj(parameter));
    Compile(graph);
  } else if (!parameter && (!range || (*range)->type != '=' || (*SubObj(range, 0))->type != 'v')) {
    gAnimatingGraph = nullptr;
    ErrorNObj(kErrNothingToAnimate, n > 0 ? TheSelection[0].object : graph);
  }
  if (!GraphFlag(graph, kGraphAnimationRow)) {
    SetGraphFlag(graph, kGraphAnimationRow, true);
    DisplayDeSizeObj(graph);
    ChangeNotebook();
    ScrollToSel(graph, static_cast<uint32_t>(-1));
  }
  StartAnimating(graph);
}

// ---- Stopping ----

void FinishAnimating() {
  Obj** graph = gAnimatingGraph;
  if (!graph) return;
  // Every frame shown wrote its value into the parameter's definition: it keeps the last one.
  MostRecentAnimatingGraph = graph;
  gAnimatingGraph = nullptr;
  A.hasParameter = false;
  // A graph being disposed of, or in a notebook without views, is left as it is.
  if (ViewCountOf(GetObjNotebook(graph)) == 0) return;
  if (Obj** def = FindParameterDefinition(graph))
    if (!((*(*def)->parent)->flags & kObjHidden)) DisplayDeSizeObj((*def)->parent);
  ForEachView(graph, [graph] {
    SetBounds(graph);
    DrawGraphMessage(oGetString(kStoppedString).c_str(), 'b');
    DrawGraphFrame(graph);
  });
}

void StopAnimation(Obj** graph) {
  if (gAnimatingGraph) {
    if (gAnimatingGraph == MostRecentAnimatingGraph) {
      DropFrames();
      MostRecentAnimatingGraph = nullptr;
    }
    FinishAnimating();
  }
  if (GraphFlag(graph, kGraphAnimationRow)) {
    SetGraphFlag(graph, kGraphAnimationRow, false);
    DisplayDeSizeObj(graph);
    ChangeNotebook();
    if (Obj** def = FindParameterDefinition(graph)) {
      Obj** statement = (*def)->parent;
      Obj** theory = (*statement)->parent;
      DeleteObj(theory, (*statement)->index, (*statement)->index + 1);
      Compile(graph);
    }
    DeQualifyGraph(graph, false);
  }
  if (graph == MostRecentAnimatingGraph) DropFrames();
  MostRecentAnimatingGraph = nullptr;
}

namespace {

constexpr short kErrNoAnimationToStop = 13433;

Obj** GraphToStop() {
  if (gAnimatingGraph) return gAnimatingGraph;
  Obj** graph = GetNearestGraph();
  return graph && GraphFlag(graph, kGraphAnimationRow) ? graph : nullptr;
}

}  // namespace

bool AnimationToStop() { return GraphToStop() != nullptr; }

void DoStopAnimation() {
  Obj** graph = GraphToStop();
  if (!graph) oError(kErrNoAnimationToStop);
  StopAnimation(graph);
  ZeroTheSel();
}

void StopMovingGraphs() {
  StopSpinning();
  FinishAnimating();
}

bool ClickStopMovingGraphs(oPoint* p) {
  Obj** graph = gAnimatingGraph;
  if (!graph) {
    StopSpinning();  // a click anywhere ends a spin, and is not used up by it
    return false;
  }
  bool inside = false;
  ForEachView(graph, [&] {
    if (DrawPort != ActiveView && ViewCountOf(GetObjNotebook(graph)) > 1) return;
    SetBounds(graph);
    inside = inside || oPtInZone(&gLimits.vbounds, p);
  });
  // The click that stops the animation is used up; the next click on the graph runs it again
  // from the frame where it stopped.
  StopMovingGraphs();
  return inside;
}

void InvalidateAnimatedGraph(Obj** graph) {
  if (graph == MostRecentAnimatingGraph) {
    DropFrames();
    if (graph != gAnimatingGraph) MostRecentAnimatingGraph = nullptr;
  }
}

// ---- Still images and the parameter's definition ----

void PrepAnimated1Draw(Obj** graph) {
  Obj** range = Child(graph, kRangeOffset);
  Obj** right = range && (*range)->type == '=' && (*range)->count >= 2 ? SubObj(range, 1) : nullptr;
  if (!right || (*right)->type != ':') ErrorNObj(kErrNoRangeVariable, range ? range : graph);
  A.save1graph = gAnimatingGraph;
  gAnimatingGraph = graph;
  SetBounds(graph);
  // Without a variable on its left the graph is drawn as it is: the user has not named one yet.
  if ((*SubObj(range, 0))->type != 'v') return;
  if (graph == A.save1graph) DeQualifyGraphTheory(graph);
}

void CleanupAnimated1Draw() { gAnimatingGraph = A.save1graph; }

void DrawHeldFrameOverlays(Obj** graph) {
  if (graph != MostRecentAnimatingGraph || graph == gAnimatingGraph || A.index >= A.count) return;
  Obj** def = FindParameterDefinition(graph);
  if (def && HoldsValue(def, A.start + A.index * A.step)) DrawOverlays(graph);
}

Obj** FindParameterDefinition(Obj** theory) {
  Obj** graph = theory ? theory : gAnimatingGraph;
  if (!graph) return nullptr;
  Obj** decl = ParameterDecl(graph);
  if (!decl) return nullptr;
  for (int i = FirstProp(graph); i < (*graph)->count; ++i) {
    Obj** s = SubObj(graph, i);
    if (!s || (*s)->type != 'A' || (*s)->count < 1) continue;
    Obj** e = SubObj(s, 0);
    if (!e || (*e)->type != '=' || (*e)->count < 2) continue;
    Obj** left = SubObj(e, 0);
    if (left && (*left)->type == 'v' && ObjDecl(left) == decl) return e;
  }
  return nullptr;
}
