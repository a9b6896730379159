// The font table: lookup with symbol-font substitution, metrics, standard fonts, font descriptions (oFontSpec).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "graphics/ports/font_engine.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/ports.h"
#include "graphics/ports/zone_ops.h"

// Keeps one growing table of distinct fonts and hands out positions in it as font numbers. A
// request by letter, description or font id has its family settled first and then ends in
// oGetFontIndex, which finds an equal entry or appends one. Metrics follow from an entry's base
// size and a scale in sixteenths, and mSetFontIX turns an entry into the shared mTextSettings that
// measuring reads. mInitFonts must settle the family numbers before it calls oInitFontTable,
// because the dialog font made there depends on them.
int16_t TimesID = kTimesFamily, HelveticaID = kHelveticaFamily, CourierID = kCourierFamily,
        SymbolID = kSymbolFamily;
int32_t oSymbolID = kSymbolFamily;
int16_t mApplicationID = kHelveticaFamily, mSystemID = kHelveticaFamily;
int32_t mApplicationFontDSize = 12, mApplicationFontPSize = 12;
int32_t mSystemFontDSize = 12, mSystemFontPSize = 12;
bool mHasOutlineFonts = false;
int32_t oMaximumSize = 16000;
bool mHadFontSizeError = false;
unsigned char oUseTessark = 0;
int oDialogFont = 0;
int32_t oDialogLineHeight = 0;
std::vector<oFontEntry> oFontTable;

namespace {

constexpr size_t kFirstTableSize = 8;
constexpr short kErrFontMissing = 13094;

struct NamedFamily {
  const char* name;
  int16_t number;
};
constexpr NamedFamily kStandardFamilies[] = {{"Times", kTimesFamily},
                                             {"Helvetica", kHelveticaFamily},
                                             {"Courier", kCourierFamily},
                                             {"Symbol", kSymbolFamily},
                                             {"Tessark", kTessarkFamily}};
// Further installed families get numbers from here on, in the order they are first asked for.
constexpr int16_t kFirstOtherFamily = 2000;
// A name's position plus 2000 is its family number, so names may only be appended: the third one
// is 2002 and has to stay 2002.
std::vector<std::string> gOtherFamilies;
int16_t gLastWarnedFamily = -1;
uint32_t gTableGeneration = 0;

// mFamilyNumber gives 0 for a family that is not installed; the fixed number then stands in, so
// the family variables do not become 0.
int16_t familyOr(const char* name, int16_t fallback) {
  int16_t n = mFamilyNumber(name);
  return n > 0 ? n : fallback;
}

}  // namespace

// The engine is asked first, so even "Times" gives 0 when the engine lacks it. A new name outside
// the standard five is added to gOtherFamilies, so this lookup can change state.
int16_t mFamilyNumber(const std::string& name) {
  if (name.empty() || !gFontEngine->hasFamily(name)) return 0;
  for (const auto& f : kStandardFamilies)
    if (name == f.name) return f.number;
  auto it = std::find(gOtherFamilies.begin(), gOtherFamilies.end(), name);
  if (it == gOtherFamilies.end()) it = gOtherFamilies.insert(it, name);
  return static_cast<int16_t>(kFirstOtherFamily + (it - gOtherFamilies.begin()));
}

std::string mFamilyName(int16_t family) {
  for (const auto& f : kStandardFamilies)
    if (family == f.number) return f.name;
  // For a family below 2000 the difference is negative and wraps to a huge index; the test of
  // family in the next line keeps it from being used.
  size_t i = static_cast<size_t>(family - kFirstOtherFamily);
  if (family >= kFirstOtherFamily && i < gOtherFamilies.size()) return gOtherFamilies[i];
  return "";
}

size_t oFontTableCapacity() { return oFontTable.capacity(); }

uint32_t oFontTableGeneration() { return gTableGeneration; }

void oInitFontTable() {
  // Records that keep font indices compare this count, so it has to change with each new table.
  ++gTableGeneration;
  oFontTable.clear();
  // clear keeps the storage; this asks for its release, so that reserve starts the new table small
  // again.
  oFontTable.shrink_to_fit();
  oFontTable.reserve(kFirstTableSize);
  // The table is empty here, so the dialog font becomes entry 0.
  oDialogFont = oGetDefaultFont('d');
  oDialogLineHeight = oGetMetrics(oDialogFont, oScreenSixteenPoints)->lineSpacing;
}

void mInitFonts() {
  SymbolID = oUseTessark ? familyOr("Tessark", kTessarkFamily) : familyOr("Symbol", kSymbolFamily);
  // oGetFontIndex substitutes with oSymbolID, so it must be current before the first font is made.
  oSymbolID = SymbolID;
  TimesID = familyOr("Times", kTimesFamily);
  HelveticaID = familyOr("Helvetica", kHelveticaFamily);
  CourierID = familyOr("Courier", kCourierFamily);
  mApplicationID = HelveticaID;
  mSystemID = HelveticaID;
  mHasOutlineFonts = gFontEngine->hasOutlineFonts();
  oMaximumSize = 16000;
  oTakeABreath();
  oInitFontTable();
}

bool oFontSame(const oFontID* a, const oFontID* b) {
  return a->family == b->family && a->size == b->size && a->style == b->style;
}

// The size argument is not part of the comparison: a match keeps the base size it was first added
// with, and size counts only for a new entry.
int oGetFontIndex(const oFontID* id, int32_t size) {
  oFontID wanted = *id;
  // With Tessark in use, a request for family 23 is stored under oSymbolID, so both numbers lead
  // to the same entry.
  if ((wanted.family == kSymbolFamily && oUseTessark) || wanted.family == oSymbolID)
    wanted.family = static_cast<int16_t>(oSymbolID);
  for (size_t i = 0; i < oFontTable.size(); ++i)
    if (oFontSame(&oFontTable[i].id, &wanted)) return static_cast<int>(i);
  // Capacity doubles, 8 to 16 to 32, and growth moves the entries: pointers and references into
  // the table do not survive it.
  if (oFontTable.size() == oFontTable.capacity())
    oFontTable.reserve(std::max(kFirstTableSize, oFontTable.capacity() * 2));
  oFontTable.push_back({{}, wanted, -1, size});
  return static_cast<int>(oFontTable.size() - 1);
}

// Base size 12 at scale 16 gives size 12, height 13, descent 3, ascent 10, line spacing 14 and
// half height 6.
oFontMetrics oComputeMetrics(int32_t baseSize, int32_t scale) {
  oFontMetrics m;
  int32_t size = (baseSize * scale + 8) / 16;
  m.height = size + size / 8;
  m.descent = (m.height + 2) / 4;
  m.quarterHeight = m.descent;
  m.ascent = m.height - m.descent;
  m.lineSpacing = m.height + m.descent / 2;
  m.halfHeight = m.height / 2;
  return m;
}

// Each font remembers one scale, so switching between two scales computes again each time. The
// pointer leads into the table and is good only until another font is added or another scale is
// asked for.
const oFontMetrics* oGetMetrics(int font, int32_t scale) {
  oFontEntry& e = oFontTable.at(static_cast<size_t>(font));
  if (e.cachedScale != scale) {
    e.metrics = oComputeMetrics(e.baseSize, scale);
    e.cachedScale = scale;
  }
  return &e.metrics;
}

void mSetFontIX(int font, int32_t scale) {
  const oFontID& id = oFontTable.at(static_cast<size_t>(font)).id;
  // Rounds to the nearest size: 12 points at scale 24 give (288 + 8) / 16 = 18.
  int32_t size = scale == 16 ? id.size : (id.size * scale + 8) / 16;
  if (size > oMaximumSize) {
    size = oMaximumSize;
    // The flag is only raised here, not lowered, so it also tells of an earlier size that was cut.
    mHadFontSizeError = true;
  }
  mTextSettings = {id.family, size, id.style};
}

int oGetDefaultFont(char letter) {
  int16_t family = TimesID;
  int32_t size = mApplicationFontDSize;
  switch (letter) {
    case 'c': family = CourierID; break;
    case 'd': family = mSystemID; size = mSystemFontDSize; break;
    case 'h': family = HelveticaID; break;
    case 'p': family = mApplicationID; break;
    case 's': family = SymbolID; break;
    default: break;
  }
  oFontID id{family, static_cast<int16_t>(size), 0};
  return oGetFontIndex(&id, size);
}

// An unknown or null name still gets a usable family: Helvetica for "Arial", Times for the rest.
int GetFontNum(const char* name) {
  int16_t family = mFamilyNumber(name ? name : "");
  if (family == kSymbolFamily && oUseTessark) return oSymbolID;
  if (family > 0) return family;
  return name && std::strcmp(name, "Arial") == 0 ? HelveticaID : TimesID;
}

int oCreateFont(const oFontSpec* spec) {
  // Sizes come from preferences and files: keep them within what a font id can hold.
  int32_t size = std::clamp<int32_t>(spec->size, 2, kMaxTextSize);
  const uint8_t flags[7] = {spec->bold,   spec->italic,    spec->underline, spec->outline,
                            spec->shadow, spec->condensed, spec->extended};
  // Bit i belongs to flags[i], so bold with underline gives 1 + 4 = 5. oGetFontSpec lists the
  // flags in the same order and must stay in step.
  uint8_t style = 0;
  for (int i = 0; i < 7; ++i)
    if (flags[i]) style |= static_cast<uint8_t>(1 << i);
  oFontID id{static_cast<int16_t>(GetFontNum(spec->name)), static_cast<int16_t>(size), style};
  return oGetFontIndex(&id, size);
}

void oGetFontSpec(int font, oFontSpec* spec) {
  if (font < 0) oAssertionFailure("oGetFontSpec");
  const oFontID& id = oFontTable.at(static_cast<size_t>(font)).id;
  std::string name = mFamilyName(id.family);
  // The field holds 36 bytes: with all cleared and at most 35 copied, the name ends in a zero even
  // when it has to be cut.
  std::memset(spec->name, 0, sizeof spec->name);
  std::strncpy(spec->name, name.c_str(), sizeof spec->name - 1);
  spec->size = id.size;
  uint8_t* flags[7] = {&spec->bold,   &spec->italic,    &spec->underline, &spec->outline,
                       &spec->shadow, &spec->condensed, &spec->extended};
  for (int i = 0; i < 7; ++i) *flags[i] = (id.style >> i) & 1;
}

void oVerifyFont(const oFontSpec* spec) {
  int16_t family = static_cast<int16_t>(GetFontNum(spec->name));
  if (family == 0 && mFamilyName(family) == spec->name && family != gLastWarnedFamily) {
    oErrorAuxString(spec->name);
    oInfoDialog(kErrFontMissing);
    gLastWarnedFamily = family;
  }
  oErrorAuxString(nullptr);
}

char GetFontMapping(int16_t family) {
  if (family == kSymbolFamily || family == oSymbolID || family == kTessarkFamily) return 's';
  return 'm';  // every other family is read as Mac Roman
}

// An unknown name passes through GetFontNum's substitute family and so gives 'm'.
char oGetFontMapping(const char* familyName) {
  return GetFontMapping(static_cast<int16_t>(GetFontNum(familyName)));
}
