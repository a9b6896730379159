// Table rows: an open table grows a line per value, and a closed one is only its header.
#include "display/display_fixture.h"
#include "foundation/theories.h"
#include "notebook/tables.h"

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
  const int32_t five = height(table(5, true)), six = height(table(6, true));
  EXPECT_EQ(six - five, dMainSize);
  EXPECT_LT(height(table(6, false)), five);
}

}  // namespace
