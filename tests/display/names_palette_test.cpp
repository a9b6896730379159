// The names palette: numbers, labels and the layout of the class designs.
#include <gtest/gtest.h>

#include "display/commands/names_palette.h"
#include "display/commands/pref_fields.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/notebook_services.h"
#include "foundation/knowledge/theories.h"
#include "graphics/ports/pixel_map.h"
#include "notebook_fixture.h"
#include "shell/neighbour_services.h"
#include "shell/palette/palette.h"

namespace {

// Ten pixels a character: "ab" is 20 wide and spans (20 + 24 + 2) / 24 = 1 cell.
int32_t Width(const std::string& label) { return static_cast<int32_t>(label.size()) * 10; }

class NamesPalette : public ActiveNotebookTest {
 protected:
  Obj** root = nullptr;
  void SetUp() override {
    ActiveNotebookTest::SetUp();
    root = NewTheory();
  }
  void TearDown() override {
    DisposeObj(root);
    ActiveNotebookTest::TearDown();
  }
  Obj** declare(const std::string& name, int kind) {
    Obj** d = NewVarDef(NewSym(name.c_str()), kind);
    AppendProp(d, root);
    return d;
  }
  static int count(const NamesDesign& d, int code) {
    int n = 0;
    for (auto& row : d.code)
      for (uint16_t c : row) n += c == code;
    return n;
  }
};

TEST_F(NamesPalette, NamesAreNumberedInOrderAndAPlaceholderTakesNoNumber) {
  declare("a", 2);
  Obj** hole = NewVarDef(NewUnk(), 2);
  AppendProp(hole, root);
  declare("f", 5);
  LayoutNames(root, Width);
  EXPECT_EQ(varRefDesigns[1].code[0][0], 0x5600);  // a, class 2
  EXPECT_EQ(varRefDesigns[1].code[1][0], 0x5600);  // and the row below
  EXPECT_EQ(varRefDesigns[4].code[0][0], 0x5601);  // f, class 5, number 1
  EXPECT_EQ(ObjText(SubObj(NameKeyDeclaration(root, 0x5601), 0)), std::string("f"));
  EXPECT_EQ(NameKeyDeclaration(root, 0x5602), nullptr);
}

TEST_F(NamesPalette, AFunctionShowsItsArgumentAndIsLookedUpAsAFunction) {
  declare("f", 5);
  static std::string measured;
  LayoutNames(root, [](const std::string& label) {
    measured = label;
    return Width(label);
  });
  EXPECT_EQ(measured, "f(x)");
  MainTheory = root;
  bool function = false;
  EXPECT_EQ(GetNameFromKey(0x5600, &function), "f");
  EXPECT_TRUE(function);
  MainTheory = main;
}

TEST_F(NamesPalette, AStaleKeyIsANumberedErrorNotAStop) {
  MainTheory = root;
  EXPECT_EQ(oCatchError([] { GetNameFromKey(0x5607, nullptr); }), kErrStaleNameKey);
  MainTheory = main;
}

TEST_F(NamesPalette, LongNamesNeverCoverOtherNames) {
  declare("averyveryverylongname", 1);  // 210 wide: 9 cells
  declare("b", 1);
  declare("anotherlongishname", 1);     // 180 wide: 8 cells, no room beside the first in row 0
  LayoutNames(root, Width);
  const NamesDesign& d = varRefDesigns[0];
  EXPECT_EQ(count(d, 0x5600), 2 * 9);
  EXPECT_EQ(count(d, 0x5601), 2);
  EXPECT_EQ(count(d, 0x5602), 2 * 8);
  for (int c = 0; c < 9; ++c) EXPECT_EQ(d.code[0][c], 0x5600) << c;
}

TEST_F(NamesPalette, NamesBeyondTheColumnsOrThe256thGetNoButtonButKeepTheirNumbers) {
  for (int i = 0; i < 300; ++i) declare("n" + std::to_string(i), 2);
  LayoutNames(root, Width);
  const NamesDesign& d = varRefDesigns[1];
  EXPECT_EQ(count(d, 0x5600), 2);
  EXPECT_EQ(count(d, 0x56FF), 0);  // no cell left for it
  EXPECT_NE(NameKeyDeclaration(root, 0x56FF), nullptr);
  // With every cell of row 4 taken the new-name button goes into the last column.
  EXPECT_EQ(d.code[4][15], 0x6A12);
  EXPECT_EQ(d.icon[4][15], 15296);
  EXPECT_EQ(d.currentRow, 4);
  EXPECT_EQ(d.currentCol, 15);
  // An empty class has only its new-name button, in the first column.
  EXPECT_EQ(varRefDesigns[2].code[4][0], 0x6A13);
}

// The designs become the palette's names pop-ups 0x6808 to 0x680C, faces on the new-name buttons.
TEST_F(NamesPalette, TheDesignsAreThePalettesNamesPopUps) {
  declare("ab", 2);
  declare("f", 5);
  for (int i = 0; i < 8; ++i) declare("c" + std::to_string(i), 1);  // one more than a column holds
  LayoutNames(root, Width);
  PalettePopups.clear();
  PublishNamesDesigns();  // no palette yet: nothing to fill
  PalettePopups.resize(kPopupListLength);
  PublishNamesDesigns();
  for (int k = 0; k < kNameClasses; ++k) {
    const paldes* d = PalettePopup(0x6808 + k);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->rows, kNameRows);
    EXPECT_EQ(d->at(d->faceRow, d->faceCol).code, 0x6A11 + k);
    for (int r = 0; r < kNameRows; ++r)
      for (int c = 0; c < kNameCols; ++c)
        EXPECT_EQ(c < d->cols ? d->at(r, c).code : 0, varRefDesigns[k].code[r][c]) << k << " " << r << " " << c;
  }
  // As wide as the columns in use.
  EXPECT_EQ(PalettePopup(0x6808)->cols, 2);
  EXPECT_EQ(PalettePopup(0x6809)->cols, 1);
  EXPECT_EQ(PalettePopup(0x6809)->at(0, 0).code, 0x5600);
  EXPECT_EQ(PalettePopup(0x680C)->at(0, 0).code, 0x5601);
  PalettePopups.clear();
}

// Closing the palette turns the notebook's palette preference off: a change of the notebook once.
TEST_F(NamesPalette, ClosingThePaletteChangesTheNotebookOnce) {
  static int changes = 0;
  changes = 0;
  gNeighbours.ActivePaletteNumber = [] { return &pref::paletteNumber(*ThePrefs); };
  const auto savedChange = gNotebookServices.ChangeNotebook;
  gNotebookServices.ChangeNotebook = [] { ++changes; };
  pref::paletteNumber(*ThePrefs) = 2;
  PalettePane pane;
  EXPECT_EQ(pane.confirmClose(), 1);
  EXPECT_EQ(pref::paletteNumber(*ThePrefs), 0);
  EXPECT_EQ(pane.confirmClose(), 1);
  EXPECT_EQ(changes, 1);
  gNotebookServices.ChangeNotebook = savedChange;
  gNeighbours.ActivePaletteNumber = nullptr;
}

}  // namespace
