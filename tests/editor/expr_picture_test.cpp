// Expression pictures: border and zones, resolutions, background, baseline, the font-size report,
// the copy commands that draw them, and pictures that never turn back into expressions.
#include "editor/encoding/expr_picture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

#include "editor/editing/edit_copy.h"
#include "editor/editor_services.h"
#include "editor/layout/layout.h"
#include "editor/encoding/math_to_editor.h"
#include "editor_fixture.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/objects/tree.h"
#include "graphics/fonts/fonts.h"
#include "graphics/pictures/pict_player.h"
#include "graphics/ports/ports.h"
#include "graphics/pictures/ufo.h"
#include "platform/pixel_map.h"
#include "platform/qt_test_app.h"

namespace {

using UFO = std::unique_ptr<mUFO, void (*)(mUFO*)>;

UFO Owned(mUFO* ufo) { return UFO(ufo, oDisposeUFO); }

struct OwnedObj {
  Obj** h;
  ~OwnedObj() { DisposeObjSilently(h); }
};

class ExprPictureTest : public EditorFixture {
 protected:
  void SetUp() override {
    mEnsureTestApp();
    EditorFixture::SetUp();
    PictureResolution = ContainerResolution = mPICTResolution = 72;
    PostScriptResolution = 300;
    PostScriptInPict = false;
  }

  // "x+1" over "2": a fraction whose axis is not its baseline.
  eString* Fraction() {
    return Row({Word("y"), eNewFraction(Row({Word("x+1")}), Row({Word("2")})), Word("b")});
  }

  // The zone of the expression as the screen lays it out.
  static oZone ScreenZone(eExpr* expr) {
    std::unique_ptr<oMeasurePort> port(oNewMeasurePort(16, 0));
    RetroSizeExpr(expr, port.get());
    return expr->zone;
  }

  // The picture played into a white pixel map of its own frame size.
  static QImage Played(const mUFO& ufo) {
    const oZone frame{0, 0, ufo.right - ufo.left, ufo.bottom - ufo.top, 0, 0};
    std::unique_ptr<oPixMap> map(oNewPixMap(&frame, 16, kPixMap32));
    map->eraseZone(&frame);
    EXPECT_EQ(mDrawPicture(map.get(), ufo.picture.data(), ufo.picture.size(), &frame), 0);
    mResetThePort();
    return static_cast<mGWorld*>(map.get())->image.copy();
  }
};

TEST_F(ExprPictureTest, SetupZonesConvertsOutwardAndAddsTheBorder) {
  struct Case {
    int32_t resolution;
    oZone measured;
    oZone points, device, bordered;
    int32_t size, sizeInPoints;
  } cases[] = {
      // 72 dpi: left and top move out by half a point, truncated; the border is 2 points a side.
      {72, {0, 0, 40, 20, 8, 14}, {0, 0, 40, 20, 8, 14}, {-2, -2, 42, 22, 10, 16},
       {-2, -2, 42, 22, 10, 16}, 12, 12},
      {72, {5, 3, 40, 20, 8, 14}, {4, 2, 40, 20, 8, 14}, {3, 1, 42, 22, 10, 16},
       {2, 0, 42, 22, 10, 16}, 12, 12},
      // 144 dpi: points are halved; the border is 4 device units a side.
      {144, {10, 20, 100, 50, 15, 30}, {4, 9, 50, 25, 8, 15}, {6, 16, 104, 54, 19, 34},
       {2, 7, 52, 27, 10, 17}, 25, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    PictureResolution = c.resolution;
    oZone points, device, bordered;
    int32_t size = c.size;
    SetupZones(c.measured, &points, &device, &bordered, &size);
    for (const auto& [got, want] : {std::pair{points, c.points}, {device, c.device}, {bordered, c.bordered}}) {
      EXPECT_EQ(got.left, want.left);
      EXPECT_EQ(got.top, want.top);
      EXPECT_EQ(got.right, want.right);
      EXPECT_EQ(got.bottom, want.bottom);
      EXPECT_EQ(got.axis, want.axis);
      EXPECT_EQ(got.baseline, want.baseline);
    }
    EXPECT_EQ(size, c.sizeInPoints);
  }
}

TEST_F(ExprPictureTest, TheDefaultBorderAddsTwoPointsOnEverySide) {
  eOwned expr(Fraction());
  const oZone z = ScreenZone(expr.get());
  ASSERT_GT(z.right, 10);
  ExprPictureMetrics metrics;
  UFO ufo = Owned(ExprToUFO(expr.get(), oWhite, false, &metrics));
  EXPECT_EQ(ufo->left, z.left - 2);
  EXPECT_EQ(ufo->top, z.top - 2);
  EXPECT_EQ(ufo->right, z.right + 2);
  EXPECT_EQ(ufo->bottom, z.bottom + 2);
  EXPECT_EQ(metrics.frame.right, z.right);
  EXPECT_EQ(metrics.frame.bottom, z.bottom);
  EXPECT_EQ(InfoWindowWidth, z.right - z.left + 4);
  EXPECT_EQ(InfoWindowHeight, z.bottom - z.top + 4);
  EXPECT_EQ(InfoWindowWidthRaw, InfoWindowWidth);
  EXPECT_FALSE(InfoWindowPS);

  // Room for the PostScript layout never makes the picture smaller.
  PostScriptInPict = true;
  UFO withRoom = Owned(ExprToUFO(expr.get(), oWhite, false));
  EXPECT_TRUE(InfoWindowPS);
  EXPECT_LE(withRoom->left, ufo->left);
  EXPECT_LE(withRoom->top, ufo->top);
  EXPECT_GE(withRoom->right, ufo->right);
  EXPECT_GE(withRoom->bottom, ufo->bottom);
}

TEST_F(ExprPictureTest, OutOfRangeResolutionsAreResetAndStayCorrected) {
  struct Case { int32_t picture, container, pict, postscript; } cases[] = {
      {20, 5000, 35, 299}, {5000, 20, 1201, 2401}};
  eOwned expr(Row({Word("ab")}));
  const oZone z = ScreenZone(expr.get());
  for (const Case& c : cases) {
    PictureResolution = c.picture;
    ContainerResolution = c.container;
    mPICTResolution = c.pict;
    PostScriptResolution = c.postscript;
    PostScriptInPict = true;
    UFO ufo = Owned(ExprToUFO(expr.get(), oWhite, false));
    EXPECT_EQ(PictureResolution, 72);
    EXPECT_EQ(ContainerResolution, 72);
    EXPECT_EQ(mPICTResolution, 72);
    EXPECT_EQ(PostScriptResolution, 300);
    EXPECT_GE(ufo->right - ufo->left, z.right - z.left + 4);  // made at 72 dpi
    UFO again = Owned(ExprToUFO(expr.get(), oWhite, false));
    EXPECT_EQ(PictureResolution, 72);
    EXPECT_EQ(again->right, ufo->right);
  }
  // Values in range are kept, and a 144-dpi picture is twice the size in its own units.
  PostScriptInPict = false;
  PictureResolution = 144;
  PostScriptResolution = 2400;
  UFO fine = Owned(ExprToUFO(expr.get(), oWhite, false));
  EXPECT_EQ(PictureResolution, 144);
  EXPECT_EQ(PostScriptResolution, 2400);
  EXPECT_NEAR(fine->right - fine->left, 2 * (z.right - z.left + 4), 4);
  EXPECT_NEAR(fine->bottom - fine->top, 2 * (z.bottom - z.top + 4), 4);
}

TEST_F(ExprPictureTest, AnOpaquePictureFillsItsBackgroundATransparentOneLeavesIt) {
  eOwned expr(Fraction());
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    UFO ufo = Owned(ExprToUFO(expr.get(), oRed, transparent));
    const QImage image = Played(*ufo);
    const QRgb corner = image.pixel(0, 0);
    EXPECT_EQ(qRed(corner), 255);
    EXPECT_EQ(qGreen(corner), transparent ? 255 : 0);
    EXPECT_EQ(qBlue(corner), transparent ? 255 : 0);
    int inked = 0;  // the expression itself is drawn, in black
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) inked += qGray(image.pixel(x, y)) < 60;
    EXPECT_GT(inked, 10);
  }
}

TEST_F(ExprPictureTest, TheBaselineTravelsWithThePicture) {
  eOwned expr(Fraction());
  const oZone z = ScreenZone(expr.get());
  ExprPictureMetrics metrics;
  UFO ufo = Owned(ExprToUFO(expr.get(), oWhite, false, &metrics));
  ASSERT_GT(metrics.baseline, 0);
  EXPECT_EQ(ufo->baseline, metrics.baseline);
  // Read back from the bytes alone, as a pasted or stored picture is.
  UFO pasted = Owned(mGetUFOFromBin(ufo->picture.data(), ufo->picture.size()));
  EXPECT_EQ(pasted->baseline, metrics.baseline);
  int32_t width = 0, height = 0, ascent = 0;
  oGetUFOInfo(pasted.get(), &width, &height, &ascent, nullptr);
  // The picture's ascent reaches the text baseline of the row (that of its word "y", through the
  // border), not the fraction's lower baseline.
  const eExpr* word = expr->get(0);
  EXPECT_NEAR(ascent, word->zone.top + word->zone.baseline + 2, 1);
  EXPECT_LT(ascent, z.baseline);
  EXPECT_LT(ascent, height - 2);
}

TEST_F(ExprPictureTest, AMissingFontSizeIsReportedAfterThePictureIsMade) {
  ScriptedDialogHost host;
  DialogHostScope scope(&host);
  host.answer(803, 1);
  const int32_t maximum = oMaximumSize;
  oMaximumSize = 8;
  eOwned expr(Row({Word("ab")}));
  UFO ufo = Owned(ExprToUFO(expr.get(), oWhite, false));
  oMaximumSize = maximum;
  EXPECT_EQ(host.shown, std::vector<short>{803});
  EXPECT_EQ(oCheckPicture(ufo->picture.data(), ufo->picture.size()), 0);
  // Sizes that exist raise no report.
  host.shown.clear();
  UFO fine = Owned(ExprToUFO(expr.get(), oWhite, false));
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(ExprPictureTest, APictureNeverTurnsBackIntoAnExpression) {
  eOwned expr(Fraction());
  UFO own = Owned(ExprToUFO(expr.get(), oWhite, false));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"an expression picture", own->picture},
      {"a damaged picture", {0, 3, 1}},
      {"no bytes", {}},
      {"more than 2,000,000 bytes", std::vector<uint8_t>(2000001, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UFO ufo = Owned(mGetUFOFromBin(c.bytes.data(), c.bytes.size()));
    eString* row = nullptr;
    EXPECT_EQ(oCatchError([&] { row = UFOToExpr(ufo.get()); }), 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->count, 0);  // the caller keeps the picture
    delete row;
  }
}

TEST_F(ExprPictureTest, CopyAsPictureDrawsItHereAndRecordsItsMetrics) {
  static mUFO seen;
  gEditorServices.setClipboardUFO = [](void* object, unsigned char, int) {
    seen = *static_cast<mUFO*>(object);
  };
  build({Word("a"), eNewFraction(Row({Word("x")}), Row({Word("2")}))});
  eSelect(row(), 0, 2);
  oClipUFObase = 0;
  eDoCopy(0, 1, 0);
  gEditorServices.setClipboardUFO = nullptr;
  EXPECT_GT(seen.right - seen.left, 10);
  EXPECT_GT(oClipUFObase, 0);
  EXPECT_EQ(seen.baseline, oClipUFObase);
  EXPECT_GT(oClipUFOfontsize, 0);

  // The picture of a part of a math expression, on white.
  OwnedObj quotient{nDiv(NewInt(1), NewInt(2))};
  UFO part = Owned(static_cast<mUFO*>(QuilletPict(quotient.h, 0)));
  EXPECT_GT(part->baseline, 0);
  EXPECT_EQ(qGray(Played(*part).pixel(0, 0)), 255);
}

}  // namespace
