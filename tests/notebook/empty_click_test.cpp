// A click on empty space with nothing selected draws the graphs again, unless the notebook keeps
// clicks quiet or draws its graphs by hand.
#include <gtest/gtest.h>

#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "notebook_fixture.h"
#include "shell/loop/events.h"

namespace nbtest {
namespace {

int gRedraws = 0;

class EmptyClick : public NotebookTest {
 protected:
  void SetUp() override {
    NotebookTest::SetUp();
    gRedraws = 0;
    kept_ = gNotebookDisplayServices;
    gNotebookDisplayServices.RedrawAllGraphs = [] { ++gRedraws; };
  }
  void TearDown() override {
    gNotebookDisplayServices = kept_;
    mShiftModifier = 0;
    NotebookTest::TearDown();
  }
  oNotebookDisplayServices kept_;
};

TEST_F(EmptyClick, RedrawsTheGraphsAsTheSwitchesSay) {
  struct Case {
    uint8_t quiet, noRedraw;
    bool shiftWithSelection, redraws;
  };
  const Case cases[] = {
      {0, 0, false, true},  {0, 1, false, false},  // the graphs are drawn by hand
      {1, 0, false, false},                        // the notebook computes by itself: clicks stay quiet
      {0, 0, true, false},                         // Shift keeps the selection: nothing happens
  };
  Obj** s = NewAssumptionOf(NewSym("x"));
  AppendProp(s, MainTheory);
  for (const Case& c : cases) {
    notebook->prefs.quietClick = c.quiet;
    notebook->prefs.noRedraw = c.noRedraw;
    notebook->prefs.replay = 0;
    ZeroTheSel();
    if (c.shiftWithSelection) Select(s, kSelWhole);
    mShiftModifier = c.shiftWithSelection ? 1 : 0;
    gRedraws = 0;
    oPoint p{500, 500};
    notebook->click(&p);
    EXPECT_EQ(gRedraws, c.redraws ? 1 : 0) << int(c.quiet) << int(c.noRedraw) << c.shiftWithSelection;
  }
  ZeroTheSel();
}

}  // namespace
}  // namespace nbtest
