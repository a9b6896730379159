// Clicks on a laid-out notebook: operands, characters, parentheses, matrices, double clicks, the
// icon column; and a press resolved into the notebook's selection.
#include <vector>

#include "../shell/fake_platform.h"
#include "display/commands/context_menus.h"
#include "display/commands/names_palette.h"
#include "display/statement_body_services.h"
#include "display/input/statement_clicks.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/numbers.h"
#include "graphics/ports/colors.h"
#include "shell/loop/events.h"
#include "shell/file_dialog_services.h"
#include "shell/files/file_types.h"
#include "shell/menus/menus.h"
#include "shell/windows/pane.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

// Lays out small statements, presses at points computed from their zones and checks which object
// and position get selected. Tests build a statement with assume, call layout so that the zones
// exist, then send a press and a release through click to ClickSel. PopupClicks calls the per-type
// handlers in ClickMsg and RClickMsg instead, with pop-up zones placed by hand and a fake platform
// answering the menus. The last test feeds scripted mouse paths to TrackRectButton. The
// double-click flag and the service hooks are global, so they are put back when a test ends.
class Clicks : public TypingTest {
 protected:
  void TearDown() override {
    oDoubleClick = 0;
    TypingTest::TearDown();
  }
  // Returns the statement, not the expression; tests reach the expression again as its operand 0.
  Obj** assume(Obj** e) {
    Obj** s = NewAssum(e);
    AppendProp(s, main);
    return s;
  }
  // Expects ClickSel to return true even for clicks that leave the selection's object null, so a
  // null object means a handled click that selected nothing.
  Sel click(oPoint press, oPoint now) {
    Sel r{};
    EXPECT_TRUE(ClickSel(main, &press, &now, &r));
    return r;
  }
  static oPoint at(const oZone& z, int32_t dx) { return {z.left + dx, (z.top + z.bottom) / 2}; }
  static oPoint centre(const oZone& z) { return {(z.left + z.right) / 2, (z.top + z.bottom) / 2}; }
};

Obj** N3() {
  Obj** sum = NewNary('+', 0);
  for (const char* n : {"a", "b", "c"}) InsertObj(sum, (*sum)->count, NewSym(n));
  return sum;
}

// Writes a selection as tree@position, for example "+[a,b,c]@0:3" for a range of operands. Equal
// ends, as in 1:1, are a caret, and W is the whole object.
std::string Show(const Sel& s) { return s.object ? Dump(s.object) + "@" + Position(s.position) : "none"; }

TEST_F(Clicks, PressInOneOperandAndReleaseInAnotherSelectsTheOperandRange) {
  Obj** sum = SubObj(assume(N3()), 0);
  layout();
  const Sel r = click(centre(zoneOf(SubObj(sum, 0))), centre(zoneOf(SubObj(sum, 2))));
  // The end of the range is one past the last operand, so a drag from operand 0 to operand 2 gives
  // 0:3.
  EXPECT_EQ(Show(r), "+[a,b,c]@0:3");
  const Sel one = click(centre(zoneOf(SubObj(sum, 1))), centre(zoneOf(SubObj(sum, 1))));
  // With press and release in the same operand, the selection is that operand itself and not the
  // range 1:2 of the sum.
  EXPECT_EQ(one.object, SubObj(sum, 1));
}

TEST_F(Clicks, TheLeftHalfOfACharacterGivesACaretAndDraggingAcrossItsMiddleSelectsIt) {
  Obj** name = SubObj(assume(NewSym("abc")), 0);
  layout();
  const oZone z = zoneOf(name);
  // a0 and a1 bound the first character, so a0 + 1 falls in its left half and a1 - 1 in its right
  // half. A caret goes to the nearer edge, giving 0:0 and 1:1, and a drag from one half to the
  // other gives 0:1.
  const int32_t a0 = PartWidth(name, 0), a1 = PartWidth(name, 1);
  EXPECT_LT(a0, a1);
  EXPECT_EQ(Show(click(at(z, a0 + 1), at(z, a0 + 1))), "abc@0:0");
  EXPECT_EQ(Show(click(at(z, a0 + 1), at(z, a1 - 1))), "abc@0:1");
  EXPECT_EQ(Show(click(at(z, a1 - 1), at(z, a1 - 1))), "abc@1:1");
  oDoubleClick = 1;
  EXPECT_EQ(Show(click(at(z, a0 + 1), at(z, a0 + 1))), "abc@W");
}

TEST_F(Clicks, ParenthesesGiveCaretsAtTheirOuterEdgesAndTheWholeObjectBetween) {
  Obj** product = SubObj(assume(NewBin('*', NewBin('+', NewSym("a"), NewSym("b")), NewSym("c"))), 0);
  layout();
  Obj** sum = SubObj(product, 0);
  const oZone z = zoneOf(sum);
  // Room a parenthesis takes beside the sum's zone: a sixteenth of the height plus dFour, so a
  // zone 32 high gives 2 + dFour. The two presses below land one unit inside the outer edges.
  const int32_t w = (z.bottom - z.top) / 16 + dFour;
  const int32_t y = (z.top + z.bottom) / 2;
  EXPECT_EQ(Show(click({z.left - w + 1, y}, {z.left - w + 1, y})), "+[a,b]@B");
  EXPECT_EQ(Show(click({z.right + w - 1, y}, {z.right + w - 1, y})), "+[a,b]@A");
  // The next press is w - 1 units in from the outer edge. This makes sure that is more than dTwo,
  // so the point is clear of the strip that gives a caret.
  ASSERT_GT(w, dTwo + 1);
  EXPECT_EQ(Show(click({z.left - 1, y}, {z.left - 1, y})), "+[a,b]@P");
  EXPECT_EQ(Show(click(centre(zoneOf(SubObj(sum, 0))), centre(zoneOf(SubObj(sum, 1))))), "+[a,b]@0:2");
}

TEST_F(Clicks, ListsSelectCellBlocksAndWholeOnADoubleClick) {
  Obj** m = NewMatrix(1, 3);
  for (int i = 0; i < 3; ++i) SetObj(m, i, NewInt(i + 1));
  m = SubObj(assume(m), 0);
  layout();
  EXPECT_EQ(click(centre(zoneOf(SubObj(m, 0))), centre(zoneOf(SubObj(m, 0)))).object, SubObj(m, 0));
  const oZone second = zoneOf(SubObj(m, 1));
  // The release is one unit inside the second cell's right edge, so the block covers cells 0 and
  // 1.
  const Sel block = click(centre(zoneOf(SubObj(m, 0))), {second.right - 1, (second.top + second.bottom) / 2});
  EXPECT_EQ(block.object, m);
  // Right and bottom are exclusive: columns 0 to 2 and rows 0 to 1 mean two cells of the single
  // row.
  const SelBlock b = GetSelMat(m, block.position);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.right, 2);
  EXPECT_EQ(b.bottom, 1);
  oDoubleClick = 1;
  // With the double-click flag set, a drag from the first cell to the third gives the whole list,
  // not a block of three cells.
  EXPECT_EQ(Show(click(centre(zoneOf(SubObj(m, 0))), centre(zoneOf(SubObj(m, 2))))), "m1x3[1,2,3]@W");
}

TEST_F(Clicks, TheIconColumnSelectsTheStatementAndADoubleClickCollapsesItsKids) {
  Obj** first = assume(NewSym("x"));
  // Level 1 puts y under the level 0 statement x, giving x a kid to collapse.
  Obj** kid = assume(NewSym("y"));
  (*kid)->level = 1;
  layout();
  const oZone z = zoneOf(first);
  const oPoint icon{z.left + 2, (z.top + z.bottom) / 2};
  EXPECT_EQ(click(icon, icon).object, first);
  // The flag stays set for the rest of the test, so each later click counts as a double click: the
  // first collapses, the second opens again. Once kObjCollapseLocked is set, the same click
  // selects the statement instead.
  oDoubleClick = 1;
  EXPECT_EQ(click(icon, icon).object, nullptr);
  EXPECT_TRUE((*first)->flags & kObjCollapsed);
  EXPECT_EQ(click(icon, icon).object, nullptr);
  EXPECT_FALSE((*first)->flags & kObjCollapsed);
  (*first)->flags |= kObjCollapseLocked;
  EXPECT_EQ(click(icon, icon).object, first);
}

TEST_F(Clicks, ASinglePartPressedOnItsMiddleGivesACaretNotAReversedRange) {
  Obj** name = SubObj(assume(NewSym("x")), 0);
  Sel r{};
  oPoint p{5, 0};
  // The width function puts the part's edges at 0 and 10, so x = 5 is exactly the middle. Both
  // ends of the selection must round the same way, to 1:1; rounding them differently would give a
  // range that ends before it starts.
  CAllStrTypes(0, 1, name, &p, &p, &r, [](Obj**, int i) { return static_cast<int32_t>(10 * i); }, false);
  EXPECT_EQ(Position(r.position), "1:1");
}

TEST_F(Clicks, AClickBesideAnExpressionSelectsAtItsNearEndAndLeavesThePointsAlone) {
  Obj** s = assume(NewBin('+', NewSym("a"), NewSym("b")));
  layout();
  const oZone e = zoneOf(SubObj(s, 0)), row = zoneOf(s);
  // The press is 2 units inside the row's right end; this makes sure it really falls to the right
  // of the expression.
  ASSERT_GT(row.right - 2, e.right + 2);
  // Calls ClickSel directly because click works on its own copies of the points and could not show
  // whether they were changed.
  oPoint press{row.right - 2, (e.top + e.bottom) / 2}, now = press;
  Sel r{};
  ASSERT_TRUE(ClickSel(main, &press, &now, &r));
  EXPECT_EQ(press.x, row.right - 2);
  EXPECT_NE(r.object, nullptr);
  EXPECT_EQ(GetObjProp(r.object), s);
}

TEST_F(Clicks, APressInTheNotebookSelectsAndTypingGoesThere) {
  nb->prefs.textTyping = 1;
  keys("x^2+2*x*x=9");
  Obj** s = lastStatement();
  layout();
  // The statement holds the equation, whose operand 0 is the left-hand sum; operand 0 of that sum
  // is x^2.
  Obj** lhs = SubObj(SubObj(s, 0), 0);
  oPoint p = centre(zoneOf(SubObj(lhs, 0)));
  ASSERT_TRUE(NotebookClick(nb, screen.get(), &p));
  // The press may select something deeper inside x^2, so the loop climbs the parents until it
  // meets x^2 or runs out.
  Obj** hit = TheSelection[0].object;
  while (hit && hit != SubObj(lhs, 0)) hit = Parent(hit);
  EXPECT_EQ(hit, SubObj(lhs, 0));
}

// ---- Pop-ups inside statements ----

// Menus answered by a scripted platform; pop-up zones placed by hand, relative to the statement.
class PopupClicks : public Clicks {
 protected:
  FakePlatform fake;
  mPlatform* previous = nullptr;
  void SetUp() override {
    Clicks::SetUp();
    // Keeps the platform in use so that TearDown can install it again before the fake is destroyed
    // with the fixture.
    previous = &mThePlatform();
    gFake = &fake;
    mInstallPlatform(&fake);
  }
  void TearDown() override {
    mInstallPlatform(previous);
    gFake = nullptr;
    // The hooks reach a test's local objects through global pointers, so they must not outlive the
    // test.
    gStatementBodyServices.PlotPopup = nullptr;
    gStatementBodyServices.PlotColor = nullptr;
    gFileDialogServices.colorWheel = nullptr;
    Clicks::TearDown();
  }
  // A press at the middle of pop-up p of statement s, tried through the statement's handler.
  Sel pressOn(Obj** s, const popm& p) {
    // Places the statement's top-left at (100, 200). Pop-up zones are relative to it: a zone of 40
    // to 120 by 10 to 30 has its middle at (80, 20), so the press is at (180, 220).
    tWhere = oZone{100, 200, 500, 260, 0, 0};
    oPoint at{100 + (p.zone.left + p.zone.right) / 2, 200 + (p.zone.top + p.zone.bottom) / 2};
    // Starts with the statement selected, so a null object afterwards proves that the handler
    // cleared the selection.
    Sel r{s, kSelWhole};
    ClickMsg[(*s)->type](s, &at, &at, &r);
    return r;
  }
  // Sets the answer the fake platform gives to the next menu; item 0 of menu 0 stands for nothing
  // chosen.
  void choose(short menu, short item) { fake.popupChoice = {menu, item}; }
};

TEST_F(PopupClicks, AnIndependencePopupChangesItsKindAndAnUnchangedOneSelectsNothing) {
  Obj** s = NewIndep(NewSym("t"), 1);
  AppendProp(s, main);
  popm& kind = IndepFieldsOf(s).kind;
  kind.zone = oZone{40, 10, 120, 30, 0, 0};
  choose(180, 2);
  EXPECT_EQ(pressOn(s, kind).object, nullptr);
  EXPECT_EQ(kind.value, 2);
  // A pop-up's code holds the menu number above the low eight bits and the item in them: 180 * 256
  // + 2 = 46082.
  EXPECT_EQ(kind.code, 180 << 8 | 2);
  ASSERT_EQ(fake.popups.size(), 1u);
  EXPECT_EQ(fake.popups[0].under, 1);  // shown at the item current before the click
  choose(180, 2);
  EXPECT_EQ(pressOn(s, kind).object, nullptr);
  EXPECT_EQ(kind.value, 2);
  // A press beside the pop-up selects the statement.
  kind.zone = oZone{};
  // The pop-up's zone is now empty, so the press misses it. Item 1 is on offer, and the value
  // staying 2 shows that the menu was not used.
  choose(180, 1);
  EXPECT_EQ(pressOn(s, kind).object, s);
  EXPECT_EQ(kind.value, 2);
}

struct FakePlot {
  popm colour, style;
  oColor ink{0, 0, 0, 0xFF};
  int asked = 0;
  bool accept = true;
};
// The service lambdas capture nothing and find the plot through this pointer, so it must be set
// before a press.
FakePlot* gPlot = nullptr;

TEST_F(PopupClicks, TheOtherColourItemAlwaysAsksForAColourAndCancelPutsThePopupBack) {
  Obj** plot = NewObj('L', 3 * kObjSlotSize);
  (*plot)->count = 3;
  for (int i = 0; i < 3; ++i) Slot(plot, i).ptr = nullptr;
  AppendProp(plot, main);
  FakePlot fp;
  gPlot = &fp;
  // Starts with item 19 of menu 210 current, the item that opens the colour wheel.
  oInitPopup(&fp.colour, 210, 210 << 8 | 19);
  fp.colour.zone = oZone{10, 5, 60, 25, 0, 0};
  gStatementBodyServices.PlotPopup = [](Obj**, int k) { return k == 1 ? &gPlot->colour : nullptr; };
  gStatementBodyServices.PlotColor = [](Obj**, int k) { return k == 1 ? &gPlot->ink : nullptr; };
  gFileDialogServices.colorWheel = [](const std::string& prompt, uint16_t rgb[3]) {
    ++gPlot->asked;
    EXPECT_FALSE(prompt.empty());
    // The wheel works in 16 bits per component and the ink in 8, so 0xFFFF becomes 0xFF and 0x8000
    // becomes 0x80.
    rgb[0] = 0xFFFF, rgb[1] = 0x8000, rgb[2] = 0;
    return gPlot->accept;
  };
  // Chosen again while it is already current: still asks.
  choose(210, 19);
  EXPECT_EQ(pressOn(plot, fp.colour).object, nullptr);
  EXPECT_EQ(fp.asked, 1);
  EXPECT_EQ(fp.ink.r, 0xFF);
  EXPECT_EQ(fp.ink.g, 0x80);
  // From red to the other colour, cancelled: back on red, the colour unchanged.
  oInitPopup(&fp.colour, 210, 210 << 8 | 6);
  fp.colour.zone = oZone{10, 5, 60, 25, 0, 0};
  fp.accept = false;
  choose(210, 19);
  pressOn(plot, fp.colour);
  EXPECT_EQ(fp.asked, 2);
  // The pop-up has to return to item 6, since its label would otherwise name a colour the plot
  // doesn't have.
  EXPECT_EQ(fp.colour.code, 210 << 8 | 6);
  EXPECT_EQ(fp.ink.r, 0xFF);
  // An ordinary colour takes the item's value; nothing chosen changes nothing.
  choose(210, 11);
  pressOn(plot, fp.colour);
  EXPECT_EQ(fp.ink.r, 0);
  EXPECT_EQ(fp.ink.b, 0xFF);
  choose(0, 0);
  pressOn(plot, fp.colour);
  EXPECT_EQ(fp.colour.code, 210 << 8 | 11);
  EXPECT_EQ(fp.asked, 2);
  gPlot = nullptr;
}

// A right click on a declaration's Class pop-up runs it as a click does: the name moves to the names
// pop-up of its new class; the selection is not touched.
TEST_F(PopupClicks, ARightClickOnTheClassPopupMovesTheNameToItsClassInThePalette) {
  Obj** decl = NewVarDef(NewSym("q"), 2);
  AppendProp(decl, main);
  VarDefFields& f = VarFields(decl);
  f.kind.zone = oZone{60, 5, 140, 25, 0, 0};
  // Walks up from kNameCodeBase to the key that stands for this declaration; the palette checks
  // below search for that key.
  int key = kNameCodeBase;
  while (NameKeyDeclaration(main, key) != decl) ++key;
  // Classes count from 1 and varRefDesigns from 0, so class 2 is looked up in entry 1.
  const auto shows = [key](int k) {
    for (const auto& row : varRefDesigns[k - 1].code)
      for (uint16_t code : row)
        if (code == key) return true;
    return false;
  };
  // Fills the palette before the click, so the name is known to start under class 2 and its move
  // can be seen.
  LayoutNamesInPalette();
  EXPECT_TRUE(shows(2));
  choose(kKindMenu, 1);
  tWhere = oZone{100, 200, 500, 260, 0, 0};
  // The middle of the pop-up zone, (100, 15), moved by the statement's corner at (100, 200).
  oPoint at{200, 215};
  // Starts empty, unlike in pressOn, so any selection made by the handler would show.
  Sel r{nullptr, 0};
  RClickMsg['V'](decl, &at, &at, &r);
  EXPECT_EQ(DeclKind(decl), 1);
  EXPECT_TRUE(shows(1));
  EXPECT_FALSE(shows(2));
  EXPECT_EQ(r.object, nullptr);
}

TEST_F(PopupClicks, ABehaviourOnAnEmptyDeclarationNamesItAfterThePredefinedFunction) {
  Obj** decl = NewVarDef(NewUnk(), 5);
  AppendProp(decl, main);
  VarDefFields& f = VarFields(decl);
  f.behavior.zone = oZone{60, 5, 140, 25, 0, 0};
  // Lies to the right of the behaviour pop-up, 150 to 200 against 60 to 140, so the press can hit
  // just one of the two.
  f.kind.zone = oZone{150, 5, 200, 25, 0, 0};
  int32_t value = 0;
  ASSERT_TRUE(mMenuTableValue(215, 2, &value));  // cos, not declared in this notebook yet
  choose(215, 2);
  EXPECT_EQ(pressOn(decl, f.behavior).object, nullptr);
  EXPECT_EQ(f.behavior.value, value);
  EXPECT_EQ(Dump(SubObj(decl, 0)), "cos");
}

struct FakeGraph {
  popm aspect, cropping;
  bool redrawnAsUser = false;
};
FakeGraph* gGraph = nullptr;

TEST_F(PopupClicks, ACroppingChangeRedrawsTheGraphAsTheUsersAndPutsTheSwitchesBack) {
  Obj** g = NewObj('G', 2 * kObjSlotSize);
  (*g)->count = 2;
  Slot(g, 0).ptr = nullptr;
  Slot(g, 1).ptr = nullptr;
  AppendProp(g, main);
  FakeGraph fg;
  gGraph = &fg;
  oInitPopup(&fg.aspect, 184, 184 << 8 | 1);
  oInitPopup(&fg.cropping, 183, 183 << 8 | 1);
  fg.aspect.zone = oZone{10, 40, 60, 60, 0, 0};
  fg.cropping.zone = oZone{70, 40, 120, 60, 0, 0};
  gStatementBodyServices.GraphPopup = [](Obj**, int menu) {
    return menu == 184 ? &gGraph->aspect : menu == 183 ? &gGraph->cropping : nullptr;
  };
  // Notes the two switches at the moment of the redraw, since they are back at their old values by
  // the time the click returns.
  gStatementBodyServices.RedrawGraph = [](Obj**) { gGraph->redrawnAsUser = FromKeyboard && !FromFile; };
  // Both switches start opposite to what the redraw needs, so the test sees them change and then
  // return.
  FromFile = true;
  FromKeyboard = false;
  choose(183, 2);
  EXPECT_EQ(pressOn(g, fg.cropping).object, nullptr);
  EXPECT_EQ(fg.cropping.code, 183 << 8 | 2);
  EXPECT_TRUE(fg.redrawnAsUser);
  EXPECT_TRUE(FromFile);
  EXPECT_FALSE(FromKeyboard);
  FromFile = false;
  // TearDown does not clear these two hooks, so the test does it before fg goes out of scope.
  gStatementBodyServices.GraphPopup = nullptr;
  gStatementBodyServices.RedrawGraph = nullptr;
  gGraph = nullptr;
}

// A pane whose mouse passes the given points and comes up at the last one.
class ScriptedPane : public oPane {
 public:
  std::vector<oPoint> path;
  // Mutable because hostWindow is const but hands out a pointer through which feedback is
  // recorded.
  mutable FakeWindow window{oZone{0, 0, 400, 300, 0, 0}};
  oPlatformWindow* hostWindow() const override { return &window; }
  // Sends each point, the last one included, to drag and then repeats the last as the release. The
  // path must hold at least one point, and the third procedure is never called.
  void track(const oTrackProc& drag, const oTrackProc& release, const oTrackProc&, unsigned char) override {
    for (oPoint p : path) drag(&p);
    oPoint last = path.back();
    release(&last);
  }
};

int gPressed = 0;

TEST(RectButton, TheProcedureRunsOnlyWhenTheButtonComesUpInside) {
  ScriptedPane pane;
  const oZone button{10, 10, 50, 30, 0, 0};
  unsigned char arg = 7;
  auto proc = [](unsigned char* a, oPane*) { gPressed += *a; };
  // In, out and back in: pressed, released, pressed, then up inside.
  pane.path = {{20, 20}, {80, 80}, {30, 15}};
  TrackRectButton(&button, &pane, proc, &arg);
  EXPECT_EQ(gPressed, 7);
  // One feedback for each change of look: pressed, released, pressed, and released again when the
  // button comes up.
  EXPECT_EQ(pane.window.feedback.size(), 4u);
  // Up outside: the button looks released and its procedure never runs.
  gPressed = 0;
  pane.window.feedback.clear();
  pane.path = {{20, 20}, {80, 80}};
  TrackRectButton(&button, &pane, proc, &arg);
  EXPECT_EQ(gPressed, 0);
  // The button already looks released when the mouse comes up outside, so the release adds no
  // third feedback.
  EXPECT_EQ(pane.window.feedback.size(), 2u);
}

}  // namespace
}  // namespace typingtest
