// Graphs under a scripted mouse: a view in a fake window that records feedback drawing and pixel
// scrolls, a mouse that passes one point of a path every 3 ticks of an injected clock, and the
// notebook drawn and its pending graphs rendered.
#pragma once

#include <cstdlib>
#include <utility>
#include <vector>

#include "display/window/notebook_view.h"
#include "display/math/size_draw.h"
#include "graph_fixture.h"
#include "graphs/animation/background_render.h"
#include "graphs/mouse/graph_mouse.h"
#include "graphs/mouse/graph_spin.h"
#include "graphs/mouse/graph_zoom.h"
#include "graphs/plots/surface_plot.h"
#include "numeric/evaluator/evaluator.h"
#include "platform/pixel_map.h"
#include "shell/fake_platform.h"
#include "shell/windows/pane.h"
#include "shell/loop/yield.h"

namespace graphtest {

// A view in a fake window: feedback drawing and pixel scrolls are recorded.
struct TrackPane : oPane {
  mutable FakeWindow window{oZone{0, 0, 800, 600, 0, 0}};
  TrackPane() {
    const oZone z{0, 0, 800, 600, 0, 0};
    initWidget(&z);
  }
  oPlatformWindow* hostWindow() const override { return &window; }
  void invalidate(const oZone*) override {}
};

class MouseTest : public GraphTest {
 protected:
  FakePlatform fake;
  mPlatform* previous = nullptr;
  TrackPane pane;
  mGWorld* world = nullptr;
  std::vector<oPoint> path;
  size_t step = 0;

  void SetUp() override {
    GraphTest::SetUp();
    previous = &mThePlatform();
    gFake = &fake;
    mInstallPlatform(&fake);
    fake.onWait = [this] {
      if (++step < path.size()) fake.mouse = path[step];
    };
    nb->views[0] = &pane;
    nb->viewCount = 1;
    ActiveView = &pane;
    world = static_cast<mGWorld*>(canvas.get());
  }
  void TearDown() override {
    StopSpinning();
    mUserAnxious = 0;
    ActiveView = nullptr;
    nb->views[0] = nullptr;
    nb->viewCount = 0;
    mTheEvent.modifiers = 0;
    oDoubleClick = 0;
    mInstallPlatform(previous);
    gFake = nullptr;
    GraphTest::TearDown();
  }
  // Paints, renders every pending graph (a spinning graph takes no step), paints again.
  void render() {
    paint();
    while (!nb->pendingGraphs.empty()) BackgroundGraphs(nb);
    paint();
  }
  // The mouse goes down at the first point, passes one point every 3 ticks and comes up at the
  // last; the press is handed to the graph.
  void press(Obj** g, std::vector<oPoint> points) {
    path = std::move(points);
    step = 0;
    fake.mouse = path[0];
    fake.buttonHeldFor = static_cast<int>(path.size());
    oPoint at = path[0];
    ClickGraph(g, &at);
    // The button held while a graph was drawn; the next event handled clears it.
    mUserAnxious = 0;
  }
  static double End(Obj** g, int k, int end) { return CalcToReal(GraphRangeEnd(g, k, end)); }
  // A 3-D graph over x, y = -1 .. 1 and u = z0 .. z1 holding the surface [x, y, height] at
  // resolution r, drawn, its limits set.
  Obj** Surface3D(Obj** height, double z0, double z1, int r) {
    Obj** g = NewG3D(Range(x, -1, 1), Range(y, -1, 1), Range(u, z0, z1));
    InsertObj(main, (*main)->count, g);
    SetGraphResolution(g, r);
    Compile(main);
    Compile(g);
    Obj** shade = nEqual(Ref(x), nRange(NewReal(-1), NewReal(1)));
    InsertObj(g, (*g)->count, NewSurfacePlot(nList(Ref(x), Ref(y), height), Range(x, -1, 1), Range(y, -1, 1), shade, r));
    Compile(g);
    render();
    SettWhere(g);
    SetLimits(g);
    return g;
  }
  static oPoint Mid(const oZone& z) { return {(z.left + z.right) / 2, (z.top + z.bottom) / 2}; }
  // Saves the canvas over the graph's frame as <name>.png when ORVANTA_SHOT_DIR names a folder.
  void SaveShot(Obj** g, const char* name) {
    const char* dir = std::getenv("ORVANTA_SHOT_DIR");
    if (!dir) return;
    SettWhere(g);
    const oZone frame = tWhere;
    world->image.copy(0, 0, frame.right + 10, frame.bottom + 10).save(QString(dir) + "/" + name + ".png");
  }
};

}  // namespace graphtest
