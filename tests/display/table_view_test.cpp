// Table rows: an open table grows a line per value, and a closed one is only its header.
#include <cstring>

#include "display/display_fixture.h"
#include "display/math/math_text.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/theories.h"
#include "notebook/tables/tables.h"

namespace {

class TableView : public DisplayTest {
 protected:
  Obj** root = nullptr;
  void SetUp() override {
    DisplayTest::SetUp();
    root = keep(NewMainTheory(nullptr));
  }
  int32_t height(Obj** s) {
    AppendProp(s, root);
    SizeTree(root, 0);
    return ZoneHeight(s);
  }
};

TEST_F(TableView, AnOpenTableGrowsOneLinePerValueAndAClosedOneIsItsHeader) {
  auto table = [](int n, bool open) {
    Obj** t = NewR1Table(0, 1, n, nullptr);
    if (open) TableOf(t).flags |= kTableDetails;
    return t;
  };
  // A line is a quarter size taller when the notebook's digits reach below the baseline.
  const unsigned char descend = UpdatePrefs->digitsDescend;
  for (unsigned char digitsDescend : {0, 1}) {
    UpdatePrefs->digitsDescend = digitsDescend;
    const int32_t five = height(table(5, true)), six = height(table(6, true));
    EXPECT_EQ(six - five, dMainSize + (digitsDescend ? dQuarterSize[0] : 0));
    EXPECT_LT(height(table(6, false)), five);
  }
  UpdatePrefs->digitsDescend = descend;
}

// The fields of an open table hold the 17 digits drawn in them at any notebook precision, so the
// smallest value never runs into the label of the largest.
TEST_F(TableView, FieldsHoldTheDigitsDrawnInThem) {
  const int saved = gDisplayPrecision;
  for (int precision : {1, 6, 17}) {
    gDisplayPrecision = precision;
    Obj** t = NewR1Table(0, 1, 3, nullptr);
    TableOf(t).flags |= kTableDetails;
    height(t);
    for (double v : {0.8414709848078965, -1.2345678901234567e-300, -9.8765432109876543e+300}) {
      char text[40];
      FormatReal(v, text, false, 1);
      EXPECT_LE(TxtWidth(kMainLevel, dPlain, text, static_cast<int>(std::strlen(text))), TableOf(t).fieldWidth)
          << text << " at precision " << precision;
    }
  }
  gDisplayPrecision = saved;
}

}  // namespace
