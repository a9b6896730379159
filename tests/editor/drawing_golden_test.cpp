// A laid-out row of words in two styles with a selection highlight, drawn into a pixel map with the
// real fonts and compared with the stored golden image (ORVANTA_UPDATE_GOLDEN=1 rewrites it).
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <vector>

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


// One sheet of every template and variant, each line laid out and drawn on its own: fractions and
// long division; roots, overstrikes, boxes and marks; fences; scripts, tensors and integrals; trees.
TEST_F(DrawingGoldenTest, EveryTemplate) {
  mEnsureTestApp();
  // 18 points in force, so that the size steps of scripts, limits and indices show
  TheTypeStyles[0].size = 18;
  const int32_t ladder[4] = {18, 21, 27, 30};
  std::copy(ladder, ladder + 4, LargerSizes);
  RecalcFontSizes();
  const tsts big = TheZeroTypeStyle;
  auto letters = [&](const char* text) { return Row({eNewWord(text, 0, &big, 0)}); };
  auto make = [&](int code, int32_t variant = -1) {
    eTemplate* t = eNewTemplate(code);
    static const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (int i = 0; i < t->count; ++i) t->set(i, letters(names[i % 8]));
    if (variant >= 0) t->variant = variant;
    return static_cast<eExpr*>(t);
  };
  auto gap = [&] { return eNewPseudo('s', &big, 0); };
  std::unique_ptr<oPixMap> canvas = NewCanvas(640, 560);
  const std::vector<std::vector<eExpr*>> lines = {
      {make(0x0012), gap(), make(0x0022), gap(), make(0x0052), gap(), make(0x0062), gap(), make(0x0072), gap(),
       eNewLongDivision(letters("1234"), letters("7"), letters("176"), letters("2"))},
      {make(0x0032), gap(), eNewRoot(letters("x"), eNewBlank()), gap(), make(0x0042), gap(), make(0x7011),
       gap(), make(0x7011, 0x12), gap(), make(0x7011, 0x32), gap(), make(0x4011, 1), make(0x4011, 2),
       make(0x4011, 3), make(0x4011, 4), make(0x4011, 5), make(0x4011, 6), make(0x4011, 7), make(0x4011, 8),
       make(0x4011, 9), make(0x4011, 10), make(0x4011, 11), make(0x4011, 0x27)},
      {make(0x1111), make(0x1221), make(0x1331), make(0x1441), make(0x1551), make(0x1661), make(0x1771),
       make(0x1881), make(0x1991), make(0x1AA1), make(0x1101), gap(), make(0x9221), gap(), make(0x9111)},
      {make(0x5003), gap(), make(0x5083), gap(), make(0x5025), gap(), make(0x5093), gap(), make(0x5078),
       gap(), make(0x6033, 0x2), gap(), make(0x2003), gap(), make(0x2003, 1), gap(), make(0x2003, 0x22),
       gap(), make(0x2003, 0x08), gap(), make(0x2003, 0x42)},
      {make(0x3003), gap(), make(0x3014), gap(), make(0x3025, 0x0A), gap(), make(0x3013, 1)},
  };
  int32_t y = 4;
  for (const auto& line : lines) {
    eString* r = row()->replace(0, row()->count, static_cast<int>(line.size()));
    for (size_t i = 0; i < line.size(); ++i) r->set(static_cast<int>(i), line[i]);
    SizeExpr(root, canvas.get(), 0, 0, 0);
    DrawExpr(root, canvas.get(), 0, 0, 0, 4, y);
    y += root->zone.bottom - root->zone.top + 12;
  }
  InitTypeStyles();
  RecalcFontSizes();
  ExpectGolden("every_template");
}

}  // namespace
