// The variable list of dialog list boxes: what it lists, its label row, and rows drawn through fake list-box hooks.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "foundation/objects/constructors.h"
#include "foundation/display_services.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/interaction/var_list_box.h"
#include "notebook_fixture.h"

namespace {

using namespace notebooktest;

// What the fake shell was asked to do.
struct FakeListBoxes {
  long item = 0;
  int rows = 0, selected = -2;
  long rowHeight = 0;
  oDrawRow draw = nullptr;
  int32_t cellWidth = 100, cellHeight = 21;
  std::vector<std::string> drawn;  // one line per drawing call
};
FakeListBoxes fakes;
char boxStorage;
oListBox* const kBox = reinterpret_cast<oListBox*>(&boxStorage);

// The text of a listed name: x, x_1, x_i.
std::string NameText(Obj** h) {
  if ((*h)->type == '_') return NameText(SubObj(h, 0)) + "_" + NameText(SubObj(h, 1));
  if ((*h)->type == 'i') return std::to_string(static_cast<int32_t>(ObjInt(h)));
  return ObjText(h);
}

void InstallFakeListBoxes() {
  fakes = FakeListBoxes{};
  gListBoxServices.NewListBox = [](long item, int rows, int selected, long rowHeight, oDrawRow draw) {
    fakes.item = item, fakes.rows = rows, fakes.selected = selected, fakes.rowHeight = rowHeight, fakes.draw = draw;
    return kBox;
  };
  gListBoxServices.ItemOf = [](oListBox*) { return fakes.item; };
  gListBoxServices.RowSize = [](oListBox*, int32_t* w, int32_t* h) { *w = fakes.cellWidth, *h = fakes.cellHeight; };
  gListBoxServices.DrawText = [](oListBox*, const char* text, int32_t size, int32_t x, int32_t y) {
    fakes.drawn.push_back("text '" + std::string(text) + "' " + std::to_string(size) + " at " + std::to_string(x) +
                          "," + std::to_string(y));
  };
  gListBoxServices.DrawLine = [](oListBox*, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    fakes.drawn.push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
                          std::to_string(y2));
  };
  gListBoxServices.DrawName = [](oListBox*, Obj** name, int32_t x, int32_t y) {
    fakes.drawn.push_back("name " + NameText(name) + " at " + std::to_string(x) + "," + std::to_string(y));
  };
}

// A compiled notebook declaring (in this order) c constant, x, M matrix, f function, i, and pi bound
// to its predefined id; x has the subscripted elements x_1, x_i and x_1_2.
class VarListBox : public NotebookTest {
 protected:
  void SetUp() override {
    NotebookTest::SetUp();
    InstallFakeListBoxes();
    gDisplayServices.TextSizes = [](int32_t* main, int32_t* descent, int32_t* tiny) { *main = 10, *descent = 2, *tiny = 7; };
    gDisplayServices.MeasureName = [](Obj** name, int, int* h, int* w, int*) { *h = 10, *w = 10 * static_cast<int>(NameText(name).size()) + 1; };
    GeneratePreDef(MainTheory, kPredefPi);
    i = DeclareIn(MainTheory, "i");
    DeclareIn(MainTheory, "f", kKindFunction);
    DeclareIn(MainTheory, "M", kKindMatrix);
    x = DeclareIn(MainTheory, "x");
    c = DeclareIn(MainTheory, "c", kKindConstant);
    Compile(MainTheory);
    SetTheory(MainTheory);
    GetVarKnowledge(Keep(nIndex(MakeVarRef(x), NewInt(1))));
    GetVarKnowledge(Keep(nIndex(MakeVarRef(x), MakeVarRef(i))));
    GetVarKnowledge(Keep(nIndex(nIndex(MakeVarRef(x), NewInt(1)), NewInt(2))));
  }
  void TearDown() override {
    for (Obj** h : kept_) DisposeObj(h);
    gListBoxServices = {};
    NotebookTest::TearDown();
  }
  Obj** Keep(Obj** h) { return kept_.emplace_back(h); }

  // The names of rows from..end, "-" for a row without a name.
  static std::string Rows(int from = 0) {
    std::string s;
    for (int row = from; row <= fakes.rows; ++row) {
      Obj** name = GetVarListBox(row);
      s += (s.empty() ? "" : " ") + (name ? NameText(name) : std::string("-"));
      if (name) DisposeObj(name);
    }
    return s;
  }

  Obj** c = nullptr;
  Obj** x = nullptr;
  Obj** i = nullptr;
  std::vector<Obj**> kept_;
};

}  // namespace

TEST_F(VarListBox, FiltersKindsAndListsSubscriptsUnderTheirBase) {
  struct Case {
    bool subscripts, constants, matrices;
    const char* names;
  } cases[] = {
      {false, false, false, "x i"},
      {false, true, false, "c x i"},
      {false, false, true, "x M i"},
      {true, true, true, "c x x_1 x_1_2 x_i M i"},
  };
  for (const Case& k : cases) {
    PrepVarListBox(k.subscripts, k.constants, k.matrices, false);
    NewVarListBox(5, nullptr, nullptr);
    EXPECT_EQ(Rows(), std::string(k.names) + " -") << k.names;  // the row past the end is empty
    EXPECT_EQ(GetVarListBox(-1), nullptr);
  }
}

TEST_F(VarListBox, TheoryWithoutVariablesIs13207AndKeepsTheOldList) {
  PrepVarListBox(false, false, false, false);
  ResetTheory();
  EXPECT_EQ(oCatchError([] { PrepVarListBox(false, false, false, false); }), 13207);  // no current theory
  Obj** bare = Keep(NewMainTheory(nullptr));
  Compile(bare);
  SetTheory(bare);
  EXPECT_EQ(oCatchError([] { PrepVarListBox(true, true, true, true); }), 13207);
  ResetTheory();
  NewVarListBox(5, nullptr, nullptr);
  EXPECT_EQ(Rows(), "x i -");
}

TEST_F(VarListBox, LabelRowComesFirstAndPreselectionFindsTheVariable) {
  PrepVarListBox(true, false, false, true);
  NewVarListBox(7, Keep(nIndex(MakeVarRef(x), NewInt(1))), "none");
  EXPECT_EQ(fakes.item, 7);
  EXPECT_EQ(fakes.rows, 6);
  EXPECT_EQ(fakes.rowHeight, 3 * 2 + 10);
  EXPECT_EQ(fakes.selected, 2);
  EXPECT_EQ(Rows(), "- x x_1 x_1_2 x_i i -");

  NewVarListBox(7, Keep(MakeVarRef(c)), "none");  // a constant is not listed: the label row
  EXPECT_EQ(fakes.selected, 0);
  NewVarListBox(7, Keep(NewSym("q")), "none");  // not knowable
  EXPECT_EQ(fakes.selected, 0);

  PrepVarListBox(false, false, false, false);
  NewVarListBox(7, Keep(MakeVarRef(i)), "ignored without a label row");
  EXPECT_EQ(fakes.selected, 1);
  NewVarListBox(7, Keep(MakeVarRef(c)), nullptr);
  EXPECT_EQ(fakes.selected, -1);
}

TEST_F(VarListBox, KnowledgeErrorsReachTheCaller) {
  PrepVarListBox(false, false, false, false);
  Obj** late = DeclareIn(MainTheory, "late");  // declared after the compile
  EXPECT_EQ(oCatchError([&] { PreflightVarListBox(Keep(MakeVarRef(late))); }), kErrNotCompiled);
  EXPECT_EQ(oCatchError([&] { NewVarListBox(5, kept_.back(), nullptr); }), kErrNotCompiled);
  EXPECT_EQ(oCatchError([&] { PreflightVarListBox(Keep(NewNum("2"))); }), kErrNotKnowable);
  EXPECT_EQ(oCatchError([&] { PreflightVarListBox(Keep(MakeVarRef(x))); }), 0);
}

TEST_F(VarListBox, RowsShowTheLabelOrACentredName) {
  PrepVarListBox(true, false, false, true);
  NewVarListBox(7, nullptr, "none");
  fakes.drawn.clear();
  fakes.draw(kBox, 0);
  fakes.draw(kBox, 1);  // x: 11 wide, 10 high in a 100 x 21 cell
  fakes.draw(kBox, 2);  // x_1: 31 wide
  fakes.draw(kBox, 9);  // past the end: nothing
  EXPECT_EQ(fakes.drawn, (std::vector<std::string>{"text 'none' 7 at 3,15", "line 0,20 100,20", "name x at 44,5",
                                                    "name x_1 at 34,5"}));
  fakes.cellWidth = 20;  // a name wider than its row: rounded toward zero, not down
  fakes.drawn.clear();
  fakes.draw(kBox, 2);
  EXPECT_EQ(fakes.drawn, (std::vector<std::string>{"name x_1 at -5,5"}));
}

TEST_F(VarListBox, ListBoxWithoutALabelTextStillHasItsLabelRow) {
  PrepVarListBox(false, false, false, true);
  NewVarListBox(8, Keep(MakeVarRef(x)), nullptr);
  EXPECT_EQ(fakes.rows, 3);
  EXPECT_EQ(fakes.selected, 1);
  fakes.drawn.clear();
  fakes.draw(kBox, 0);
  EXPECT_EQ(fakes.drawn.front(), "text '' 7 at 3,15");
  EXPECT_EQ(GetVarListBox(0), nullptr);
}

TEST_F(VarListBox, AtMostSevenLabelledListBoxes) {
  PrepVarListBox(false, false, false, true);
  for (long item = 1; item <= kMaxLabelledListBoxes; ++item) NewVarListBox(item, nullptr, "none");
  NewVarListBox(3, nullptr, "again");  // the same list box again keeps its slot
  fakes.item = 3;
  fakes.drawn.clear();
  fakes.draw(kBox, 0);
  EXPECT_EQ(fakes.drawn.front(), "text 'again' 7 at 3,15");
  EXPECT_DEATH(NewVarListBox(kMaxLabelledListBoxes + 1, nullptr, "none"), "expand MAXLISTBOXES");
  fakes.item = 99;  // a list box made over another list
  EXPECT_DEATH(fakes.draw(kBox, 0), "drawNameItem");
}

TEST_F(VarListBox, WithoutTheShellNoListBoxIsMade) {
  gListBoxServices = {};
  PrepVarListBox(false, false, false, true);
  EXPECT_EQ(NewVarListBox(5, Keep(MakeVarRef(x)), "none"), nullptr);
}
