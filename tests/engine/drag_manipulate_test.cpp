// The drag gesture: the dragged outline and the target highlight drawn and taken down, the
// handlers asked in their order, the drop judged at the last position seen, errors during the
// drag, and the double-click.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/conclusions/drag_manipulate.h"
#include "engine/drag_services.h"
#include "engine_fixture.h"
#include "foundation/objects/errors.h"
#include "graphics/ports/regions.h"

namespace enginetest {
namespace {

// What the fake view shows: each region drawn exclusive-or, counted; an even count is off.
std::map<std::string, int> gScreen;
// The positions the fake mouse tracking plays, and where it releases.
std::vector<oPoint> gMoves;
// Release point that PlayMoves hands to the ghost and release callbacks; it may differ from the
// last move, which is how a test tells the two positions apart.
oPoint gReleaseAt;
// The handlers' answers: slot k answers over gTargets[k] (an empty zone: never).
oZone gTargets[kDragHandlerCount];
// What each handler did: "k:test" or "k:drop@x,y".
std::vector<std::string> gCalls;
// Slot whose drop raises error 13136; -1 matches no slot, so by default each drop succeeds.
int gFailOnDropOf = -1;
int gOutlines = 0;

// The text holds the region's current edges as left,top,right,bottom, for example "invert
// 100,0,200,50". It serves as the key in gScreen, so the same region drawn at two places counts as
// two different things.
std::string Describe(const char* kind, const oRegion* r) {
  std::string s = kind;
  for (const oZone& z : oRegionRects(*r))
    s += " " + std::to_string(z.left) + "," + std::to_string(z.top) + "," + std::to_string(z.right) + "," +
         std::to_string(z.bottom);
  return s;
}

// A new key starts at 0, so the first draw makes it 1 and a second draw with the same text makes
// it 0. Erasing after the region has moved would flip another key and leave both showing.
void Toggle(const std::string& what) { gScreen[what] ^= 1; }

// The regions left on screen.
std::vector<std::string> Shown() {
  // The map iterates in key order, so "invert ..." comes before "outline ..." whatever was drawn
  // first; expected lists must be written in that order.
  std::vector<std::string> on;
  for (const auto& [what, count] : gScreen)
    if (count) on.push_back(what);
  return on;
}

// The right and bottom edges are excluded, so an all-zero zone contains no point. That is what
// keeps a slot without a target silent.
bool Inside(const oZone& z, const oPoint* p) { return p->x >= z.left && p->x < z.right && p->y >= z.top && p->y < z.bottom; }

// The slot number is a template argument, so each slot gets a plain function that knows its own
// zone without carrying state.
template <int K>
bool Handler(oPoint* pt, bool drop) {
  // A refusal is not logged, so gCalls shows who accepted and not who was asked.
  if (!Inside(gTargets[K], pt)) return false;
  if (!drop) {
    gCalls.push_back(std::to_string(K) + ":test");
    if (ManHiliteRegion) oXorRegion(ManHiliteRegion, &gTargets[K]);
    return true;
  }
  // Logged before the error is raised, so a failing drop still leaves its entry.
  gCalls.push_back(std::to_string(K) + ":drop@" + std::to_string(pt->x) + "," + std::to_string(pt->y));
  if (gFailOnDropOf == K) oError(13136);
  return true;
}

// Each move is passed as a copy, so a callback cannot alter the recorded path. The ghost calls
// come as a pair: a single one would leave the feedback hidden at the release.
void PlayMoves(DragTrackProc drag, DragTrackProc release, DragTrackProc ghost) {
  for (oPoint p : gMoves) drag(&p);
  ghost(&gReleaseAt);  // hidden and shown again, as around a scroll
  ghost(&gReleaseAt);
  release(&gReleaseAt);
}

// Runs ClickManipulate with real region arithmetic but with drawing, mouse tracking and handlers
// replaced by recorders. A test gives zones to some slots, plays a path and reads gCalls; the
// checks on leftover feedback and regions are made in TearDown for each test, including those that
// end a drag by an error.
class DragTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gScreen.clear();
    gMoves.clear();
    gCalls.clear();
    gFailOnDropOf = -1;
    gOutlines = 0;
    for (oZone& z : gTargets) z = {};
    gDragHandlers[kDragSubstitute] = Handler<0>;
    gDragHandlers[kDragTake] = Handler<1>;
    gDragHandlers[kDragIsolate] = Handler<2>;
    gDragHandlers[kDragCommute] = Handler<3>;
    gDragHandlers[kDragOutline] = Handler<4>;
    gDragServices = {};
    gDragServices.NewRegion = oNewRegion;
    gDragServices.DisposeRegion = oDisposeRegion;
    gDragServices.DuplicateRegion = oDuplicateRegion;
    gDragServices.EqualRegion = oEqualRegion;
    gDragServices.OffsetRegion = oOffsetRegion;
    gDragServices.NewSelRegion = [] {
      const oZone sel{10, 10, 30, 20, 0, 0};
      return oNewRegion(&sel);
    };
    gDragServices.OutlineRegion = [](oRegion* r) { Toggle(Describe("outline", r)); };
    gDragServices.InvertRegion = [](oRegion* r) { Toggle(Describe("invert", r)); };
    gDragServices.TrackMouse = PlayMoves;
    gDragServices.DoOutline = [](oPoint*) { ++gOutlines; };
    // Baseline for the leak check, so regions that already existed are not blamed on this test.
    regionsBefore = RegionCount;
  }
  void TearDown() override {
    // Every drag takes its feedback down and frees its regions.
    EXPECT_EQ(Shown(), std::vector<std::string>());
    EXPECT_EQ(RegionCount, regionsBefore);
    EXPECT_EQ(ManHiliteRegion, nullptr);
    for (DragHandler& h : gDragHandlers) h = nullptr;
    gDragServices = {};
    EngineTest::TearDown();
  }

  // Static, so that the captureless lambdas given to oCatchError can call it.
  static void Drag(oPoint from, std::vector<oPoint> moves, oPoint release) {
    gMoves = std::move(moves);
    gReleaseAt = release;
    ClickManipulate(&from);
  }

  int32_t regionsBefore = 0;
};

TEST_F(DragTest, DropOnATargetActsThereOnce) {
  // The move to x = 20 is left of the zone and logs nothing; the moves to 120 and 130 each log a
  // test, and the release adds just the drop.
  gTargets[kDragIsolate] = {100, 0, 200, 50, 0, 0};
  Drag({15, 15}, {{20, 15}, {120, 25}, {130, 25}}, {130, 25});
  EXPECT_EQ(gCalls, std::vector<std::string>({"2:test", "2:test", "2:drop@130,25"}));
}

TEST_F(DragTest, HighlightFollowsTheTargetAndTheOutlineFollowsTheMouse) {
  gTargets[kDragCommute] = {100, 0, 200, 50, 0, 0};
  gMoves = {{120, 25}};
  gReleaseAt = {120, 25};
  // Stop the tracking after the move to look at the screen.
  gDragServices.TrackMouse = [](DragTrackProc drag, DragTrackProc release, DragTrackProc ghost) {
    for (oPoint p : gMoves) drag(&p);
    // The selection 10,10,30,20 is grabbed at 15,15 and moved to 120,25, an offset of 105,10,
    // which gives the outline 115,20,135,30. The highlight stays on the target's own zone.
    const std::vector<std::string> shown{"invert 100,0,200,50", "outline 115,20,135,30"};
    EXPECT_EQ(Shown(), shown);
    ghost(&gReleaseAt);  // hides the feedback, and shows it again
    EXPECT_EQ(Shown(), std::vector<std::string>());
    ghost(&gReleaseAt);
    EXPECT_EQ(Shown(), shown);
    release(&gReleaseAt);
  };
  oPoint start{15, 15};
  ClickManipulate(&start);
  EXPECT_EQ(gCalls.back(), "3:drop@120,25");
}

TEST_F(DragTest, HandlersAreAskedInOrderAndTheFirstAnswerWins) {
  for (int first = 0; first < kDragHandlerCount; ++first) {
    gCalls.clear();
    // With first = 2, slots 0 and 1 are empty while slot 2 and those after it cover every point
    // used. Only "2" may appear, so the later slots, which would accept too, must not be reached.
    // The zone also covers the start, hence two tests: one for the click and one for the move.
    for (int k = 0; k < kDragHandlerCount; ++k) gTargets[k] = k >= first ? oZone{0, 0, 500, 500, 0, 0} : oZone{};
    Drag({15, 15}, {{40, 40}}, {40, 40});
    const std::string k = std::to_string(first);
    EXPECT_EQ(gCalls, std::vector<std::string>({k + ":test", k + ":test", k + ":drop@40,40"})) << first;
  }
}

TEST_F(DragTest, ReleaseOverEmptySpaceDoesNothing) {
  gTargets[kDragSubstitute] = {100, 0, 200, 50, 0, 0};
  Drag({15, 15}, {{120, 25}, {300, 300}}, {300, 300});
  EXPECT_EQ(gCalls, std::vector<std::string>({"0:test"}));
}

TEST_F(DragTest, TheDropIsJudgedAtTheLastPositionSeen) {
  gTargets[kDragTake] = {100, 0, 200, 50, 0, 0};
  // The release at 400,400 is outside the target, yet the drop still goes to 120,25, the last
  // point given to the drag callback.
  Drag({15, 15}, {{120, 25}}, {400, 400});
  EXPECT_EQ(gCalls.back(), "1:drop@120,25");
}

TEST_F(DragTest, ModifiersAtTheDropSetInPlace) {
  gTargets[kDragOutline] = {100, 0, 200, 50, 0, 0};
  gManipHostServices.CommandAndOption = [] { return true; };
  // inplace is a global: cleared first so that the 1 comes from this drag, and again afterwards so
  // that it does not carry over.
  inplace = 0;
  Drag({15, 15}, {{120, 25}}, {120, 25});
  EXPECT_EQ(inplace, 1);
  inplace = 0;
}

TEST_F(DragTest, AnErrorDuringTheDragOrTheDropTakesTheFeedbackDown) {
  gTargets[kDragSubstitute] = {100, 0, 200, 50, 0, 0};
  gFailOnDropOf = kDragSubstitute;
  EXPECT_EQ(oCatchError([] { Drag({15, 15}, {{120, 25}}, {120, 25}); }), 13136);

  // Raises while outline and highlight are showing and calls neither ghost nor release, so only
  // the error path can take them down.
  gDragServices.TrackMouse = [](DragTrackProc drag, DragTrackProc, DragTrackProc) {
    oPoint p{120, 25};
    drag(&p);
    oError(13091);  // the user aborts while dragging
  };
  EXPECT_EQ(oCatchError([] { Drag({15, 15}, {}, {0, 0}); }), 13091);
  // A later drag starts afresh.
  gDragServices.TrackMouse = PlayMoves;
  gFailOnDropOf = -1;
  Drag({15, 15}, {{120, 25}}, {120, 25});
  EXPECT_EQ(gCalls.back(), "0:drop@120,25");
}

TEST_F(DragTest, WithoutTrackingOrRegionsTheDragEndsQuietly) {
  gTargets[kDragSubstitute] = {0, 0, 500, 500, 0, 0};
  // With no tracking, the click itself is still tested once, and no drop follows.
  gDragServices.TrackMouse = nullptr;
  Drag({15, 15}, {}, {0, 0});
  EXPECT_EQ(gCalls, std::vector<std::string>({"0:test"}));

  gCalls.clear();
  // Drops the region services as well; the handlers must still be asked at the click, at the move
  // and for the drop.
  gDragServices = {};
  gDragServices.TrackMouse = PlayMoves;
  Drag({15, 15}, {{40, 40}}, {40, 40});
  EXPECT_EQ(gCalls, std::vector<std::string>({"0:test", "0:test", "0:drop@40,40"}));
}

TEST_F(DragTest, DoubleClickOpensAStatementsOutlineOrSimplifiesAPart) {
  gDragServices.IsDoubleClick = [] { return true; };
  Obj** a = Assume(MainTheory, Eq(Sym("a"), Sym("b")));
  oPoint pt{15, 15};
  EXPECT_EQ(ClickManipulate(&pt), ClickResult::kDone);  // nothing selected
  Select(a, kSelWhole);
  EXPECT_EQ(ClickManipulate(&pt), ClickResult::kDone);
  EXPECT_EQ(gOutlines, 1);
  ZeroTheSel();
  // Child 0 of the statement is the equation a = b and its child 1 is b, so a part is selected
  // instead of the whole statement.
  Select(SubObj(SubObj(a, 0), 1), kSelWhole);
  EXPECT_EQ(ClickManipulate(&pt), ClickResult::kSimplify) << "the caller issues Simplify";
  EXPECT_EQ(gOutlines, 1);
  // No handler was asked, so a double-click does not start a drag.
  EXPECT_EQ(gCalls, std::vector<std::string>());
}

}  // namespace
}  // namespace enginetest
