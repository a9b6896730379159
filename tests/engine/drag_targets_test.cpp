// The drag forms of Take, Isolate and Commute over zones a fake display reports: the drop zones
// found, what a drop does, and each drop's replay after a premise edit.
#include <map>
#include <set>

#include "algebra_fixture.h"
#include "engine/commands/commute.h"
#include "engine/conclusions/drag_manipulate.h"
#include "engine/drag_services.h"
#include "engine/commands/isolate.h"
#include "engine/conclusions/replay.h"
#include "engine/commands/substitute.h"
#include "engine/commands/take.h"

namespace enginetest {
namespace {

// Zones by node handle. A node without an entry reports an empty zone, so a test places just the
// nodes it wants to be hit.
std::map<Obj**, oZone> zones;

// Each test builds premises, gives their parts zones by hand, selects something and calls one Try
// function with a point: first with false, which only asks whether the point is a drop zone, then
// with true, which makes the conclusion that Made picks up.
class DragTargets : public AlgebraCommandTest {
 protected:
  void SetUp() override {
    AlgebraCommandTest::SetUp();
    // The expected texts are unsimplified, such as "3 - 2 = x", so automatic simplification has to
    // be off.
    AutoSimplifyMode = 0;
    zones.clear();
    // made_ is static and outlives a test, while the handles in it do not; a stale one could equal
    // a new conclusion's handle and hide it.
    made_.clear();
    gDragServices.AbsoluteZone = [](Obj** h, oZone* out) {
      auto it = zones.find(h);
      *out = it == zones.end() ? oZone{} : it->second;
    };
    gDragServices.IconSize = [] { return 16; };
  }
  void TearDown() override {
    gDragServices = {};
    sCanTake = 0;
    AlgebraCommandTest::TearDown();
  }
  // Arguments go left, right, top, bottom, whereas oZone is filled left, top, right, bottom. Most
  // tests vary only the horizontal extent.
  static void Place(Obj** h, int32_t left, int32_t right, int32_t top = 0, int32_t bottom = 20) {
    zones[h] = {left, top, right, bottom, 10, 15};
  }
  // The conclusion made last: conclusions go under their premise, not at the end.
  static Obj** Made() {
    // Takes the last 'C' statement not returned before and remembers it, so repeated drops in one
    // test each yield their own conclusion. Returns null if the drop made none.
    Obj** made = nullptr;
    for (int i = FirstProp(MainTheory); i < (*MainTheory)->count; ++i)
      if ((*SubObj(MainTheory, i))->type == 'C' && !made_.count(SubObj(MainTheory, i))) made = SubObj(MainTheory, i);
    if (made) made_.insert(made);
    return made;
  }
  static inline std::set<Obj**> made_;
  static Obj** Premise(Obj** e) {
    Obj** a = NewAssum(e);
    InsertObj(MainTheory, (*MainTheory)->count, a);
    return a;
  }
};

TEST_F(DragTargets, TakeFillsTheBoxUnderThePointAndReplays) {
  Obj** target = Premise(Sum({X(), NewUnk()}));
  Obj** source = Premise(nEqual(V("y"), nFFcall(V("F"), V("z"))));
  Place(target, 0, 200);
  Place(SubObj(target, 0), 20, 100);
  Place(SubObj(SubObj(target, 0), 1), 60, 80);
  Obj** part = SubObj(SubObj(source, 0), 1);
  Select(part, kSelWhole);
  // x = 65 is in the box's zone 60 to 80; x = 30 is in the sum's zone 20 to 100 but outside the
  // box, so it must be refused.
  oPoint onBox{65, 5}, offBox{30, 5};
  EXPECT_FALSE(TryTake(&onBox, false)) << "off until the test menu turns it on";
  sCanTake = 1;
  EXPECT_FALSE(TryTake(&offBox, false));
  EXPECT_TRUE(TryTake(&onBox, false));
  EXPECT_TRUE(TryTake(&onBox, true));
  Obj** c = Made();
    ASSERT_TRUE(c);
  ASSERT_EQ((*c)->type, 'C');
  EXPECT_EQ(Show(SubObj(c, 0)), "x + F(z)");
  EXPECT_TRUE(DependsOn(c, source));
  // Changes the premise from y = F(z) to y = F(2). The taken part is found again in the edited
  // premise, so the conclusion must become x + F(2).
  SetObj(SubObj(source, 0), 1, nFFcall(V("F"), I(2)));
  ChangeObj(SubObj(source, 0));
  while (bgmanips(ActiveNotebook)) {
  }
  EXPECT_EQ(StateOf(c).errorNumber, 0);
  EXPECT_EQ(Show(SubObj(c, 0)), "x + F(2)");
}

TEST_F(DragTargets, IsolateDropZonesAndADropOnTheRight) {
  Obj** p = Premise(nEqual(I(3), Sum({X(), I(2)})));
  Obj** rel = SubObj(p, 0);
  Place(p, 0, 200);
  Place(SubObj(rel, 0), 20, 40);
  Place(SubObj(rel, 1), 60, 120);
  Select(SubObj(SubObj(rel, 1), 0), kSelWhole);
  // The left side spans 20 to 40 and the right side 60 to 120. Accepted are 5 (before the left
  // side), 30 (on it) and 145 (just after the right side). Refused are 80, on the side that holds
  // the selected x, and 170, which is still inside the statement but too far out.
  const struct {
    int32_t x;
    bool answers;
  } points[] = {{5, true}, {30, true}, {80, false}, {145, true}, {170, false}};
  for (const auto& pt : points) {
    oPoint at{pt.x, 5};
    EXPECT_EQ(TryIsolate(&at, false), pt.answers) << pt.x;
  }
  oPoint zone3{145, 5};
  EXPECT_TRUE(TryIsolate(&zone3, true));
  Obj** c = Made();
    ASSERT_TRUE(c);
  EXPECT_EQ(Show(SubObj(c, 0)), "3 - 2 = x");
}

TEST_F(DragTargets, CommuteMovesATermWithItsSignAndReplays) {
  Obj** p = Premise(nEqual(V("y"), Sum({V("a"), Neg(V("b")), V("c")})));
  Obj** sum = SubObj(SubObj(p, 0), 1);
  Place(sum, 100, 160);
  Place(SubObj(sum, 0), 100, 110);
  Place(SubObj(sum, 1), 120, 140);
  Place(SubObj(sum, 2), 150, 160);
  // Selects b inside the negation, not the term -b; the drop must still carry the sign along.
  Select(SubObj(SubObj(sum, 1), 0), kSelWhole);
  // The sum starts at 100: a point 10 to its left still counts as its left edge, one 50 to its
  // left does not.
  oPoint leftEdge{90, 5}, outside{50, 5};
  EXPECT_FALSE(TryCommute(&outside, false));
  EXPECT_TRUE(TryCommute(&leftEdge, false));
  EXPECT_TRUE(TryCommute(&leftEdge, true));
  Obj** c = Made();
    ASSERT_TRUE(c);
  EXPECT_EQ(Show(SubObj(c, 0)), "y = -b + a + c");
  SetObj(SubObj(p, 0), 1, Sum({V("a"), Neg(V("b")), V("z")}));
  ChangeObj(SubObj(p, 0));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(Show(SubObj(c, 0)), "y = -b + a + z");
}

TEST_F(DragTargets, SubstituteOneMatchBackwardsOrEveryOccurrence) {
  Obj** eq = Premise(nEqual(X(), I(3)));
  const auto target = [&] {
    // Each round places a new target at the same coordinates, so the zones of the previous one
    // must go first or both would match.
    zones.clear();
    Obj** p = Premise(nEqual(V("y"), Sum({Xp(2), X(), I(3)})));
    Obj** rel = SubObj(p, 0);
    Obj** sum = SubObj(rel, 1);
    Place(p, 0, 200, 100, 120);
    Place(rel, 20, 190, 100, 120);
    Place(SubObj(rel, 1), 60, 190, 100, 120);
    Place(SubObj(sum, 0), 60, 90, 100, 120);
    Place(SubObj(SubObj(sum, 0), 0), 60, 70, 100, 120);
    Place(SubObj(sum, 1), 100, 110, 100, 120);
    Place(SubObj(sum, 2), 120, 130, 100, 120);
    return p;
  };
  Obj** lastOne = nullptr;
  // 65 hits the base of the power (60 to 70), 125 hits the 3 (120 to 130), and 150 lies past the
  // terms but inside the right side (60 to 190).
  const struct {
    int32_t x;
    const char* result;
  } drops[] = {
      {65, "y = 3^2 + x + 3"},       // onto the x of x^2
      {125, "y = x^2 + x + x"},      // onto a 3: backwards
      {150, "y = 3^2 + 3 + 3"},      // beside the matches: every x of that side
  };
  for (const auto& d : drops) {
    Obj** p = target();
    ZeroTheSel();
    Select(SubObj(eq, 0), kSelWhole);
    oPoint at{d.x, 105};
    EXPECT_TRUE(TrySubstitute(&at, false)) << d.x;
    EXPECT_TRUE(TrySubstitute(&at, true)) << d.x;
    Obj** c = Made();
    ASSERT_TRUE(c);
    ASSERT_EQ((*c)->type, 'C');
    EXPECT_EQ(Show(SubObj(c, 0)), d.result);
    EXPECT_TRUE(DependsOn(c, eq));
    EXPECT_TRUE(DependsOn(c, p));
    if (d.x == 65) lastOne = c;
  }
  // The single-match drop replays with the edited equation.
  SetObj(SubObj(eq, 0), 1, I(5));
  ChangeObj(SubObj(eq, 0));
  // All three conclusions depend on the edited equation, so the replay runs until nothing is left
  // to do.
  while (bgmanips(ActiveNotebook)) {
  }
  EXPECT_EQ(StateOf(lastOne).errorNumber, 0);
  // Only the base of the power follows the edit to 5; the second x stays, as in the original drop.
  EXPECT_EQ(Show(SubObj(lastOne, 0)), "y = 5^2 + x + 3");
  // The equation dropped onto itself does nothing.
  Place(eq, 0, 200, 200, 220);
  Place(SubObj(eq, 0), 0, 200, 200, 220);
  ZeroTheSel();
  Select(SubObj(eq, 0), kSelWhole);
  // At height 205 only the equation's own zones are hit, since the last target lies between 100
  // and 120.
  oPoint self{10, 205};
  EXPECT_FALSE(TrySubstitute(&self, false));
}

}  // namespace
}  // namespace enginetest
