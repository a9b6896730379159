// The font table, its metrics (from point size alone), standard families and font descriptions (oFontSpec).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/objects/zone.h"

struct oFontID {
  int16_t family;
  int16_t size;   // points
  uint8_t style;  // 1 bold, 2 italic, 4 underline, 8 outline, 16 shadow, 32 condensed, 64 extended
};

enum : uint8_t { kStyleBold = 1, kStyleItalic = 2 };

struct oFontMetrics {
  int32_t height, ascent, descent, lineSpacing, halfHeight, quarterHeight;
};

struct oFontEntry {
  oFontMetrics metrics;
  oFontID id;
  int32_t cachedScale;  // -1 when nothing is cached
  int32_t baseSize;
};

struct oFontSpec {
  char name[36];
  int32_t size;
  uint8_t bold, italic, underline, outline, shadow, condensed, extended;
};

// Family numbers used when a standard family is not installed.
enum : int16_t {
  kTimesFamily = 20,
  kHelveticaFamily = 21,
  kCourierFamily = 22,
  kSymbolFamily = 23,
  kTessarkFamily = 1335,
};

extern int16_t TimesID, HelveticaID, CourierID, SymbolID;
extern int32_t oSymbolID;
extern int16_t mApplicationID, mSystemID;
extern int32_t mApplicationFontDSize, mApplicationFontPSize, mSystemFontDSize, mSystemFontPSize;
extern bool mHasOutlineFonts;
extern int32_t oMaximumSize;
extern bool mHadFontSizeError;
extern unsigned char oUseTessark;
extern int oDialogFont;
extern int32_t oDialogLineHeight;

// The font table; an entry's index is the font index used everywhere. Entries are never removed,
// but oInitFontTable starts a new table: indices kept from before it mean other fonts or none.
extern std::vector<oFontEntry> oFontTable;
size_t oFontTableCapacity();

void mInitFonts();
void oInitFontTable();
// Counts the tables started by oInitFontTable; a record that keeps font indices keeps the count
// they were made under and makes them again when it has changed.
uint32_t oFontTableGeneration();
int oGetFontIndex(const oFontID* id, int32_t size);
const oFontMetrics* oGetMetrics(int font, int32_t scale);
// The metrics of a base size at a scale (the formula every layout shares).
oFontMetrics oComputeMetrics(int32_t baseSize, int32_t scale);
void mSetFontIX(int font, int32_t scale);
int oGetDefaultFont(char letter);
bool oFontSame(const oFontID* a, const oFontID* b);

// Platform family number of a name (0 when not installed), and the name of a family number.
int16_t mFamilyNumber(const std::string& name);
std::string mFamilyName(int16_t family);

int GetFontNum(const char* name);
int oCreateFont(const oFontSpec* spec);
void oGetFontSpec(int font, oFontSpec* spec);
void oVerifyFont(const oFontSpec* spec);
char GetFontMapping(int16_t family);
char oGetFontMapping(const char* familyName);

// Characters and carets.
int oGetCharType(char c, const char* familyName);
bool oFirstAsianByte(char ch);
int oGetCharOffset(const char* word, int font, int32_t x);
int32_t oGetCharPosition(const char* word, int offset, int font);

// Character tables.
extern const unsigned char typetab[128];
unsigned char oCharInfo(unsigned char c);
bool oHasAscender(unsigned char c, bool symbolFamily);
bool oHasDescender(unsigned char c, bool symbolFamily);

// The two string zones of the measuring operations (m's fields at the scale; size in device units).
void oMetricStringZone(const char* s, int font, int32_t scale, bool measureOnly, oZone* z);
bool oOutlineStringZone(const char* s, int32_t size, oZone* z);
