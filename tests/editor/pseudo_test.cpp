// Pseudo-characters: widths and boxes by code with the project's fonts, and what each code draws.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/layout/layout.h"
#include "editor_fixture.h"
#include "graphics/ports/ports.h"
#include "platform/pixel_map.h"
#include "platform/qt_test_app.h"

namespace {

// Writes every drawing call as a short text: "dot x,y", "move x,y", "line x,y", "text s", "pen w".
class RecordingPort : public oGraphPort {
 public:
  std::vector<std::string> calls;
  void setPort() override {}
  void unsetPort() override {}
  void startDeluxeLine(int32_t w, const oColor*, oLineStyle, unsigned char) override { add("pen", w); }
  void moveTo(int32_t x, int32_t y) override { add("move", x, y); }
  void lineTo(int32_t x, int32_t y) override { add("line", x, y); }
  void dotAt(int32_t x, int32_t y) override { add("dot", x, y); }
  void endLine() override {}
  void drawString(const char* s, int, int32_t, int32_t) override { calls.push_back(std::string("text ") + s); }

 private:
  void add(const char* what, int32_t x, int32_t y = -1) {
    calls.push_back(std::string(what) + " " + std::to_string(x) + (y >= 0 ? "," + std::to_string(y) : ""));
  }
};

class PseudoTest : public EditorFixture {
 protected:
  std::unique_ptr<oPixMap> measure;
  void SetUp() override {
    EditorFixture::SetUp();
    mEnsureTestApp();
    const oZone z{0, 0, 10, 10, 0, 0};
    measure.reset(oNewPixMap(&z, 16, kPixMap32));
  }
  // A laid-out pseudo-character of the code in the style (12-point Times when null).
  ePseudo* laidOut(char code, const tsts* style = nullptr) {
    ePseudo* p = eNewPseudo(code, style, 0);
    build({p});
    SizeExpr(root, measure.get(), 0, 0, 0);
    return p;
  }
  std::vector<std::string> drawn(char code, unsigned char ruler) {
    ePseudo* p = laidOut(code);
    RecordingPort port;
    port.zone = oZone{0, 0, 1000, 1000, 0, 0};
    DrawExpr(root, &port, 0, 0, ruler, -p->zone.left, -p->zone.top);  // p's box starts at (0, 0)
    return port.calls;
  }
};

TEST_F(PseudoTest, BoxesByCode) {
  tsts ink = TheZeroTypeStyle, italic = TheZeroTypeStyle, symbol = TheZeroTypeStyle;
  ink.setInkBox(1);
  italic.setVariation(1);
  std::strcpy(symbol.family, "Symbol");
  // 12-point Times at screen scale: height 13, ascent 10, descent 3, quarter height 3, blank 3.
  struct Case { char code; const tsts* style; oZone box; } cases[] = {
      {'s', nullptr, {0, 0, 3, 13, 7, 10}},   // one blank
      {'t', nullptr, {0, 0, 1, 13, 7, 10}},   // (blank + 2) / 4, at least 1
      {'-', nullptr, {0, 0, 13, 13, 7, 10}},  // ellipses: the font size
      {'|', nullptr, {0, 0, 13, 13, 7, 10}},
      {'h', nullptr, {0, 0, 6, 10, 7, 10}},   // the advance of "h", down to the baseline
      {'h', &symbol, {0, 0, 6, 10, 7, 10}},   // measured in Times
      {'h', &ink, {0, 0, 6, 9, 6, 9}},        // the ink box of "h"
      {'l', nullptr, {0, 0, 3, 10, 7, 10}},   // (ascent + descent) / 4
      {'l', &italic, {0, 0, 5, 10, 7, 10}},   // plus ascent / 4 when italic
      {'x', nullptr, {0, 0, 13, 13, 7, 10}},  // no shape: the font size
      {'s', &ink, {0, 0, 3, 3, 0, 3}},        // ink box: only axis to baseline
      {'x', &ink, {0, 0, 13, 3, 0, 3}},
  };
  for (const auto& c : cases) {
    const oZone z = laidOut(c.code, c.style)->zone;
    const oZone& e = c.box;
    EXPECT_EQ((std::vector<int32_t>{z.right - z.left, z.bottom - z.top, z.axis, z.baseline}),
              (std::vector<int32_t>{e.right, e.bottom, e.axis, e.baseline}))
        << c.code << (c.style == &ink ? " ink" : c.style ? " styled" : "");
  }
  const oZone tab = laidOut('T')->zone;
  EXPECT_EQ(tab.right, measure->stringWidth("\t    ", laidOut('s')->font));
}

TEST_F(PseudoTest, SpacesAndTabsShowOnlyInRulerMode) {
  EXPECT_TRUE(drawn('s', 0).empty());
  EXPECT_TRUE(drawn('t', 0).empty());
  EXPECT_TRUE(drawn('T', 0).empty());
  EXPECT_TRUE(drawn('x', 1).empty());
  // A dot of one unit at the middle of the axis; the tab a line from one unit in to two units short.
  EXPECT_EQ(drawn('s', 1), (std::vector<std::string>{"pen 1", "dot 1,7"}));
  const int32_t tabWidth = laidOut('T')->zone.right;
  EXPECT_EQ(drawn('T', 1), (std::vector<std::string>{"pen 1", "move 1,7", "line " + std::to_string(tabWidth - 2) + ",7"}));
}

TEST_F(PseudoTest, AnUnmeasuredSpaceDrawsNothingEvenInRulerMode) {
  ePseudo* p = eNewPseudo('s', nullptr, 0);
  RecordingPort port;
  DrawPort = &port;
  SizePort = &port;
  RulerMode = 1;
  eWhere = oZone{0, 0, 5, 13, 7, 10};
  p->draw();
  RulerMode = 0;
  EXPECT_TRUE(port.calls.empty());
  delete p;
}

TEST_F(PseudoTest, EllipsesAreThreeDotsAcrossTheirBox) {
  // Pen (4 × 13 + 16) / 32 = 2; inner box 2..9 both ways; steps of 3 from the centre (5, 5).
  struct Case { char code; std::vector<std::string> calls; } cases[] = {
      {'-', {"pen 2", "dot 2,5", "dot 5,5", "dot 8,5"}},
      {'|', {"pen 2", "dot 5,2", "dot 5,5", "dot 5,8"}},
      {'/', {"pen 2", "dot 2,8", "dot 5,5", "dot 8,2"}},
      {'\\', {"pen 2", "dot 2,2", "dot 5,5", "dot 8,8"}},
  };
  for (const auto& c : cases) EXPECT_EQ(drawn(c.code, 0), c.calls) << c.code;
}

TEST_F(PseudoTest, TheHBarAndTheScriptEll) {
  const std::vector<std::string> hbar = drawn('h', 0);
  ASSERT_EQ(hbar.size(), 4u);
  EXPECT_EQ(hbar[0], "text h");
  EXPECT_EQ(hbar[1], "pen 1");
  const std::vector<std::string> ell = drawn('l', 0);
  ASSERT_EQ(ell.size(), 33u);  // the pen, one move and 31 lines
  EXPECT_EQ(ell[1], "move 0,8");  // (0, 55) of a 2 × 9 box
  EXPECT_EQ(ell[32], "line 2,8");  // (64, 60)
}

}  // namespace
