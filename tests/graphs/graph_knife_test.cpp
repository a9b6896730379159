// The knife of 3-D graphs under a scripted mouse: cells hit, blocks highlighted, ranges cropped.
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>

#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/shell_services.h"
#include "graph_mouse_fixture.h"
#include "graphs/plots/fixed_point.h"
#include "graphs/mouse/graph_knife.h"
#include "graphs/plots/sheet_cache.h"
#include "shell/menus/menus.h"

namespace graphtest {
namespace {

class Knife : public MouseTest {
 protected:
  static Obj** Sheet(Obj** g) { return Slot(SubObj(g, (*g)->count - 1), 0).obj; }
  // The corners of cell (r, j) on the screen, in cyclic order.
  static std::vector<oPoint> Corners(Obj** sheet, int r, int j) {
    std::vector<oPoint> q(4);
    const int at[4][2] = {{r, j}, {r, j + 1}, {r + 1, j + 1}, {r + 1, j}};
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(P3DToPix(SheetCell(sheet, at[k][0], at[k][1]), &q[k]));
    return q;
  }
  // A pixel inside cell (r, j) of the graph's sheet.
  static oPoint CellPixel(Obj** g, int r, int j) {
    oPoint c{0, 0};
    for (const oPoint& q : Corners(Sheet(g), r, j)) c = {c.x + q.x, c.y + q.y};
    return {c.x / 4, c.y / 4};
  }
  // A surface seen from above, tilted a little toward the viewer, drawn again.
  Obj** FromAbove(Obj** g) {
    const double c = std::cos(0.4), s = std::sin(0.4);
    const double view[9] = {1, 0, 0, 0, c, s, 0, -s, c};
    for (int i = 0; i < 9; ++i) GraphRotation(g, i) = static_cast<float>(view[i]);
    DeDrawGraph(g, true);
    render();
    SettWhere(g);
    SetLimits(g);
    return g;
  }
  // A flat sheet z = 0 over x, y = -1 .. 1 on a 9 x 9 grid (steps of 0.25), z range -3 .. 3,
  // with the knife armed once.
  Obj** Flat() {
    Obj** g = FromAbove(Surface3D(NewReal(0), -3, 3, 3));
    SetGraphFlag(g, kGraphKnifeArmed, true);
    return g;
  }
  void expectRanges(Obj** g, std::vector<double> ends, double tolerance) {
    for (int k = 0; k < 3; ++k)
      for (int e = 0; e < 2; ++e) EXPECT_NEAR(End(g, k, e), ends[2 * k + e], tolerance) << "axis " << k << " end " << e;
  }
};

// Rows run along x and columns along y: cells 2 .. 5 by 2 .. 6 span x = -0.5 .. 0.5 and
// y = -0.5 .. 0.75 (ends rounded to a thirtieth or so); the flat z gives -1 .. 1.
TEST_F(Knife, ADragCropsTheGraphToThePickedCells) {
  Obj** g = Flat();
  ASSERT_EQ(SheetRows(Sheet(g)), 9);
  const oPoint a = CellPixel(g, 2, 2), b = CellPixel(g, 3, 4), c = CellPixel(g, 5, 6);
  press(g, {a, b, c, c});
  expectRanges(g, {-0.5, 0.5, -0.5, 0.75, -1, 1}, 0.02);
  EXPECT_FALSE(GraphFlag(g, kGraphKnifeArmed)) << "the knife is used up";
  // Every cell highlighted was inverted back.
  size_t cells = 0;
  for (const auto& f : pane.window.feedback) cells += f.what == "polygon";
  EXPECT_EQ(cells % 2, 0u);
  EXPECT_GE(cells, 2u * 20);
}

TEST_F(Knife, AClickWithoutADragChangesNothing) {
  Obj** g = Flat();
  const oPoint a = CellPixel(g, 4, 4);
  press(g, {a, a, a});
  expectRanges(g, {-1, 1, -1, 1, -3, 3}, 0);
  // A drag that comes back to its first cell is a click too.
  SetGraphFlag(g, kGraphKnifeArmed, true);
  SetLimits(g);
  press(g, {a, CellPixel(g, 6, 6), a});
  expectRanges(g, {-1, 1, -1, 1, -3, 3}, 0);
}

// Misses in a row: every eighth beeps, the thirty-first shows 13309 once; a hit starts again.
TEST_F(Knife, RepeatedMissesBeepThenExplain) {
  static int beeps = 0;
  beeps = 0;
  const auto keep = gShellHooks.beep;
  gShellHooks.beep = [](int) { ++beeps; };
  ScriptedDialogHost host;
  host.answer(803, 1);
  DialogHostScope scope(&host);
  Obj** g = Flat();
  SetGraphFlag(g, kGraphKnifeStays, true);
  SetGraphFlag(g, kGraphKnifeArmed, true);
  const oPoint hit = CellPixel(g, 4, 4);
  const oPoint miss{gLimits.fbounds.left + 2, gLimits.fbounds.top + 2};
  int row = 0, col = 0;
  int32_t depth = 0;
  ASSERT_FALSE(FindCell(Sheet(g), miss, 1, &row, &col, &depth));
  press(g, {hit, hit});  // a hit clears the count left by earlier tests
  for (int i = 1; i <= 32; ++i) {
    press(g, {miss, miss});
    // The dialog beeps as it shows.
    EXPECT_EQ(beeps, i / 8 + (i >= 31)) << i;
    EXPECT_EQ(host.shown.size(), i >= 31 ? 1u : 0u) << i;
  }
  press(g, {hit, hit});
  for (int i = 0; i < 7; ++i) press(g, {miss, miss});
  EXPECT_EQ(beeps, 5) << "counted afresh after the hit";
  expectRanges(g, {-1, 1, -1, 1, -3, 3}, 0);
  gShellHooks.beep = keep;
}

// Seeded points over a tilted plane: a cell found holds the point in its quadrilateral, and a
// point that no quadrilateral holds inside finds none.
TEST_F(Knife, FindCellHitsTheCellUnderThePoint) {
  Obj** g = FromAbove(Surface3D(nTimes(NewReal(0.5), Ref(x)), -1, 1, 3));
  Obj** sheet = Sheet(g);
  auto side = [](const oPoint& a, const oPoint& b, const oPoint& p) {
    return int64_t{b.x - a.x} * (p.y - a.y) - int64_t{b.y - a.y} * (p.x - a.x);
  };
  // Inside or on the edge (closed), or strictly inside (open), of a convex quadrilateral.
  auto inside = [&](const std::vector<oPoint>& q, const oPoint& p, bool closed) {
    int pos = 0, neg = 0;
    for (int k = 0; k < 4; ++k) {
      const int64_t s = side(q[k], q[(k + 1) % 4], p);
      pos += closed ? s >= 0 : s > 0;
      neg += closed ? s <= 0 : s < 0;
    }
    return pos == 4 || neg == 4;
  };
  std::mt19937 random(55);
  const oZone& f = gLimits.fbounds;
  std::uniform_int_distribution<int> px(f.left, f.right), py(f.top, f.bottom);
  int hits = 0;
  for (int n = 0; n < 400; ++n) {
    const oPoint p{px(random), py(random)};
    int r = 0, j = 0;
    int32_t depth = 0;
    if (FindCell(sheet, p, 1, &r, &j, &depth)) {
      ++hits;
      EXPECT_TRUE(inside(Corners(sheet, r, j), p, true)) << p.x << "," << p.y;
      continue;
    }
    for (int i = 0; i + 1 < SheetRows(sheet); ++i)
      for (int k = 0; k + 1 < SheetCols(sheet); ++k)
        EXPECT_FALSE(inside(Corners(sheet, i, k), p, false)) << p.x << "," << p.y << " in " << i << "," << k;
  }
  EXPECT_GT(hits, 40);
}

// Seeded blocks: inverting only the difference turns any highlighted block into any other.
TEST_F(Knife, TheHighlightChangesByTheDifferenceOnly) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> edge(0, 12);
  auto block = [&] {
    const int a = edge(random), b = edge(random), c = edge(random), d = edge(random);
    return CellZone{std::min(a, b), std::min(c, d), std::max(a, b) + 1, std::max(c, d) + 1};
  };
  for (int n = 0; n < 300; ++n) {
    const CellZone from = block(), to = block();
    std::set<std::pair<int, int>> lit;
    auto invert = [&](int r, int c) {
      if (!lit.erase({r, c})) lit.insert({r, c});
    };
    for (int r = from.top; r < from.bottom; ++r)
      for (int c = from.left; c < from.right; ++c) invert(r, c);
    InvertZoneChange(from, to, invert);
    std::set<std::pair<int, int>> want;
    for (int r = to.top; r < to.bottom; ++r)
      for (int c = to.left; c < to.right; ++c) want.insert({r, c});
    ASSERT_EQ(lit, want) << n;
  }
}

// Magnified most, the sheet reaches out of the frame: its highlighted cells are cut at the frame's
// edge.
TEST_F(Knife, TheHighlightStaysInsideTheFrame) {
  Obj** g = Flat();
  oInitPopup(GraphMenuPopup(g, kCroppingMenu), kCroppingMenu, (kCroppingMenu << 8) | 1);
  FromAbove(g);
  const oZone frame = gLimits.vbounds;
  press(g, {CellPixel(g, 4, 4), CellPixel(g, 0, 0), CellPixel(g, 7, 7), CellPixel(g, 7, 7)});
  size_t cut = 0, polygons = 0;
  for (const auto& f : pane.window.feedback) {
    if (f.what != "polygon") continue;
    ++polygons;
    EXPECT_TRUE(f.from.x >= frame.left && f.from.y >= frame.top && f.to.x <= frame.right && f.to.y <= frame.bottom)
        << f.from.x << "," << f.from.y << " .. " << f.to.x << "," << f.to.y;
    cut += f.from.x == frame.left + 1 || f.from.y == frame.top + 1 || f.to.x == frame.right - 1 || f.to.y == frame.bottom - 1;
  }
  EXPECT_GT(polygons, 20u);
  EXPECT_GT(cut, 0u) << "some cells reach past the frame";
}

TEST_F(Knife, CalcMinMaxPullsMeetingEndsApart) {
  struct Case {
    double centre, ratio;
    int low, high;
    double min, max;
  } cases[] = {
      {0, 1, -2048, 4096, -0.5, 1},  // a range -1 .. 1 (ratio 1): coordinates / 4096
      {5, 0.5, 0, 0, 0, 5},          // a flat positive value: from 0
      {-5, 0.5, 0, 0, -5, 0},        // a flat negative value: up to 0
      {0, 0.5, 0, 0, -1, 1},         // flat at 0: -1 .. 1
  };
  for (const Case& c : cases) {
    double mn = 0, mx = 0;
    CalcMinMax(&mn, &mx, c.centre, c.ratio, c.low, c.high);
    EXPECT_DOUBLE_EQ(mn, c.min) << c.centre;
    EXPECT_DOUBLE_EQ(mx, c.max) << c.centre;
  }
}

// A symbolic end keeps its form: 2 pi cut to 6 becomes 2 pi plus a number.
TEST_F(Knife, ASymbolicEndKeepsItsForm) {
  Obj** twoPi = nTimes(NewInt(2), NewSym("\xB9"));
  Obj** end = symbolicDiff(twoPi, 6);
  EXPECT_NEAR(CalcToReal(end), 6, 1e-12);
  EXPECT_EQ((*end)->type, '+');
  DisposeObj(end);
  DisposeObj(twoPi);
}

// Images of a graph before and after a crop, written when ORVANTA_SHOT_DIR names a folder.
TEST_F(Knife, ACropRedrawsTheCroppedGraph) {
  Obj** g = FromAbove(Surface3D(nTimes(Ref(x), Ref(y)), -1, 1, 4));
  SetGraphFlag(g, kGraphKnifeArmed, true);
  SaveShot(g, "knife-before");
  press(g, {CellPixel(g, 2, 2), CellPixel(g, 8, 10), CellPixel(g, 8, 10)});
  EXPECT_LT(End(g, 0, 1) - End(g, 0, 0), 2);
  render();
  SaveShot(g, "knife-after");
}

}  // namespace
}  // namespace graphtest
