// Drags through a notebook's click: a Command-press inside the selection, the view's tracking
// replaying scripted mouse positions, the drop highlight shown on the way, what the drop made and
// its replay; and the self-test keys that turn on the Take drag.
#include <vector>

#include "display/window/drag_tracking.h"
#include "display/input/keys.h"
#include "display/commands/self_test.h"
#include "engine/commands/algebra_commands.h"
#include "engine/conclusions/drag_manipulate.h"
#include "engine/drag_services.h"
#include "engine/conclusions/propagation.h"
#include "engine/commands/take.h"
#include "graphics/ports/regions.h"
#include "notebook/outline/outline.h"
#include "shell/loop/events.h"
#include "shell/windows/pane.h"
#include "scripted_view.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

class Drags : public TypingTest {
 protected:
  ScriptedView view;

  void SetUp() override {
    TypingTest::SetUp();
    AutoSimplifyMode = 0;
    InitAlgebraCommands();
    nb->views[0] = &view;
    nb->viewCount = 1;
    gDragHandlers[kDragOutline] = TryOutline;
    gDragServices.DoOutline = [](oPoint*) { DoOutline(); };
  }
  void TearDown() override {
    mCommandModifier = 0;
    oDoubleClick = 0;
    sCanTake = 0;
    ResetTestMode();
    for (DragHandler& h : gDragHandlers) h = nullptr;
    gDragServices.DoOutline = nullptr;
    nb->views[0] = nullptr;
    nb->viewCount = 0;
    TypingTest::TearDown();
  }

  // Types a statement and returns it.
  Obj** statement(const std::string& text) {
    keys(text + "{esc}");
    ZeroTheSel();
    return lastStatement();
  }
  // Selects h, lays out, and Command-presses at its centre, then the mouse goes through moves.
  void drag(Obj** h, uint32_t position, std::vector<oPoint> moves) {
    ZeroTheSel();
    Select(h, position);
    layout();
    oPoint press = centre(zoneOf(h));
    view.moves = std::move(moves);
    view.shown.clear();
    mCommandModifier = 1;
    nb->click(&press);
    mCommandModifier = 0;
  }
  static oPoint centre(const oZone& z) { return {(z.left + z.right) / 2, (z.top + z.bottom) / 2}; }
  // The conclusions of the main theory, in order.
  std::vector<Obj**> conclusions() {
    std::vector<Obj**> found;
    for (int i = FirstProp(main); i < (*main)->count; ++i)
      if ((*SubObj(main, i))->type == 'C') found.push_back(SubObj(main, i));
    return found;
  }
  void replayAll() {
    while (bgmanips(nb)) {
    }
  }
};

TEST_F(Drags, CommuteDropOnTheLeftEdgeMovesTheTermAndReplays) {
  Obj** p = statement("y=a+b+c");
  Obj** sum = SubObj(SubObj(p, 0), 1);
  layout();
  const oZone a = zoneOf(SubObj(sum, 0));
  const oPoint leftEdge{a.left - 2, (a.top + a.bottom) / 2}, far{a.left - 200, a.bottom + 200};
  drag(SubObj(sum, 1), kSelWhole, {far, leftEdge});
  EXPECT_EQ(view.tracks, 1);
  ASSERT_EQ(view.shown.size(), 2u);
  EXPECT_TRUE(view.shown[0].empty()) << "nothing to drop on far away";
  ASSERT_EQ(view.shown[1].size(), 1u);
  EXPECT_LE(view.shown[1][0].left, leftEdge.x);
  EXPECT_GT(view.shown[1][0].right, leftEdge.x);
  EXPECT_EQ(ghostregion, nullptr) << "the drag's regions are gone after the release";
  const std::vector<Obj**> made = conclusions();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Dump(SubObj(made[0], 0)), "=[y,+[b,a,c]]");
  // The premise changes: the conclusion follows with the same move.
  SetObj(sum, 2, NewSym("z"));
  ChangeObj(SubObj(p, 0));
  replayAll();
  EXPECT_EQ(StateOf(made[0]).errorNumber, 0);
  EXPECT_EQ(Dump(SubObj(made[0], 0)), "=[y,+[b,a,z]]");
}

TEST_F(Drags, IsolateDropsOnTheIconColumnOrRightOfTheEquation) {
  struct Case {
    bool right;
    const char* made;
  } cases[] = {{false, "=[x,+[3,-[2]]]"}, {true, "=[+[3,-[2]],x]"}};
  for (const Case& c : cases) {
    Obj** p = statement("3=x+2");
    Obj** rel = SubObj(p, 0);
    layout();
    const oZone s = zoneOf(p), r = zoneOf(SubObj(rel, 1));
    const int32_t y = (r.top + r.bottom) / 2;
    const oPoint target = c.right ? oPoint{r.right + dIconSize + dIconSize / 2, y} : oPoint{s.left + dIconSize / 2, y};
    const size_t before = conclusions().size();
    drag(SubObj(SubObj(rel, 1), 0), kSelWhole, {target});
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_FALSE(view.shown[0].empty()) << "the zone is highlighted while the mouse is over it";
    const std::vector<Obj**> made = conclusions();
    ASSERT_EQ(made.size(), before + 1);
    EXPECT_EQ(Dump(SubObj(made.back(), 0)), c.made) << c.right;
  }
}

TEST_F(Drags, SubstituteAnEquationIntoEveryOccurrenceOnTheSideUnderTheMouse) {
  Obj** eq = statement("x=3");
  Obj** p = statement("y=x^2+x");
  Obj** rhs = SubObj(SubObj(p, 0), 1);
  layout();
  const oZone plus = zoneOf(rhs);
  // Over the sum but on no x: every x of that side is replaced.
  const oZone second = zoneOf(SubObj(rhs, 1));
  const oPoint between{second.left - 1, (plus.top + plus.bottom) / 2};
  drag(SubObj(eq, 0), kSelWhole, {between});
  const std::vector<Obj**> made = conclusions();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Dump(SubObj(made[0], 0)), "=[y,+[^[3,2],3]]");
}

TEST_F(Drags, ADropOnNothingChangesNothingAndAPressOutsideTheSelectionIsAClick) {
  Obj** p = statement("y=a+b+c");
  Obj** sum = SubObj(SubObj(p, 0), 1);
  layout();
  drag(SubObj(sum, 1), kSelWhole, {{800, 800}});
  EXPECT_TRUE(conclusions().empty());
  EXPECT_EQ(Dump(SubObj(p, 0)), "=[y,+[a,b,c]]");
  EXPECT_EQ(TheSelection[0].object, SubObj(sum, 1)) << "the selection stays";
  // Command-press on a, which is not selected: an ordinary click that selects a, no drag.
  view.tracks = 0;
  oPoint onA = centre(zoneOf(SubObj(sum, 0)));
  mCommandModifier = 1;
  nb->click(&onA);
  mCommandModifier = 0;
  EXPECT_EQ(view.tracks, 0);
  EXPECT_EQ(TheSelection[0].object, SubObj(sum, 0));
  // Without Command a press inside the selection is a click too.
  oPoint again = onA;
  nb->click(&again);
  EXPECT_EQ(view.tracks, 0);
  EXPECT_TRUE(conclusions().empty());
}

TEST_F(Drags, StatementsMoveInTheOutlineByDraggingThem) {
  Obj** a = statement("a=1");
  statement("b=2");
  Obj** c = statement("c=3");
  layout();
  const oZone za = zoneOf(a);
  // As a's child: right of the icon column, around a's bottom edge.
  drag(c, kSelWhole, {{za.left + dIconSize + 4, za.bottom}});
  ASSERT_EQ(view.shown.size(), 1u);
  EXPECT_FALSE(view.shown[0].empty());
  EXPECT_EQ((*c)->index, (*a)->index + 1);
  EXPECT_EQ((*c)->level, (*a)->level + 1);
  EXPECT_EQ(TheSelection[0].object, c);
  layout();
  EXPECT_GT(zoneOf(c).top, zoneOf(a).top) << "laid out again in its new place";
  EXPECT_GT(zoneOf(c).left, zoneOf(a).left) << "one level deeper";
  // On a's row: just right of a; c becomes inline after a.
  layout();
  const oZone again = zoneOf(a);
  drag(c, kSelWhole, {{again.right + 10, (again.top + again.bottom) / 2}});
  EXPECT_EQ((*c)->index, (*a)->index + 1);
  EXPECT_EQ((*c)->level, kInlineLevel);
}

TEST_F(Drags, ACommandDoubleClickOnAStatementOpensOrClosesItsOutline) {
  Obj** a = statement("a=1");
  Obj** b = statement("b=2");
  (*b)->level = 1;
  oDoubleClick = 1;
  drag(a, kSelWhole, {});
  EXPECT_EQ(view.tracks, 0);
  EXPECT_TRUE((*a)->flags & kObjCollapsed);
  drag(a, kSelWhole, {});
  EXPECT_FALSE((*a)->flags & kObjCollapsed);
}

TEST_F(Drags, ApplyingATypedNegativeFactorMirrorsTheInequalityOnReplay) {
  Obj** p = statement("2*x<6");
  Select(SubObj(p, 0), kSelWhole);
  tUserCommand(0x700D, 1);
  ASSERT_EQ(SelCount(TheSelection), 2);
  keys("*-1");
  EXPECT_EQ(gManipHostServices.CurrentOperator(), '-') << "the operator typed last";
  tUserCommand(0x700D, 1);
  const std::vector<Obj**> made = conclusions();
  ASSERT_EQ(made.size(), 1u);
  // The sign check reads the operator typed during the replay: '*' was typed, so it runs.
  replayAll();
  EXPECT_EQ(StateOf(made[0]).errorNumber, 0);
  EXPECT_EQ((*SubObj(made[0], 0))->type, '>');
}

TEST_F(Drags, TheAccessCodeThenF6TurnsOnTake) {
  const auto type = [&](const std::string& s) {
    for (char ch : s) NotebookKeystroke(nb, static_cast<unsigned char>(ch));
  };
  constexpr int kF6 = 0x186;
  EXPECT_FALSE(TestKeystrokeFilter(kF6)) << "no test mode yet";
  type("quorb");
  type("q");  // a wrong key starts the code again
  EXPECT_FALSE(testmode);
  type("quorbenix");
  EXPECT_TRUE(testmode);
  EXPECT_EQ(sCanTake, 0);
  EXPECT_TRUE(NotebookKeystroke(nb, kF6));
  EXPECT_EQ(sCanTake, 1);
}

}  // namespace
}  // namespace typingtest
