// Contour plots in a graph over x = -2 .. 2, y = -2 .. 2, drawn into a port that records segments.
#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "display/math/display_state.h"
#include "graph_fixture.h"
#include "graphs/plots/contour_plot.h"
#include "graphs/graph/graph_drawing.h"
#include "platform/image_compare.h"
#include "platform/pixel_map.h"

namespace graphtest {

// A port that keeps the segments drawn and the texts written, and counts the labels (each label
// sets the colours once).
class SegmentPort : public oGraphPort {
 public:
  struct Segment {
    oPoint a, b;
  };
  std::vector<Segment> segments;
  std::vector<std::string> texts;
  int labels = 0;  // colour changes: one for each label written
  void setPort() override {}
  void unsetPort() override {}
  void startDeluxeLine(int32_t, const oColor*, oLineStyle, unsigned char) override {}
  void moveTo(int32_t x, int32_t y) override { pen = {x, y}; }
  void lineTo(int32_t x, int32_t y) override {
    segments.push_back({pen, {x, y}});
    pen = {x, y};
  }
  void endLine() override {}
  void setColors(const oColor*, const oColor*) override { ++labels; }
  void eraseZone(const oZone*) override {}
  void drawString(const char* s, int, int32_t, int32_t) override { texts.emplace_back(s); }
  void drawDeluxeString(const char*, int, int32_t, int32_t, const oColor*, unsigned char) override {}
  void drawRotatedString(const char*, int, int32_t, int32_t, const oColor*, unsigned char, int) override {}

 private:
  oPoint pen{};
};

constexpr uint16_t Level(int band, int inside) { return static_cast<uint16_t>(band * 256 + inside); }

class Contours : public GraphTest {
 protected:
  SegmentPort port;

  // A contour plot of expr over x = -2 .. 2 (rows), y = -2 .. 2 (columns) in a graph of that frame.
  Obj** Contour(Obj** graph, Obj** expr, int spacing, int r = 3) {
    Obj** plot = NewContourPlot(nList(Ref(x), Ref(y)), Range(x, -2, 2), Range(y, -2, 2), expr, r);
    InitPlotPopup(plot, kContourSpacingPopup, 199, spacing);
    InsertObj(graph, (*graph)->count, plot);
    Compile(graph);
    return plot;
  }
  void Prep(Obj** graph, Obj** plot) {
    SetLimits(graph);
    const TheoryScope keep;
    SetTheory(graph);
    PrepContour(plot);
  }
  // Draws the plot into the recording port.
  void Draw(Obj** graph, Obj** plot) {
    SetLimits(graph);
    const TheoryScope keep;
    SetTheory(graph);
    SetDrawPort(&port);
    PlotContour(plot);
    SetDrawPort(canvas.get());
  }
  // Draws the whole graph into the canvas and compares its frame with the golden image `name`.
  void ExpectGolden(Obj** graph, const char* name) {
    mGWorld* world = static_cast<mGWorld*>(canvas.get());
    world->image.fill(Qt::white);
    DrawGraphNFrame(graph);
    const oZone& v = gLimits.vbounds;
    const QImage image =
        world->image.copy(v.left, v.top, v.right - v.left, v.bottom - v.top).convertToFormat(QImage::Format_RGB32);
    ExpectMatchesGolden(image, std::string(ORVANTA_GRAPHS_GOLDEN_DIR) + "/" + name + ".png", name);
  }
  static Obj** Sheet(Obj** plot) { return Slot(plot, 0).obj; }
  // The graph value at a device point of the 2-D frame.
  static void ValueAt(oPoint p, double* vx, double* vy) {
    const oZone& g = gLimits.gbounds;
    *vx = gLimits.hmin + (p.x - g.left) * gLimits.hspan / (g.right - g.left);
    *vy = gLimits.vmax - (p.y - g.top) * gLimits.vspan / (g.bottom - g.top);
  }
};

}  // namespace graphtest
