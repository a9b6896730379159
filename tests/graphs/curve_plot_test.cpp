// Curve plots: sampling into the cache, refinement of corners and gaps, resolution changes.
#include <cmath>
#include <functional>
#include <random>

#include "graph_fixture.h"
#include "graphics/postscript/ps_port.h"
#include "numeric/evaluator/compiled_calc.h"

namespace graphtest {
namespace {

// Samples curve plots through Prep, then reads the outcome from the curve cache: its state, its
// number of points and their positions. A position is a 16-bit number that runs from 0 at the
// start of the parameter's range to 65535 at its end. The sampling tests build a graph first, add
// a plot to it and let Prep fill the cache. The tests of coarsening and checking make caches by
// hand instead and dispose of them themselves.
class Curves : public GraphTest {
 protected:
  // Samples a curve plot inside its graph's limits.
  void Prep(Obj** graph, Obj** plot) {
    // The limits stay set after Prep returns. SampledPointsHoldTheirValues counts on this when it
    // calls ValuesToP3D, which is given no graph.
    SetLimits(graph);
    // Made before SetTheory changes the current theory, so that what it holds is the caller's
    // theory.
    const TheoryScope keep;
    SetTheory(graph);
    PrepCurveOf(plot);
  }
  // Copies the positions out, so that a list taken before ResolveCurve can still be compared with
  // the cache it returns.
  static std::vector<uint16_t> Positions(Obj** cch) {
    std::vector<uint16_t> p;
    for (int i = 0; i < CacheCount(cch); ++i) p.push_back(CachePoints(cch)[i].position);
    return p;
  }
};

// Both coordinates, x and 2x, are linear in the parameter, so the two ends describe the whole
// curve.
TEST_F(Curves, AStraightLineKeepsItsTwoEnds) {
  Obj** g = Graph(-3, 3, -3, 3);
  Obj** plot = Curve(g, Ref(x), nTimes(NewInt(2), Ref(x)), Range(x, -1, 1));
  Prep(g, plot);
  EXPECT_EQ(CacheState(Cache(plot)), kCacheLinear);
  EXPECT_EQ(Positions(Cache(plot)), (std::vector<uint16_t>{0, 65535}));
}

// A straight line needs a parameter that something may depend on, and one coordinate that moves
// with it; independence declarations can take either away.
TEST_F(Curves, AStraightLineNeedsACoordinateThatMovesWithItsParameter) {
  Obj** w = DeclareIn(main, "w");
  // The first declaration sets the listed x and u apart from each other; the second takes w alone.
  InsertObj(main, (*main)->count, NewIndep(nList(NewSym("x"), NewSym("u")), 1));
  InsertObj(main, (*main)->count, NewIndep(NewSym("w"), 2));
  Obj** g = Graph(-3, 3, -3, 3);
  const struct {
    Obj** a;
    Obj** b;
    Obj** var;
    short error;
  } cases[] = {
      {Ref(w), nTimes(NewInt(2), Ref(w)), w, kErrLinearDependentVar},  // w independent of everything
      {Ref(u), Ref(u), x, kErrLinearNoCoordinate},                        // u declared independent of x
      {Ref(u), Ref(w), x, kErrLinearNoCoordinate},
      {Ref(x), NewInt(2), x, 0},                                           // x itself moves; a number is no variable
      {Ref(x), nTimes(NewInt(2), Ref(x)), x, 0},
  };
  for (const auto& c : cases) {
    Obj** plot = Curve(g, c.a, c.b, Range(c.var, -1, 1));
    // oCatchError gives 0 when nothing is raised, which is what the last two cases expect.
    EXPECT_EQ(oCatchError([&] { Prep(g, plot); }), c.error) << enginetest::Show(SubObj(plot, 1));
    // A refused curve must not leave a cache marked as linear, or its points would pass for
    // sampled ones.
    EXPECT_EQ(CacheState(Cache(plot)), c.error ? kCacheNotComputed : kCacheLinear);
  }
}

TEST_F(Curves, AGeneralCurveStartsFromFourTimesTheResolution) {
  Obj** g = Graph(-3, 3, -3, 3);
  Obj** plot = Curve(g, Ref(x), nSquare(Ref(x)), Range(x, -2, 2));
  // With this global flag on, the starting points are not refined, so their number can be checked:
  // 4 x 32 = 128. It is cleared before the second Prep, which has to refine.
  makeEPSFile = 1;
  Prep(g, plot);
  makeEPSFile = 0;
  EXPECT_EQ(CacheState(Cache(plot)), kCacheGeneral);
  EXPECT_EQ(CacheCount(Cache(plot)), 128);
  // Refined, the parabola drops points that lie straight on at this resolution and stays in order.
  InvalLCache(Cache(plot));
  Prep(g, plot);
  const std::vector<uint16_t> p = Positions(Cache(plot));
  EXPECT_LT(p.size(), 128u);
  // The search looks for a neighbour that is not larger than the one before it. Finding none
  // proves the positions strictly ascending, so a doubled position fails as well.
  EXPECT_TRUE(std::adjacent_find(p.begin(), p.end(), std::greater_equal<uint16_t>()) == p.end());
  EXPECT_EQ(p.front(), 0);
  EXPECT_EQ(p.back(), 65535);
}

TEST_F(Curves, APoleLeavesAGapWhoseEdgesAreHuntedDown) {
  Obj** g = Graph(-1, 1, -3, 3);
  Obj** plot = Curve(g, Ref(x), nRecip(Ref(x)), Range(x, -1, 1));
  Prep(g, plot);
  Obj** cch = Cache(plot);
  int edges = 0;
  for (int i = 0; i + 1 < CacheCount(cch); ++i) {
    const CurvePoint& a = CachePoints(cch)[i];
    const CurvePoint& b = CachePoints(cch)[i + 1];
    // The exclusive or leaves the bit set only when exactly one of the two neighbours has no
    // value, which is where a gap begins or ends.
    if (((a.point.flags ^ b.point.flags) & kP3DNoValue) == 0) continue;
    ++edges;
    // The range is 2 wide, so 5 positions are 5 x 2 / 65535, about 0.00015 in x.
    EXPECT_LE(b.position - a.position, 5) << "a gap edge between " << a.position << " and " << b.position;
  }
  EXPECT_EQ(edges, 2);
}

TEST_F(Curves, CoarserResolutionKeepsTheFirstTheOddAndTheLastPoints) {
  Obj** cch = NewCurveCache(7);
  // The state has to be general for points to be dropped; a linear cache is returned whole, as
  // checked below.
  CacheHeader(cch)->state = kCacheGeneral;
  const std::vector<uint16_t> before = Positions(cch);
  // The returned handle replaces the old one. Of the indices 0 to 6, the first, 1, 3, 5 and the
  // last remain.
  cch = ResolveCurve(cch, -1);
  EXPECT_EQ(Positions(cch), (std::vector<uint16_t>{before[0], before[1], before[3], before[5], before[6]}));
  // A finer step, or a linear cache, keeps everything.
  EXPECT_EQ(ResolveCurve(cch, 1), cch);
  CacheHeader(cch)->state = kCacheLinear;
  EXPECT_EQ(ResolveCurve(cch, -1), cch);
  _DisposeObjHandle(cch);
}

TEST_F(Curves, CachesFromOutsideAreCheckedBeforeUse) {
  struct Case {
    const char* what;
    int32_t count;
    bool reorder;
    uint8_t state;
  };
  for (const Case& c : {Case{"one point", 1, false, kCacheGeneral}, Case{"out of order", 8, true, kCacheGeneral},
                        Case{"unknown state", 8, false, 7}}) {
    Obj** cch = NewCurveCache(8);
    CacheHeader(cch)->state = c.state;
    CacheHeader(cch)->count = c.count;
    // Exchanging two positions breaks the ascending order while the count and the state stay
    // valid, so each case has a single defect.
    if (c.reorder) std::swap(CachePoints(cch)[2].position, CachePoints(cch)[5].position);
    CheckCurveCache(cch);
    // Marked as not computed, the cache gets sampled again instead of being drawn from bad points;
    // the positions must be usable for that at once.
    EXPECT_EQ(CacheState(cch), kCacheNotComputed) << c.what;
    const std::vector<uint16_t> p = Positions(cch);
    EXPECT_GE(p.size(), 2u) << c.what;
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end())) << c.what;
    _DisposeObjHandle(cch);
  }
  Obj** one = NewCurveCache(2);
  ResizeCurveCache(one, 1);
  InvalLCache(one);  // one point: nothing to divide by
  EXPECT_EQ(CachePoints(one)[0].position, 0);
  _DisposeObjHandle(one);
}

TEST_F(Curves, AnEvaluationErrorLeavesNoTemporaryValueBehind) {
  Obj** g = Graph(-3, 3, -3, 3);
  Obj** plot = Curve(g, Ref(x), nPlus(Ref(x), Ref(u)), Range(x, -1, 1));
  // u has no value in this graph, so evaluation fails while x is being stepped through its range.
  EXPECT_NE(oCatchError([&] { Prep(g, plot); }), 0);
  ResetErrorNObj();
  double value = 0;
  EXPECT_FALSE(TryCalcToReal(Ref(x), &value)) << "x kept a temporary value";
}

// Every sampled point of random parabolas holds the value of its parameter position.
TEST_F(Curves, SampledPointsHoldTheirValues) {
  std::mt19937 random(53);
  std::uniform_real_distribution<double> coefficient(-2, 2);
  for (int trial = 0; trial < 20; ++trial) {
    // The lower end falls between -3 and -1 and the upper one between 1 and 3, so the range is at
    // least 2 wide and contains 0. The fixed seed repeats the same parabolas on each run.
    const double a = coefficient(random), b = coefficient(random), lo = -1 - std::fabs(coefficient(random));
    const double hi = 1 + std::fabs(coefficient(random));
    Obj** g = Graph(lo, hi, -5, 5);
    Obj** plot = Curve(g, Ref(x), nPlus(nTimes(NewReal(a), nSquare(Ref(x))), nTimes(NewReal(b), Ref(x))), Range(x, lo, hi));
    Prep(g, plot);
    Obj** cch = Cache(plot);
    // Position 0 gives lo and 65535 gives hi, hence 65535 steps and not 65536.
    const double step = (hi - lo) / 65535;
    for (int i = 0; i < CacheCount(cch); ++i) {
      const CurvePoint& c = CachePoints(cch)[i];
      const double t = lo + c.position * step;
      Point3D want{};
      ValuesToP3D(t, a * t * t + b * t, 0, &want);
      // The comparison leaves no slack for rounding, so a change in how the parameter is derived
      // from a position can show up here.
      ASSERT_EQ(c.point.y, want.y) << "trial " << trial << " at " << t;
      ASSERT_EQ(c.point.x, want.x) << "trial " << trial << " at " << t;
    }
    DisposeObj(TakeMe(g));
  }
}

TEST_F(Curves, GetGraphResolutionReadsTheEnclosingGraph) {
  Obj** g = Graph(-1, 1, -1, 1);
  Obj** plot = Curve(g, Ref(x), Ref(x), Range(x, 0, 1));
  SetGraphResolution(g, 3);
  EXPECT_EQ(GetGraphResolution(SubObj(plot, 1)), 3);
  EXPECT_EQ(GetGraphResolution(x), kNoGraphResolution);
  // The resolution is held in bits 16 to 23 of the flags. The mask clears that byte and 12 is
  // written directly; reading it back must give no more than kMaxResolution.
  SetGraphFlags(g, (GraphFlags(g) & ~0xFF0000u) | (12u << 16));  // as a file may hold
  EXPECT_EQ(GetGraphResolution(plot), kMaxResolution);
}

}  // namespace
}  // namespace graphtest
