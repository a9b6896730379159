// Switching between two notebook windows: what mirrors a notebook's preferences follows the
// notebook made active, while the graph images and a stopped animation's frames stay.
#include "animation_fixture.h"
#include "display/window/pixel_cache.h"
#include "foundation/objects/numbers.h"
#include "graphics/fonts/fonts.h"
#include "graphs/animation/background_render.h"
#include "notebook/file/notebook.h"
#include "numeric/evaluator/compiled_calc.h"

namespace graphtest {
namespace {

class WindowSwitch : public AnimationTest {
 protected:
  TestView otherView;
  Notebook* other = nullptr;

  void SetUp() override {
    AnimationTest::SetUp();
    other = new Notebook;
    other->views[0] = &otherView;
    other->viewCount = 1;
  }
  void TearDown() override {
    SetActiveNotebook(nb);
    other->views[0] = nullptr;
    other->viewCount = 0;
    ForgetNotebookDisplay(other);
    delete other;
    AnimationTest::TearDown();
  }
  // Lays out and paints a notebook, then renders every graph it queued.
  void Render(Notebook* n) {
    ActiveNotebookScope active(n);
    oZone z{};
    SizeNotebookTheory(n->mainTheory, canvas.get(), &z);
    const oZone all = kCanvasZone;
    DrawNotebookTheory(n->mainTheory, canvas.get(), &all);
    while (BackgroundGraphs(n)) {
    }
  }
  // A graph of y = x^2 over x = 0 .. 1 in the other notebook, with its own declarations.
  Obj** OtherGraph() {
    ActiveNotebookScope active(other);
    Obj** theory = other->mainTheory;
    Obj** ox = DeclareIn(theory, "x");
    Obj** oy = DeclareIn(theory, "y");
    Compile(theory);
    Obj** g = NewGraph(nEqual(Ref(ox), nRange(NewReal(0), NewReal(1))), nEqual(Ref(oy), nRange(NewReal(0), NewReal(1))));
    InsertObj(theory, (*theory)->count, g);
    Compile(theory);
    Compile(g);
    Obj** plot = NewCurvePlot(nList(Ref(ox), nPower(Ref(ox), NewInt(2))), nEqual(Ref(ox), nRange(NewReal(0), NewReal(1))),
                              GraphResolutionOf(g));
    InsertObj(g, (*g)->count, plot);
    Compile(g);
    return g;
  }
};

TEST_F(WindowSwitch, RendersNoGraphAgainKeepsStoppedFramesAndBringsEachNotebooksSwitches) {
  Obj** still = Graph(0, 1, 0, 1);
  Curve(still, Ref(x), Ref(x), Range(x, 0, 1));
  Obj** animated = Animated(0, 1, NewReal(0.25), false, 2);
  Obj** theirs = OtherGraph();
  Render(nb);
  Render(other);
  ASSERT_EQ(Start(animated), 0);
  for (int k = 0; k < 3; ++k) Idle(2);
  const int32_t frames = AnimationFrameCount();
  ASSERT_EQ(frames, 4);
  for (int32_t i = 0; i < frames; ++i) ASSERT_NE(AnimationFrame(i), nullptr) << i;
  ASSERT_NE(GetPxMap(still), nullptr);
  ASSERT_NE(GetPxMap(theirs), nullptr);

  nb->prefs.symbolFont = 0;
  nb->prefs.autoSimplify = 1;
  other->prefs.symbolFont = 1;
  other->prefs.autoSimplify = 0;
  oPixMap* ours = GetPxMap(still);
  oPixMap* their = GetPxMap(theirs);
  const long runs = gCompiledCalcRuns;
  const int invalidations = view.invalidations + otherView.invalidations;

  // Away to the other window (the animation stops there) and back, twice.
  nb->activate(&view);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    nb->deactivate(&view);
    other->activate(&otherView);
    EXPECT_EQ(oUseTessark, 1);
    EXPECT_EQ(AutoSimplifyMode, 0);
    other->deactivate(&otherView);
    nb->activate(&view);
    EXPECT_EQ(oUseTessark, 0);
    EXPECT_EQ(AutoSimplifyMode, 1);
  }

  EXPECT_EQ(gAnimatingGraph, nullptr);
  EXPECT_EQ(GetPxMap(still), ours) << "the image is the one rendered before";
  EXPECT_EQ(GetPxMap(theirs), their);
  EXPECT_TRUE(nb->pendingGraphs.empty());
  EXPECT_TRUE(other->pendingGraphs.empty());
  EXPECT_EQ(view.invalidations + otherView.invalidations, invalidations) << "no view was asked to draw again";
  for (int32_t i = 0; i < frames; ++i) EXPECT_NE(AnimationFrame(i), nullptr) << i;
  // Started again, the animation shows its kept frames without computing one.
  ASSERT_EQ(Start(animated), 0);
  for (int k = 0; k < 6; ++k) Idle(2);
  EXPECT_EQ(gCompiledCalcRuns, runs);
}

}  // namespace
}  // namespace graphtest
