// The display part of a notebook's preferences, and the current display preferences made from it.
//
// The notebook keeps one oDisplayPrefs in its preference record; SetUpdatePrefs makes it current
// (fonts of each size level, icon switches, the equation editor's standard text family).
#pragma once

#include <cstdint>

struct oDisplayPrefs {
  int32_t fontSize[3] = {12, 9, 7};  // points: main, small, tiny
  char family[36] = "Times";
  unsigned char italicVariables = 1;
  int32_t iconMode = 3;  // 0, 1 none; 2 statement icons; 3 both; 4 and up graph icons only
  unsigned char collapseLarge = 0;
  unsigned char digitsDescend = 1;  // the digits of the text font reach below the baseline
  unsigned char showSteps = 1;      // conclusions show the names of their steps
  int32_t digits = 0;               // the notebook's display precision; 0 keeps the one in force
  unsigned char rulerMode = 0;      // comments show their rulers, tab marks and spaces
  int32_t metricUnits = 0;
  // Font indices per size level, made by PrecalcDisplayFonts in the font table of fontGeneration.
  uint32_t fontGeneration = 0;
  int plain[3] = {-1, -1, -1};
  int italic[3] = {-1, -1, -1};
  int wild[3] = {-1, -1, -1};
  int symbol[3] = {-1, -1, -1};
};

// Fills the font triples of prefs from its family and sizes.
void PrecalcDisplayFonts(oDisplayPrefs* prefs);
// True when the font triples of prefs were made in the current font table.
bool DisplayFontsMade(const oDisplayPrefs* prefs);

extern oDisplayPrefs* UpdatePrefs;
extern const int32_t* UpdateSize;
extern const int* dPlain;
extern const int* dItalic;
extern const int* dWild;
extern const int* dSymbol;
extern int dMainFont, dSmallFont, dTinyFont;
extern bool dShowIcons, gShowIcons;
extern int32_t MetricSystem;

// Makes prefs the current display preferences (null does nothing); fonts are made first when
// the record has none yet.
void SetUpdatePrefs(oDisplayPrefs* prefs);
// The preferences a new notebook starts with (also current before any notebook is shown).
oDisplayPrefs* DefaultDisplayPrefs();
