// Graphs of scatter and field plots: plots added and prepared inside their graph's limits, the
// values of cached points, and the pixels drawn in the plotting area.
#pragma once

#include <QImage>
#include <string>

#include "foundation/knowledge/knowledge.h"
#include "graph_fixture.h"
#include "graphs/plots/fixed_point.h"
#include "numeric/evaluator/evaluator.h"
#include "platform/pixel_map.h"

namespace graphtest {

class PointPlotTest : public GraphTest {
 protected:
  // Runs body with the graph's limits set and the graph as the current theory.
  template <class Body>
  void InGraph(Obj** graph, Body body) {
    SetLimits(graph);
    const TheoryScope keep;
    SetTheory(graph);
    body();
  }
  // Appends plot to the graph and compiles it.
  static Obj** Add(Obj** graph, Obj** plot) {
    InsertObj(graph, (*graph)->count, plot);
    Compile(graph);
    return plot;
  }
  static const Point3D& At(Obj** plot, int i) { return CachePoints(Cache(plot))[i].point; }
  // A cached coordinate back in the graph's values (2-D).
  static double ValueX(const Point3D& p) { return gLimits.hmin + (SFixedToReal(p.x) + 1) / 2 * gLimits.hspan; }
  static double ValueY(const Point3D& p) { return gLimits.vmin + (SFixedToReal(p.y) + 1) / 2 * gLimits.vspan; }

  // The plotting area as drawn so far, and a fresh white one.
  QImage Area() const {
    const oZone& g = gLimits.gbounds;
    const QImage& all = static_cast<mGWorld*>(canvas.get())->image;
    return all.copy(g.left, g.top, g.right - g.left, g.bottom - g.top).convertToFormat(QImage::Format_RGB32);
  }
  void Erase() const { static_cast<mGWorld*>(canvas.get())->image.fill(Qt::white); }
  static int Ink(const QImage& image) {
    int n = 0;
    for (int yy = 0; yy < image.height(); ++yy)
      for (int xx = 0; xx < image.width(); ++xx) n += image.pixel(xx, yy) != qRgb(255, 255, 255);
    return n;
  }
  // The bounding box of the ink, as left, top, right, bottom (inclusive); all -1 when none.
  static QRect InkBox(const QImage& image) {
    QRect box;
    for (int yy = 0; yy < image.height(); ++yy)
      for (int xx = 0; xx < image.width(); ++xx)
        if (image.pixel(xx, yy) != qRgb(255, 255, 255)) box = box.united(QRect(xx, yy, 1, 1));
    return box;
  }
  // No temporary value was left on the variable.
  static bool HasNoValue(Obj** decl) {
    double value = 0;
    return !TryCalcToReal(MakeVarRef(decl), &value);
  }
};

}  // namespace graphtest
