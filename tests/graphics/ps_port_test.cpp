// The PostScript port's operations, text exact in both dialects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "graphics/ports/pixel_map.h"
#include "ps_fixtures.h"

namespace {

const oColor kGrey{128, 128, 128, 0xFF}, kRed{255, 0, 0, 0xFF};

class PSPort : public ::testing::Test {
 protected:
  PSScope scope;
  StringStream out;
  std::unique_ptr<oPostScriptPort> port;
  size_t mark = 0;

  // A port over 100 x 50 units at one point per unit, y flipped, as a print fragment.
  void open(int dialect) {
    PSOutputType = dialect;
    const oZone z{0, 0, 100, 50, 0, 0};
    port.reset(oNewPostScriptPort(&out, &z, nullptr, nullptr, 16, 0, 1, 0, 0));
    mark = out.text.size();
  }
  std::string drawn() {
    std::string s = out.text.substr(mark);
    mark = out.text.size();
    return s;
  }
};

struct Case {
  const char* name;
  std::function<void(oPostScriptPort*)> draw;
  const char* integer;
  const char* illustration;
};

const Case kCases[] = {
    {"black is current", [](oPostScriptPort* p) { p->putColor(&oBlack); }, "",
     "0.000000 0.000000 0.000000 1.000000 K\n0.000000 0.000000 0.000000 1.000000 k\n"},
    {"white", [](oPostScriptPort* p) { p->putColor(&oWhite); },
     "\n/Gz {255 div setgray} bind def\n255 Gz ",
     "0.000000 0.000000 0.000000 0.000000 K\n0.000000 0.000000 0.000000 0.000000 k\n"},
    {"grey twice", [](oPostScriptPort* p) { p->putColor(&kGrey); p->putColor(&kGrey); },
     "\n/Gz {255 div setgray} bind def\n128 Gz ",
     "0.000000 0.000000 0.000000 0.498039 K\n0.000000 0.000000 0.000000 0.498039 k\n"
     "0.000000 0.000000 0.000000 0.498039 K\n0.000000 0.000000 0.000000 0.498039 k\n"},
    {"red", [](oPostScriptPort* p) { p->putColor(&kRed); },
     "\n/Cz { 3 2 roll 255 div 3 1 roll 255 div exch 255 div exch setrgbcolor} bind def\n"
     "255 0 0 Cz ",
     "0.000000 1.000000 1.000000 0.000000 K\n0.000000 1.000000 1.000000 0.000000 k\n"},
    {"dotted line",
     [](oPostScriptPort* p) {
       p->startDeluxeLine(2, &oBlack, 1, 0);
       p->moveTo(10, 10);
       p->lineTo(20, 10);
       p->endLine();
     },
     "/Lw {onepx sub setlinewidth} bind def\n2 Lw /Ls { [] 0 setdash} bind def\n"
     "/Ldt { [1 3] 0 setdash} bind def /Lds { [6] 0 setdash} bind def\n Ldt 10 40 Mz\n"
     "20 40 Lz\n Sz \n",
     "0 i\n2 J\n0 j\n2.000000 w\n4.000000 M\n[] 0.000 d\n"
     "0.000000 0.000000 0.000000 1.000000 K\n0.000000 0.000000 0.000000 1.000000 k\n"
     " [1.000 3.000] 0 d \n10.000000 40.000000 m\n20.000000 40.000000 l\nS\n"},
    {"relative moves",
     [](oPostScriptPort* p) {
       p->startLine(1);
       p->moveTo(1, 1);
       p->move(2, 3);
       p->line(4, 0);
       p->endLine();
     },
     "/Lw {onepx sub setlinewidth} bind def\n1 Lw 1 49 Mz\n3 46 Mz\n7 46 Lz\n Sz \n", nullptr},
    {"dot",
     [](oPostScriptPort* p) {
       totalsegs = 1;
       p->dotAt(5, 5);
     },
     "5 45 Mz\ncurrentlinecap 1 setlinecap\n5.1 45  Lz \nsetlinecap\n",
     "5.000000 45.000000 m\n5.100000 45.000000 l\n"},
    {"zone",
     [](oPostScriptPort* p) {
       const oZone z{1, 2, 3, 4, 0, 0};
       p->paintZone(&z, &oBlack);
     },
     "1 48 moveto\n3 48 lineto\n3 46 lineto\n1 46 lineto closepath fill\n",
     "0 A\n0 O\n0 R\n0.000000 0.000000 0.000000 1.000000 K\n"
     "0.000000 0.000000 0.000000 1.000000 k\n0 i\n2 J\n0 j\n1.000000 w\n2.000000 M\n"
     "[] 0.000 d\n1.000000 48.000000 m\n3.000000 48.000000 l\n3.000000 46.000000 l\n"
     "1.000000 46.000000 l\n1.000000 48.000000 l\nh f\n"},
    {"circle",
     [](oPostScriptPort* p) {
       const oZone z{10, 10, 20, 20, 0, 0};
       p->paintCircle(&z);
     },
     "/Rz {newpath onepx sub .5 mul exch 1 index add 3 1 roll exch 1 index add 3 1 roll 0 360 "
     "arc fill} bind def\n10 30 10 Rz\n",
     "0.000000 0.000000 0.000000 1.000000 K\n0.000000 0.000000 0.000000 1.000000 k\n"
     "15.00000 30.00000 m\n20.00000 30.00000 20.00000 35.00000 y\n"
     "20.00000 40.00000 15.00000 40.00000 y\n10.00000 40.00000 10.00000 35.00000 y\n"
     "10.00000 30.00000 15.00000 30.00000 y\nf\n"},
    {"horn",
     [](oPostScriptPort* p) {
       const oZone z{0, 0, 10, 20, 0, 0};
       p->paintHorn(&z, 2, 1, 0);
     },
     "/H {newpath moveto 2 copy curveto 2 copy curveto fill} bind def\n"
     "10 50 10 30 8 50 0 50 8 30 H\n",
     "0.000000 0.000000 0.000000 1.000000 K\n0.000000 0.000000 0.000000 1.000000 k\n0 i\n"
     "8.000000 30.000000 m\n8.000000 50.000000 0.000000 50.000000 y\n"
     "10.000000 50.000000 10.000000 30.000000 y\nF\n"},
    {"framed polygon",
     [](oPostScriptPort* p) {
       const oPoint pts[] = {{0, 0}, {10, 0}, {0, 10}};
       p->paintPolygon(3, pts, &kRed, 0, 1, 0);
     },
     "0 40 Mz 0 50 Lz 10 50 Lz 0 40 Lz gsave \n/Cz { 3 2 roll 255 div 3 1 roll 255 div exch 255 "
     "div exch setrgbcolor} bind def\n255 0 0 Cz fill\ngrestore /Lw {onepx sub setlinewidth} "
     "bind def\n1 Lw Sz \n",
     nullptr},
    {"frame in the fill's colour after grestore",
     [](oPostScriptPort* p) {
       const oPoint pts[] = {{0, 0}, {10, 0}};
       p->setColors(&kRed, nullptr);
       p->paintPolygon(2, pts, &kRed, 0, 1, 0);
     },
     "10 50 Mz 0 50 Lz 10 50 Lz gsave \n/Cz { 3 2 roll 255 div 3 1 roll 255 div exch 255 "
     "div exch setrgbcolor} bind def\n255 0 0 Cz fill\ngrestore /Lw {onepx sub setlinewidth} "
     "bind def\n1 Lw 255 0 0 Cz Sz \n",
     nullptr},
    {"clip",
     [](oPostScriptPort* p) {
       const oZone z{10, 10, 200, 20, 0, 0};
       p->clipToZone(&z);
     },
     " grestore gsave 10 40  moveto 100 40  lineto 100 30  lineto 10 30  lineto clip newpath \n",
     "10.000000 40.000000  m 100.000000 40.000000  l 100.000000 30.000000  l "
     "10.000000 30.000000  l clip 0 i \n"},
};

TEST_F(PSPort, OperationsWriteTheirTextInBothDialects) {
  for (int dialect : {0, 1}) {
    for (const auto& c : kCases) {
      const char* expected = dialect ? c.illustration : c.integer;
      if (!expected) continue;
      open(dialect);
      c.draw(port.get());
      EXPECT_EQ(drawn(), expected) << c.name << " in dialect " << dialect;
      totalsegs = 0;
    }
  }
}

TEST_F(PSPort, ALongLineIsStrokedAndRestartedAfter300Segments) {
  open(0);
  port->startLine(1);
  port->moveTo(0, 0);
  for (int i = 1; i <= 299; ++i) port->lineTo(i % 50, 0);
  EXPECT_EQ(drawn().find("Sz"), std::string::npos);
  port->lineTo(7, 3);
  EXPECT_EQ(drawn(), "7 47 Lz\nSz\n7 47 Mz\n");
  port->lineTo(8, 3);
  EXPECT_EQ(drawn(), "8 47 Lz\n");
}

TEST_F(PSPort, ClippingForgetsWidthStyleAndColour) {
  open(0);
  port->startDeluxeLine(2, &kRed, 0, 0);
  port->endLine();
  drawn();
  port->startDeluxeLine(2, &kRed, 0, 0);
  EXPECT_EQ(drawn(), "");  // nothing changed
  port->clipToZone(nullptr);
  drawn();
  port->startDeluxeLine(2, &oBlack, 0, 0);
  EXPECT_EQ(drawn(), "2 Lw ");  // black is what the restored state has
  port->startDeluxeLine(2, &kRed, 0, 0);
  EXPECT_EQ(drawn(), "255 0 0 Cz ");
  makeEPSFile = 1;
  port->clipToZone(nullptr);
  EXPECT_EQ(drawn(), "");
}

TEST_F(PSPort, IntegralSignIsAClosedOutlineAndContourAddsOvalAndArrow) {
  for (int dialect : {0, 1}) {
    open(dialect);
    const oZone z{0, 0, 8, 40, 0, 0};
    port->integralSign(&z, 10, 2, 0, 2, 0);
    const std::string s = drawn();
    const char* curve = dialect ? "c\n" : "curveto\n";
    size_t curves = 0;
    for (size_t at = s.find(curve); at != std::string::npos; at = s.find(curve, at + 1)) ++curves;
    EXPECT_EQ(curves, 12u) << dialect;  // six curves per sign, two signs
    // q = 3, origin (3, 3), T = 2: point 0 is (3 + 4, 3 - 3), written from the bottom.
    EXPECT_NE(s.find(dialect ? "7.000000 50.000000 m\n" : "7 50 moveto\n"), std::string::npos);
    EXPECT_NE(s.find(dialect ? "17.000000 50.000000 m\n" : "17 50 moveto\n"), std::string::npos);
    // The last curve of each sign ends where it began.
    EXPECT_NE(s.find(dialect ? "7.000000 50.000000 c\n" : "7 50 curveto\n"), std::string::npos);
    port->integralSign(&z, 10, 2, 3, 2, 0);
    const std::string c = drawn();
    EXPECT_NE(c.find(dialect ? "0.33333 w\n" : "2 6 div setlinewidth\n"), std::string::npos);
    EXPECT_NE(c.find(dialect ? "18.00000 30.00000 m\n" : "RI TO BO add 2 div moveto"),
              std::string::npos)
        << c;
  }
}

TEST_F(PSPort, CoordinatesBeyondSixteenBitsAreWrittenWhole) {
  open(0);
  port->startLine(1);
  drawn();
  port->moveTo(40000, -40000);
  EXPECT_EQ(drawn(), "40000 40050 Mz\n");
}

TEST_F(PSPort, OneBitMapsAreMasksAndLargeOnesAreReadRowByRow) {
  open(0);
  const oZone small{0, 0, 10, 2, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&small, 16, kPixMapOneBit));
  pm->setPixel(0, 0, 1);
  pm->setPixel(9, 1, 1);
  const std::string hex = pm->savePSData(false);
  ASSERT_EQ(hex.size(), 8u);
  port->restorePix(5, 5, pm.get());
  const std::string s = drawn();
  const std::string image = "10 2\ntrue [10 10 div 0 0 2 -2 div 5 45] 6 array invertmatrix\n{<\n" +
                            hex.substr(0, 4) + "\n" + hex.substr(4) + "\n>}  imagemask\n";
  EXPECT_EQ(s.substr(s.size() - image.size()), image) << s;
  // Over 65,535 bytes a string cannot hold the mask: its rows follow the operator.
  const oZone big{0, 0, 600, 900, 0, 0};
  std::unique_ptr<oPixMap> large(oNewPixMap(&big, 16, kPixMapOneBit));
  port->restorePix(0, 0, large.get());
  const std::string t = drawn();
  EXPECT_NE(t.find("/psrow 75 string def\n600 900\ntrue [600 600 div 0 0 900 -900 div 0 50] 6 "
                   "array invertmatrix\n{currentfile psrow readhexstring pop} imagemask\n"),
            std::string::npos);
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 900 + 6 + 2);
}

TEST_F(PSPort, DrawingALineThatWasNeverStartedIsAnAssertion) {
  open(0);
  EXPECT_DEATH(port->moveTo(1, 1), "Orvanta assertion: PS moveTo");
  EXPECT_DEATH(port->lineTo(1, 1), "Orvanta assertion: PS lineTo");
}

}  // namespace
