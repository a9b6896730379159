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

// Compares the canvas with the stored golden image `name` (rewritten with ORVANTA_UPDATE_GOLDEN=1).
void ExpectGolden(const char* name) {
  const QImage image = gCanvas->image.convertToFormat(QImage::Format_RGB32);
  const std::string golden = std::string(ORVANTA_EDITOR_GOLDEN_DIR) + "/" + name + ".png";
  if (std::getenv("ORVANTA_UPDATE_GOLDEN")) {
    ASSERT_TRUE(image.save(QString::fromStdString(golden)));
  }
  const QImage expected = QImage(QString::fromStdString(golden)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull()) << "missing golden image " << golden;
  if (image != expected) {
    const std::string actual = std::string(name) + ".actual.png";
    image.save(QString::fromStdString(actual));
    ADD_FAILURE() << "the drawing differs; see " << actual << " in the test directory";
  }
}

// A white canvas of the size at screen scale; the returned port owns it.
std::unique_ptr<oPixMap> NewCanvas(int32_t width, int32_t height) {
  const oZone zone{0, 0, width, height, 0, 0};
  std::unique_ptr<oPixMap> canvas(oNewPixMap(&zone, 16, kPixMap32));
  gCanvas = static_cast<mGWorld*>(canvas.get());
  gCanvas->image.fill(Qt::white);
  return canvas;
}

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

  std::unique_ptr<oPixMap> canvas = NewCanvas(200, 40);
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

  ExpectGolden("row_with_selection");
}

// Every pseudo-character between letters, in 24-point Times, once plainly and once in ruler mode
// (where spaces show as dots and the tab as a line); the second line's ell is italic and bold.
TEST_F(DrawingGoldenTest, PseudoCharacters) {
  mEnsureTestApp();
  tsts big = TheZeroTypeStyle, boldItalic = TheZeroTypeStyle;
  big.size = boldItalic.size = 24;
  boldItalic.bold = kFlagOn;
  boldItalic.setVariation(1);
  std::unique_ptr<oPixMap> canvas = NewCanvas(300, 80);
  for (unsigned char ruler = 0; ruler <= 1; ++ruler) {
    const tsts* ell = ruler ? &boldItalic : &big;
    build({eNewWord("a", 0, &big, 0), eNewPseudo('-', &big, 0), eNewPseudo('|', &big, 0),
           eNewPseudo('/', &big, 0), eNewPseudo('\\', &big, 0), eNewPseudo('h', &big, 0),
           eNewPseudo('l', ell, 0), eNewPseudo('s', &big, 0), eNewWord("b", 0, &big, 0),
           eNewPseudo('t', &big, 0), eNewWord("c", 0, &big, 0), eNewPseudo('T', &big, 0),
           eNewWord("d", 0, &big, 0)});
    SizeExpr(root, canvas.get(), 0, 0, ruler);
    DrawExpr(root, canvas.get(), 0, 0, ruler, 4, 4 + 40 * ruler);
  }
  ExpectGolden("pseudo_characters");
}

}  // namespace
