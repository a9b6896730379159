// Invalidation after edits: the path laid out again, the zones handed for repainting, deep chains,
// declarations, table number fields, and notebooks other than the active one.
#include <cstring>

#include "display/statements/invalidation.h"
#include "display/window/notebook_view.h"
#include "display_fixture.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/display_services.h"
#include "foundation/knowledge/theories.h"
#include "notebook/comments/comments.h"
#include "notebook/file/notebook.h"
#include "notebook/install.h"
#include "notebook/tables/tables.h"
#include "shell/windows/pane.h"

namespace {

// A statement row: its expression 20 units in, at least 400 wide.
void sLine(Obj** s) {
  Obj** e = SubObj(s, 0);
  SizeObj(e);
  OffsetObj(e, 20, 0);
  tWidth = std::max<int32_t>(400, 20 + ZoneWidth(e));
  tHeight = ZoneHeight(e);
  tMath = (*e)->zone.axis;
}
void dLine(Obj** s) { DrawObj(SubObj(s, 0)); }

// A notebook's view without a window: it records the zones it is asked to repaint and the strings
// drawn on it.
struct View : oPane {
  std::vector<oZone> zones;  // invalidated zones; a whole-view invalidation is recorded as all -1
  std::vector<std::string> texts;
  // The part of the notebook the view shows.
  View() {
    const oZone z{0, 0, 600, 800, 0, 0};
    initWidget(&z);
  }
  void invalidate(const oZone* z) override { zones.push_back(z ? *z : oZone{-1, -1, -1, -1, 0, 0}); }
  void drawDeluxeString(const char* s, int, int32_t, int32_t, const oColor*, unsigned char) override {
    texts.push_back(s);
  }
};

int gPaletteLayouts = 0;

// Two notebooks, each shown in one view; the first is the active one.
class InvalidationTest : public DisplayTest {
 protected:
  View front, back;
  Notebook* notebooks[2] = {};
  Obj** root = nullptr;

  Notebook* nb(int i) { return notebooks[i]; }

  void SetUp() override {
    DisplayTest::SetUp();
    InstallCommentServices();  // comments are freed with their text, as in the program
    SizeMsg.Register('A', sLine);
    DrawMsg.Register('A', dLine);
    gPaletteLayouts = 0;
    View* views[2] = {&front, &back};
    for (int i = 0; i < 2; ++i) {
      notebooks[i] = new Notebook;
      notebooks[i]->views[0] = views[i];
      notebooks[i]->viewCount = 1;
    }
    gDisplayServices.LayoutNamesInPalette = [] { ++gPaletteLayouts; };
    root = nb(0)->mainTheory;
    ActiveNotebook = nb(0);
    MainTheory = root;
  }
  void TearDown() override {
    SizeMsg.Unregister('A');
    DrawMsg.Unregister('A');
    gDisplayServices.LayoutNamesInPalette = nullptr;
    ActiveNotebook = nullptr;
    MainTheory = nullptr;
    for (Notebook* n : notebooks) {
      n->views[0] = nullptr;
      n->viewCount = 0;
      ForgetNotebookDisplay(n);
      delete n;
    }
    DisplayTest::TearDown();
  }

  static Obj** Line(Obj** e) {
    Obj** s = NewObj('A', kConclusionSlots * kObjSlotSize);
    (*s)->count = 1;
    for (int i = 0; i < kConclusionSlots; ++i) Slot(s, i).ptr = nullptr;
    SetObj0(s, e);
    return s;
  }
  Obj** addLine(Obj** container, Obj** e) {
    Obj** s = Line(e);
    AppendProp(s, container);
    return s;
  }
  // Lays a notebook's main theory out as its view shows it.
  void layOut(Obj** r) {
    SetUpdatePrefs(NotebookDisplayPrefs(GetObjNotebook(r)));
    SetSizePort(&front);
    SizeTree(r, 0);
    front.zones.clear();
    back.zones.clear();
  }
  static bool Whole(const oZone& z) { return z.left == -1 && z.right == -1; }
  static bool AnyWhole(const View& v) {
    for (const oZone& z : v.zones)
      if (Whole(z)) return true;
    return false;
  }
};

TEST_F(InvalidationTest, TypingInAnOperandLaysOutOnlyItsPathAndRepaintsFromItOn) {
  Obj** above = addLine(root, Sym("p"));
  Obj** b = Sym("b");
  Obj** sum = nPlus(Sym("a"), b, Sym("c"), Sym("d"));
  Obj** s = addLine(root, sum);
  Obj** below = addLine(root, Sym("q"));
  layOut(root);
  SettWhere(b);
  const oZone bWas = tWhere;
  SettWhere(s);
  const oZone row = tWhere;
  const long runs = SizeHandlerRuns;
  std::strcpy(ObjText(b), "bbbb");
  DisplayDeSizeObj(b);
  EXPECT_EQ(SizeHandlerRuns - runs, 4);  // b, the sum, the statement, the main theory
  EXPECT_FALSE(AnyWhole(front));
  ASSERT_FALSE(front.zones.empty());
  SettWhere(sum);
  const oZone sumNow = tWhere;
  bool restOfSum = false;
  for (const oZone& z : front.zones) {
    EXPECT_GE(z.top, row.top);
    EXPECT_LE(z.bottom, row.bottom);
    if (z.left == bWas.left && z.right == sumNow.right) restOfSum = true;
  }
  EXPECT_TRUE(restOfSum);
  EXPECT_EQ((*above)->zone.top, 0);
  EXPECT_TRUE((*below)->flags & kObjSizeValid);
}

TEST_F(InvalidationTest, TypingDrawsTheEnclosingExpressionAtOnce) {
  Obj** b = Sym("b");
  Obj** s = addLine(root, nTimes(Sym("a"), nPlus(b, Sym("c"))));
  layOut(root);
  std::strcpy(ObjText(b), "bbbb");
  DisplayDeSizeNDraw(b);
  bool drawn = false;
  for (const std::string& t : front.texts) drawn |= t == "bbbb";
  EXPECT_TRUE(drawn);
  SettWhere(SubObj(s, 0));
  const oZone product = tWhere;
  SettWhere(b);
  EXPECT_GE(tWhere.left, product.left);  // drawn where it stands, and put back
  EXPECT_EQ((*SubObj(s, 0))->zone.left, 20);
}

TEST_F(InvalidationTest, ATallerStatementRepaintsFromItsRowToTheBottomOfTheView) {
  addLine(root, Sym("p"));
  Obj** x = Sym("x");
  Obj** s = addLine(root, nPlus(x, Sym("y")));
  addLine(root, Sym("q"));
  layOut(root);
  SettWhere(s);
  const int32_t top = tWhere.top;
  SetMe(x, nDiv(Sym("u"), Sym("v")));
  DisplayDeSizeObj(SubObj(SubObj(s, 0), 0));
  bool below = false;
  for (const oZone& z : front.zones)
    if (z.left == 0 && z.right == 600 && z.top == top && z.bottom == 800) below = true;
  EXPECT_TRUE(below);
}

TEST_F(InvalidationTest, ChainsOfThirtyOrMoreRepaintEverything) {
  for (int depth : {29, 30}) {
    Obj** leaf = Sym("x");
    Obj** e = leaf;
    for (int i = 0; i < depth - 3; ++i) e = NewUn('-', e);  // leaf, negations, statement, root
    Obj** r = NewMainTheory(nb(0));
    std::swap(nb(0)->mainTheory, r);
    SlotWord(r, kMainTheoryNotebookSlot) = 0;
    keep(r);  // the theory laid out before
    MainTheory = nb(0)->mainTheory;
    addLine(MainTheory, e);
    layOut(MainTheory);
    DisplayDeSizeObj(leaf);
    EXPECT_EQ(AnyWhole(front), depth >= 30) << depth;
  }
}

TEST_F(InvalidationTest, EditingADeclarationLaysOutTheWholeNotebookAndThePalette) {
  Obj** name = Sym("k");
  Obj** decl = NewVarDef(name, 2);
  AppendProp(decl, root);
  Obj** s = addLine(root, Sym("z"));
  layOut(root);
  DisplayDeDrawObj(name);
  EXPECT_TRUE(AnyWhole(front));
  EXPECT_EQ(gPaletteLayouts, 1);
  EXPECT_FALSE((*s)->flags & kObjSizeValid);
  EXPECT_FALSE(VarFields(decl).sizesValid);
}

TEST_F(InvalidationTest, TheLinkedNumberFieldOfATableNeverChangesTheLayout) {
  Obj** table = NewR1Table(0, 1, 3, nullptr);
  AppendProp(table, root);
  layOut(root);
  const long runs = SizeHandlerRuns;
  DisplayDeSizeObj(SubObj(table, 1));
  EXPECT_EQ(SizeHandlerRuns, runs);
  EXPECT_TRUE((*table)->flags & kObjSizeValid);
}

TEST_F(InvalidationTest, AnObjectWithoutALayoutInvalidatesNothing) {
  Obj** x = Sym("x");
  addLine(root, x);
  DisplayDeDrawObj(x);
  EXPECT_TRUE(front.zones.empty());
}

// An edit in a notebook that is not the active one repaints that notebook's views.
TEST_F(InvalidationTest, EditsInABackgroundNotebookReachItsOwnViews) {
  addLine(root, Sym("p"));
  layOut(root);
  Obj** other = nb(1)->mainTheory;
  Obj** y = Sym("y");
  addLine(other, nPlus(y, Sym("w")));
  SetSizePort(&back);
  SizeTree(other, 0);
  front.zones.clear();
  DisplayDeDrawObj(y);
  EXPECT_TRUE(front.zones.empty());
  EXPECT_FALSE(back.zones.empty());
  LiteDeSize(y);
  EXPECT_FALSE((*other)->flags & kObjSizeValid);
}

}  // namespace

namespace {

// When the screen changes, every comment, in nested theories too, is laid out afresh and the
// notebook repainted; other statements keep their layout.
TEST_F(InvalidationTest, DroppingImagesLaysOutEveryCommentAgain) {
  Obj** top = NewComment("c", 100, 'c');
  AppendProp(top, root);
  Obj** inner = NewTheory();
  AppendProp(inner, root);
  Obj** nested = NewComment("c", 100, 'c');
  AppendProp(nested, inner);
  Obj** line = addLine(root, Sym("p"));
  layOut(root);
  ASSERT_TRUE((*top)->flags & (*nested)->flags & kObjSizeValid);
  DeDrawAllComments(nb(0));
  EXPECT_FALSE((*top)->flags & kObjSizeValid);
  EXPECT_FALSE((*nested)->flags & kObjSizeValid);
  EXPECT_TRUE((*line)->flags & kObjSizeValid);
  EXPECT_TRUE(AnyWhole(front));
}

}  // namespace

TEST_F(InvalidationTest, ABlinkRepaintsOnlyCaretsAndSaysWhetherOneBlinked) {
  Obj** b = Sym("bbb");
  addLine(root, nPlus(Sym("a"), b));
  layOut(root);
  struct Case {
    uint32_t position;  // of the one entry on b; 0 with nothing selected
    bool hilited;
    bool blinks;
  };
  const Case cases[] = {{SelRange(1, 1), true, true},
                        {SelRange(0, 2), true, false},
                        {kSelWhole, true, false},
                        {0, true, false},
                        {SelRange(1, 1), false, false}};
  for (const Case& c : cases) {
    TheSelection[0] = c.position ? Sel{b, c.position} : Sel{nullptr, 0};
    TheSelection[1] = Sel{nullptr, 0};
    HiliteSelection(c.hilited);
    front.zones.clear();
    EXPECT_EQ(Blink(nb(0)), c.blinks) << c.position;
    EXPECT_EQ(front.zones.size(), c.blinks ? 1u : 0u) << c.position;
  }
  HiliteSelection(false);
  TheSelection[0] = Sel{nullptr, 0};
}
