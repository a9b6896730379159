// Test doubles: a font engine with fixed advances and a port that records what it is asked.
#pragma once

#include <string>
#include <vector>

#include "graphics/ports/font_engine.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/ports.h"

// Every byte advances `advance` units; the standard families are installed.
class FixedFontEngine : public oHeadlessFontEngine {
 public:
  explicit FixedFontEngine(int32_t advance) : advance_(advance) {}
  int32_t textWidth(const oTextSettings&, const char*, size_t n) override {
    return static_cast<int32_t>(n) * advance_;
  }
  bool hasItalicFace(int16_t) override { return italicFace; }
  bool italicFace = true;

 private:
  int32_t advance_;
};

// Installs an engine and a fresh font table for one test; restores the headless engine after.
class FontEngineScope {
 public:
  explicit FontEngineScope(oFontEngine* engine) : saved_(gFontEngine) {
    gFontEngine = engine;
    oUseTessark = 0;
    oSymbolID = kSymbolFamily;
    SymbolID = kSymbolFamily;
    mHasOutlineFonts = false;
    oInitFontTable();
  }
  ~FontEngineScope() { gFontEngine = saved_; }

 private:
  oFontEngine* saved_;
};

struct RecordingPort : oGraphPort {
  void setPort() override {
    calls.push_back(name + ".set");
    nativePort = &surface;
    mThePlatformPort = &surface;
  }
  void unsetPort() override {
    calls.push_back(name + ".unset");
    currentport = nullptr;
  }
  void drawDeluxeString(const char* s, int, int32_t x, int32_t y, const oColor* c,
                        unsigned char mode) override {
    lines.push_back({s, x, y, *c, mode});
  }
  struct Drawn {
    std::string text;
    int32_t x, y;
    oColor colour;
    unsigned char mode;
  };
  std::string name = "p";
  oPlatformPort surface;
  std::vector<std::string> calls;
  std::vector<Drawn> lines;
};
