// A long notebook in a window: laid out as far as the view shows first, the rest at idle or when
// something asks for it, ending where a layout of the whole notebook at once ends.
#include <gtest/gtest.h>
#include <vector>

#include "display/math/display_state.h"
#include "display/math/size_draw.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/constructors.h"
#include "graphics/ports/zone_ops.h"
#include "notebook/file/notebook.h"
#include "notebook/install.h"
#include "notebook/outline/file_view.h"
#include "notebook_fixture.h"
#include "shell/fake_platform.h"

namespace {

constexpr int kStatements = 400;

class LazyLayout : public NotebookWindowTest {
 protected:
  void SetUp() override {
    NotebookWindowTest::SetUp();
    const oZone frame{40, 60, 640, 460, 0, 0};
    view = NewNotebookWindow(nullptr, &frame, true);
    view->parent->activate();
    window = view->notebook;
    // Rows of three heights: plain sums, fractions, and a fraction of fractions.
    for (int k = 0; k < kStatements; ++k) {
      Obj** e = NewBin('+', NewSym("x"), NewInt(k));
      if (k % 3 == 1) e = NewBin('/', e, NewSym("y"));
      if (k % 7 == 2) e = NewBin('/', e, NewBin('/', NewInt(k), NewSym("z")));
      statements.push_back(Assume(MainTheory, e));
    }
    DeSizeWhole(window->mainTheory);
    view->resizeNotebook(nullptr, kSelWhole, nullptr);
  }
  static bool LaidOut(Obj** s) { return ((*s)->flags & kObjSizeValid) != 0; }
  std::vector<oZone> Zones() const {
    std::vector<oZone> zones;
    for (Obj** s : statements) zones.push_back((*s)->zone);
    return zones;
  }
  // The zones of a layout of the whole notebook at once, against the view's metrics.
  std::vector<oZone> WholeLayout() {
    DeSizeWhole(window->mainTheory);
    oDisplayStateGuard guard;
    SetUpdatePrefs(NotebookDisplayPrefs(window));
    SetSizePort(view);
    SizeTree(window->mainTheory, kMainLevel);
    return Zones();
  }

  FileView* view = nullptr;
  Notebook* window = nullptr;
  std::vector<Obj**> statements;
};

bool SameZone(const oZone& a, const oZone& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.axis == b.axis;
}

TEST_F(LazyLayout, AViewLaysOutWhatItShowsAndIdleTheRestAsAWholeLayoutWould) {
  Obj** main = window->mainTheory;
  EXPECT_TRUE(LaidOut(statements.front()));
  EXPECT_FALSE(LaidOut(statements.back()));
  ASSERT_TRUE(PartlyLaidOut(main));
  // The scroll range stands for the whole notebook from the start.
  EXPECT_GT(view->panoramaHeight, 5 * (view->zone.bottom - view->zone.top));

  // The view scrolled down a little stays where it is while the rest is laid out.
  view->scroll(10, 1, 0);
  const int32_t shownFrom = view->zone.top;
  int slices = 0;
  while (LayOutAtIdle(window)) ++slices;
  EXPECT_GE(slices, 1);
  EXPECT_FALSE(PartlyLaidOut(main));
  for (Obj** s : statements) EXPECT_TRUE(LaidOut(s));
  EXPECT_EQ(view->zone.top, shownFrom);
  EXPECT_EQ(view->panoramaHeight, (*main)->zone.bottom + 8);

  const std::vector<oZone> idle = Zones();
  const std::vector<oZone> whole = WholeLayout();
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_TRUE(SameZone(idle[i], whole[i])) << "statement " << i;
}

TEST_F(LazyLayout, WhatAsksForAStatementBelowLaysItOutWithTheRowsAbove) {
  Obj** main = window->mainTheory;
  Obj** far = statements[kStatements - 5];
  ASSERT_FALSE(LaidOut(far));
  // Going to a statement: its zone is found, the view follows it.
  oZone z{};
  SelectionZoneOf(far, kSelWhole, view, &z);
  EXPECT_FALSE(oZoneEmpty(z));
  for (int i = 0; i <= kStatements - 5; ++i) EXPECT_TRUE(LaidOut(statements[static_cast<size_t>(i)])) << i;
  view->resizeNotebook(far, kSelWhole, nullptr);
  EXPECT_LE(view->zone.top, z.top);
  EXPECT_GE(view->zone.bottom, z.bottom);

  // A layout without a view's bound (printing, measuring) completes the notebook.
  ASSERT_TRUE(PartlyLaidOut(main));
  std::vector<oZone> before;
  {
    oDisplayStateGuard guard;
    SetUpdatePrefs(NotebookDisplayPrefs(window));
    SetSizePort(view);
    SizeTree(main, kMainLevel);
    before = Zones();
  }
  EXPECT_FALSE(PartlyLaidOut(main));
  const std::vector<oZone> whole = WholeLayout();
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_TRUE(SameZone(before[i], whole[i])) << "statement " << i;
}

// The End key goes to the end of the estimated range; drawing there lays out the rest, and the
// range follows at the next idle pass, so that the end shows the last row.
TEST_F(LazyLayout, TheEndOfTheNotebookShowsItsLastRowOnceTheRangeFollows) {
  constexpr int kEnd = 0x104;
  view->pageKey(kEnd);
  view->drawZone(&view->zone);
  EXPECT_FALSE(PartlyLaidOut(window->mainTheory));
  EXPECT_TRUE(LayOutAtIdle(window));
  EXPECT_FALSE(LayOutAtIdle(window));
  view->pageKey(kEnd);
  SettWhere(statements.back());
  EXPECT_GE(tWhere.top, view->zone.top);
  EXPECT_LE(tWhere.bottom, view->zone.bottom);
}

}  // namespace
