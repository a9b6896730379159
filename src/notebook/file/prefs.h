// The per-notebook preference record, its defaults, and its "~f" text form in both directions.
#pragma once

#include <cstdint>

#include "foundation/notebook_services.h"

class oOStream;
struct Sel;

// Bits of the graph-saving switch (pop-up 227): graphs' computed points are saved with the notebook,
// and copies carry them too.
constexpr uint8_t kSaveGraphCaches = 1, kCopyGraphCaches = 2;

struct Prefs {
  char fontName[256];
  int32_t largeSize, normalSize, smallSize;
  uint8_t styleChoice;   // 0..2: a style flag for the second font set
  uint8_t digitsDescend; // the digits of the text font reach below the baseline
  int32_t fonts[4][3];   // four font sets at the three sizes (PrecalcFonts)
  int32_t notation;      // 0..4: the statement icons shown (menu 142 items 1-4 give 3, 4, 2, 0)
  int32_t palette;       // 0..2
  uint8_t switch1, autoSimplify, autoCasing, postScriptInPict;
  uint8_t textTyping;     // linear notation: typed text is read as a line of operators
  char secondFontName[256];
  int32_t secondFontSize;
  int32_t pageWidth;      // 10..32000
  int32_t digits;         // 1..15
  uint8_t switch2;        // large expressions are shown collapsed
  // The names of new arbitrary constants (real "c", integer "n", other "k") and the next
  // subscript (0..999,999,999).
  ArbitraryConstants constants;
  uint8_t switch3;
  uint8_t noRedraw;       // graphs are drawn on request only: not when shown, nor on clicks
  char pageHeader[100];
  int32_t numeric1, numeric2;  // not stored in the file
  double numeric3, numeric4, numeric5;
  uint8_t switch4;        // conclusions show the names of their steps
  uint8_t replay;
  int32_t keyBindings[4];
  uint8_t graphSwitches[4];  // animation frame overlays (three), and the comment ruler shown
  int32_t rulerUnit;      // 0 inches, 1 centimetres, 2 points, 3 picas (the record's graph style field)
  uint32_t plotColor;     // packed 0x00RRGGBB
  uint8_t autoSave;
  int32_t graphSetting;   // -1..1023: the last subscript of the graph commands' grabbed statements
  uint8_t switch5;
  uint8_t switch6;        // implicit plots off; always 0 after reading
  int32_t graphLimits[5];
  uint8_t switch7;
  uint8_t quietClick;     // the notebook computes automatically, so clicks on empty space stay quiet
  uint8_t cacheSwitch;    // kSaveGraphCaches, kCopyGraphCaches
  // 0..31 in the record: bit 0 the minus preference (keyOptions bit 0), bit 1 newGraphOption,
  // bits 2 and 3 graphCheck9 and graphCheck10; only bit 4 is kept here.
  uint8_t setting1;
  uint8_t setting2;       // 0..7
  uint8_t switch8;        // copies write reals with the displayed digits
  uint8_t symbolFont;
  int32_t printSettings[2];
  uint8_t printSwitches[2];
  // Saved in the record's setting 1.
  uint8_t keyOptions = 0, newGraphOption = 0, graphCheck9 = 0, graphCheck10 = 0;
  // Kept while the notebook is open; the file record has no place for them.
  uint8_t commentFlags = 0, fontOption = 0;
  uint8_t axesThroughOrigin = 0;  // new axes cross where the other axes pass 0
};

// The largest value the record's graph setting (the graph commands' grab counter) reads back.
constexpr int32_t kLargestGrabCount = 1023;

constexpr uint32_t kDefaultPlotColor = 0x804080;
constexpr int32_t kDefaultPageWidth = 468;
constexpr int32_t kDefaultKeyBindings[4] = {0x6641, 0x6642, 0x6603, 0x6642};
constexpr short kErrHeaderLineEnd = 13338;

// The general strings of the page header and of the alternative text font.
constexpr long kPageHeaderString = 589;
constexpr long kAlternativeFontString = 584;

// The active notebook's prefs (null when none).
extern Prefs* ThePrefs;

// Fills every default, then derives the fonts.
void DefaultPrefs(Prefs* p);
// Derives the four font sets at the three sizes and the digits-descend flag.
void PrecalcFonts(Prefs* p);
// Writes the ~f record (to putstream when out is not given).
void WriteOutPrefs(const Prefs* p, oOStream* out);
void WriteOutPrefs(const Prefs* p);
// Reads a ~f record (the letter already read) into ThePrefs.
void rdPrefs(Sel* entry);
// The system's font mapping letter: 'i', 'm' or 'f'.
char SystemFontMapping();
