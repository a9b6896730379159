// Right clicks select what lies under the mouse (unless it is inside the selection), open its
// context menu, and the chosen item is carried out.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "display/commands/commands.h"
#include "display/commands/context_menus.h"
#include "display/statement_body_services.h"
#include "foundation/objects/numbers.h"
#include "notebook/tables/tables.h"
#include "shell/fake_platform.h"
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

TEST_F(ContextMenus, WhatOpensDependsOnTheObjectUnderTheMouse) {
  Obj** sum = SubObj(assume(NewBin('+', NewSym("a"), NewSym("b"))), 0);
  Obj** quotient = SubObj(assume(NewBin('/', NewBin('+', NewSym("x"), NewInt(2)), NewSym("y"))), 0);
  Obj** number = SubObj(assume(NewInt(42)), 0);
  layout();
  EXPECT_EQ(rclick(SubObj(sum, 0)), std::vector<int>{228});      // a sum opens at once, over an operand too
  EXPECT_EQ(rclick(SubObj(quotient, 0)), std::vector<int>{228});  // a quotient's operand answers for itself
  EXPECT_EQ(rclick(SubObj(quotient, 1)), std::vector<int>{});     // a name opens nothing
  EXPECT_EQ(rclick(number), std::vector<int>{});
}

TEST_F(ContextMenus, WhatTheMenuOpensForIsSelectedUnlessInsideTheSelection) {
  Obj** sum = SubObj(assume(NewBin('+', NewSym("a"), NewSym("b"))), 0);
  Obj** quotient = SubObj(assume(NewBin('/', NewBin('+', NewSym("x"), NewInt(2)), NewSym("y"))), 0);
  layout();
  auto selected = [] { return SelCount(TheSelection) == 1 ? TheSelection[0].object : nullptr; };
  rclick(SubObj(sum, 1));
  EXPECT_EQ(selected(), sum);  // the sum the menu opens for, over its operand
  EXPECT_EQ(TheSelection[0].position, kSelWhole);
  rclick(SubObj(quotient, 0));
  EXPECT_EQ(selected(), SubObj(quotient, 0));  // the old selection gives way
  // Inside the selection: the selection stays as it is.
  ZeroTheSel();
  Select(quotient, kSelWhole);
  rclick(SubObj(quotient, 0));
  EXPECT_EQ(selected(), quotient);
  // Where no menu opens, nothing is selected either.
  ZeroTheSel();
  rclick(SubObj(quotient, 1));
  EXPECT_EQ(SelCount(TheSelection), 0);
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

TEST_F(ContextMenus, APressOnParenthesesOpensNothing) {
  Obj** power = SubObj(assume(NewBin('^', NewBin('+', NewSym("a"), NewSym("b")), NewInt(2))), 0);
  layout();
  const oZone z = zoneOf(SubObj(power, 0));
  const int32_t w = (z.bottom - z.top) / 16 + dFour;
  oPoint p{z.left - w + 1, (z.top + z.bottom) / 2};
  EXPECT_TRUE(NotebookRClick(nb, screen.get(), &p));
  EXPECT_TRUE(opened().empty());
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
