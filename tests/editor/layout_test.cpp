// Sizing and drawing: tweaks, lazy layout, culling, colour changes, absolute zones and shrinking.
#include <gtest/gtest.h>
#include <vector>

#include "editor/layout/doc_fonts.h"
#include "editor/editor_services.h"
#include "editor/layout/layout.h"
#include "editor_fixture.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "graphics/ports/ports.h"

namespace {

// Lays out small expression trees on a port that counts text measurements and colour changes and
// records strings instead of drawing them, then checks the zones and those records. A test builds
// a tree, sizes it with SizeExpr, and only then reads zones or draws, since drawing and the checks
// rest on the zones that sizing leaves. The layout code also works through globals such as
// eOrigin, eWhere, SizePort and LocalTypeStyle, so a test that points one of them or a service
// hook at its own data resets it before it ends.
class CountingPort : public oGraphPort {
 public:
  int measured = 0;
  int colourChanges = 0;
  std::vector<std::string> drawn;
  void setPort() override {}
  void unsetPort() override {}
  int32_t stringWidth(const char* s, int font) override {
    ++measured;
    // The base class still computes the width, so zones come out real while the count shows
    // whether a layout did any measuring.
    return oGraphPort::stringWidth(s, font);
  }
  void drawString(const char* s, int, int32_t, int32_t) override { drawn.emplace_back(s); }
  void setColors(const oColor* f, const oColor* b) override {
    // Counts calls, not differences: setting the same colours twice would count as two.
    ++colourChanges;
    fore = *f;
    back = *b;
  }
};

class LayoutTest : public EditorFixture {
 protected:
  CountingPort port;
  void SetUp() override {
    EditorFixture::SetUp();
    // Large enough that nothing in these trees is culled unless a test narrows the zone.
    port.zone = oZone{0, 0, 10000, 10000, 0, 0};
  }
  int32_t axisLine(eExpr* node) {
    // Zones are relative to the parent, so axes of nodes in different places compare only after
    // eSetWhere has put the absolute zone into eWhere.
    eSetWhere(node);
    return eWhere.top + node->zone.axis;
  }
};

TEST_F(LayoutTest, TweaksMoveByTheirShareOfTheFontSize) {
  // A tweak of 32 is worth half the font size. At size 7 the half is 3.5 and both directions
  // truncate toward zero, giving 3 and -3; rounding down would give -4.
  struct Case { int32_t size, dx, dy; } cases[] = {{12, 6, -6}, {10, 5, -5}, {7, 3, -3}};
  for (const auto& c : cases) {
    eWord* w = Word("a");
    w->tweakX = 32;
    w->tweakY = -32;
    w->fontSize = c.size;
    w->zone = oZone{0, 0, 10, 10, 5, 8};
    eOffsetSub(w, 100, 100);
    EXPECT_EQ(w->zone.left, 100 + c.dx) << c.size;
    EXPECT_EQ(w->zone.top, 100 + c.dy) << c.size;
    EXPECT_EQ(w->zone.right - w->zone.left, 10);
    delete w;
  }
}

TEST_F(LayoutTest, ASecondLayoutMeasuresNothing) {
  build({Word("ab"), eNewPseudo('s', nullptr, 0), Word("cd")});
  SizeExpr(root, &port, 0, 0, 0);
  EXPECT_GT(port.measured, 0);
  const oZone first = root->zone;
  port.measured = 0;
  SizeExpr(root, &port, 0, 0, 0);
  EXPECT_EQ(port.measured, 0);
  EXPECT_EQ(root->zone.right, first.right);
  // RetroSizeExpr measures again although the layout is still valid, so the count must rise from
  // 0.
  RetroSizeExpr(root, &port);
  EXPECT_GT(port.measured, 0);
}

TEST_F(LayoutTest, ARowPlacesItsChildrenSideBySideOnOneAxis) {
  tsts big = TheZeroTypeStyle;
  big.size = 24;
  build({Word("ab"), eNewWord("C", 0, &big, 0), Word("d")});
  SizeExpr(root, &port, 0, 0, 0);
  int32_t x = 0;
  for (int i = 0; i < row()->count; ++i) {
    eExpr* child = row()->get(i);
    EXPECT_EQ(child->zone.left, x);
    EXPECT_EQ(child->zone.top + child->zone.axis, row()->zone.axis);
    x = child->zone.right;
  }
  EXPECT_EQ(row()->zone.right, x);
  // The row takes its font size from the 24 word in the middle, not from its first child.
  EXPECT_EQ(row()->fontSize, row()->get(1)->fontSize);
}

TEST_F(LayoutTest, DrawingCullsChildrenOutsideThePort) {
  build({Word("aa"), Word("bb"), Word("cc"), Word("dd")});
  SizeExpr(root, &port, 0, 0, 0);
  const int32_t wordWidth = row()->get(0)->zone.right;
  // One unit wider than "aa", so "bb" starts just inside the port and is drawn although it is cut
  // off, while "cc" starts outside.
  port.zone = oZone{0, 0, wordWidth + 1, 100, 0, 0};
  DrawExpr(root, &port, 0, 0, 0, 0, 0);
  EXPECT_EQ(port.drawn, (std::vector<std::string>{"aa", "bb"}));
  port.drawn.clear();
  port.zone = oZone{0, 0, 10000, 100, 0, 0};
  DrawExpr(root, &port, 0, 0, 0, 0, 0);
  EXPECT_EQ(port.drawn.size(), 4u);
}

TEST_F(LayoutTest, ColoursChangeOnlyWhenTheColourByteChanges) {
  eWord *r1 = Word("a"), *r2 = Word("b");
  r1->colour = r2->colour = 0xE0;
  build({r1, r2, Word("c")});
  SizeExpr(root, &port, 0, 0, 0);
  DrawExpr(root, &port, 0, 0, 0, 0, 0);
  // red for a, back to the default after it, red for b, back again: four changes, none for c
  EXPECT_EQ(port.colourChanges, 4);
  // Drawing ends with the default colour byte in force, so the next draw starts from a known
  // state.
  EXPECT_EQ(LastColorByte, 0);
}

TEST_F(LayoutTest, AbsoluteZonesSumThePath) {
  eFraction* f = eNewFraction(Row({Word("x")}), Row({Word("y")}));
  build({Word("a"), f});
  SizeExpr(root, &port, 0, 0, 0);
  f->get(0)->zone.left = 3;  // a template placing its slot
  // Right moves along with left, so the slot keeps its width and only its offset enters the sum.
  f->get(0)->zone.right += 3;
  eOrigin = oPoint{100, 50};
  eExpr* x = f->get(0)->get(0);
  eSetWhere(x);
  EXPECT_EQ(eWhere.left, 100 + f->zone.left + 3 + x->zone.left);
  EXPECT_EQ(eWhere.top, 50 + f->zone.top + f->get(0)->zone.top + x->zone.top);
  EXPECT_EQ(eWhere.right - eWhere.left, x->zone.right - x->zone.left);
  eOrigin = oPoint{0, 0};
}

// eSetWhere lays out in a port of its own; the caller's port and style in force stay, also when
// the user aborts the layout (the port it made is gone by then).
TEST_F(LayoutTest, AbsoluteZonesLeaveTheCallersLayoutStateAlone) {
  eFraction* f = eNewFraction(Row({Word("x")}), Row({Word("y")}));
  build({f});
  tsts inForce = TheZeroTypeStyle;
  inForce.size = 30;
  for (bool abort : {false, true}) {
    // Without this the second pass would find a valid layout and might never reach the hook that
    // aborts.
    InvalUnder(root);
    SizePort = &port;
    LocalTypeStyle = inForce;
    if (abort) gShellHooks.takeABreath = [] { oError(kErrUserAbort); };
    EXPECT_EQ(oCatchError([&] { eSetWhere(f->get(0)->get(0)); }), abort ? kErrUserAbort : 0);
    gShellHooks.takeABreath = nullptr;
    EXPECT_EQ(SizePort, &port) << abort;
    EXPECT_EQ(LocalTypeStyle.size, 30) << abort;
  }
  // The port is a member of the fixture and dies with the test, so the global must not keep its
  // address.
  SizePort = nullptr;
}

TEST_F(LayoutTest, InvalidationAboveOverAndUnder) {
  eFraction* f = eNewFraction(Row({Word("x")}), Row({Word("y")}));
  build({f});
  SizeExpr(root, &port, 0, 0, 0);
  eExpr* x = f->get(0)->get(0);
  // Only the ancestors lose their layout here; the node itself and the sibling slot keep theirs.
  // eInvalAbove below includes the node.
  eInvalOver(x);
  EXPECT_TRUE(x->layoutValid());
  EXPECT_FALSE(root->layoutValid());
  EXPECT_TRUE(f->get(1)->layoutValid());
  eInvalAbove(x);
  EXPECT_FALSE(x->layoutValid());
  InvalUnder(root);
  EXPECT_FALSE(f->get(1)->get(0)->layoutValid());
}

TEST_F(LayoutTest, ShrinkingKeepsOneAxisOnOnePixelRow) {
  tsts big = TheZeroTypeStyle, small = TheZeroTypeStyle;
  big.size = 19;
  small.size = 7;
  build({Word("ab"), eNewWord("C", 0, &big, 0), eNewWord("d", 0, &small, 0), Word("e")});
  // Integer division makes this 604 / 9 = 67. Shrinking from 67 to 16 is not a whole ratio, so
  // zones rounded one by one could put the axes on different pixel rows.
  port.scale = (2 * 300 + 4) / 9;  // a 300 dpi PostScript page
  SizeExpr(root, &port, 0, 0, 0);
  ShrinkExpr(root, port.scale, 16);
  const int32_t line = axisLine(row()->get(0));
  for (int i = 1; i < row()->count; ++i) EXPECT_EQ(axisLine(row()->get(i)), line) << i;
}

TEST_F(LayoutTest, LocalStyleStepsWithTheSizeIndexOfEachParent) {
  build({Word("a")});
  SetLocalTypeStyle(row()->get(0));
  EXPECT_EQ(LocalTypeStyle.size, 12);
  EXPECT_STREQ(LocalTypeStyle.family, "Times");
}

TEST_F(LayoutTest, DocumentFontsComeFromLaidOutCharactersOnly) {
  // Static so that the hook's lambda can reach it without a capture, and cleared because it
  // outlives a run of the test.
  static std::vector<int> included;
  included.clear();
  gEditorServices.includeDocFont = [](int font) { included.push_back(font); };
  tsts bold = TheZeroTypeStyle, big = TheZeroTypeStyle;
  bold.bold = kFlagOn;
  big.size = 24;
  eWord* stale = eNewWord("y", 0, &big, 0);
  build({Word("ab"), eNewPseudo('s', &bold, 0), eNewFraction(Row({Word("x")}), Row({stale}))});
  CollectDocFonts(root);
  EXPECT_TRUE(included.empty());  // nothing laid out yet
  SizeExpr(root, &port, 0, 0, 0);
  stale->desize();
  CollectDocFonts(root);
  const int plain = static_cast<eChar*>(row()->get(0))->font;
  const int boldFont = static_cast<eChar*>(row()->get(1))->font;
  EXPECT_NE(plain, boldFont);
  // One entry per laid-out character run, repeats included: "ab", the bold pseudo, then "x". The
  // desized "y" adds nothing.
  EXPECT_EQ(included, (std::vector<int>{plain, boldFont, plain}));
  gEditorServices.includeDocFont = nullptr;
}

}  // namespace
