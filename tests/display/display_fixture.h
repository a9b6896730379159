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

inline Obj** Sym(const char* name) { return NewSym(name); }
inline Obj** Int(int32_t n) { return NewInt(n); }
inline int32_t W(Obj** h) { return ZoneWidth(h); }
inline int32_t H(Obj** h) { return ZoneHeight(h); }
inline int32_t Axis(Obj** h) { return (*h)->zone.axis; }
