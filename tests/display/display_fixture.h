// A display test bench: the display installed, fixed-advance fonts, fresh preferences, a measuring
// port at screen scale, and shorthands for building expression trees.
#pragma once

#include <gtest/gtest.h>
#include <memory>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/install.h"
#include "display/math/size_draw.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"
#include "graphics/fake_ports.h"
#include "platform/qt_test_app.h"

// Starts the offscreen Qt application first, so that the real fonts stay installed for later tests.
struct QtStarted {
  QtStarted() { mEnsureTestApp(); }
};

// The font globals that a font-engine scope changes, put back afterwards for the real fonts.
struct FontGlobalsKept {
  int16_t symbolID = SymbolID;
  int32_t symbolFont = oSymbolID;
  unsigned char tessark = oUseTessark;
  bool outline = mHasOutlineFonts;
  ~FontGlobalsKept() {
    SymbolID = symbolID;
    oSymbolID = symbolFont;
    oUseTessark = tessark;
    mHasOutlineFonts = outline;
    oInitFontTable();
  }
};

class DisplayTest : public ::testing::Test {
 protected:
  QtStarted qt;
  FontGlobalsKept kept;
  FixedFontEngine engine{6};
  FontEngineScope fonts{&engine};
  std::unique_ptr<oMeasurePort> port{oNewMeasurePort(16, 1)};
  oDisplayPrefs prefs;
  std::vector<Obj**> trees;

  void SetUp() override {
    InstallDisplay();
    SetUpdatePrefs(&prefs);
    SetSizePort(port.get());
    theSize = 0;
    tParenStyle = 0;
  }
  void TearDown() override {
    for (Obj** t : trees) DisposeObjSilently(t);
    SetUpdatePrefs(DefaultDisplayPrefs());
  }
  // Keeps a tree until the test ends and returns it.
  Obj** keep(Obj** t) {
    trees.push_back(t);
    return t;
  }
  // Lays a tree out at level 0 and returns it.
  Obj** laid(Obj** t) {
    keep(t);
    SizeTree(t, 0);
    return t;
  }
};

// A port that records each string drawn with its font and position.
struct TextRecorder : RecordingPort {
  struct Text {
    std::string text;
    int font;
    int32_t x, y;
  };
  std::vector<Text> texts;
  void drawDeluxeString(const char* s, int font, int32_t x, int32_t y, const oColor*, unsigned char) override {
    texts.push_back({s, font, x, y});
  }
  void startDeluxeLine(int32_t, const oColor*, oLineStyle, unsigned char) override {}
  void moveTo(int32_t, int32_t) override {}
  void lineTo(int32_t, int32_t) override {}
  void line(int32_t, int32_t) override {}
  void dotAt(int32_t, int32_t) override {}
  void endLine() override {}
  void frameZone(const oZone*, int32_t, const oColor*, oLineStyle, unsigned char) override {}
  void paintCircle(const oZone*) override {}
  void paintHorn(const oZone*, int32_t, int, unsigned char) override {}
  void integralSign(const oZone*, int32_t, int, int, int32_t, int) override {}
  void eraseZone(const oZone*) override {}
  void eraseArea(oRegion*) override {}
};

// A port that keeps every text written, whatever draws it, and draws nothing else: a whole
// notebook or graph can be drawn into it.
struct TextsOnlyPort : TextRecorder {
  void drawString(const char* s, int font, int32_t x, int32_t y) override { texts.push_back({s, font, x, y}); }
  void drawRotatedString(const char* s, int font, int32_t x, int32_t y, const oColor*, unsigned char, int) override {
    texts.push_back({s, font, x, y});
  }
  void drawAsianString(const unsigned short*, int, int32_t, int32_t, const oColor*, unsigned char, int) override {}
  void move(int32_t, int32_t) override {}
  void paintZone(const oZone*, const oColor*) override {}
  void paintPolygon(int, const oPoint*, const oColor*, unsigned char, int32_t, int) override {}
  bool saveIsOK(int32_t, int32_t, const oPoint*) override { return false; }
  void savePix(int32_t, int32_t, oPixMap*) override {}
  void restorePix(int32_t, int32_t, oPixMap*) override {}
  void restoreStretch(const oZone*, oPixMap*) override {}
  void restoreColorize(int32_t, int32_t, oPixMap*, const oColor*, const oColor*) override {}
  void drawImage(int32_t, const oZone*, const oColor*, const oColor*, unsigned char) override {}
  void stretchImage(int32_t, const oZone*) override {}
  void clipToZone(const oZone*) override {}
  void setColors(const oColor*, const oColor*) override {}
  // Every text written, each followed by a blank.
  std::string written() const {
    std::string all;
    for (const Text& t : texts) all += t.text + " ";
    return all;
  }
};

inline Obj** Sym(const char* name) { return NewSym(name); }
inline Obj** Int(int32_t n) { return NewInt(n); }
inline int32_t W(Obj** h) { return ZoneWidth(h); }
inline int32_t H(Obj** h) { return ZoneHeight(h); }
inline int32_t Axis(Obj** h) { return (*h)->zone.axis; }
