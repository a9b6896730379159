// A notebook view with a graph animated over u: the tick clock and dialogs scripted, the
// animation's state forgotten after each test.
#pragma once

#include <QImage>
#include <cmath>

#include "display/window/notebook_view.h"
#include "display/math/size_draw.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "graphs/animation/background_render.h"
#include "graphs/animation/graph_animation.h"
#include "numeric/evaluator/evaluator.h"
#include "shell/fake_platform.h"
#include "shell/menus/menus.h"
#include "view_fixture.h"

namespace graphtest {

class AnimationTest : public ViewedGraphTest {
 protected:
  FakePlatform fake;
  mPlatform* previous = nullptr;
  ScriptedDialogHost host;
  DialogHostScope hostScope{&host};

  void SetUp() override {
    ViewedGraphTest::SetUp();
    previous = &mThePlatform();
    gFake = &fake;
    mInstallPlatform(&fake);
  }
  void TearDown() override {
    gAnimatingGraph = nullptr;
    InvalidateAnimatedGraph(MostRecentAnimatingGraph);
    MostRecentAnimatingGraph = nullptr;
    gAnimationFrameBudget = size_t{512} << 20;
    mUserAnxious = 0;
    mInstallPlatform(previous);
    gFake = nullptr;
    ViewedGraphTest::TearDown();
  }
  static void SetPopup(Obj** g, int menu, int value) { oInitPopupStoredValue(GraphMenuPopup(g, menu), menu, value); }
  // A graph of the line y = u x over x = 0 .. 1, animated over u = lo .. hi by step (owned), its
  // end value a frame or not, at period ticks a frame; laid out and painted.
  Obj** Animated(double lo, double hi, Obj** step, bool endIsFrame = false, int period = 10, Obj** y = nullptr) {
    Obj** g = Graph(0, 1, 0, 4);
    Curve(g, Ref(x), y ? y : nTimes(Ref(u), Ref(x)), Range(x, 0, 1));
    const int a = GraphAnimationSlot(g);
    SetObj(g, a, Range(u, lo, hi));
    SetObj(g, a + 1, step);
    SetPopup(g, kAnimationEndMenu, endIsFrame ? 0 : 1);
    SetPopup(g, kAnimationSpeedMenu, period);
    SetGraphFlag(g, kGraphAnimationRow, true);
    Compile(g);
    paint();
    return g;
  }
  // The value of the parameter's definition inside the graph.
  static double Parameter(Obj** g) {
    Obj** def = FindParameterDefinition(g);
    return def ? CalcToReal(SubObj(def, 1)) : NAN;
  }
  // The animation started; 0 or the error it raised.
  static short Start(Obj** g) {
    const short error = oCatchError([&] { StartAnimating(g); });
    oDropError();
    return error;
  }
  // One idle pass after the clock moved by ticks.
  bool Idle(long ticks) {
    fake.now += static_cast<uint32_t>(ticks);
    return KeepAnimating(nb);
  }
};

}  // namespace graphtest
