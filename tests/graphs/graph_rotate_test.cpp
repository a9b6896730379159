// Rotating and spinning 3-D graphs by scripted drags on an off-screen view, clock injected.
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <random>

#include "display/window/pixel_cache.h"
#include "foundation/graph_services.h"
#include "graph_mouse_fixture.h"
#include "graphs/plots/axis_plot.h"
#include "foundation/interaction/undo.h"
#include "graphs/mouse/graph_rotate.h"

namespace graphtest {
namespace {

class Rotation : public MouseTest {
 protected:
  Obj** Saddle() { return Surface3D(nTimes(Ref(x), Ref(y)), -1, 1, 3); }
  static ViewRows Stored(Obj** g) {
    ViewRows v{};
    for (int i = 0; i < 9; ++i) v.m[i / 3][i % 3] = GraphRotation(g, i);
    return v;
  }
  static void Store(Obj** g, const ViewRows& v) {
    for (int i = 0; i < 9; ++i) GraphRotation(g, i) = static_cast<float>(v.m[i / 3][i % 3]);
  }
  // A horizontal path from c, n steps of dx, then `still` ticks without motion.
  static std::vector<oPoint> Path(oPoint c, int n, int dx, int dy = 0, int still = 0) {
    std::vector<oPoint> p;
    for (int i = 0; i <= n; ++i) p.push_back({c.x + i * dx, c.y + i * dy});
    for (int i = 0; i < still; ++i) p.push_back(p.back());
    return p;
  }
};

// The largest entry of R R^T - I.
double Skew(const ViewRows& v) {
  double worst = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double d = -(i == j);
      for (int k = 0; k < 3; ++k) d += v.m[i][k] * v.m[j][k];
      worst = std::max(worst, std::fabs(d));
    }
  return worst;
}

double Det(const ViewRows& v) {
  const auto& m = v.m;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

const ViewRows kSideView{{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};

// Upright side view: a horizontal drag turns about the vertical axis by dx / w radians, with the
// ghost cube or with the graph drawn at every step, and the tilt stays.
TEST_F(Rotation, AnUprightSideViewDragTurnsByDxOverW) {
  for (bool live : {false, true}) {
    Obj** g = Saddle();
    Store(g, kSideView);
    SetGraphFlag(g, kGraphDrawnComplete, live);
    SetLimits(g);
    const double w = gLimits.fbounds.right - gLimits.fbounds.left;
    // Six steps of 10 pixels; a live release adds one more step of the same size.
    press(g, Path(Mid(gLimits.fbounds), 6, 10));
    const ViewRows v = Stored(g);
    EXPECT_NEAR(std::atan2(v.m[0][1], v.m[0][0]), (live ? 70 : 60) / w, 1e-6) << live;
    EXPECT_NEAR(v.m[1][2], 1, 1e-6) << live;
    EXPECT_NEAR(v.m[0][2], 0, 1e-6) << live;
    EXPECT_EQ(gRotatingGraph, live ? g : nullptr);
    EXPECT_EQ(UndoName(), "Rotation") << "the Edit menu names the step";
    StopSpinning();
  }
}

// A ghost rotation: the cube is drawn and erased in pairs, and the graph drawn again at release.
TEST_F(Rotation, AGhostRotationRedrawsAtRelease) {
  Obj** g = Saddle();
  SetGraphFlag(g, kGraphDrawnComplete, false);
  const ViewRows before = Stored(g);
  press(g, Path(Mid(gLimits.fbounds), 4, 8, 5));
  EXPECT_GT(std::fabs(before.m[0][0] - Stored(g).m[0][0]) + std::fabs(before.m[1][1] - Stored(g).m[1][1]), 1e-3)
      << "the view turned";
  EXPECT_EQ(GetPxMap(g), nullptr);
  EXPECT_TRUE(GraphFlag(g, kGraphComputeOnce));
  EXPECT_GT(pane.window.feedback.size(), 0u);
  EXPECT_EQ(pane.window.feedback.size() % 18, 0u) << "nine edges a cube, each cube drawn twice";
}

// A press moving at most 6 pixels turns nothing; it draws the graph again, or starts the
// animation when the graph shows its animation row.
TEST_F(Rotation, AShortPressRedrawsOrStartsTheAnimation) {
  for (bool live : {false, true})
    for (bool animationRow : {false, true}) {
      Obj** g = Saddle();
      SetGraphFlag(g, kGraphDrawnComplete, live);
      SetGraphFlag(g, kGraphAnimationRow, animationRow);
      const ViewRows before = Stored(g);
      const oPoint c = Mid(gLimits.fbounds);
      const short err = oCatchError([&] { press(g, {c, {c.x + 3, c.y + 3}, {c.x + 3, c.y + 3}}); });
      // A live release draws at the point: up to 6 pixels of turn.
      const ViewRows after = Stored(g);
      for (int i = 0; i < 9 && !live; ++i) EXPECT_EQ(after.m[i / 3][i % 3], before.m[i / 3][i % 3]);
      // The saddle has no animation range: the start it tried names that range.
      EXPECT_EQ(err, animationRow ? kErrBadAxisRange : 0) << live;
      EXPECT_EQ(gRotatingGraph, nullptr);
      if (!live && !animationRow) {
        EXPECT_EQ(GetPxMap(g), nullptr);
      }
    }
}

// A live release keeps spinning by its last step (each component held to -100 .. 100); a pause
// before the release leaves no step, and nothing spins.
TEST_F(Rotation, AFlickSpinsOnByItsLastStep) {
  struct Case {
    int dx, dy, still;
    oPoint velocity;
    bool spins;
  } cases[] = {{3, 0, 0, {3, 0}, true},       {-150, 0, 0, {-100, 0}, true}, {0, 200, 0, {0, 100}, true},
               {120, -130, 0, {100, -100}, true}, {10, 0, 2, {0, 0}, false}};
  for (const Case& c : cases) {
    Obj** g = Saddle();
    ASSERT_TRUE(GraphFlag(g, kGraphDrawnComplete));
    press(g, Path(Mid(gLimits.fbounds), 5, c.dx, c.dy, c.still));
    EXPECT_EQ(gRotatingVelocity.x, c.velocity.x) << c.dx;
    EXPECT_EQ(gRotatingVelocity.y, c.velocity.y) << c.dy;
    ASSERT_EQ(gRotatingGraph, c.spins ? g : nullptr) << c.dx;
    if (!c.spins) continue;
    // The idle task turns it once a pass, until a click in the notebook (not used up) stops it.
    const ViewRows before = Stored(g);
    EXPECT_TRUE(BackgroundGraphs(nb));
    EXPECT_NE(Stored(g).m[0][0] + Stored(g).m[1][1], before.m[0][0] + before.m[1][1]);
    EXPECT_NE(GetPxMap(g), nullptr) << "rendered again";
    oPoint elsewhere{-1000, -1000};
    EXPECT_FALSE(gGraphServices.ClickStopMovingGraphs(&elsewhere));
    EXPECT_EQ(gRotatingGraph, nullptr);
    EXPECT_FALSE(BackgroundGraphs(nb));
  }
}

// A spinning graph taken out of the notebook is never turned again, and its disposal ends the spin.
TEST_F(Rotation, ASpinningGraphTakenOutStopsSpinning) {
  Obj** g = Saddle();
  press(g, Path(Mid(gLimits.fbounds), 5, 4));
  ASSERT_EQ(gRotatingGraph, g);
  TakeMe(g);
  EXPECT_FALSE(BackgroundGraphs(nb));
  DisposeObj(g);
  EXPECT_EQ(gRotatingGraph, nullptr);
}

// Long spins never shear: the rows stay orthonormal with the same handedness through 10,000
// steps, stored as floats after each, upright and free, from seeded starting views and steps.
TEST_F(Rotation, TenThousandStepsKeepTheViewOrthonormal) {
  std::mt19937 random(1729);
  std::uniform_int_distribution<int> step(-100, 100);
  const oZone frame{20, 20, 320, 220, 0, 0};
  for (bool free : {false, true})
    for (int run = 0; run < 3; ++run) {
      ViewRows v{};
      for (int i = 0; i < 9; ++i) v.m[i / 3][i % 3] = kDefaultRotation[i];
      const oPoint d{step(random), step(random)};
      oPoint at{170, 120};
      for (int i = 0; i < 10000; ++i) {
        const oPoint to{at.x + d.x, at.y + d.y};
        TurnView(&v, at, to, frame, free);
        for (auto& row : v.m)
          for (double& e : row) e = static_cast<float>(e);
        at = to;
      }
      EXPECT_LT(Skew(v), 1e-6) << free << " " << d.x << "," << d.y;
      EXPECT_NEAR(Det(v), Det(ViewRows{{{kDefaultRotation[0], kDefaultRotation[1], kDefaultRotation[2]},
                                        {kDefaultRotation[3], kDefaultRotation[4], kDefaultRotation[5]},
                                        {kDefaultRotation[6], kDefaultRotation[7], kDefaultRotation[8]}}}),
                  1e-5);
    }
}

// The ghost's corners: the three faces meeting at the corner nearest the viewer, and a pen that
// thickens on 15-degree steps of an upright view.
TEST_F(Rotation, TheGhostCubeFollowsTheView) {
  int index[11];
  GhostIndex(kSideView, index);
  // Depth row (0, -1, 0): k = 2.
  EXPECT_EQ(std::vector<int>(index, index + 11), (std::vector<int>{5, 4, 6, 7, 5, 1, 3, 7, 1, 0, 4}));
  struct Case {
    ViewRows v;
    int width;
  } cases[] = {
      {kSideView, 4},                                        // turn and tilt both 90 degrees
      {{{{0.6, 0.8, 0}, {0, 0, 1}, {0.8, -0.6, 0}}}, 2},      // turn off the steps, tilt on them
      {{{{0.6, 0.8, 0}, {0, 0.6, 0.8}, {0.8, -0.48, 0.36}}}, 1},
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 4},              // turn and tilt both on steps
      {{{{0.9, 0, 0.1}, {0, 1, 0}, {0, 0, 1}}}, 1},          // z leans: never thick
  };
  for (const Case& c : cases) EXPECT_EQ(GhostWidth(c.v), c.width) << c.v.m[0][0];
}

// Images of a saddle before and after a rotation, written when ORVANTA_SHOT_DIR names a folder.
TEST_F(Rotation, ARotationRedrawsTheTurnedGraph) {
  Obj** g = Saddle();
  SaveShot(g, "rotate-before");
  SetGraphFlag(g, kGraphDrawnComplete, false);
  SetLimits(g);
  press(g, Path(Mid(gLimits.fbounds), 6, 12, 4));
  render();
  SaveShot(g, "rotate-after");
  EXPECT_NE(GetPxMap(g), nullptr);
}

}  // namespace
}  // namespace graphtest
