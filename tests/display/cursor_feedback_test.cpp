// The cursor, help number and zone over a laid-out notebook.
#include <cstring>

#include "display/window/cursor_feedback.h"
#include "display/statement_body_services.h"
#include "display/statements/statement_icons.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/numbers.h"
#include "graphics/ports/zone_ops.h"
#include "shell/loop/events.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

// The -1 defaults match no answer the tests expect, so a query that leaves the cursor or help
// number unwritten fails its comparison.
struct Answer {
  int cursor = -1;
  long help = -1;
  oZone zone{};
};

// A graph record with every raw slot empty and no statements.
Obj** BareGraph(unsigned char type) {
  // The record has room for 80 slots but a count of 0, so a walk over its children by count finds
  // none.
  Obj** g = NewObj(type, 80 * kObjSlotSize);
  std::memset(static_cast<void*>((*g)->slots()), 0, 80 * kObjSlotSize);
  (*g)->count = 0;
  return g;
}

class Cursors : public TypingTest {
 protected:
  // The modifier is a global, so it is cleared here too, in case a test ends before doing it
  // itself.
  void TearDown() override {
    mCommandModifier = 0;
    TypingTest::TearDown();
  }
  // Returns the statement, not the expression: e is its child 0, which the tests fetch with
  // SubObj(s, 0).
  Obj** assume(Obj** e) {
    Obj** s = NewAssum(e);
    AppendProp(s, main);
    return s;
  }
  Answer at(oPoint p) {
    Answer a;
    NotebookCursor(nb, screen.get(), &p, &a.cursor, &a.help, &a.zone, 2000, 2000);
    return a;
  }
  static oPoint centre(const oZone& z) { return {(z.left + z.right) / 2, (z.top + z.bottom) / 2}; }
  // Needs a current layout, because the point asked about comes from the zone of h; call layout()
  // after the last statement is added.
  long helpOver(Obj** h) { return at(centre(zoneOf(h))).help; }
};

TEST_F(Cursors, EachKindOfObjectHasItsHelp) {
  Declare("x", 2, main);
  Declare("f", 5, main);
  Declare("k", 1, main);
  // qq is left undeclared on purpose, so the two operands of one sum must give different help
  // numbers.
  Obj** sum = SubObj(assume(NewBin('+', NewSym("x"), NewSym("qq"))), 0);
  Obj** call = SubObj(assume(NewBin(';', NewSym("f"), NewSym("x"))), 0);
  Obj** k = SubObj(assume(NewSym("k")), 0);
  Obj** number = SubObj(assume(NewInt(7)), 0);
  Obj** decl = Declare("m", 3, main);
  layout();
  EXPECT_EQ(helpOver(SubObj(sum, 0)), 403);  // a declared scalar variable
  EXPECT_EQ(helpOver(SubObj(sum, 1)), 400);  // not declared
  EXPECT_EQ(helpOver(SubObj(call, 0)), 405); // the called function
  EXPECT_EQ(helpOver(k), 402);
  EXPECT_EQ(helpOver(number), 410);
  EXPECT_EQ(helpOver(SubObj(decl, 0)), 401);  // the name being declared
  // Asking never encodes a name in place.
  EXPECT_EQ((*SubObj(sum, 0))->type, '\'');
}

TEST_F(Cursors, TheIconAnswersWithItsSquareAndEmptySpaceWithNothing) {
  Obj** s = assume(NewBin('+', NewSym("qq"), NewSym("pp")));
  layout();
  ASSERT_GT(dIconSize, 0);
  const oZone z = zoneOf(s);
  // The axis is measured from the top of the statement's zone, and the icon's square is centred on
  // that line, dIconHalf above and below.
  const int32_t y0 = z.top + (*s)->zone.axis;
  const Answer icon = at({z.left + 1, y0});
  EXPECT_EQ(icon.help, kHelpIcon);
  EXPECT_EQ(icon.zone.right, z.left + dIconSize);
  EXPECT_EQ(icon.zone.top, y0 - dIconHalf);
  EXPECT_EQ(icon.zone.bottom, y0 + dIconHalf);
  const oZone m = zoneOf(main);
  const Answer empty = at({m.right + 50, m.bottom + 50});
  EXPECT_EQ(empty.cursor, 0);
  EXPECT_EQ(empty.help, 0);
  oZone overlap{};
  // Zones that merely touch are accepted; only an overlap with some area would make the answer for
  // empty space reach into the theory.
  EXPECT_FALSE(oSectZone(&empty.zone, &m, &overlap) && !oZoneEmpty(overlap));
  // The zone of an answer holds the point and none of the object's children.
  const Answer over = at(centre(zoneOf(SubObj(SubObj(s, 0), 0))));
  EXPECT_EQ(over.help, 400);
  EXPECT_GE(centre(zoneOf(SubObj(SubObj(s, 0), 0))).x, over.zone.left);
}

// Over a graph the graph answers after its own help number, in the graph's zone.
TEST_F(Cursors, AGraphAnswersForItsFrame) {
  // Static, so that the lambda can reach it without a capture.
  static oZone seen{};
  gStatementBodyServices.CursorGraph = [](Obj**, oPoint*, int* cursor, long* help, oZone* zone) {
    seen = tWhere;
    // The cursor becomes 6 only if the help number is already 433, so the check for 6 below also
    // proves that the help number is set before the service is called.
    if (*help == 433) *cursor = 6;
    *zone = oZone{1, 2, 3, 4, 0, 0};
  };
  // This theory stands apart from the notebook and is never laid out: its zones are written by
  // hand, and the point (200, 100) falls inside the graph's.
  Obj** root = NewTheory();
  Obj** g = BareGraph('Z');
  AppendProp(g, root);
  (*root)->zone = oZone{0, 0, 400, 300, 0, 0};
  (*g)->zone = oZone{0, 10, 400, 200, 0, 0};
  Answer a;
  oPoint p{200, 100};
  // Cleared first, so a top of 10 in seen can only be the graph's zone, put there during CursorIn.
  tWhere = oZone{};
  ASSERT_TRUE(CursorIn(root, &p, &a.cursor, &a.help, &a.zone));
  EXPECT_EQ(a.cursor, 6);
  EXPECT_EQ(a.help, 433);
  // 3 is the right edge the service wrote, so its zone replaces the graph's own right edge of 400.
  EXPECT_EQ(a.zone.right, 3);
  EXPECT_EQ(seen.top, 10);
  gStatementBodyServices.CursorGraph = nullptr;
  DisposeObj(root);
}

TEST_F(Cursors, CommandOverTheSelectionOffersTheDrag) {
  Obj** s = assume(NewBin('+', NewSym("a"), NewSym("b")));
  layout();
  Select(SubObj(SubObj(s, 0), 0), kSelWhole);
  mCommandModifier = 1;
  const Answer part = at(centre(zoneOf(SubObj(SubObj(s, 0), 0))));
  EXPECT_EQ(part.cursor, kDragCursor);
  EXPECT_EQ(part.help, 444);
  ZeroTheSel();
  Select(s, kSelWhole);
  // The point lies on the expression while the statement is what is selected: the selection covers
  // everything inside it, and a whole statement has a help number of its own.
  EXPECT_EQ(at(centre(zoneOf(SubObj(s, 0)))).help, 445);
  mCommandModifier = 0;
  // The statement is still selected here, so the missing drag cursor is due to the modifier alone.
  EXPECT_EQ(at(centre(zoneOf(SubObj(SubObj(s, 0), 0)))).cursor, 0);
}

}  // namespace
}  // namespace typingtest
