// A laid-out row of words in two styles with a selection highlight, drawn into a pixel map with the
// real fonts and compared with the stored golden image (ORVANTA_UPDATE_GOLDEN=1 rewrites it).
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "editor/editing/clicks.h"
#include "editor/editor_services.h"
#include "editor/editing/highlight.h"
#include "editor/highlight_services.h"
#include "editor/layout/layout.h"
#include "editor/layout/paragraph.h"
#include "editor/layout/ruler.h"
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

// A comment paragraph in ruler mode: the ruler with a stop of every kind and the margin, words
// set at the stops, and a matrix among the words, in a column of 320 points.
TEST_F(DrawingGoldenTest, CommentParagraphWithRulerAndMatrix) {
  mEnsureTestApp();
  std::unique_ptr<oPixMap> canvas = NewCanvas(420, 130);
  auto tab = [] { return eNewPseudo('T', &TheZeroTypeStyle, 0); };
  auto space = [] { return eNewPseudo('s', &TheZeroTypeStyle, 0); };
  eSimpMatrix* m = eNewMatrix(2, 2);
  const char* cells[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; ++i) m->set(i, Row({Word(cells[i])}));
  // Each word after a tab takes the next stop: left, centred, right, decimal point, relation.
  const std::vector<eExpr*> items = {tab(), Word("Left"), tab(), Word("mid"), tab(), Word("right"), tab(),
                                     Word("12.5"), tab(), Word("x=1"), space(), Word("then"), space(),
                                     m, space(), Word("wraps"), space(), Word("onto"), space(), Word("more.")};
  eDxString* p = eNewDxString(nullptr, static_cast<int>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) p->set(static_cast<int>(i), items[i]);
  p->columnWidth = 320;
  const int kinds[] = {kTabLeft, kTabCentre, kTabRight, kTabDecimal, kTabRelation};
  const int positions[] = {40, 100, 160, 210, 280};
  for (int k = 0; k < 10; ++k) p->tabs[k] = k < 5 ? eTabStop(kinds[k], positions[k]) : eTabStop(kTabLeft, kTabUnset);
  build({p});
  SizeExpr(root, canvas.get(), 0, 0, 1);
  DrawExpr(root, canvas.get(), 0, 0, 1, 4, 4);
  ExpectGolden("comment_with_ruler");
}

// Drawing a paragraph keeps its picture, and later drawings show that picture until the
// paragraph changes, the screen's depth changes, or the drawing is for print.
TEST_F(DrawingGoldenTest, ParagraphsDrawFromTheirPictureUntilTheyChange) {
  mEnsureTestApp();
  std::unique_ptr<oPixMap> canvas = NewCanvas(160, 40);
  eDxString* p = eNewDxString(nullptr, 1);
  p->set(0, Word("cached"));
  build({p});
  auto drawn = [&] {
    gCanvas->image.fill(Qt::white);
    SizeExpr(root, canvas.get(), 0, 0, 0);
    DrawExpr(root, canvas.get(), 0, 0, 0, 4, 4);
    return gCanvas->image.copy();
  };
  auto mark = [&] {
    oZone z = p->picture.map->zone;
    z.right = z.left + 3;
    p->picture.map->paintZone(&z, &oRed);
  };
  const QImage plain = drawn();
  ASSERT_TRUE(p->picture.map);
  mark();
  EXPECT_NE(drawn(), plain) << "the kept picture is what shows";
  eInvalAbove(p->get(0));
  EXPECT_FALSE(p->picture.map) << "an edit drops the picture";
  EXPECT_EQ(drawn(), plain);
  mark();
  eDropParagraphPictures();
  EXPECT_EQ(drawn(), plain) << "a new screen depth draws again";
  p->picture.map.reset();
  ePrintDrawing = 1;
  EXPECT_EQ(drawn(), plain);
  ePrintDrawing = 0;
  EXPECT_FALSE(p->picture.map) << "drawing for print keeps no picture";
}

// The mouse path of a ruler drag: moved to `gDragTo` and released there.
oPoint gDragTo{};
void FakeTrack(oGraphPort*, void (*drag)(oPoint*), void (*release)(oPoint*), void (*)(oPoint*)) {
  oPoint at = gDragTo;
  drag(&at);
  release(&at);
}

std::string Stops(const eDxString* p) {
  std::string out;
  for (uint16_t t : p->tabs) {
    if (eTabPosition(t) == kTabUnset) continue;
    if (!out.empty()) out += ' ';
    out += std::to_string(eTabPosition(t)) + "LCRDE"[eTabKind(t)];
  }
  return out;
}

TEST_F(DrawingGoldenTest, RulerClicksAndDrags) {
  mEnsureTestApp();
  struct Case {
    const char* name;
    // Press and release from the ruler's geometry.
    std::function<oPoint(const eRulerGeometry&)> press, to;
    const char* stops;
    int32_t width;
    int justification;
  } cases[] = {
      {"a stop dragged along the strip moves there",
       [](const eRulerGeometry& g) { return oPoint{g.left + 72, g.base + 3}; },
       [](const eRulerGeometry& g) { return oPoint{g.left + 200, g.base + 3}; }, "144L 200L", 300, 0},
      {"a stop dragged off the strip is removed",
       [](const eRulerGeometry& g) { return oPoint{g.left + 144, g.base + 3}; },
       [](const eRulerGeometry& g) { return oPoint{g.left + 144, g.strip.bottom + 20}; }, "72L", 300, 0},
      {"a stop dragged left of the lines stops at 0",
       [](const eRulerGeometry& g) { return oPoint{g.left + 144, g.base + 3}; },
       [](const eRulerGeometry& g) { return oPoint{g.strip.left, g.base + 3}; }, "0L 72L", 300, 0},
      {"a stop dragged past the margin is removed",
       [](const eRulerGeometry& g) { return oPoint{g.left + 144, g.base + 3}; },
       [](const eRulerGeometry& g) { return oPoint{g.margin + 40, g.base + 3}; }, "72L", 300, 0},
      {"both stops dragged off leave one at 36", nullptr, nullptr, "36L", 300, 0},
      {"a new right stop from the icon row",
       [](const eRulerGeometry& g) { return oPoint{g.strip.left + 3 * g.m.iconSeparation + 6, g.iconTop() + 2}; },
       [](const eRulerGeometry& g) { return oPoint{g.left + 100, g.base + 3}; }, "72L 100R 144L", 300, 0},
      {"the margin dragged in narrows the column",
       [](const eRulerGeometry& g) { return oPoint{g.margin - 2, g.base + 4}; },
       [](const eRulerGeometry& g) { return oPoint{g.left + 198, g.base + 4}; }, "72L 144L", 200, 0},
      {"the margin dragged before the lines keeps a column",
       [](const eRulerGeometry& g) { return oPoint{g.margin - 2, g.base + 4}; },
       [](const eRulerGeometry& g) { return oPoint{g.strip.left - 50, g.base + 4}; }, "72L 144L", 1, 0},
      {"a justification icon",
       [](const eRulerGeometry& g) { return oPoint{g.strip.left + 11 * g.m.iconSeparation + 3, g.iconTop() + 2}; },
       nullptr, "72L 144L", 300, 1},
  };
  std::unique_ptr<oPixMap> canvas = NewCanvas(480, 80);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eDxString* p = eNewDxString(nullptr, 1);
    p->set(0, Word("text"));
    for (int k = 0; k < 10; ++k) p->tabs[k] = eTabStop(kTabLeft, k < 2 ? 72 * (k + 1) : kTabUnset);
    build({p});
    ctx.ruler = 1;
    eOrigin = oPoint{10, 5};
    SizeExpr(root, canvas.get(), 0, 0, 1);
    DrawExpr(root, canvas.get(), 0, 0, 1, eOrigin.x, eOrigin.y);
    eMakeCurrent(&ctx, canvas.get());
    gEditorServices.track = FakeTrack;
    auto dragOnce = [&](const std::function<oPoint(const eRulerGeometry&)>& press,
                        const std::function<oPoint(const eRulerGeometry&)>& to) {
      eSetWhere(p);
      const eRulerGeometry g = eRulerAt(p, eWhere, 16, 1);
      oPoint at = press(g);
      gDragTo = to ? to(g) : at;
      ExprClick(&at);
    };
    if (c.press) {
      dragOnce(c.press, c.to);
    } else {
      auto first = [](const eRulerGeometry& g) { return oPoint{g.left + 72, g.base + 3}; };
      auto away = [](const eRulerGeometry& g) { return oPoint{g.left, g.strip.bottom + 30}; };
      dragOnce(first, away);
      dragOnce([](const eRulerGeometry& g) { return oPoint{g.left + 144, g.base + 3}; }, away);
    }
    gEditorServices.track = nullptr;
    EXPECT_EQ(Stops(p), c.stops);
    EXPECT_EQ(p->columnWidth, c.width);
    EXPECT_EQ(p->justification, c.justification);
    EXPECT_EQ(selections(), "[text] 0 0");
    eMakeCurrent(&ctx, nullptr);
  }
  eOrigin = oPoint{0, 0};
}

// With every stop set inside the column there is no stop left for a new one: nothing changes.
TEST_F(DrawingGoldenTest, RulerHasNoRoomForAnEleventhStop) {
  eDxString* p = eNewDxString(nullptr, 0);
  for (int k = 0; k < 10; ++k) p->tabs[k] = eTabStop(kTabLeft, 20 * (k + 1));
  build({p});
  SetGuideVars(0, 0, 1);
  const eRulerGeometry g = eRulerAt(p, oZone{0, 0, 400, 100, 0, 0}, 16, 1);
  const oPoint icon{g.strip.left + 2 * g.m.iconSeparation + 1, g.iconTop() + 1};
  EXPECT_EQ(eRulerHitTest(p, g, icon).kind, eRulerHit::kNoRoom);
  // Right-justified text shows no stops to take hold of.
  p->justification = 2;
  EXPECT_EQ(eRulerHitTest(p, g, oPoint{g.left + 20, g.base + 3}).kind, eRulerHit::kNothing);
}

}  // namespace
