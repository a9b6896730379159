// A GraphTest whose notebook shows one view: a pane without a window that counts the repaints it
// is asked for and keeps what is painted straight onto it; the canvas is reachable as an image.
#pragma once

#include <utility>
#include <vector>

#include <QImage>

#include "display/window/notebook_view.h"
#include "graph_fixture.h"
#include "notebook/file/notebook.h"
#include "platform/pixel_map.h"
#include "shell/windows/pane.h"

namespace graphtest {

struct TestView : oPane {
  int invalidations = 0;
  std::vector<std::pair<oZone, oColor>> painted;
  TestView() {
    const oZone z{0, 0, 800, 600, 0, 0};
    initWidget(&z);
  }
  void invalidate(const oZone*) override { ++invalidations; }
  void paintZone(const oZone* z, const oColor* c) override { painted.emplace_back(*z, *c); }
};

class ViewedGraphTest : public GraphTest {
 protected:
  TestView view;
  mGWorld* world = nullptr;

  void SetUp() override {
    GraphTest::SetUp();
    nb->views[0] = &view;
    nb->viewCount = 1;
    world = static_cast<mGWorld*>(canvas.get());
  }
  void TearDown() override {
    nb->views[0] = nullptr;
    nb->viewCount = 0;
    GraphTest::TearDown();
  }
};

}  // namespace graphtest
