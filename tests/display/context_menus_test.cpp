// Right clicks select what lies under the mouse (unless it is inside the selection), open its
// context menu, and the chosen item is carried out.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "display/commands/commands.h"
#include "display/commands/context_menus.h"
#include "display/statement_body_services.h"
#include "foundation/comment_services.h"
#include "foundation/interaction/clipboard.h"
#include "notebook/comments/comments.h"
#include "notebook/file/statements.h"
#include "notebook/install.h"
#include "shell/menus/menus.h"
#include "foundation/objects/numbers.h"
#include "notebook/tables/tables.h"
#include "shell/fake_platform.h"
#include "shell/file_dialog_services.h"
#include "shell/loop/events.h"
#include "shell/windows/pane.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

std::vector<std::string> gRan;
std::vector<long> gArgs;

// A graph record with every raw slot empty and no statements.
Obj** BareGraph(unsigned char type) {
  Obj** g = NewObj(type, 80 * kObjSlotSize);
  std::memset(static_cast<void*>((*g)->slots()), 0, 80 * kObjSlotSize);
  (*g)->count = 0;
  return g;
}

// The menus open on a scripted platform, over a view of their own.
class ContextMenus : public TypingTest {
 protected:
  FakePlatform fake;
  mPlatform* previous_ = nullptr;
  oPane view_;
  oPane* savedView_ = nullptr;
  // Restored after the notebook is gone, so that a test's comments are freed with their text.
  oCommentServices savedComments_ = gCommentServices;
  void SetUp() override {
    TypingTest::SetUp();
    gRan.clear();
    gArgs.clear();
    previous_ = &mThePlatform();
    gFake = &fake;
    mInstallPlatform(&fake);
    savedView_ = ActiveView;
    ActiveView = &view_;
  }
  void TearDown() override {
    ActiveView = savedView_;
    mInstallPlatform(previous_);
    gFake = nullptr;
    TypingTest::TearDown();
    gCommentServices = savedComments_;
  }
  // The menus the platform was asked to show.
  std::vector<int> opened() const {
    std::vector<int> menus;
    for (const FakePlatform::Popup& p : fake.popups) menus.push_back(p.menu);
    return menus;
  }
  Obj** assume(Obj** e) {
    Obj** s = NewAssum(e);
    AppendProp(s, main);
    return s;
  }
  // The menus a right click at the centre of h opens.
  std::vector<int> rclick(Obj** h) {
    fake.popups.clear();
    const oZone z = zoneOf(h);
    oPoint p{(z.left + z.right) / 2, (z.top + z.bottom) / 2};
    EXPECT_TRUE(NotebookRClick(nb, screen.get(), &p));
    return opened();
  }
};

// Every object under the mouse opens the expression menu for itself: an operand of a sum or a
// product, a name, a number that is a whole side.
TEST_F(ContextMenus, WhatOpensIsTheObjectUnderTheMouse) {
  Obj** sum = SubObj(assume(NewBin('+', NewSym("a"), NewSym("b"))), 0);
  Obj** product = SubObj(assume(NewBin('*', NewInt(3), NewBin('^', NewSym("x"), NewInt(2)))), 0);
  Obj** equation = SubObj(assume(NewBin('=', NewSym("y"), NewInt(9))), 0);
  layout();
  auto selected = [] { return SelCount(TheSelection) == 1 ? TheSelection[0].object : nullptr; };
  struct Case {
    Obj** under;
    const char* what;
  };
  const Case cases[] = {{SubObj(sum, 1), "b of a + b"},
                        {SubObj(SubObj(product, 1), 0), "x of 3x^2"},
                        {SubObj(product, 0), "3 of 3x^2"},
                        {SubObj(equation, 1), "9 of y = 9"}};
  for (const Case& c : cases) {
    EXPECT_EQ(rclick(c.under), std::vector<int>{kCtxMenu}) << c.what;
    EXPECT_EQ(selected(), c.under) << c.what;
    EXPECT_EQ(TheSelection[0].position, kSelWhole) << c.what;
  }
}

// A selection the click lies inside stays as it is (x selected whole, or its letter, or the
// product around it); a caret in x, or a selection elsewhere, gives way to x.
TEST_F(ContextMenus, ASelectionTheClickIsInsideStays) {
  Obj** product = SubObj(assume(NewBin('*', NewInt(3), NewBin('^', NewSym("x"), NewInt(2)))), 0);
  Obj** y = SubObj(assume(NewBin('=', NewSym("y"), NewInt(9))), 0);
  layout();
  Obj** x = SubObj(SubObj(product, 1), 0);
  struct Case {
    Obj** object;
    uint32_t position;
    bool stays;
  };
  const Case cases[] = {{x, kSelWhole, true},   {x, SelRange(0, 1), true}, {product, kSelWhole, true},
                        {product, SelRange(1, 2), true}, {product, SelRange(0, 1), false},
                        {x, SelRange(1, 1), false}, {y, kSelWhole, false}};
  for (const Case& c : cases) {
    ZeroTheSel();
    Select(c.object, c.position);
    EXPECT_EQ(rclick(x), std::vector<int>{kCtxMenu});
    ASSERT_EQ(SelCount(TheSelection), 1);
    const Sel expected = c.stays ? Sel{c.object, c.position} : Sel{x, kSelWhole};
    EXPECT_EQ(TheSelection[0].object, expected.object) << std::hex << c.position;
    EXPECT_EQ(TheSelection[0].position, expected.position) << std::hex << c.position;
  }
}

// A comment opens its own menu (the zones are set by hand: no comment layout is needed).
TEST_F(ContextMenus, ACommentOpensTheCommentMenu) {
  Obj** root = NewTheory();
  Obj** comment = NewObj('Q', 0);
  AppendProp(comment, root);
  (*root)->zone = oZone{0, 0, 300, 100, 0, 0};
  (*comment)->zone = oZone{0, 10, 300, 40, 0, 0};
  EXPECT_EQ(ContextMenuAt(root, {150, 20}), 236);
  EXPECT_EQ(ContextMenuAt(root, {150, 60}), 228);  // the theory itself
  EXPECT_EQ(ContextMenuAt(root, {400, 60}), -1);
  DisposeObj(root);
}

// A graph hands the press to its own handler as a click would; a press that lands outside its frame
// and buttons opens the statement menu, and so does its icon square (zones set by hand).
TEST_F(ContextMenus, AGraphTakesPressesInItsFrameAndItsMarginOpensTheMenu) {
  static std::vector<oPoint> pressed;
  pressed.clear();
  gStatementBodyServices.ClickGraph = [](Obj**, oPoint* p) {
    pressed.push_back(*p);
    return p->x >= 100 && p->x < 300 && p->y >= 20 && p->y < 180;  // the frame
  };
  Obj** root = NewTheory();
  Obj** g = BareGraph('G');
  AppendProp(g, root);
  (*root)->zone = oZone{0, 0, 400, 300, 0, 0};
  (*g)->zone = oZone{0, 10, 400, 200, 0, 0};
  EXPECT_EQ(ContextMenuAt(root, {200, 100}), 0);    // in the plot: the graph's
  EXPECT_EQ(ContextMenuAt(root, {350, 100}), 228);  // the margin
  EXPECT_EQ(pressed.size(), 2u);
  EXPECT_EQ(ContextMenuAt(root, {dIconSize / 2, 10 + dIconSize / 2}), 228);  // the icon square
  EXPECT_EQ(pressed.size(), 2u);
  gStatementBodyServices.ClickGraph = nullptr;
  EXPECT_EQ(ContextMenuAt(root, {200, 100}), 228);  // without graphs, the statement menu
  DisposeObj(root);
}

// A table's triangle takes a right press as a click does (the details open, no menu); its icon
// column opens the statement menu.
TEST_F(ContextMenus, ATableTakesAPressOnItsTriangleAsAClick) {
  Obj** table = NewR1Table(0, 1, 0, nullptr);
  SetObj(table, 0, NewSym("t"));
  SetObj(table, 1, NewNum("12"));
  AppendProp(table, main);
  layout();
  const oZone z = zoneOf(table);
  bool opensDetails = false;
  for (int32_t x = z.left + dIconSize + 4; x < z.right && !opensDetails; x += 2) {
    fake.popups.clear();
    oPoint p{x, z.top + 4};
    EXPECT_TRUE(NotebookRClick(nb, screen.get(), &p));
    opensDetails = (TableOf(table).flags & kTableDetails) != 0;
    if (opensDetails) {
      EXPECT_TRUE(opened().empty()) << x;
    }
  }
  EXPECT_TRUE(opensDetails);
  oPoint icon{z.left + dIconSize / 2, z.top + 4};
  fake.popups.clear();
  EXPECT_TRUE(NotebookRClick(nb, screen.get(), &icon));
  EXPECT_EQ(opened(), std::vector<int>{228});
}

// A pending conclusion, or one whose replay failed, pressed right of its icon column is queued for
// replay and opens no menu; in the icon column it opens the statement menu.
TEST_F(ContextMenus, APendingOrFailedConclusionIsQueuedForReplay) {
  for (const bool failed : {false, true}) {
    Obj** c = assume(NewBin('=', NewSym("y"), NewSym("x")));
    (*c)->type = 'C';
    if (failed) StateOf(c).errorNumber = 13280;
    else StateOf(c).flags |= kConclusionPending;
    layout();
    const oZone z = zoneOf(c);
    fake.popups.clear();
    oPoint icon{z.left + dIconSize / 2, (z.top + z.bottom) / 2};
    EXPECT_TRUE(NotebookRClick(nb, screen.get(), &icon));
    EXPECT_EQ(opened(), std::vector<int>{228});
    EXPECT_FALSE(ReplayQueueOf(nb).contains(c));
    oPoint right{z.left + dIconSize + dTwo + 4, (z.top + z.bottom) / 2};
    EXPECT_TRUE(NotebookRClick(nb, screen.get(), &right));
    EXPECT_EQ(opened(), std::vector<int>{228});  // nothing more opened
    EXPECT_TRUE(ReplayQueueOf(nb).contains(c)) << failed;
    EXPECT_TRUE(StateOf(c).flags & kConclusionPending);
    ReplayQueueOf(nb).remove(c);
  }
}

// A double right click that names an operand of a sum inside a negation names the whole sum; a
// single one keeps the operand (a sum handler that names its first operand stands in for the
// descent; zones set by hand).
TEST_F(ContextMenus, ADoubleRightClickInANegationWidensToTheSum) {
  Obj** sum = NewBin('+', NewSym("a"), NewSym("b"));
  Obj** negation = NewUn('-', sum);
  (*negation)->zone = oZone{0, 0, 100, 20, 0, 0};
  (*sum)->zone = oZone{5, 0, 95, 20, 0, 0};
  RClickMsg.Register('+', [](Obj** o, oPoint*, oPoint*, Sel* result) { *result = {SubObj(o, 0), kSelWhole}; });
  const unsigned char kept = oDoubleClick;
  for (const bool twice : {false, true}) {
    oDoubleClick = twice;
    oPoint press{50, 10}, now{50, 10};
    Sel result{};
    ASSERT_TRUE(RClickSel(negation, &press, &now, &result));
    EXPECT_EQ(result.object, twice ? sum : SubObj(sum, 0));
  }
  oDoubleClick = kept;
  InstallContextMenus();
  DisposeObj(negation);
}

// Over a statement that is no equation (a page break, a graph's icon) the manipulations of the
// Compute submenu are greyed, since they would do nothing; over an expression they act.
TEST_F(ContextMenus, ComputeIsGreyedOverAStatementThatIsNoEquation) {
  Obj** brk = NewPageBreak();
  AppendProp(brk, main);
  Obj** sum = SubObj(assume(NewBin('+', NewSym("a"), NewSym("b"))), 0);
  layout();
  auto computeEnabled = [] {
    std::vector<bool> on;
    for (const mMenuItem& it : mGetPopupHandle(233)->items)
      if (!it.separator) on.push_back(it.enabled);
    return on;
  };
  const oZone z = zoneOf(brk);
  oPoint icon{z.left + dIconSize / 2, (z.top + z.bottom) / 2};
  fake.popups.clear();
  EXPECT_TRUE(NotebookRClick(nb, screen.get(), &icon));
  EXPECT_EQ(opened(), std::vector<int>{kCtxMenu});
  EXPECT_EQ(computeEnabled(), std::vector<bool>(9, false));
  EXPECT_EQ(rclick(SubObj(sum, 0)), std::vector<int>{kCtxMenu});
  EXPECT_EQ(computeEnabled(), std::vector<bool>(9, true));
}

// A press on either parenthesis opens the menu for what they enclose, selected.
TEST_F(ContextMenus, APressOnParenthesesOpensTheMenuForWhatTheyEnclose) {
  Obj** power = SubObj(assume(NewBin('^', NewBin('+', NewSym("a"), NewSym("b")), NewInt(2))), 0);
  layout();
  Obj** sum = SubObj(power, 0);
  const oZone z = zoneOf(sum);
  const int32_t w = (z.bottom - z.top) / 16 + dFour;
  for (const int32_t x : {z.left - w + 1, z.right + w - 2}) {
    ZeroTheSel();
    fake.popups.clear();
    oPoint p{x, (z.top + z.bottom) / 2};
    EXPECT_TRUE(NotebookRClick(nb, screen.get(), &p));
    EXPECT_EQ(opened(), std::vector<int>{kCtxMenu}) << x;
    ASSERT_EQ(SelCount(TheSelection), 1);
    EXPECT_EQ(TheSelection[0].object, sum);
  }
}

TEST_F(ContextMenus, EachItemMapsToItsCommand) {
  struct Case {
    long code;
    oMenuKind kind;
    int command;
    const char* action;
    long arg;
  };
  const Case cases[] = {
      {0xE501, oMenuKind::kCommand, 0x6113, nullptr, 0},  // 229/1 cut
      {0xED05, oMenuKind::kCommand, 0x6115, nullptr, 0},  // 237/5 paste
      {0xE70E, oMenuKind::kCommand, 0x480A, nullptr, 0},  // 231/14 sum template
      {0xE603, oMenuKind::kCommand, 0x4304, nullptr, 0},  // 230/3 square root
      {0xF002, oMenuKind::kCommand, 0x4303, nullptr, 0},  // 240/2 root
      {0xEC04, oMenuKind::kCommand, 0x6400, nullptr, 0},  // 236/4 font, size and style
      {0xE903, oMenuKind::kCall, 0, "DoSimplify", 0},
      {0xE90B, oMenuKind::kCall, 0, "DoMoveOver", 0},
      {0xEB11, oMenuKind::kCall, 0, "DoApply", 0},
      {0xEE05, oMenuKind::kCall, 0, "SetComStyle", 12},
      {0xEF06, oMenuKind::kCall, 0, "SetComColor", 0xFF0000},
      {0xEF10, oMenuKind::kCall, 0, "SetComColor", 0x6D2400},
      {0xEF12, oMenuKind::kCall, 0, "SetOtherComColor", 0},
      {0xE405, oMenuKind::kNone, 0, nullptr, 0},  // 228's submenu entries
      {0xE801, oMenuKind::kNone, 0, nullptr, 0},  // 232 inert
      {0xF101, oMenuKind::kNone, 0, nullptr, 0},  // 241 inert
      {0xF201, oMenuKind::kNone, 0, nullptr, 0},  // 242 inert
      {0xE905, oMenuKind::kNone, 0, nullptr, 0},  // a separator
  };
  for (const Case& c : cases) {
    const oMenuAction a = CtxAction(c.code);
    EXPECT_EQ(a.kind, c.kind) << std::hex << c.code;
    EXPECT_EQ(a.code, c.command) << std::hex << c.code;
    EXPECT_EQ(a.name ? std::string(a.name) : "", c.action ? std::string(c.action) : "") << std::hex << c.code;
    EXPECT_EQ(a.a, c.arg) << std::hex << c.code;
  }
}

// What an item does, in words: "cmd 6113", "DoExpand", "SetComColor ff0000", "sub 229"; "" nothing.
std::string Describe(const mMenuItem& it, long code) {
  char text[64] = "";
  if (it.submenu) std::snprintf(text, sizeof text, "sub %d", it.submenu);
  const oMenuAction a = CtxAction(code);
  if (a.kind == oMenuKind::kCommand) std::snprintf(text, sizeof text, "cmd %x", a.code);
  if (a.kind == oMenuKind::kCall) std::snprintf(text, sizeof text, a.a ? "%s %lx" : "%s", a.name, a.a);
  return text;
}

// The menu-bar item that does what a context item does, or 0.
long BarItemDoing(const oMenuAction& a) {
  if (a.kind == oMenuKind::kNone) return 0;
  for (short menu = kFirstBarMenu; menu <= kLastBarMenu; ++menu)
    for (short item = 1; item < 64; ++item) {
      const oMenuAction b = MenuAction(menu, item);
      if (b.kind == a.kind && b.code == a.code && b.a == a.a && (a.name == b.name || (a.name && b.name && std::string(a.name) == b.name)))
        return (static_cast<long>(menu) << 8) | item;
    }
  return 0;
}

// Every item of the context menus as the program builds them when a menu opens: its label, what it
// runs, and whether it is enabled (items that do nothing are greyed, so is a submenu where nothing
// acts). The comment menu's background colours are the plot colour menu (210).
TEST_F(ContextMenus, EveryItemNamesWhatItRunsAndItemsThatDoNothingAreGreyed) {
  struct Row {
    short menu, item;
    const char* label;
    const char* runs;
    bool enabled;
  };
  const Row rows[] = {
      {228, 1, "Cut", "cmd 6113", true}, {228, 2, "Copy", "cmd 6114", true}, {228, 3, "-", "", false},
      {228, 4, "Edit", "sub 229", true}, {228, 5, "-", "", false}, {228, 6, "Insert", "sub 230", true},
      {228, 7, "Insert Calculus", "sub 231", true}, {228, 8, "Insert Matrix", "sub 232", false},
      {228, 9, "Compute", "sub 233", true},
      {229, 1, "Cut", "cmd 6113", true}, {229, 2, "Copy", "cmd 6114", true},
      {229, 3, "Copy as Picture", "cmd 6124", true}, {229, 4, "Copy as Text", "cmd 6125", true},
      {229, 5, "Paste", "cmd 6115", true}, {229, 6, "Clear", "cmd 6116", true},
      {230, 1, "Subscript", "cmd 4203", true}, {230, 2, "Power", "cmd 4202", true},
      {230, 3, "Square Root", "cmd 4304", true}, {230, 4, "Root", "cmd 4303", true},
      {230, 5, "Absolute Value", "cmd 4004", true}, {230, 6, "-", "", false}, {230, 7, "Piecewise", "cmd 4801", true},
      {230, 8, "Evaluate At", "cmd 4608", true},
      {231, 1, "Partial Derivative", "cmd 4809", true}, {231, 2, "Differential", "cmd 4813", true},
      {231, 3, "-", "", false}, {231, 4, "Definite Integral", "cmd 4600", true}, {231, 5, "Integral", "cmd 4800", true},
      {231, 6, "-", "", false}, {231, 7, "Limit", "cmd 480e", true}, {231, 8, "Limit from Above", "cmd 4811", true},
      {231, 9, "Limit from Below", "cmd 4812", true}, {231, 10, "-", "", false},
      {231, 11, "Dot Product", "cmd 4806", true}, {231, 12, "Cross Product", "cmd 4805", true},
      {231, 13, "-", "", false}, {231, 14, "Sum", "cmd 480a", true}, {231, 15, "Product", "cmd 480b", true},
      {232, 1, "Matrix", "", false}, {232, 2, "Vector", "", false}, {232, 3, "-", "", false},
      {232, 4, "Add Row", "", false}, {232, 5, "Add Column", "", false}, {232, 6, "Delete", "", false},
      {233, 1, "Calculate", "DoCalculate", true}, {233, 2, "UnCalculate", "DoUnCalculate", true},
      {233, 3, "Simplify", "DoSimplify", true}, {233, 4, "Expand Once", "DoExpand", true}, {233, 5, "-", "", false},
      {233, 6, "Factor", "DoFactor", true}, {233, 7, "Collect", "DoCollect", true}, {233, 8, "-", "", false},
      {233, 9, "Isolate", "DoIsolate", true}, {233, 10, "Transform", "DoTransform", true},
      {233, 11, "Move Over", "DoMoveOver", true},
      {234, 1, "None", "", false}, {234, 2, "-", "", false}, {234, 3, "Real", "", false},
      {234, 4, "Integer", "", false}, {234, 5, "Positive", "", false}, {234, 6, "Complex", "", false},
      {234, 7, "Boolean", "", false}, {234, 8, "Matrix", "", false}, {234, 9, "-", "", false},
      {234, 10, "Calculate", "DoCalculate", true}, {234, 11, "Simplify", "DoSimplify", true},
      {234, 12, "Expand Once", "DoExpand", true}, {234, 13, "-", "", false}, {234, 14, "Collect", "", false},
      {234, 15, "Factor", "", false}, {234, 16, "Isolate", "", false}, {234, 17, "Apply", "", false},
      {234, 18, "Transform", "", false},
      {235, 1, "None", "", false}, {235, 2, "-", "", false}, {235, 3, "Real", "", false},
      {235, 4, "Integer", "", false}, {235, 5, "Positive", "", false}, {235, 6, "Complex", "", false},
      {235, 7, "Boolean", "", false}, {235, 8, "Matrix", "", false}, {235, 9, "-", "", false},
      {235, 10, "Calculate", "DoCalculate", true}, {235, 11, "Simplify", "DoSimplify", true},
      {235, 12, "Expand Once", "DoExpand", true}, {235, 13, "-", "", false}, {235, 14, "Collect", "DoCollect", true},
      {235, 15, "Factor", "DoFactor", true}, {235, 16, "Isolate", "DoIsolate", true},
      {235, 17, "Apply", "DoApply", true}, {235, 18, "Transform", "DoTransform", true}, {235, 19, "-", "", false},
      {235, 20, "Symmetric", "", false},
      {236, 1, "Edit", "", false}, {236, 2, "-", "", false}, {236, 3, "Comment Style", "sub 238", true},
      {236, 4, "Comment Font\xC9", "cmd 6400", true}, {236, 5, "Text Colour", "sub 239", true},
      {236, 6, "Background Colour", "sub 210", true}, {236, 7, "-", "", false}, {236, 8, "Edit", "sub 237", true},
      {237, 1, "Cut", "cmd 6113", true}, {237, 2, "Copy", "cmd 6114", true},
      {237, 3, "Copy as Picture", "cmd 6124", true}, {237, 4, "Copy as Text", "cmd 6125", true},
      {237, 5, "Paste", "cmd 6115", true}, {237, 6, "Clear", "cmd 6116", true},
      {238, 1, "Plain", "SetComStyle 3", true}, {238, 2, "-", "", false}, {238, 3, "Bold", "SetComStyle 4", true},
      {238, 4, "Italic", "SetComStyle 5", true}, {238, 5, "Underlined", "SetComStyle c", true},
      {239, 1, "White", "SetComColor ffffff", true}, {239, 2, "Light Gray", "SetComColor b6b6b6", true},
      {239, 3, "Dark Gray", "SetComColor 494949", true}, {239, 4, "Black", "SetComColor", true},
      {239, 5, "-", "", false}, {239, 6, "Red", "SetComColor ff0000", true},
      {239, 7, "Orange", "SetComColor ff6d00", true}, {239, 8, "Yellow", "SetComColor ffff00", true},
      {239, 9, "Green", "SetComColor ff00", true}, {239, 10, "Cyan", "SetComColor ffff", true},
      {239, 11, "Blue", "SetComColor ff", true}, {239, 12, "Purple", "SetComColor 9100ff", true},
      {239, 13, "Magenta", "SetComColor ff00ff", true}, {239, 14, "-", "", false},
      {239, 15, "Gold", "SetComColor ffb624", true}, {239, 16, "Brown", "SetComColor 6d2400", true},
      {239, 17, "-", "", false}, {239, 18, "Other\xC9", "SetOtherComColor", true},
      {240, 1, "Square Root", "cmd 4304", true}, {240, 2, "Root", "cmd 4303", true}, {240, 3, "-", "", false},
      {240, 4, "Insert", "sub 230", true}, {240, 5, "Insert Calculus", "sub 231", true}, {240, 6, "-", "", false},
      {240, 7, "Delete", "", false},
      {241, 1, "Two-Sided", "", false}, {241, 2, "From Left", "", false}, {241, 3, "From Right", "", false},
      {242, 1, "Indefinite", "", false}, {242, 2, "Definite", "", false}, {242, 3, "Multiple", "", false},
      {242, 4, "Contour", "", false}, {242, 5, "Surface", "", false},
      {210, 1, "White", "SetComBGColor ffffff", true}, {210, 2, "Light Gray", "SetComBGColor aaaaaa", true},
      {210, 3, "Dark Gray", "SetComBGColor 555555", true}, {210, 4, "Black", "SetComBGColor", true},
      {210, 5, "-", "", false}, {210, 6, "Red", "SetComBGColor ff0000", true},
      {210, 7, "Orange", "SetComBGColor ff8000", true}, {210, 8, "Yellow", "SetComBGColor ffff00", true},
      {210, 9, "Green", "SetComBGColor ff00", true}, {210, 10, "Cyan", "SetComBGColor ffff", true},
      {210, 11, "Blue", "SetComBGColor ff", true}, {210, 12, "Purple", "SetComBGColor 9900ff", true},
      {210, 13, "Magenta", "SetComBGColor ff00ff", true}, {210, 14, "-", "", false},
      {210, 15, "Tan", "SetComBGColor ffaa55", true}, {210, 16, "Brown", "SetComBGColor 804000", true},
      {210, 17, "Plum", "SetComBGColor 804080", true}, {210, 18, "-", "", false},
      {210, 19, "Other\xC9", "SetOtherComBGColor", true},
  };
  // Paste has something to paste; the menu opens over a sum.
  oTheClipboard().clear();
  oSetClipboardText("x", 1, 0);
  Obj** sum = SubObj(assume(NewBin('+', NewSym("a"), NewSym("b"))), 0);
  layout();
  ASSERT_EQ(rclick(SubObj(sum, 0)), std::vector<int>{kCtxMenu});
  std::map<short, int> counted;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.menu) + "/" + std::to_string(r.item));
    const mMenu* menu = mGetPopupHandle(r.menu);
    ASSERT_NE(menu, nullptr);
    const mMenuItem& it = menu->items.at(static_cast<size_t>(r.item - 1));
    const long code = (static_cast<long>(r.menu) << 8) | r.item;
    EXPECT_EQ(it.separator ? "-" : it.text, r.label);
    EXPECT_EQ(Describe(it, code), r.runs);
    EXPECT_EQ(it.enabled, r.enabled);
    // An item that does what a menu-bar item does carries the bar item's label.
    if (const long bar = BarItemDoing(CtxAction(code))) {
      EXPECT_EQ(it.text, oGetMenuTitle(bar)) << std::hex << bar;
    }
    ++counted[r.menu];
  }
  for (const auto& [id, n] : counted) EXPECT_EQ(static_cast<size_t>(n), mGetPopupHandle(id)->items.size()) << id;
}

// The comment menu's Background Colour items colour the comment the menu opened over.
TEST_F(ContextMenus, ABackgroundColourFromTheCommentMenuColoursTheComment) {
  InstallCommentServices();
  Obj** comment = NewComment("note", 300, 'c');
  AppendProp(comment, main);
  layout();
  fake.popupChoice = {210, 6};
  EXPECT_EQ(rclick(comment), std::vector<int>{kCtxCommentMenu});
  EXPECT_EQ(CommentData(comment)->backColor, 0xFF0000);
  fake.popupChoice = {210, 16};
  layout();
  rclick(comment);
  EXPECT_EQ(CommentData(comment)->backColor, 0x804000);
  // Other...: the picker starts on the comment's colour, and its choice colours the comment.
  const oFileDialogServices keptDialogs = gFileDialogServices;
  static uint16_t offered[3];
  gFileDialogServices.colorWheel = [](const std::string&, uint16_t rgb[3]) {
    std::copy(rgb, rgb + 3, offered);
    rgb[0] = 0x1200, rgb[1] = 0x3400, rgb[2] = 0x5600;
    return true;
  };
  fake.popupChoice = {210, 19};
  layout();
  rclick(comment);
  gFileDialogServices = keptDialogs;
  EXPECT_EQ(std::vector<uint16_t>(offered, offered + 3), (std::vector<uint16_t>{0x8080, 0x4040, 0}));
  EXPECT_EQ(CommentData(comment)->backColor, 0x123456);
}

TEST_F(ContextMenus, ForwardingRunsTheNamedAction) {
  SetCommandAction("DoSimplify", [](long a, long) { gRan.push_back("DoSimplify"), gArgs.push_back(a); });
  SetCommandAction("SetComColor", [](long a, long) { gRan.push_back("SetComColor"), gArgs.push_back(a); });
  ForwardCtxMessage(nullptr, 0xE903);
  ForwardCtxMessage(nullptr, 0xEF09);
  ForwardCtxMessage(nullptr, 0xE801);
  EXPECT_EQ(gRan, (std::vector<std::string>{"DoSimplify", "SetComColor"}));
  EXPECT_EQ(gArgs, (std::vector<long>{0, 0x00FF00}));
}

}  // namespace
}  // namespace typingtest
