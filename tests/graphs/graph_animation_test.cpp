// Graph animation: frame counts and their errors, timing from the clock, frames kept and resumed,
// stopping and resuming by clicks, a frame failing in idle time, the frame budget, FixAniParms.
#include <functional>
#include <string>

#include "animation_fixture.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/window/pixel_cache.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphs/animation/animation_params.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/mouse/graph_buttons.h"
#include "graphs/mouse/graph_mouse.h"
#include "display/commands/pref_fields.h"
#include "foundation/streams/streams.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "graphs/graph/graph_drawing.h"
#include "numeric/evaluator/compiled_calc.h"
#include "numeric/evaluator/evaluator.h"
#include "engine/rules/forward_calls.h"
#include "engine/simplify/simplify.h"

namespace graphtest {
namespace {

using Animation = AnimationTest;

TEST_F(Animation, FrameCountsAndTheErrorsOfEmptyAnimations) {
  struct Case {
    double lo, hi;
    double step;
    bool endIsFrame;
    short error;
    int32_t frames;
  };
  const double pi = M_PI;
  const Case cases[] = {
      {0, 2 * pi, pi / 5, false, 0, 10},  // a new graph's default: p = 0, pi/5, ... 9 pi/5
      {0, 2 * pi, pi / 5, true, 0, 11},   // the end value a frame: the last p = 2 pi
      {0, 1, 0.25, false, 0, 4},
      {1, 0, -0.25, true, 0, 5},
      {1, 1, 0.25, false, kErrAnimationNoSpan, 0},
      {0, 1, INFINITY, false, kErrAnimationWickedStep, 0},
      {0, 1, 0, false, kErrAnimationNoFrames, 0},
      {0, 1, -0.25, false, kErrAnimationNoFrames, 0},
      {0, 1, 1e-5, false, kErrTooManyAnimationFrames, 0},  // refused before any frame is allocated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lo) + " .. " + std::to_string(c.hi) + " by " + std::to_string(c.step));
    Obj** g = Animated(c.lo, c.hi, NewReal(c.step), c.endIsFrame);
    ASSERT_EQ(Start(g), c.error);
    oDropError();
    if (c.error) {
      EXPECT_EQ(gAnimatingGraph, nullptr);
      EXPECT_EQ(AnimationFrame(0), nullptr);
      continue;
    }
    EXPECT_EQ(gAnimatingGraph, g);
    ASSERT_EQ(AnimationFrameCount(), c.frames);
    EXPECT_DOUBLE_EQ(Parameter(g), c.lo);
    ShowAnimationFrame(c.frames - 1);
    EXPECT_NEAR(Parameter(g), c.lo + (c.frames - 1) * c.step, 1e-12);
    StopMovingGraphs();
    InvalidateAnimatedGraph(g);
  }
}

TEST_F(Animation, FramesFollowTheClock) {
  struct Case {
    long now, start;
    int period;
    int32_t frames;
    bool computed;
    int32_t previous;
    int32_t index;
    long next;
  };
  const Case cases[] = {
      {35, 0, 10, 10, false, 0, 3, 40},   // 35 ticks in at 10 a frame
      {35, 0, 10, 10, true, 0, 1, 40},    // after a computed frame the next one follows
      {35, 0, 10, 10, true, 3, 3, 40},    // unless the clock asks for the same one
      {105, 0, 10, 10, false, 0, 0, 110}, // the frames wrap around
      {7, 0, 10, 0, false, 0, 0, 10},     // no frames counts as one
  };
  for (const Case& c : cases) {
    const FrameTime t = FrameAt(c.now, c.start, c.period, c.frames, c.computed, c.previous);
    EXPECT_EQ(t.index, c.index) << c.now;
    EXPECT_EQ(t.next, c.next) << c.now;
  }
  // The idle step's choice by lateness at 10 ticks a frame: 5 early repeats the frame, 10 early
  // does nothing, 12 late catches up.
  const long late[][2] = {{-5, 1}, {-10, 0}, {-19, 0}, {0, 1}, {9, 1}, {12, 2}, {25, 3}};
  for (const auto& l : late) EXPECT_EQ(IdleStepKind(l[0], 10), l[1]) << l[0];
}

TEST_F(Animation, IdlePassesRepeatWaitOrCatchUp) {
  Obj** g = Animated(0, 1, NewReal(0.25));
  const long t0 = fake.now;
  ASSERT_EQ(Start(g), 0);
  EXPECT_TRUE(Idle(5));    // 5 ticks before the boundary: the frame again
  EXPECT_EQ(AnimationFrameIndex(), 0);
  fake.now = static_cast<uint32_t>(t0);
  EXPECT_FALSE(Idle(0));   // a whole period before it: nothing
  fake.now = static_cast<uint32_t>(t0 + 22);
  EXPECT_TRUE(Idle(0));    // 12 ticks late, no active window: one frame
  EXPECT_EQ(gAnimatingGraph, g);
}

// A click on the running animation stops it (the click is used up); the next start, the next
// click on the graph, runs it again from the frame where it stopped, every frame held.
TEST_F(Animation, OneClickStopsAndTheNextResumesWithoutComputing) {
  Obj** g = Animated(0, 1, NewReal(0.25), false, 2);
  ASSERT_EQ(Start(g), 0);
  for (int k = 0; k < 3; ++k) Idle(2);
  for (int32_t i = 0; i < 4; ++i) EXPECT_NE(AnimationFrame(i), nullptr) << i;
  Idle(2);
  Idle(2);
  const int32_t at = AnimationFrameIndex();
  SettWhere(g);
  SetBounds(g);
  oPoint inside{(gLimits.vbounds.left + gLimits.vbounds.right) / 2, (gLimits.vbounds.top + gLimits.vbounds.bottom) / 2};
  EXPECT_TRUE(ClickStopMovingGraphs(&inside));
  EXPECT_EQ(gAnimatingGraph, nullptr);
  EXPECT_DOUBLE_EQ(Parameter(g), at * 0.25);  // the parameter keeps the frame last shown
  const long runs = gCompiledCalcRuns;
  ASSERT_EQ(Start(g), 0);
  EXPECT_EQ(gAnimatingGraph, g) << "the first start after the stopping click runs";
  EXPECT_EQ(AnimationFrameIndex(), at);
  for (int k = 0; k < 6; ++k) Idle(2);
  EXPECT_EQ(gCompiledCalcRuns, runs) << "every frame was held";
  // A click outside the graph stops it without using the click.
  oPoint outside{1, 599};
  EXPECT_FALSE(ClickStopMovingGraphs(&outside));
  EXPECT_EQ(gAnimatingGraph, nullptr);
}

TEST_F(Animation, PaintingShowsTheCurrentFrameWithoutQueueing) {
  Obj** g = Animated(0, 1, NewReal(0.25));
  ASSERT_EQ(Start(g), 0);
  nb->pendingGraphs.clear();
  paint();
  EXPECT_TRUE(nb->pendingGraphs.empty());
  EXPECT_EQ(ShownAnimationFrame(g), AnimationFrame(0));
}

// The graph's image in the cache once painting queued it and idle time rendered it.
QImage StillImage(Obj** g, Notebook* nb, const std::function<void()>& paint) {
  DePxCache(g);
  paint();
  while (BackgroundGraphs(nb)) {
  }
  oPixMap* map = GetPxMap(g);
  return map ? mSetupBitmap(map).copy() : QImage();
}

// A sine moving over u, stopped by a click on a frame that was held, not computed last: its next
// redraw is the frame its parameter holds, sampled afresh (no samples left from another frame),
// with the frame's number and value over it.
TEST_F(Animation, AStoppedAnimationRedrawsTheFrameItsParameterHolds) {
  Obj** g = Animated(0, 2 * M_PI, NewReal(M_PI / 5), false, 2, nFcall(kPredefSin, nPlus(Ref(x), Ref(u))));
  SetObj(SubObj(GraphRange(g, 0), 1), 0, NewReal(-3));
  SetObj(SubObj(GraphRange(g, 0), 1), 1, NewReal(3));
  SetObj(SubObj(GraphRange(g, 1), 1), 0, NewReal(-1.5));
  SetObj(SubObj(GraphRange(g, 1), 1), 1, NewReal(1.5));
  SetObj(SubObj(SubObj(g, FirstProp(g)), 2), 1, nRange(NewReal(-3), NewReal(3)));
  Compile(g);
  ASSERT_EQ(Start(g), 0);
  for (int k = 0; k < 4; ++k) Idle(2);  // frames 0 to 4 computed
  ShowAnimationFrame(1);                // frame 1 shown from its held image
  SettWhere(g);
  SetBounds(g);
  oPoint inside{(gLimits.vbounds.left + gLimits.vbounds.right) / 2, (gLimits.vbounds.top + gLimits.vbounds.bottom) / 2};
  ASSERT_TRUE(ClickStopMovingGraphs(&inside));
  ASSERT_DOUBLE_EQ(Parameter(g), M_PI / 5);
  const auto painting = [this] { paint(); };
  const QImage redrawn = StillImage(g, nb, painting);
  ASSERT_FALSE(redrawn.isNull());
  DeQualifyGraphTheory(g);  // every sample taken again at the parameter's value
  const QImage afresh = StillImage(g, nb, painting);
  EXPECT_EQ(redrawn, afresh) << "the redraw mixes samples of two frames";
  // Without the frame's number and value the picture differs: they are drawn over it.
  nb->prefs.graphSwitches[1] = nb->prefs.graphSwitches[2] = 0;
  DeQualifyGraphTheory(g);
  EXPECT_NE(StillImage(g, nb, painting), afresh) << "no frame number or value over the stopped frame";
}

// A still image of a graph that shows its animation row says on screen that a click runs the
// animation; printed, it says nothing (paper is not clicked).
TEST_F(Animation, TheInvitationToClickIsOnScreenOnly) {
  Obj** g = Animated(0, 1, NewReal(0.25), false, 10, nPlus(nTimes(Ref(u), Ref(x)), NewInt(3)));
  ASSERT_EQ(Start(g), 0);
  StopMovingGraphs();
  const auto painting = [this] { paint(); };
  ASSERT_FALSE(StillImage(g, nb, painting).isNull());
  const auto darkInMessageBox = [&] {
    SettWhere(g);
    SetLimits(g);
    const std::string text = oGetString(292);
    const int32_t width = DrawPort->stringWidth(text.c_str(), dItalic[1]), height = dHalfSize[1] * 2;
    const oZone& p = gLimits.gbounds;
    int dark = 0;
    for (int32_t y = p.bottom - dFour - height; y < p.bottom - dFour; ++y)
      for (int32_t x = p.left + dFour; x < p.left + dFour + width; ++x) dark += world->image.pixelColor(x, y).lightness() < 128;
    return dark;
  };
  paint();
  EXPECT_GT(darkInMessageBox(), 0) << "on screen";
  oDoingPrinting = true;
  paint();
  oDoingPrinting = false;
  EXPECT_EQ(darkInMessageBox(), 0) << "on paper";
}

// A paused animation with its parameter's value over the frame: on screen the value stands
// whole beside the frame's buttons; on paper there are no buttons or grow box, and the value is
// printed whole at the frame's edge.
TEST_F(Animation, ThePausedValueShowsWholeAndPaperCarriesNoButtons) {
  nb->prefs.graphSwitches[0] = nb->prefs.graphSwitches[1] = 0;
  nb->prefs.graphSwitches[2] = 1;
  Obj** g = Animated(0, 1, NewReal(0.25));  // y = u x keeps to the bottom of the frame
  ASSERT_EQ(Start(g), 0);
  for (int k = 0; k < 3; ++k) Idle(10);
  StopMovingGraphs();
  const auto drawn = [&](int iconMode, bool printing) {
    pref::iconMode(nb->prefs) = iconMode;
    DePxCache(g);
    paint();
    while (BackgroundGraphs(nb)) {
    }
    oDoingPrinting = printing;
    paint();
    oDoingPrinting = false;
    return world->image.copy();
  };
  const QImage screen = drawn(3, false);
  const QImage printed = drawn(3, true);
  const QImage bare = drawn(0, true);
  SettWhere(g);
  SetBounds(g);
  const oZone v = gLimits.vbounds;
  const oZone column = SetGBRect();
  ASSERT_FALSE(oZoneEmpty(column));
  const auto dark = [](const QImage& image, const oZone& z) {
    int n = 0;
    for (int32_t y = z.top; y < z.bottom; ++y)
      for (int32_t x = z.left; x < z.right; ++x) n += image.pixelColor(x, y).lightness() < 128;
    return n;
  };
  const auto same = [](const QImage& a, const QImage& b, const oZone& z) {
    for (int32_t y = z.top; y < z.bottom; ++y)
      for (int32_t x = z.left; x < z.right; ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
  };
  const int32_t top = v.top + 2 * dOne, bottom = v.top + dTinySize + dOne;
  const int valueInk = dark(bare, {(v.left + v.right) / 2, top, v.right - 2 * dOne, bottom, 0, 0});
  EXPECT_GT(valueInk, 0) << "the value is printed";
  EXPECT_EQ(dark(screen, {(v.left + v.right) / 2, top, column.left, bottom, 0, 0}), valueInk)
      << "on screen the value is partly under the buttons";
  const oZone grow{v.right - dIconSize, v.bottom - dIconSize, v.right, v.bottom, 0, 0};
  EXPECT_TRUE(same(printed, bare, column)) << "buttons on paper";
  EXPECT_TRUE(same(printed, bare, grow)) << "grow box on paper";
}

TEST_F(Animation, TheStopCommandHidesTheRowAndDeletesTheDefinition) {
  Obj** g = Animated(0, 1, NewReal(0.25));
  ASSERT_EQ(Start(g), 0);
  ASSERT_NE(FindParameterDefinition(g), nullptr);
  DoStopAnimation();
  EXPECT_EQ(gAnimatingGraph, nullptr);
  EXPECT_EQ(MostRecentAnimatingGraph, nullptr);
  EXPECT_FALSE(GraphFlag(g, kGraphAnimationRow));
  EXPECT_EQ(FindParameterDefinition(g), nullptr);
  EXPECT_EQ(AnimationFrame(0), nullptr);
}

TEST_F(Animation, AFrameFailingInIdleTimeEndsTheAnimationAndShowsItsErrorOnce) {
  // The x range ends at 4 / (4 - u): infinite, an error, at u = 4, the fourth frame.
  Obj** g = Animated(1, 5, NewInt(1), false, 2);
  SetObj(SubObj(GraphRange(g, 0), 1), 1, nDiv(NewInt(4), nMinus(NewInt(4), Ref(u))));
  Compile(g);
  ASSERT_EQ(Start(g), 0);
  for (int k = 0; k < 3 && gAnimatingGraph; ++k) Idle(2);
  EXPECT_EQ(gAnimatingGraph, nullptr);
  EXPECT_TRUE(host.shown.empty()) << "no dialog";
  nb->pendingGraphs.clear();
  paint();
  int passes = 0;
  while (BackgroundGraphs(nb) && passes < 5) ++passes;
  EXPECT_EQ(passes, 1) << "the still image with its error, drawn once";
  EXPECT_NE(GetPxMap(g), nullptr);
}

TEST_F(Animation, FramesOverTheBudgetWarnAndAreComputedEachTime) {
  gAnimationFrameBudget = 1;
  host.answer(804, 1);
  Obj** g = Animated(0, 1, NewReal(0.25), false, 2);
  ASSERT_EQ(Start(g), 0);
  EXPECT_EQ(host.shown, std::vector<short>{804});
  Idle(2);
  EXPECT_EQ(AnimationFrame(AnimationFrameIndex()), nullptr);
  EXPECT_NE(ShowAnimationFrame(2), nullptr);
  EXPECT_EQ(gAnimatingGraph, g);
}

TEST_F(Animation, TheStartCommandTakesTheParameterFromTheSelection) {
  EXPECT_EQ(oCatchError([] { DoStartAnimation(); }), kErrNothingToAnimate);  // no graph
  oDropError();
  Obj** g = Graph(0, 1, 0, 4);
  Curve(g, Ref(x), nTimes(Ref(u), Ref(x)), Range(x, 0, 1));
  paint();
  EXPECT_EQ(oCatchError([] { DoStartAnimation(); }), kErrNothingToAnimate);  // no parameter
  oDropError();
  EXPECT_EQ(gAnimatingGraph, nullptr);
  Obj** a = NewAssumptionOf(nEqual(Ref(u), NewInt(1)));
  InsertObj(main, (*main)->count, a);
  Compile(main);
  paint();
  Select(SubObj(SubObj(a, 0), 0), static_cast<uint32_t>(-1));
  ASSERT_EQ(oCatchError([] { DoStartAnimation(); }), 0);
  EXPECT_EQ(gAnimatingGraph, g);
  EXPECT_TRUE(GraphFlag(g, kGraphAnimationRow));
  EXPECT_EQ(AnimationFrameCount(), 10);  // the default: 0 .. 2 pi by pi / 5
  EXPECT_DOUBLE_EQ(Parameter(g), 0);
}

// A new graph's range has no variable yet: the graph alone selected names nothing to animate; once
// a selected name gave it one, the graph selected, or nothing selected, animates over that name.
TEST_F(Animation, TheStartCommandKeepsTheParameterOnceTheRangeHasOne) {
  // The declaration the animation range's variable refers to.
  const auto parameterOf = [](Obj** graph) { return ObjDecl(SubObj(SubObj(graph, GraphAnimationSlot(graph)), 0)); };
  Obj** g = Graph(0, 1, 0, 4);
  Curve(g, Ref(x), nTimes(Ref(u), Ref(x)), Range(x, 0, 1));
  Obj** a = NewAssumptionOf(nEqual(Ref(y), nTimes(Ref(u), Ref(x))));
  InsertObj(main, (*main)->count, a);
  Compile(main);
  paint();
  Select(g, static_cast<uint32_t>(-1));
  EXPECT_EQ(oCatchError([] { DoStartAnimation(); }), kErrNothingToAnimate);
  EXPECT_EQ(ErrorObj, g);
  oDropError();
  EXPECT_FALSE(GraphFlag(g, kGraphAnimationRow));

  Select(SubObj(SubObj(SubObj(a, 0), 1), 0), static_cast<uint32_t>(-1));  // u in y = u x
  ASSERT_EQ(oCatchError([] { DoStartAnimation(); }), 0);
  EXPECT_EQ(parameterOf(g), u);
  struct Case {
    const char* selected;
    bool graph;  // the graph selected, else nothing
  };
  for (const Case c : {Case{"the graph", true}, Case{"nothing", false}}) {
    DoStopAnimation();
    EXPECT_EQ(gAnimatingGraph, nullptr);
    if (c.graph) Select(g, static_cast<uint32_t>(-1));
    else ZeroTheSel();
    ASSERT_EQ(oCatchError([] { DoStartAnimation(); }), 0) << c.selected;
    EXPECT_EQ(gAnimatingGraph, g) << c.selected;
    EXPECT_EQ(parameterOf(g), u) << c.selected;
    EXPECT_DOUBLE_EQ(Parameter(g), 0) << c.selected;
  }
}

TEST_F(Animation, ANotebookSavedWhileAGraphAnimatesStartsItWhenFirstPainted) {
  Obj** g = Animated(0, 1, NewReal(0.25));
  ASSERT_EQ(Start(g), 0);
  auto out = oNewOMemoryStream(512);
  ASSERT_EQ(oCatchError([&] { WriteNotebook(nb, nullptr, out.get()); }), 0);
  const std::string saved = out->finish();
  StopMovingGraphs();
  Notebook copy;
  WindowRecord w;
  auto in = oNewIMemoryStream(saved.data(), static_cast<long>(saved.size()));
  ASSERT_EQ(oCatchError([&] { ReadNotebook(&copy, in.get(), &w); }), 0);
  SetActiveNotebook(nb);
  ASSERT_NE(copy.graphToAnimate, nullptr);
  EXPECT_TRUE(IsGraph(copy.graphToAnimate));
  EXPECT_EQ(nb->graphToAnimate, nullptr);
}

TEST_F(Animation, APressWithoutMotionInThePlotStartsTheAnimation) {
  Obj** g = Animated(0, 1, NewReal(0.25));
  for (bool drawn : {true, false}) {  // live scrolling, and the ghost of a graph not drawn whole
    SCOPED_TRACE(drawn);
    StopMovingGraphs();
    SetGraphFlag(g, kGraphDrawnComplete, drawn);
    ActiveView = &view;
    SettWhere(g);
    SetBounds(g);
    oPoint p{(gLimits.vbounds.left + gLimits.vbounds.right) / 2, (gLimits.vbounds.top + gLimits.vbounds.bottom) / 2};
    fake.mouse = p;
    fake.buttonHeldFor = 1;
    ClickGraph(g, &p);
    ActiveView = nullptr;
    EXPECT_EQ(gAnimatingGraph, g);
  }
}

// ---- Range, step and frame count ----

class AnimationParams : public AnimationTest {
 protected:
  Obj** g = nullptr;
  int a = 0;
  void SetUp() override {
    AnimationTest::SetUp();
    g = Animated(0, 2, NewReal(0.5));
    a = GraphAnimationSlot(g);
  }
  double End() { return CalcToReal(SubObj(SubObj(SubObj(g, a), 1), 1)); }
  double Step() { return CalcToReal(SubObj(g, a + 1)); }
  double Count() { return CalcToReal(SubObj(g, a + 2)); }
};

TEST_F(AnimationParams, EditingOneRecomputesAnother) {
  struct Case {
    int endValue;  // pop-up 197: 1 the end is not a frame, 0 it is
    int edited;    // 1 the step, 2 the frame count
    double value;
    double end, step, count;
  };
  const Case cases[] = {
      {1, 2, 5, 2, 0.4, 5},     // count 5, end not a frame: step (e - s) / 5
      {0, 2, 5, 2, 0.5, 5},     // end a frame: the end s + 4 step
      {1, 1, 0.25, 2, 0.25, 8}, // a step gives the count
      {0, 1, 0.25, 2.25, 0.25, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edited * 10 + c.endValue);
    SetObj(SubObj(SubObj(g, a), 1), 1, NewInt(2));
    SetObj(g, a + 1, NewReal(0.5));
    SetObj(g, a + 2, NewInt(c.edited == 2 ? 5 : 10));
    if (c.edited == 1) SetObj(g, a + 1, NewReal(c.value));
    if (c.edited == 2) SetObj(g, a + 2, NewReal(c.value));
    SetPopup(g, kAnimationEndMenu, c.endValue);
    FixAniParms(g, SubObj(g, a + c.edited));
    EXPECT_DOUBLE_EQ(End(), c.end);
    EXPECT_DOUBLE_EQ(Step(), c.step);
    EXPECT_DOUBLE_EQ(Count(), c.count);
  }
}

TEST_F(AnimationParams, ANameTypedAloneBecomesAnEmptyRange) {
  SetObj(g, a, Ref(x));
  FixAniParms(g, SubObj(g, a));
  Obj** range = SubObj(g, a);
  ASSERT_EQ((*range)->type, '=');
  EXPECT_EQ(ObjDecl(SubObj(range, 0)), x);
  Obj** ends = SubObj(range, 1);
  ASSERT_EQ((*ends)->type, ':');
  EXPECT_EQ((*SubObj(ends, 0))->type, '?');
  EXPECT_EQ((*SubObj(ends, 1))->type, '?');
}

TEST_F(AnimationParams, EditsOutsideTheAnimationChildrenChangeNothing) {
  Obj** step = SubObj(g, a + 1);
  FixAniParms(g, GraphRange(g, 0));
  EXPECT_EQ(SubObj(g, a + 1), step);
}

}  // namespace
}  // namespace graphtest
