// A notebook made active with the graphs installed: declared variables, graphs and curve plots
// built in it, and an off-screen canvas as the size and draw port.
#pragma once

#include <QImage>
#include <memory>

#include "display/notebook_fixture.h"
#include "display/window/notebook_view.h"
#include "display/window/pixel_cache.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/theories.h"
#include "graphics/ports/pixel_map.h"
#include "graphs/plots/curve_cache.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/graph/graph_record.h"
#include "graphs/install.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/plot_limits.h"
#include "platform/pixel_map.h"

namespace graphtest {

// The canvas: tall enough for a graph below the notebook's declarations at large text sizes
// (part of an image copied from below the canvas would come out black).
constexpr oZone kCanvasZone{0, 0, 800, 1000, 0, 0};

class GraphTest : public ActiveNotebookTest {
 protected:
  std::unique_ptr<oPixMap> canvas;
  Obj** x = nullptr;
  Obj** y = nullptr;
  Obj** u = nullptr;

  void SetUp() override {
    ActiveNotebookTest::SetUp();
    InstallGraphs();
    const oZone zone = kCanvasZone;
    canvas.reset(oNewPixMap(&zone, 16, kPixMap32));
    SetSizePort(canvas.get());
    SetDrawPort(canvas.get());
    canvas->eraseZone(&zone);
    VisDrawArea = zone;
    tWhere = zone;
    x = NameLookup(main, "x");
    y = NameLookup(main, "y");
    u = DeclareIn(main, "u");
    Compile(main);
  }
  void TearDown() override {
    FlushPixCaches();
    SetSizePort(nullptr);
    SetDrawPort(nullptr);
    canvas.reset();
    gLimits = PlotLimits{};
    ActiveNotebookTest::TearDown();
  }

  // Lays out and paints the whole notebook into the canvas.
  void paint() {
    static_cast<mGWorld*>(canvas.get())->image.fill(Qt::white);
    oZone z{};
    SizeNotebookTheory(main, canvas.get(), &z);
    const oZone all = kCanvasZone;
    DrawNotebookTheory(main, canvas.get(), &all);
  }
  static Obj** Ref(Obj** decl) { return MakeVarRef(decl); }
  static Obj** Range(Obj** decl, double lo, double hi) { return nEqual(Ref(decl), nRange(NewReal(lo), NewReal(hi))); }
  // A 2-D graph x = x0 .. x1, y = y0 .. y1 at the end of the main theory, compiled.
  Obj** Graph(double x0, double x1, double y0, double y1) {
    Obj** g = NewGraph(Range(x, x0, x1), Range(y, y0, y1));
    InsertObj(main, (*main)->count, g);
    Compile(main);
    Compile(g);
    return g;
  }
  // A curve plot of the vector [a, b] over range, appended to the graph.
  Obj** Curve(Obj** graph, Obj** a, Obj** b, Obj** range) {
    Obj** plot = NewCurvePlot(nList(a, b), range, GraphResolutionOf(graph));
    InsertObj(graph, (*graph)->count, plot);
    Compile(graph);
    return plot;
  }
  static Obj** Cache(Obj** plot) { return Slot(plot, 0).obj; }
};

}  // namespace graphtest
