// The foundation's variable lists on real list boxes, through the services the shell installs.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/display_services.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/var_list_box.h"
#include "graphics/fonts/fonts.h"
#include "shell/windows/list_box.h"

namespace {

struct DrawnName {
  int32_t x = -1, y = -1;
};
DrawnName gDrawnName;

// A dialog whose item 1 is a user item at (20, 40), 200 by 80, and a compiled main theory
// declaring x and y.
class VarListBoxes : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    oInitFontTable();
    oDialogItemState area;
    area.kind = kDialogUserItem;
    area.rect = {20, 40, 220, 120};
    dialog.layout = &layout;
    dialog.items = {area};
    mTheDialog = &dialog;
    InitPredefTable();
    main = NewMainTheory(nullptr);
    for (const char* name : {"y", "x"}) InsertObj(main, FirstProp(main), NewVarDef(NewSym(name), kKindVariable));
    Compile(main);
    SetTheory(main);
  }
  void TearDown() override {
    gDisplayServices.MeasureName = nullptr;
    ResetTheory();
    DisposeObj(main);
    FreePredefTable();
    mTheDialog = nullptr;
    ShellTest::TearDown();
  }

  oDialogLayout layout{900, "Variables", {0, 0, 300, 200}, 0, nullptr};
  oOpenDialog dialog;
  Obj** main = nullptr;
};

}  // namespace

TEST_F(VarListBoxes, ListBoxShowsLabelAndNamesAndReadsTheClickBack) {
  PrepVarListBox(false, false, false, true);
  Obj** y = MakeVarRef(SubObj(main, FirstProp(main) + 1));
  const oListBoxServices installed = gListBoxServices;
  gListBoxServices.DrawName = [](oListBox*, Obj**, int32_t x, int32_t y) { gDrawnName = {x, y}; };
  gDisplayServices.MeasureName = [](Obj**, int, int* h, int* w, int*) { *h = 10, *w = 11; };

  oListBox* box = NewVarListBox(1, y, "none");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->item, 1);
  EXPECT_EQ(box->rows, 3);
  EXPECT_EQ(box->getValue(), 2);
  // Rows 21 high (three descents and the main size) in a list 200 - 15 wide: centred at (87, 5).
  EXPECT_EQ(gDrawnName.x, 87);
  EXPECT_EQ(gDrawnName.y, 5);

  mTheEvent.where = {20 + 10, 40 + 21 + 3};  // inside the second row
  EXPECT_EQ(box->click(), 1);
  Obj** chosen = GetVarListBox(static_cast<int>(box->getValue()));
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(ObjText(chosen), "x");
  EXPECT_EQ(GetVarListBox(0), nullptr);  // the label row

  gListBoxServices = installed;
  box->repaint();  // every row through the installed drawing, headless
  delete box;
  DisposeObj(chosen);
  DisposeObj(y);
}
