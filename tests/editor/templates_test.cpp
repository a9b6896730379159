// Templates: the code table, the typeset layouts checked against their formulas over measured
// children, every template made, laid out, drawn, clicked, styled and nudged, and expandable fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/editing/clicks.h"
#include "editor/editing/font_commands.h"
#include "editor/layout/layout.h"
#include "editor/layout/sideways.h"
#include "editor/editing/tweaks.h"
#include "editor_fixture.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/ports.h"
#include "platform/pixel_map.h"
#include "platform/qt_test_app.h"

namespace {

// Builds equation templates from numeric codes or factory calls, lays them out, draws them and
// edits them, then compares the results with formulas and expected selections. Most tests put
// nodes in a row under root with build, run one layout pass, and then read zone, fontSize and
// variant from the nodes. Zones are meaningful only after that pass, and a slot's zone is relative
// to its template, so it can be compared directly with widths and heights. Tests about strokes lay
// out and draw on a StrokePort, which records calls, instead of the fixture's pixel map. Editing
// tests place a selection in ctx.list and run a command on it.
class TemplatesTest : public EditorFixture {
 protected:
  std::unique_ptr<oPixMap> canvas;
  void SetUp() override {
    EditorFixture::SetUp();
    // Runs before the pixel map is requested, because Qt's font and pixmap classes need an
    // application object to exist.
    mEnsureTestApp();
    const oZone z{0, 0, 600, 400, 0, 0};
    canvas.reset(oNewPixMap(&z, 16, kPixMap32));
  }
  void TearDown() override {
    // Puts the shared drawing origin back to zero, so that a shift made by one test does not carry
    // over into the next.
    eOrigin = oPoint{0, 0};
    EditorFixture::TearDown();
  }
  // Measures from root downwards with the canvas as the port. Call it after build, and again after
  // any change to the tree, before reading zones.
  void layOut() { SizeExpr(root, canvas.get(), 0, 0, 0); }
  // Fills every empty slot of t with a one-letter row.
  static eTemplate* filled(eTemplate* t) {
    // Fifteen letters are enough for any template made from a code, because the count is the
    // code's last hex digit and so at most 15.
    static const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o"};
    for (int i = 0; i < t->count; ++i)
      if (!t->get(i)) t->set(i, Row({Word(letters[i])}));
    return t;
  }
  // Zones hold edges, so sizes are differences. This works for slots and whole templates alike,
  // wherever their left and top lie.
  static int32_t width(const eExpr* n) { return n->zone.right - n->zone.left; }
  static int32_t height(const eExpr* n) { return n->zone.bottom - n->zone.top; }
};

// The last hex digit of a code is the slot count, the leading digit selects the kind, and the
// digits between usually become the variant: 0x1221 gives variant 0x22 and one slot. The top bit
// of the code moves to bit 8 of the variant, so 0x9051 gives 0x105. For some codes, such as
// 0x0032, the variant is 0 and the code must still be reported unchanged.
TEST_F(TemplatesTest, TheTemplateCodeTable) {
  struct Case {
    int code;
    bool made;
    int reported;  // the code the template reports again
    int variant;
    int steps[2];  // size steps of children 0 and 1
  } cases[] = {
      {0x0012, true, 0x0012, 1, {0, 0}},       {0x0022, true, 0x0022, 2, {-3, -3}},
      {0x0052, true, 0x0052, 5, {0, 0}},       {0x0062, true, 0x0062, 6, {0, 0}},
      {0x0072, true, 0x0072, 7, {0, 0}},       {0x0032, true, 0x0032, 0, {0, -4}},
      {0x0042, true, 0x0042, 0, {0, 0}},       {0x0084, true, 0x0084, 0, {0, 0}},
      {0x1221, true, 0x1221, 0x22, {0, 0}},    {0x9051, true, 0x9051, 0x105, {0, 0}},
      {0x2003, true, 0x2003, 0, {0, -2}},      {0x3003, true, 0x3003, 0, {0, 0}},
      {0x4071, true, 0x4071, 7, {0, 0}},       {0x5003, true, 0x5003, 0, {0, -3}},
      {0x5043, true, 0x5043, 4, {0, 2}},       {0x6023, true, 0x6023, 2, {0, -3}},
      {0x7011, true, 0x7011, 1, {0, 0}},       {0x0013, false, 0, 0, {0, 0}},
      {0x0000, false, 0, 0, {0, 0}},           {0x8001, false, 0, 0, {0, 0}},
      {0x0092, false, 0, 0, {0, 0}},           {0x1002, false, 0, 0, {0, 0}},
      {0x2002, false, 0, 0, {0, 0}},           {0x3001, false, 0, 0, {0, 0}},
      {0x5000, false, 0, 0, {0, 0}},           {0xA001, false, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<eTemplate> t(eNewTemplate(c.code));
    // An assertion rather than an expectation, since the lines below dereference t. Codes expected
    // to make nothing leave the round at the next line.
    ASSERT_EQ(t != nullptr, c.made) << std::hex << c.code;
    if (!t) continue;
    EXPECT_EQ(t->count, c.code & 0xF);
    for (int i = 0; i < t->count; ++i) EXPECT_EQ(t->get(i), nullptr);
    // Starts from a value no code can have, so a getTCode that writes nothing is noticed.
    int code = -1;
    t->getTCode(&code);
    EXPECT_EQ(code, c.reported) << std::hex << c.code;
    EXPECT_EQ(t->variant, c.variant) << std::hex << c.code;
    EXPECT_EQ(t->getSizeIndex(0), c.steps[0]) << std::hex << c.code;
    // Slot 1 is asked for even when the template has one slot, as with 0x1221; the answer is then
    // 0.
    EXPECT_EQ(t->getSizeIndex(1), c.steps[1]) << std::hex << c.code;
  }
  // A fence made directly, not from a code, must still report one: variant 0x05 shifted up one hex
  // digit, plus 0x1000 and the count 1, gives 0x1051.
  eFence* fence = eNewFence(eNewBlank(), 0x05);
  int code = 0;
  fence->getTCode(&code);
  EXPECT_EQ(code, 0x1051);
  delete fence;
  // The base class has no code of its own, so asking for one aborts. The statement runs in a child
  // process, which lets the test run itself go on.
  EXPECT_DEATH(eNewTemplateOf<eTemplate>(1, 0)->getTCode(&code), "Orvanta assertion: TmgTC");
}

TEST_F(TemplatesTest, AStackedFractionFollowsItsFormula) {
  eFraction* f = eNewFraction(Row({Word("x")}), Row({Word("yy")}));
  build({f});
  layOut();
  const eExpr* num = f->get(0);
  const eExpr* den = f->get(1);
  // t is the bar thickness, F/32 with rounding, and g the gap on either side of the bar, F/8 with
  // rounding. With F = 96, t = 448/128 = 3 and g = 800/64 = 12. The lower bound of 1 keeps the bar
  // and the gap visible at tiny sizes.
  const int32_t F = num->fontSize, t = std::max(1, (4 * F + 64) / 128), g = std::max(1, (8 * F + 32) / 64);
  // The bar overhangs the wider part: with F = 96 the extra width is 12 + 2 * 3 = 18.
  EXPECT_EQ(width(f), std::max(width(num), width(den)) + F / 8 + 2 * t);
  EXPECT_EQ(height(f), t + height(num) + height(den) + 2 * g);
  // The axis runs through the middle of the bar, which lies one gap below the numerator.
  EXPECT_EQ(f->zone.axis, g + height(num) + t / 2);
  EXPECT_EQ(num->zone.left, (width(f) - width(num)) / 2);
  // The denominator ends flush with the bottom of the fraction, so its top follows from the two
  // heights.
  EXPECT_EQ(den->zone.top, height(f) - height(den));
  EXPECT_EQ(f->zone.baseline, den->zone.top + den->zone.baseline);
}

// A diagonal fraction's layout depends only on its own parts, never on an earlier layout.
TEST_F(TemplatesTest, ADiagonalFractionIsTheSameWhateverWasLaidOutBefore) {
  // Lays out a fresh variant 5 fraction, alone or behind another template in the same row, and
  // returns its size. Any state left over from the earlier template would show up as a different
  // number.
  auto zoneOf = [&](eExpr* before) {
    eTemplate* f = filled(eNewTemplate(0x0052));
    if (before)
      build({before, f});
    else
      build({f});
    layOut();
    // Packs both dimensions into one number for a single comparison: 40 wide and 25 high gives
    // 25040. The two stay separable as long as the width is below 1000.
    return f->zone.right - f->zone.left + 1000 * (f->zone.bottom - f->zone.top);
  };
  const int32_t alone = zoneOf(nullptr);
  EXPECT_EQ(zoneOf(filled(eNewTemplate(0x0084))), alone);
  EXPECT_EQ(zoneOf(filled(eNewTemplate(0x6033))), alone);
}

TEST_F(TemplatesTest, DiagonalVariantsSizeTheirPartsAndWidenByTheirRules) {
  // Variant 2 sets both parts three size steps down, while variant 6 below leaves them at full
  // size, as in the code table.
  eTemplate* small = filled(eNewTemplate(0x0022));
  eTemplate* shallow = filled(eNewTemplate(0x0062));
  build({small, shallow});
  layOut();
  EXPECT_LT(small->get(0)->fontSize, shallow->get(0)->fontSize);
  const int32_t t = std::max(1, (4 * shallow->fontSize + 64) / 128);
  const int32_t plain = width(shallow->get(0)) + width(shallow->get(1)) + 3 * t;
  // The parts overlap by a third of their summed width. Writing it as plain - plain / 3 fixes the
  // rounding: 100 gives 67, not 66.
  EXPECT_EQ(width(shallow), plain - plain / 3);
}

TEST_F(TemplatesTest, ALongDivisionSharesOneAxisAndStartsTheQuotientAtTheDividend) {
  // The arguments fill slots 0 to 3 in order: dividend, divisor, quotient, remainder. The numbers
  // form a real division, 123 = 7 * 17 + 4.
  eLongDivision* d = eNewLongDivision(Row({Word("123")}), Row({Word("7")}), Row({Word("17")}), Row({Word("4")}));
  build({d});
  layOut();
  const eExpr* dividend = d->get(0);
  const eExpr* divisor = d->get(1);
  // Each slot measures its axis from its own top, so the top is added to bring both axes into the
  // template's coordinates before they are compared.
  EXPECT_EQ(dividend->zone.top + dividend->zone.axis, divisor->zone.top + divisor->zone.axis);
  EXPECT_EQ(d->get(2)->zone.left, dividend->zone.left);
  EXPECT_EQ(d->get(3)->zone.left, dividend->zone.left);
  EXPECT_EQ(divisor->zone.left, 0);
}

TEST_F(TemplatesTest, FencesReserveTheirDelimitersAndNeverGetLowerThanTheFont) {
  // The high hex digit of the variant is the opening delimiter and the low digit the closing one;
  // 0 means that side has none.
  eFence* both = eNewFence(Row({Word("x")}), 0x11);
  eFence* open = eNewFence(Row({Word("x")}), 0x10);
  build({both, open});
  layOut();
  // pad is F/16 with rounding and at least 1; F = 96 gives 416/64 = 6.
  const int32_t F = both->fontSize, pad = std::max(1, (4 * F + 32) / 64);
  const int32_t h = height(both), x = width(both->get(0));
  EXPECT_EQ(width(both), x + 2 * GoodFenceWidth(h, F, 1) + 4 * pad);
  // Dropping the closing delimiter removes its width but none of the four pads. The height of the
  // first fence can be reused because both enclose the same row.
  EXPECT_EQ(width(open), x + GoodFenceWidth(h, F, 1) + 4 * pad);
  // Half a font size is kept both above and below the axis, so a fence round a low row is still as
  // high as the font.
  EXPECT_GE(both->zone.axis, F / 2);
  EXPECT_GE(h - both->zone.axis, F / 2);
  EXPECT_EQ(both->get(0)->zone.left, GoodFenceWidth(h, F, 1) + 2 * pad);
}

TEST_F(TemplatesTest, ASidewaysFenceStacksItsDelimitersAboveAndBelow) {
  // Bit 8 of the variant, 0x100, turns the fence sideways. In the code it becomes the top bit:
  // 0x122 is reported as 0x9221.
  eFence* fence = eNewFence(Row({Word("abc")}), 0x122);
  build({fence});
  layOut();
  int code = 0;
  fence->getTCode(&code);
  EXPECT_EQ(code, 0x9221);
  const int32_t F = fence->fontSize, pad = std::max(1, (4 * F + 32) / 64);
  const eExpr* c = fence->get(0);
  // The delimiters now span the width, so the minimum of one font size applies across instead of
  // down.
  const int32_t across = std::max(F, width(c));
  EXPECT_EQ(width(fence), across);
  // The delimiter's extent is computed from the width here, and it pushes the row down rather than
  // to the right.
  EXPECT_EQ(c->zone.top, GoodFenceWidth(across, F, 2) + 2 * pad);
  EXPECT_EQ(height(fence), c->zone.top + height(c) + GoodFenceWidth(across, F, 2) + 2 * pad);
}

TEST_F(TemplatesTest, ScriptBlocksPlaceScriptsRightOfTheBaseAndOperatorsBigger) {
  eSSScript* plain = eNewSSScript(Row({Word("x")}), Row({Word("i")}), Row({Word("2")}), 3);
  // Variant 4 turns slot 1 into a large operator, two size steps up by the code table, with slot 0
  // as its operand.
  eSSScript* big = static_cast<eSSScript*>(filled(eNewTemplate(0x5043)));
  build({plain, big});
  layOut();
  const eExpr* base = plain->get(0);
  EXPECT_GE(plain->get(1)->zone.left, base->zone.right);
  EXPECT_GT(plain->get(1)->zone.top, plain->get(2)->zone.top);  // sub below super
  EXPECT_LT(plain->get(1)->fontSize, base->fontSize);
  // The operator is larger; its operand follows a quarter font size later on the operator's axis.
  const eExpr* op = big->get(1);
  const eExpr* operand = big->get(0);
  EXPECT_GT(op->fontSize, operand->fontSize);
  // Slot 1 is larger than slot 0, so their tops differ; what must agree is the axis in the block's
  // coordinates.
  EXPECT_EQ(operand->zone.top + operand->zone.axis, op->zone.top + op->zone.axis);
  // The one unit of slack allows for rounding in the quarter font size.
  EXPECT_GE(operand->zone.left - op->zone.right, big->fontSize / 4 - 1);
}

TEST_F(TemplatesTest, PreScriptsOnlyForVariantNine) {
  eTemplate* pre = filled(eNewTemplate(0x5093));
  build({pre});
  layOut();
  const eExpr* base = pre->get(0);
  EXPECT_LE(pre->get(1)->zone.right, base->zone.left);
  EXPECT_LE(pre->get(2)->zone.right, base->zone.left);
  // The right edges can be compared directly because the block stands first in its row, which puts
  // its own left edge at 0.
  EXPECT_EQ(pre->zone.right, base->zone.right);
}

TEST_F(TemplatesTest, TensorIndicesRiseOrFallByTheirBits) {
  // Bit i of the variant raises index i. Variant 2 has bit 1 set and bit 2 clear, so index 1 goes
  // up and index 2 down.
  eTemplate* t = filled(eNewTemplate(0x6023));
  build({t});
  layOut();
  EXPECT_LT(t->get(1)->zone.top, t->get(0)->zone.top);       // raised
  EXPECT_GT(t->get(2)->zone.bottom, t->get(0)->zone.bottom);  // lowered
  EXPECT_GT(t->get(2)->zone.left, t->get(1)->zone.left);
}

TEST_F(TemplatesTest, IntegralBaselineFollowsTheIntegrand) {
  for (int variant : {0, 7, 8, 32, 40}) {
    eIntegral* in = eNewIntegral(3, Row({Word("fx")}), Row({Word("0")}), Row({Word("1")}));
    // The variant is replaced before the first layout, so there are no old measurements to
    // invalidate.
    in->variant = variant;
    build({in});
    layOut();
    const eExpr* integrand = in->get(0);
    EXPECT_EQ(in->zone.baseline, integrand->zone.top + integrand->zone.baseline) << variant;
    // Bit 3 puts the integrand first, at the left edge; without it the integrand comes last and
    // ends the template. Of the variants tried, 8 and 40 have the bit.
    if (variant & 8)
      EXPECT_EQ(integrand->zone.left, 0) << variant;
    else
      EXPECT_EQ(integrand->zone.right, in->zone.right) << variant;
  }
}

TEST_F(TemplatesTest, MarksRootsBoxesAndOverstrikes) {
  eMark* hat = eNewMark(Row({Word("x")}), 7);
  // The digit 2 in 0x26 places the mark under the row instead of over it.
  eMark* under = eNewMark(Row({Word("x")}), 0x26);
  eRoot* root2 = eNewRoot(Row({Word("x")}), eNewBlank());
  eBox* box = eNewBox(Row({Word("x")}));
  eOverstrike* over = eNewOverstrike(Row({Word("/")}), Row({Word("=")}));
  build({hat, under, root2, box, over});
  layOut();
  const int32_t s = hat->fontSize;
  EXPECT_GE(width(hat), 3 * s / 8);
  // The row is centred with the odd unit going to the left: a mark 21 wide over a row 10 wide
  // gives (21 - 10 + 1) / 2 = 6.
  EXPECT_EQ(hat->get(0)->zone.left, (width(hat) - width(hat->get(0)) + 1) / 2);
  EXPECT_EQ(under->zone.axis, under->get(0)->zone.axis);  // a mark under keeps the axis
  EXPECT_EQ(under->get(0)->zone.top, 0);
  EXPECT_GT(height(root2), height(root2->get(0)));
  // The row reaches the bottom of the root, so the extra height lies entirely above it.
  EXPECT_EQ(root2->get(0)->zone.bottom, root2->zone.bottom - root2->zone.top);
  // weight index 0 on the screen: one unit of line, two units outside the row
  EXPECT_EQ(width(box), width(box->get(0)) + box->fontSize / 4 + 4);
  // Both rows occupy the same place, so the template is as large as the larger row in each
  // direction and not their sum.
  EXPECT_EQ(height(over), std::max(height(over->get(0)), height(over->get(1))));
  EXPECT_EQ(width(over), std::max(width(over->get(0)), width(over->get(1))));
}

TEST_F(TemplatesTest, TreeBranchesChooseTheirRowByTheirBits) {
  eTreeNode* tree = static_cast<eTreeNode*>(filled(eNewTemplate(0x3003)));
  build({tree});
  layOut();
  // no branch bit: both branches on one row
  EXPECT_EQ(tree->get(1)->zone.top, tree->get(2)->zone.top);
  EXPECT_GT(tree->get(1)->zone.top, tree->get(0)->zone.bottom);
  tree->variant = 2;  // branch 1 on the first row
  // Setting variant directly does not announce a change, so the tree is invalidated first;
  // otherwise the earlier measurements could be kept.
  InvalUnder(root);
  layOut();
  EXPECT_LT(tree->get(1)->zone.top, tree->get(2)->zone.top);
  // With twelve slots there are more branches than bits to place them, so high branches share one:
  // bit 6 answers for slots 8 and 10 but not 9, and bit 7 for slot 11.
  eTreeNode* big = static_cast<eTreeNode*>(filled(eNewTemplate(0x300C)));
  big->variant = 1 << 6;
  EXPECT_TRUE(big->onFirstRow(8));
  EXPECT_TRUE(big->onFirstRow(10));
  EXPECT_FALSE(big->onFirstRow(9));
  big->variant = 1 << 7;
  EXPECT_TRUE(big->onFirstRow(11));
  // This node was never put into a tree, so the test frees it.
  delete big;
}

TEST_F(TemplatesTest, ClicksOnATemplateSelectByQuarters) {
  eTemplate* f = filled(eNewTemplate(0x0012));
  build({Word("a"), f, Word("b")});
  layOut();
  eSetWhere(f);
  // A copy, because eWhere is shared and the loop below overwrites it.
  const oZone z = eWhere;
  const int32_t y = z.top + f->zone.axis;  // on the bar, in no slot
  // The template is child 1 of the row. The left part of the bar gives a caret before it (1, 1),
  // the middle selects it whole (1, 2), and the right part gives a caret after it (2, 2).
  struct Case { int32_t x; int a, b; } cases[] = {
      {z.left + 1, 1, 1}, {(z.left + z.right) / 2, 1, 2}, {z.right - 1, 2, 2}};
  for (const Case& c : cases) {
    oPoint p{c.x, y};
    esel sel{};
    // eLocateClick expects eWhere to hold the origin of the template's parent, found by
    // subtracting the template's own offset from its absolute position. It is set up afresh for
    // each click.
    eWhere = oZone{0, 0, 0, 0, 0, 0};
    eWhere.left = z.left - f->zone.left;
    eWhere.top = z.top - f->zone.top;
    ASSERT_TRUE(eLocateClick(f, &p, &p, &sel));
    EXPECT_EQ(sel.expr, row()) << c.x;
    EXPECT_EQ(sel.a, c.a) << c.x;
    EXPECT_EQ(sel.b, c.b) << c.x;
  }
}

// Every template is made from its code, laid out, drawn, clicked into each slot, styled and nudged.
TEST_F(TemplatesTest, EveryTemplateIsMadeLaidOutDrawnClickedStyledAndNudged) {
  // Covers each leading digit from 0 to 7, and with 0x9221 a sideways fence as well.
  const int codes[] = {0x0012, 0x0022, 0x0052, 0x0062, 0x0072, 0x0032, 0x0042, 0x0084, 0x1111,
                       0x9221, 0x2003, 0x2083, 0x3023, 0x3013, 0x4011, 0x4071, 0x5003, 0x5081,
                       0x5044, 0x5078, 0x6023, 0x7011, 0x7F11};
  for (int code : codes) {
    eTemplate* t = filled(eNewTemplate(code));
    // The letter in front moves the template away from the row's start, so a click that ignored
    // the template's offset would miss its slot.
    build({Word("q"), t});
    layOut();
    ASSERT_TRUE(t->layoutValid()) << std::hex << code;
    canvas->eraseZone(&canvas->zone);
    eMakeCurrent(&ctx, canvas.get());
    DrawExpr(root, canvas.get(), 0, 0, 0, 0, 0);
    // the slots of an overstrike lie on each other: the first one takes the click
    for (int i = 0; i < (code == 0x0042 ? 1 : t->count); ++i) {
      eExpr* slot = t->get(i);
      eExpr* letter = slot->get(0);
      // Layout must have given the letter a real font; the cast is valid because filled puts a
      // plain word into the slot.
      EXPECT_NE(static_cast<eChar*>(letter)->font, kNoFont) << std::hex << code << " " << i;
      eSetWhere(letter);
      oPoint p{(eWhere.left + eWhere.right) / 2, (eWhere.top + eWhere.bottom) / 2};
      // Cleared before the click, so a selection left from the slot before cannot pass for a hit.
      ctx.list[0] = esel{};
      ExprClick(&p);
      ASSERT_NE(ctx.list[0].expr, nullptr) << std::hex << code << " " << i;
      EXPECT_TRUE(ctx.list[0].expr->isWithin(slot)) << std::hex << code << " " << i << " " << Describe(ctx.list[0].expr);
    }
    // style the first slot bold, nudge it, and draw again
    ctx.list[0] = esel{t->get(0), 0, 1, 0, 0};
    // An empty entry ends the selection list after the one range set above.
    ctx.list[1] = esel{};
    tsts bold;
    // Leaves the style's fields unspecified, so that the change touches nothing but bold.
    ZeroTypeStyle(&bold);
    bold.bold = kFlagOn;
    PrepChangeFont(&bold);
    SetFont(&ctx.list[0]);
    tsts got;
    // Asks through a new selection over the same range instead of reusing the list entry that
    // SetFont was given.
    esel whole{t->get(0), 0, 1, 0, 0};
    SectFont(&whole, &got, 1, 0);
    EXPECT_EQ(got.bold, kFlagOn) << std::hex << code;
    esel nudge{t->get(0), 0, 1, 0, 0};
    DoTweak(&nudge, 1, 0);
    EXPECT_GT(t->get(0)->tweakX, 0) << std::hex << code;
    // Bold type and the nudge both affect measurements, so the tree is laid out again before the
    // second drawing.
    layOut();
    DrawExpr(root, canvas.get(), 0, 0, 0, 0, 0);
    // Undoes the call above that made the canvas current, before the next code's tree replaces
    // this one.
    eMakeCurrent(&ctx, nullptr);
  }
}

TEST_F(TemplatesTest, ExpandableFieldsAreAddedRaisedAndMergedAway) {
  eTensor* t = eNewTensor(Row({Word("T")}), 2);
  t->set(1, Row({Word("ij")}));
  build({Word("a"), t});
  // a new field at the caret in "i|j": the tail becomes a field of its own, selected
  ctx.list[0] = esel{t->get(1)->get(0), 1, 1, 0, 0};
  command([](esel* s) {
    // Climbs from the word at the caret to the slot that holds it. The slot's index is what
    // newField needs, not the word's index within its row.
    eExpr* node = s->expr;
    while (!node->parent->isTemplate()) node = node->parent;
    node->parent->newField(node->index);
  });
  // The template is fetched from the row again, since growing may have put a new node in place of
  // t.
  eTemplate* grown = static_cast<eTemplate*>(row()->get(1));
  ASSERT_EQ(grown->count, 3);
  EXPECT_EQ(Describe(grown), "T([T] [i] [j])");
  EXPECT_EQ(grown->variant & 2, 2);  // index 1 keeps its raised bit
  // lowering index 1 clears its bit
  ctx.list[0] = esel{grown->get(1), 0, 0, 0, 0};
  command([](esel* s) { s->expr->raiseLower(0, 0); });
  EXPECT_EQ(grown->variant & 2, 0);
  // backspace at the start of the last field merges it into the one before
  ctx.list[0] = esel{grown->get(2), 0, 0, 0, 0};
  command([](esel* s) { s->expr->parent->firstPosBackspace(s->expr->index); });
  eTemplate* merged = static_cast<eTemplate*>(row()->get(1));
  EXPECT_EQ(Describe(merged), "T([T] [ij])");
  // and at the start of the second of two fields the tensor dissolves into the row
  ctx.list[0] = esel{merged->get(1), 0, 0, 0, 0};
  command([](esel* s) { s->expr->parent->firstPosBackspace(s->expr->index); });
  EXPECT_EQ(Describe(row()), "[aTij]");  // the contents stand in the row, merged into one word
}

// The count has four bits in a template code, so a sixteenth field could not be written. The
// request must leave the same node in the row, unreplaced and still with 15 fields.
TEST_F(TemplatesTest, FifteenFieldsAreTheMost) {
  eTensor* t = eNewTensor(Row({Word("T")}), 15);
  filled(t);
  build({t});
  ctx.list[0] = esel{t->get(14), 1, 1, 0, 0};
  command([](esel* s) { s->expr->parent->newField(s->expr->index); });
  EXPECT_EQ(row()->get(0), t);
  EXPECT_EQ(t->count, 15);
}


// Records the strokes a template draws.
class StrokePort : public oGraphPort {
 public:
  // One entry per drawing call, in drawing order, so tests can compare the sequence as well as the
  // kinds.
  std::vector<std::string> calls;
  // A very large zone, so that no template in these tests falls outside the port.
  StrokePort() { zone = oZone{0, 0, 10000, 10000, 0, 0}; }
  void setPort() override {}
  void unsetPort() override {}
  // Text leaves no trace, which keeps the letters in the slots out of the recorded calls.
  void drawString(const char*, int, int32_t, int32_t) override {}
  void setColors(const oColor*, const oColor*) override {}
  void startLine(int32_t) override { calls.push_back("line"); }
  // Start and end points go into the same list, so a stroke made of one moveTo and one lineTo is
  // two neighbouring entries.
  std::vector<oPoint> points;
  void moveTo(int32_t x, int32_t y) override { points.push_back({x, y}); }
  void lineTo(int32_t x, int32_t y) override { points.push_back({x, y}); }
  void line(int32_t, int32_t) override {}
  void endLine() override {}
  void paintHorn(const oZone*, int32_t, int kind, unsigned char) override {
    calls.push_back("horn" + std::to_string(kind));
  }
  void frameZone(const oZone*, int32_t, const oColor*, oLineStyle, unsigned char) override {
    calls.push_back("frame");
  }
  void paintPolygon(int n, const oPoint*, const oColor*, unsigned char, int32_t, int) override {
    calls.push_back("polygon" + std::to_string(n));
  }
  void paintCircle(const oZone*) override { calls.push_back("dot"); }
  void integralSign(const oZone*, int32_t, int count, int flags, int32_t, int) override {
    calls.push_back("signs" + std::to_string(count) + "/" + std::to_string(flags));
  }
};

TEST_F(TemplatesTest, IntegralsDrawTheirSignsOrABar) {
  // The low three bits of the variant plus one give the number of signs: 0 draws 1 and 7 draws 8.
  // Bit 3 replaces the signs by a plain bar.
  struct Case { int32_t variant; const char* calls; } cases[] = {
      {0, "signs1/0"}, {7, "signs8/0"}, {0x90, "signs1/3"}, {8, "line"}};
  for (const Case& c : cases) {
    eIntegral* in = eNewIntegral(3, Row({Word("f")}), Row({Word("0")}), Row({Word("1")}));
    in->variant = c.variant;
    build({in});
    StrokePort port;
    // Layout uses the same port that is drawn on, so drawing finds measurements taken for it.
    SizeExpr(root, &port, 0, 0, 0);
    DrawExpr(root, &port, 0, 0, 0, 0, 0);
    std::string all;
    for (const auto& call : port.calls) all += (all.empty() ? "" : " ") + call;
    EXPECT_EQ(all, c.calls) << c.variant;
  }
}

TEST_F(TemplatesTest, FencesDrawOnlyTheDelimitersTheyHave) {
  // The opening delimiter is drawn first: 0x11 gives horns 4 and 3 for it, then 1 and 2 for the
  // closing one, and 0x10 stops after the first pair. Kind 2 needs four horns a side, kind 4 a
  // single line, and 0x00 draws nothing.
  struct Case { int variant; const char* calls; } cases[] = {
      {0x11, "horn4 horn3 horn1 horn2"}, {0x10, "horn4 horn3"}, {0x00, ""}, {0x44, "line line"},
      {0x22, "horn4 horn2 horn1 horn3 horn1 horn3 horn4 horn2"}};
  for (const Case& c : cases) {
    build({eNewFence(Row({Word("x")}), c.variant)});
    StrokePort port;
    SizeExpr(root, &port, 0, 0, 0);
    DrawExpr(root, &port, 0, 0, 0, 0, 0);
    std::string all;
    for (const auto& call : port.calls) all += (all.empty() ? "" : " ") + call;
    EXPECT_EQ(all, c.calls) << std::hex << c.variant;
  }
}

// Slots stay empty while a reader fills them: layout and drawing must not fail on them.
TEST_F(TemplatesTest, EmptySlotsNeitherCrashLayoutNorDrawing) {
  for (int code : {0x0012, 0x0084, 0x1111, 0x9221, 0x2003, 0x3023, 0x3013, 0x4071, 0x5003, 0x5078,
                   0x5043, 0x6023, 0x7011, 0x0032, 0x0042}) {
    build({eNewTemplate(code)});
    StrokePort port;
    SizeExpr(root, &port, 0, 0, 0);
    DrawExpr(root, &port, 0, 0, 0, 0, 0);
    EXPECT_TRUE(row()->get(0)->layoutValid()) << std::hex << code;
  }
}

TEST_F(TemplatesTest, AttachCommandsPlaceOnePlaceholderBesideTheOperator) {
  // placeholder is the slot that gets a question mark besides the operator in slot 1. The value -1
  // matches no slot, so slots 2 to 7 must then be empty rows.
  struct Case { int command; int placeholder; } cases[] = {
      {0x4206, 6}, {0x4207, 4}, {0x4208, 5}, {0x4209, -1}};
  for (const Case& c : cases) {
    std::unique_ptr<eSSScript> block(eAttachThisScript(c.command));
    EXPECT_EQ(block->variant, 7);
    EXPECT_EQ(Describe(block->get(1)), "[?]");
    for (int i = 2; i < 8; ++i) EXPECT_EQ(Describe(block->get(i)), i == c.placeholder ? "[?]" : "[]") << i;
  }
}


// Every 16-bit code: either nothing, or a template of the code's count that reports the code
// again and lays out and draws with empty rows.
TEST_F(TemplatesTest, EveryCodeMakesNothingOrATemplateThatSurvivesLayout) {
  StrokePort port;
  int made = 0;
  for (int code = 0; code < 0x10000; ++code) {
    std::unique_ptr<eTemplate> t(eNewTemplate(code));
    if (!t) continue;
    ++made;
    ASSERT_EQ(t->count, code & 0xF) << std::hex << code;
    int reported = -1;
    t->getTCode(&reported);
    EXPECT_EQ(reported, code) << std::hex << code;
    for (int i = 0; i < t->count; ++i) t->set(i, eNewBlank());
    // The template is laid out and drawn as the top of its own tree, with no row or root above it.
    SizeExpr(t.get(), &port, 0, 0, 0);
    DrawExpr(t.get(), &port, 0, 0, 0, 0, 0);
  }
  // Codes that make nothing are skipped, so without this bound the test would pass even if no code
  // made a template.
  EXPECT_GT(made, 9000);
}


// The remaining layouts against their formulas, over the children's measured metrics.
TEST_F(TemplatesTest, RootTensorIntegralAndLongDivisionFormulas) {
  eRoot* r = eNewRoot(Row({Word("xy")}), Row({Word("3")}));
  eTensor* t = eNewTensor(Row({Word("T")}), 3);
  t->set(1, Row({Word("i")}));
  t->set(2, Row({Word("j")}));
  eIntegral* in = eNewIntegral(3, Row({Word("f")}), Row({Word("0")}), Row({Word("1")}));
  eLongDivision* d = eNewLongDivision(Row({Word("84")}), Row({Word("4")}), Row({Word("21")}), Row({Word("0")}));
  build({r, t, in, d});
  layOut();
  {  // root
    const eExpr* x = r->get(0);
    const eExpr* i = r->get(1);
    const int32_t tt = std::max(1, (4 * x->fontSize + 64) / 128);
    // k is half the root's height: room for half the radicand or for the whole index, whichever
    // needs more. With a radicand 41 high, an index 10 high and tt = 1, k = max(21 + 2, 2 + 10) =
    // 23 and the root is 46 high.
    const int32_t k = std::max((height(x) + 1) / 2 + 2 * tt, 2 * tt + height(i));
    // j is the column for the index, at least wide enough for the start of the sign. The products
    // are divided last: k = 23 gives 46 / 4 = 11 and 46 / 8 = 5.
    const int32_t j = std::max(width(i), 2 * tt + 2 * k / 4), g = 2 * k / 8;
    EXPECT_EQ(height(r), 2 * k);
    EXPECT_EQ(width(r), g + j + 2 * k / 4 + width(x) + 2 * g);
    EXPECT_EQ(x->zone.left, width(r) - width(x) - g);
    EXPECT_EQ(i->zone.left, (j - width(i)) / 2 + g);
    EXPECT_LT(i->fontSize, x->fontSize);
  }
  {  // tensor: indices start one eighth of the first index's size after the base
    const eExpr* base = t->get(0);
    EXPECT_EQ(t->get(1)->zone.left, base->zone.right + ((t->get(1)->fontSize * 8) >> 6));
    EXPECT_EQ(t->get(2)->zone.left, t->get(1)->zone.right);
    EXPECT_EQ(width(t), t->get(2)->zone.right);
  }
  {  // integral, limits beside the sign
    const eExpr* f = in->get(0);
    const int32_t F = f->fontSize, p = std::max(1, F / 32), q = F / 4;
    // The sign is symmetric about the axis, so it takes twice the largest single extent of the
    // integrand and the limits, but no less than two font sizes.
    const int32_t H = std::max(2 * std::max({height(f) - f->zone.axis, f->zone.axis, in->get(1)->zone.axis,
                                             height(in->get(2)) - in->get(2)->zone.axis}),
                               2 * F);
    // The mask makes the sign's width even: F = 96 and H = 192 give 12 + 48 + 1 = 61, cut to 60,
    // hence c8 = 7 and c3 = 20.
    const int32_t w = ((H >> 4) + F / 2 + 1) & ~1, c8 = w / 8, c3 = w / 3;
    // Slot 1 starts a third of the sign's width before its right edge and slot 2 an eighth after
    // it; m is the farther reach of the two beyond the sign.
    const int32_t m = std::max(width(in->get(1)) - c3, c8 + width(in->get(2)));
    EXPECT_EQ(width(in), q + p + w + m + width(f));
    EXPECT_EQ(in->get(1)->zone.left, p + w - c3);
    EXPECT_EQ(in->get(2)->zone.left, p + w + c8);
  }
  {  // long division
    const int32_t F = d->fontSize;
    const int32_t a = std::max(d->get(0)->zone.axis, d->get(1)->zone.axis);
    const int32_t b = std::max(height(d->get(0)) - d->get(0)->zone.axis, height(d->get(1)) - d->get(1)->zone.axis);
    // The space between divisor and dividend grows with their common height: F = 96 and a + b = 80
    // give 24 + 10 = 34.
    const int32_t s = F / 4 + (a + b) / 8;
    EXPECT_EQ(height(d), b + a + height(d->get(2)) + height(d->get(3)) + F / 2 + 2);
    EXPECT_EQ(d->zone.axis, a + F / 4 + height(d->get(2)) + 2);
    EXPECT_EQ(d->get(0)->zone.left, s + width(d->get(1)));
  }
}


// The stroke of a side-by-side fraction depends only on its own parts: after the numerator when the
// numerator is the taller, before the denominator otherwise, whatever was drawn before it.
TEST_F(TemplatesTest, AVariantFiveStrokeDependsOnlyOnItsOwnParts) {
  auto strokeOf = [&](bool tallNumerator, eExpr* before) {
    // A nested fraction on one side makes that side the taller one, which decides where the stroke
    // goes.
    eFraction* f = eNewFraction(tallNumerator ? Row({eNewFraction(Row({Word("a")}), Row({Word("b")}))}) : Row({Word("a")}),
                                tallNumerator ? Row({Word("b")}) : Row({eNewFraction(Row({Word("c")}), Row({Word("d")}))}));
    f->variant = 5;
    if (before)
      build({before, f});
    else
      build({f});
    StrokePort port;
    SizeExpr(root, &port, 0, 0, 0);
    DrawExpr(root, &port, 0, 0, 0, 0, 0);
    // the last two points are the fraction's own stroke, taken from its left edge
    eSetWhere(f);
    // The fraction stands last in the row and draws its stroke after its parts, so the last two
    // points are its own even when a nested fraction or the template in front drew strokes too.
    const size_t n = port.points.size();
    const oPoint from = port.points[n - 2], to = port.points[n - 1];
    const int32_t numeratorRight = f->get(0)->zone.right, denominatorLeft = f->get(1)->zone.left;
    // The stroke's ends are made relative to the fraction, the same coordinates its slots use.
    // This allows the comparisons below and removes the shift caused by the template in front.
    return std::vector<int32_t>{from.x - eWhere.left, to.x - eWhere.left, numeratorRight, denominatorLeft};
  };
  for (bool tall : {true, false}) {
    const std::vector<int32_t> alone = strokeOf(tall, nullptr);
    EXPECT_EQ(strokeOf(tall, filled(eNewTemplate(0x0084))), alone) << tall;
    EXPECT_EQ(strokeOf(tall, filled(eNewTemplate(0x2003))), alone) << tall;
    if (tall)
      EXPECT_GE(alone[0], alone[2]);  // starts after the numerator
    else
      EXPECT_LE(alone[1], alone[3]);  // ends before the denominator
  }
}

}  // namespace
