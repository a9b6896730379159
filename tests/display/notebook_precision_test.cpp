// Reals show with the precision of the notebook they are in: on screen, in a table's edit field,
// and each notebook with its own.
#include <gtest/gtest.h>

#include <string>

#include "display/commands/menu_state.h"
#include "display/display_fixture.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/numbers.h"
#include "notebook/tables/table_fields.h"
#include "notebook/tables/tables.h"
#include "notebook_fixture.h"

namespace {

class NotebookPrecision : public ActiveNotebookTest {
 protected:
  // Everything a drawing of the notebook's main theory writes, each text between blanks.
  static std::string Drawn(Obj** mainTheory) {
    TextsOnlyPort port;
    const oZone visible{0, 0, 4000, 4000, 0, 0};
    DrawNotebookTheory(mainTheory, &port, &visible);
    return " " + port.written();
  }
  static bool Shows(Obj** mainTheory, const std::string& text) {
    return Drawn(mainTheory).find(" " + text + " ") != std::string::npos;
  }
};

TEST_F(NotebookPrecision, RealsAreDrawnAndEditedWithTheNotebooksDigits) {
  struct Case {
    int digits;
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {3, 2.0 / 3, "0.667"},
      {6, 2.0 / 3, "0.666667"},
      {10, 2.0 / 3, "0.6666666667"},
      {15, 2.0 / 3, "0.666666666666667"},
      {15, 9.99999999999999, "10"},  // fifteen nines are written with fourteen digits
  };
  for (const Case& c : cases) {
    DoSetPrecision(c.digits);
    Obj** table = NewR1Table(0, c.value, 3, nullptr);
    ReSelectTable(table, kTableStepField);
    EXPECT_STREQ(ObjText(SubObj(table, kTableEditSlot)), c.shown) << c.digits;
    DisposeObj(table);
    AppendProp(NewAssumptionOf(NewReal(c.value)), MainTheory);
    EXPECT_TRUE(Shows(MainTheory, c.shown)) << c.digits << " digits:" << Drawn(MainTheory);
  }
}

TEST_F(NotebookPrecision, DigitsOutsideTheMenuStayReadable) {
  DoSetPrecision(0);  // the code 0x7540
  EXPECT_EQ(nb->prefs.digits, 1);
}

TEST_F(NotebookPrecision, EachNotebookDrawsWithItsOwnDigits) {
  AppendProp(NewAssumptionOf(NewReal(2.0 / 3)), MainTheory);
  DoSetPrecision(3);
  Notebook* other = new Notebook;  // starts with the active notebook's preferences
  other->prefs.digits = 10;
  AppendProp(NewAssumptionOf(NewReal(2.0 / 3)), other->mainTheory);
  EXPECT_TRUE(Shows(other->mainTheory, "0.6666666667"));
  EXPECT_TRUE(Shows(MainTheory, "0.667"));
  EXPECT_TRUE(Shows(other->mainTheory, "0.6666666667"));
  // Drawing the other notebook leaves the active one's digits for its own table fields.
  Obj** table = NewR1Table(0, 2.0 / 3, 3, nullptr);
  ReSelectTable(table, kTableStepField);
  EXPECT_STREQ(ObjText(SubObj(table, kTableEditSlot)), "0.667");
  DisposeObj(table);
  ForgetNotebookDisplay(other);
  delete other;
}

TEST_F(NotebookPrecision, ANewNotebookShowsFifteenDigits) {
  ResetActiveNotebook();
  Notebook* fresh = new Notebook;
  EXPECT_EQ(fresh->prefs.digits, 15);
  AppendProp(NewAssumptionOf(NewReal(2.0 / 3)), fresh->mainTheory);
  EXPECT_TRUE(Shows(fresh->mainTheory, "0.666666666666667"));
  ForgetNotebookDisplay(fresh);
  delete fresh;
  SetActiveNotebook(nb);
}

}  // namespace
