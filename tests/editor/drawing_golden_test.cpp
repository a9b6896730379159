// A laid-out row of words in two styles with a selection highlight, drawn into a pixel map with the
// real fonts and compared with the stored golden image (ORVANTA_UPDATE_GOLDEN=1 rewrites it).
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "editor/highlight.h"
#include "editor/layout.h"
#include "editor_fixture.h"
#include "platform/pixel_map.h"
#include "platform/qt_test_app.h"

namespace {

mGWorld* gCanvas = nullptr;

void InvertOnCanvas(oGraphPort*, const oZone* z) {
  QImage& image = gCanvas->image;
  for (int32_t y = std::max(0, z->top); y < std::min(image.height(), z->bottom); ++y)
    for (int32_t x = std::max(0, z->left); x < std::min(image.width(), z->right); ++x)
      image.setPixel(x, y, image.pixel(x, y) ^ 0x00FFFFFF);
}

class DrawingGoldenTest : public EditorFixture {};

TEST_F(DrawingGoldenTest, ARowOfWordsInTwoStylesWithASelection) {
  mEnsureTestApp();
  tsts bold = TheZeroTypeStyle;
  bold.size = 18;
  bold.bold = 1;
  bold.setVariation(1);
  std::strcpy(bold.family, "Helvetica");
  eWord* red = eNewWord("red", 0, &bold, 0xE0);
  build({Word("sin"), eNewPseudo('s', nullptr, 0), eNewWord("Theta", 0, &bold, 0), Word("+"),
         Word("x2"), eNewPseudo('s', nullptr, 0), red});

  const oZone canvasZone{0, 0, 200, 40, 0, 0};
  std::unique_ptr<oPixMap> canvas(oNewPixMap(&canvasZone, 16, kPixMap32));
  gCanvas = static_cast<mGWorld*>(canvas.get());
  gCanvas->image.fill(Qt::white);
  SizeExpr(root, canvas.get(), 0, 0, 0);
  eOrigin = oPoint{4, 8};
  DrawExpr(root, canvas.get(), 0, 0, 0, eOrigin.x, eOrigin.y);

  eMakeCurrent(&ctx, canvas.get());
  gHighlightHooks.invertZone = gHighlightHooks.highlightZone = InvertOnCanvas;
  eSelect(row()->get(2), 1, 4);  // "het" of Theta
  eSelect(row()->get(0), 3, 3);  // a caret after "sin"
  BlinkThere = 1;
  eHiliteThem(1, 1);
  gHighlightHooks = eHighlightHooks{};
  eOrigin = oPoint{0, 0};

  const QImage image = gCanvas->image.convertToFormat(QImage::Format_RGB32);
  const std::string golden = std::string(ORVANTA_EDITOR_GOLDEN_DIR) + "/row_with_selection.png";
  if (std::getenv("ORVANTA_UPDATE_GOLDEN")) {
    ASSERT_TRUE(image.save(QString::fromStdString(golden)));
  }
  const QImage expected = QImage(QString::fromStdString(golden)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull()) << "missing golden image " << golden;
  if (image != expected) {
    image.save("row_with_selection.actual.png");
    ADD_FAILURE() << "the drawing differs; see row_with_selection.actual.png in the test directory";
  }
}

}  // namespace
