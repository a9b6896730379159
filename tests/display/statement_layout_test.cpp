// Statement rows: containers, bodies of other layers, wordy statements as sentences, the width
// they wrap at, row dots and hatching; and the highlight zones of selection entries.
#include <algorithm>
#include <cstring>
#include <vector>

#include "display/display_fixture.h"
#include "display/input/highlight_zones.h"
#include "display/commands/keystroke_defaults.h"
#include "display/statements/sentences.h"
#include "display/statement_body_services.h"
#include "display/statements/statements.h"
#include "foundation/display_services.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/popup_record.h"
#include "foundation/knowledge/theories.h"
#include "notebook/tables/tables.h"

namespace {

// Counts dots and records line segments.
struct PenRecorder : TextRecorder {
  int dots = 0;
  // Starts and ends are kept apart, so from[i] and to[i] belong together just when every moveTo is
  // followed by a single lineTo.
  std::vector<oPoint> from, to;
  void dotAt(int32_t, int32_t) override { ++dots; }
  void moveTo(int32_t x, int32_t y) override { from.push_back({x, y}); }
  void lineTo(int32_t x, int32_t y) override { to.push_back({x, y}); }
  void stretchImage(int32_t, const oZone*) override {}
};

// Builds a bare conclusion row around e, without running a command to get one.
Obj** Line(Obj** e) {
  Obj** s = NewObj('A', kConclusionSlots * kObjSlotSize);
  (*s)->count = 1;
  // The slots are cleared before SetObj0 so that none of them depends on what NewObj left there.
  for (int i = 0; i < kConclusionSlots; ++i) Slot(s, i).ptr = nullptr;
  SetObj0(s, e);
  return s;
}

// A graph record with every raw slot empty and no statements.
Obj** EmptyGraph() {
  Obj** g = NewObj('G', 80 * kObjSlotSize);
  // The count below is 0 although the record has 80 raw slots, so the slots must be cleared here
  // and not through the operands.
  std::memset(static_cast<void*>((*g)->slots()), 0, 80 * kObjSlotSize);
  (*g)->count = 0;
  return g;
}

// Gives each test a new main theory to hang its rows under. TearDown resets the body services
// because tests install functions that use their own static data.
class StatementLayoutTest : public DisplayTest {
 protected:
  Obj** root = nullptr;
  void SetUp() override {
    DisplayTest::SetUp();
    root = keep(NewMainTheory(nullptr));
  }
  void TearDown() override {
    gStatementBodyServices = {};
    DisplayTest::TearDown();
  }
  // The level makes the outline: a row of level 1 after a row of level 0 is its kid.
  Obj** add(Obj** s, int level = 0) {
    AppendProp(s, root);
    (*s)->level = static_cast<uint8_t>(level);
    return s;
  }
};

TEST_F(StatementLayoutTest, TablesAndGraphsRoundTheirWidthAndAMissingGraphBodyShowsAFrame) {
  Obj** graph = keep(EmptyGraph());
  SizeTree(graph, 0);  // no graph layer yet: an empty framed row
  EXPECT_EQ(W(graph), dIconSize + 6 * dSixteen);
  static int32_t bodyWidth;
  // A body reports its size through the globals tWidth, tHeight and tMath. bodyWidth is static so
  // that this function can read it without a capture.
  gStatementBodyServices.SizeGraph = [](Obj**) {
    tWidth = bodyWidth;
    tHeight = 20;
    tMath = 10;
  };
  // The widths fit adding 3 and rounding up to a multiple of 32: 61 + 3 is 64 and stays, while 62
  // + 3 is 65 and goes to 96.
  for (auto [w, rounded] : {std::pair{70, 96}, {62, 96}, {61, 64}}) {
    bodyWidth = w;
    (*graph)->flags &= static_cast<uint16_t>(~kObjSizeValid);
    // The size flag was cleared just above, so that the graph is laid out again with the new body
    // width.
    SizeTree(graph, 0);
    EXPECT_EQ(W(graph), rounded) << w;
  }
  Obj** table = keep(NewR1Table(0, 1, 3, nullptr));
  SizeTree(table, 0);
  EXPECT_GT(W(table), 0);
  EXPECT_EQ(W(table) % 32, 0);
}

// Laying out needs a measuring port: without one (outside any layout, and no notebook view to lay
// the statement out in) sizing stops with a numbered error instead of reading a null port.
TEST_F(StatementLayoutTest, SizingWithoutAPortIsANumberedError) {
  Obj** t = add(NewTheory());
  InsertObj(t, FirstProp(t), NewAssumptionOf(NewBin('=', Sym("a"), Int(1))));
  SetSizePort(nullptr);
  EXPECT_EQ(oCatchError([&] { SizeTree(root, 0); }), kErrNotAvailable);
  EXPECT_EQ(oCatchError([&] { gDisplayServices.SizeObj(t); }), kErrNotAvailable);
  SetSizePort(port.get());
  // The same theory now sizes normally, so the two refused attempts left it usable.
  EXPECT_EQ(oCatchError([&] { gDisplayServices.SizeObj(t); }), 0);
  EXPECT_GT(W(t), 0);
}

TEST_F(StatementLayoutTest, AnEmptyTheoryIsAnIconHighAndFramedWithANotch) {
  Obj** t = add(NewTheory());
  SizeTree(root, 0);
  // Empty contents count as dFour high, the icon wins if it is taller, and dFour is added to that.
  EXPECT_EQ(H(t), std::max<int32_t>(dFour, dIconSize) + dFour);
  PenRecorder pen;
  SetDrawPort(&pen);
  VisDrawArea = oZone{0, 0, 5000, 5000, 0, 0};
  DrawTree(root);
  // Brings tWhere to the theory's place in drawing coordinates, the ones the pen recorded. The
  // frame runs dOne inside it.
  SettWhere(t);
  const int32_t l = tWhere.left + dOne, top = tWhere.top + dOne;
  bool notch = false;
  // Looks for the notch's inner corner, dTwo beyond the icon to the right and below, where a
  // segment has to end for the frame to step around the icon.
  for (oPoint p : pen.to) notch |= p.x == l + dIconSize + dTwo && p.y == top + dIconSize + dTwo;
  EXPECT_TRUE(notch);
  SetDrawPort(nullptr);
}

TEST_F(StatementLayoutTest, DeclarationIsASentenceWithItsNameAndPopups) {
  Obj** decl = Declare("x", 2, root);
  SizeTree(root, 0);
  Obj** name = SubObj(decl, 0);
  LineStart lines[3];
  // Copies the stored layout out of the declaration's record so that it can be read as LineStart
  // entries.
  std::memcpy(lines, VarFields(decl).layout, sizeof lines);
  EXPECT_EQ(lines[0].offset, 0);
  EXPECT_GT((*name)->zone.left, dIconSize);
  EXPECT_EQ((*name)->zone.top + (*name)->zone.axis, lines[0].y);
  const popm& kind = VarFields(decl).kind;
  EXPECT_GT(kind.zone.left, (*name)->zone.right);
  EXPECT_GT(kind.zone.right, kind.zone.left);
  EXPECT_LE(W(decl), TargetWidth(decl) + dOne);
}

TEST_F(StatementLayoutTest, PlotSentencesWrapAtTheirGraphsFrame) {
  // Static because the service functions below capture nothing, yet must return pointers that
  // outlive the call.
  static popm popups[5];
  static LineStart plotLines[2][kSentenceMaxLines];
  for (popm& p : popups) p = popm{{}, 1, 200, 200 << 8 | 1, 0};
  // Popups are numbered from 1, so number k is popups[k - 1]; other numbers give null.
  gStatementBodyServices.PlotPopup = [](Obj**, int k) { return k >= 1 && k <= 5 ? &popups[k - 1] : nullptr; };
  gStatementBodyServices.PlotLines = [](Obj**, int sentence) { return plotLines[sentence]; };
  gStatementBodyServices.GraphFrameWidth = [](Obj**) { return int32_t{300}; };
  Obj** graph = keep(EmptyGraph());
  Obj** plot = keep(NewObj('L', 3 * kObjSlotSize));
  (*plot)->count = 3;
  for (int i = 0; i < 3; ++i) Slot(plot, i).ptr = nullptr;
  SetObj(plot, 1, Sym("f"));
  SetObj(plot, 2, Sym("t"));
  EXPECT_EQ(TargetWidth(plot), TargetWidth(root));  // top level: the page width
  (*plot)->parent = graph;
  // Inside a graph the limit is the frame's width of 300, scaled by sixteenths, less the icon and
  // dEight. The parent is set by hand and the graph has no slot for the plot, so the link is
  // cleared again at the end.
  EXPECT_EQ(TargetWidth(plot), 300 * port->scale / 16 - dIconSize - dEight);
  SizeTree(plot, 0);
  EXPECT_EQ(plotLines[0][0].offset, 0);
  EXPECT_GT((*SubObj(plot, 2))->zone.left, (*SubObj(plot, 1))->zone.right);
  EXPECT_GT(popups[1].zone.left, popups[0].zone.left);
  (*plot)->parent = nullptr;
}

// Runs the third popup through its values 1 to 7: 4 and 7 leave the second sentence out and the
// others show it.
TEST_F(StatementLayoutTest, ASurfacePlotsThirdPopupChoosesItsSecondSentence) {
  static popm popups[5];
  static LineStart plotLines[2][kSentenceMaxLines];
  gStatementBodyServices.PlotPopup = [](Obj**, int k) { return k >= 1 && k <= 5 ? &popups[k - 1] : nullptr; };
  gStatementBodyServices.PlotLines = [](Obj**, int sentence) { return plotLines[sentence]; };
  Obj** plot = keep(NewObj('D', 5 * kObjSlotSize));
  (*plot)->count = 5;
  for (int i = 0; i < 5; ++i) Slot(plot, i).ptr = nullptr;
  for (int i = 1; i < 5; ++i) SetObj(plot, i, Sym("u"));
  struct Case {
    int colouring;
    bool second;
  } cases[] = {{1, true}, {2, true}, {3, true}, {4, false}, {5, true}, {6, true}, {7, false}};
  for (const Case& c : cases) {
    // Layout writes zones into the popups, so they start afresh for each value.
    for (popm& p : popups) p = popm{{}, 1, 200, 200 << 8 | 1, 0};
    popups[2].value = c.colouring;
    (*plot)->flags &= static_cast<uint16_t>(~kObjSizeValid);
    SizeTree(plot, 0);
    // A sentence that is not shown has a negative offset in its first line entry.
    EXPECT_EQ(plotLines[1][0].offset >= 0, c.second) << c.colouring;
    if (c.second) {
      EXPECT_GT(plotLines[1][0].y, plotLines[0][0].y) << c.colouring;
    }
  }
}

TEST_F(StatementLayoutTest, CollapsedRowsShowDotsForTheirHiddenKids) {
  // b and c are the kids of a; d, back at level 0, ends the run.
  Obj** a = add(Line(Sym("a")));
  add(Line(Sym("b")), 1);
  add(Line(Sym("c")), 1);
  Obj** d = add(Line(Sym("d")));
  (*a)->flags |= kObjCollapsed;
  SizeTree(root, 0);
  // Two hidden kids give 5 dots, and the drawing below must agree with this count.
  EXPECT_EQ(CollapsedDots(a), 5);
  PenRecorder pen;
  SetDrawPort(&pen);
  // dPropDots is called here without DrawTree, so the row's place has to be set by hand.
  tWhere = oZone{0, 0, 500, 20, 10, 0};
  dPropDots(a, 0);
  EXPECT_EQ(pen.dots, 5);
  (*a)->flags |= kObjCollapseLocked;  // collapsed and locked: a short solid line instead
  pen.dots = 0;
  pen.to.clear();
  dPropDots(a, 0);
  EXPECT_EQ(pen.dots, 0);
  ASSERT_EQ(pen.to.size(), 1u);
  // from was not cleared along with to, so its last entry is the start that belongs to the single
  // end.
  EXPECT_EQ(pen.to[0].x - pen.from.back().x, dSixteen);
  pen.to.clear();
  dPropDots(d, 0);  // open row, rule 0: nothing
  EXPECT_TRUE(pen.to.empty());
  SetDrawPort(nullptr);
}

TEST_F(StatementLayoutTest, HatchingRisesAt45DegreesInsideTheInsetZone) {
  PenRecorder pen;
  SetDrawPort(&pen);
  const oZone z{0, 0, 40, 20, 0, 0};
  CrossHatchZone(&z);
  // The inset zone runs from 2 to 38 across and 2 to 18 down. On each line x + y is constant: 12,
  // 28 and 44, starting 8 past the corner's 4 and going up in steps of 16. The next, 60, lies
  // beyond the far corner's 56.
  const std::vector<oPoint> from{{2, 10}, {10, 18}, {26, 18}}, to{{10, 2}, {26, 2}, {38, 6}};
  ASSERT_EQ(pen.from.size(), from.size());
  for (size_t i = 0; i < from.size(); ++i) {
    EXPECT_EQ(pen.from[i].x, from[i].x) << i;
    EXPECT_EQ(pen.from[i].y, from[i].y) << i;
    EXPECT_EQ(pen.to[i].x, to[i].x) << i;
    EXPECT_EQ(pen.to[i].y, to[i].y) << i;
  }
  pen.from.clear();
  const oZone small{0, 0, 10, 4, 0, 0};  // inset: 6 wide, 0 high, so w + h <= dEight
  CrossHatchZone(&small);
  EXPECT_TRUE(pen.from.empty());
  SetDrawPort(nullptr);
}

TEST_F(StatementLayoutTest, HighlightOfCharacterRangesCaretsAndParentheses) {
  Obj** name = Sym("abcde");
  Obj** sum = NewNary('+', 2);
  SetObj(sum, 0, Sym("a"));
  SetObj(sum, 1, Sym("b"));
  Obj** prod = NewNary('*', 2);
  SetObj(prod, 0, name);
  SetObj(prod, 1, sum);
  // The product must be laid out first: the highlight zones are worked out from the zones this
  // sets.
  laid(prod);
  oZone z{};
  // The range 1 to 3 covers the second and third characters. At 6 units a character they lie from
  // 6 to 18, shifted by the name's own margin e.
  OneSelZone(name, 1u << 16 | 3, &z);
  SettWhere(name);
  const int32_t e = dEighthSize[0];
  EXPECT_EQ(z.left, tWhere.left + 6 + e);
  EXPECT_EQ(z.right, tWhere.left + 18 + e);
  // The sum sits in parentheses: -2 takes them in, -3 and -4 are carets outside them.
  SettWhere(sum);
  // Copied because tWhere is shared state, and the sum's place is needed across several more
  // OneSelZone calls.
  const oZone own = tWhere;
  // The width of one parenthesis grows with the sum's height. The sum's own zone leaves the
  // parentheses out, so p is added on both sides.
  const int32_t p = H(sum) / 16 + dFour;
  OneSelZone(sum, static_cast<uint32_t>(-1), &z);
  EXPECT_EQ(z.left, own.left);
  OneSelZone(sum, static_cast<uint32_t>(-2), &z);
  EXPECT_EQ(z.left, own.left - p);
  EXPECT_EQ(z.right, own.right + p);
  OneSelZone(sum, static_cast<uint32_t>(-3), &z);
  EXPECT_EQ(z.right, own.left - p);
  // A caret is a zone of no width, so both edges meet at the outer side of the parenthesis.
  EXPECT_EQ(z.left, z.right);
  OneSelZone(sum, static_cast<uint32_t>(-4), &z);
  EXPECT_EQ(z.left, own.right + p);
  // An operand range ends in the middle of the gap to the next operand.
  OneSelZone(sum, 0u << 16 | 1, &z);
  // The operands' zones are relative to the sum, so own.left is taken off first. If a ended at 10
  // and b began at 16, the highlight would end at 13.
  EXPECT_EQ(z.right - own.left, ((*SubObj(sum, 0))->zone.right + (*SubObj(sum, 1))->zone.left) / 2);
}

TEST_F(StatementLayoutTest, AStatementsHighlightTakesInItsVisibleKids) {
  Obj** a = add(Line(Sym("a")));
  add(Line(Sym("b")), 1);
  Obj** c = add(Line(Sym("c")), 1);
  Obj** d = add(Line(Sym("d")));
  (*c)->flags |= kObjCollapsed;
  SizeTree(root, 0);
  oZone z{};
  OneSelZone(a, static_cast<uint32_t>(-1), &z);
  SettWhere(c);
  // c is the last visible kid of a, so its bottom edge sets the bottom of the whole highlight.
  EXPECT_EQ(z.bottom, tWhere.bottom + 3);  // a collapsed kid reaches three units lower
  SettWhere(d);
  // The next row of level 0 is not taken in: the highlight may reach at most three units into it.
  EXPECT_LE(z.bottom, tWhere.top + 3);
}

// Category 'r' leaves the table as it was. For 'j', entries from 32 up become 0xF00 plus their
// code, so 32 gives 0xF20 and 255 gives 0xFFF, while the control code 31 stays 0.
TEST(KeystrokeDefaults, OnlyNonRomanInterfacesTypeEveryCharacter) {
  int32_t table[256] = {};
  table[65] = 0x1234;
  oSetLanguageCategory('r');
  MassageKeystrokes(table, oGetLanguageCategory());
  EXPECT_EQ(table[65], 0x1234);
  MassageKeystrokes(table, 'j');
  EXPECT_EQ(table[31], 0);
  EXPECT_EQ(table[32], 0xF20);
  EXPECT_EQ(table[255], 0xFFF);
  // The category is global, so it is set back to 0 for the tests that follow.
  oSetLanguageCategory(0);
}

}  // namespace
