// Type styles: the style algebra, the standard style table, the family pool and the size ladder.
#include "editor/nodes/type_style.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/objects/errors.h"
#include "graphics/fonts/fonts.h"

// Combines, compares, packs and reads type styles, and steps font sizes along a ladder. Each
// attribute of a style can hold a value, be unspecified or be mixed, and the operations differ
// mainly in how they treat the last two. Packed styles name their family by an offset into the
// shared pool familytab, so they are meaningful only with that pool. Size steps search SizesTable,
// which is built from the size of standard style 0; after that size changes, RecalcFontSizes must
// run before further steps are taken.
std::vector<char> familytab;
tsts TheTypeStyles[kStandardStyles];
int32_t LargerSizes[4] = {12, 14, 18, 20};
std::vector<int32_t> SizesTable;
int32_t oCurrentTextEncoding = 0;

namespace {

constexpr uint32_t styleWordOf(unsigned variation, unsigned inkBox) {
  return (uint32_t(variation) << 28) | (uint32_t(inkBox) << 25);
}

constexpr tsts makeStyle(const char* family, int32_t size, unsigned char flags,
                         unsigned variation, unsigned inkBox, unsigned char letter) {
  tsts t{};
  for (int i = 0; family[i] && i < kFamilyNameMax; ++i) t.family[i] = family[i];
  t.size = size;
  t.bold = t.italic = t.underline = t.outline = t.shadow = t.condense = t.extend = flags;
  t.styleWord = styleWordOf(variation, inkBox);
  t.letter = letter;
  return t;
}

// The six flags that pack into bit pairs, in packing order from the top.
unsigned char tsts::*const kPackedFlags[] = {&tsts::bold,   &tsts::underline, &tsts::outline,
                                             &tsts::shadow, &tsts::condense,  &tsts::extend};
// The seven style flags in platform order.
unsigned char tsts::*const kAllFlags[] = {&tsts::bold,    &tsts::italic, &tsts::underline,
                                          &tsts::outline, &tsts::shadow, &tsts::condense,
                                          &tsts::extend};

bool isSet(unsigned v) { return v != kFlagUnspec && v != kFlagMixed; }
bool isFamilySet(const char* f) { return std::strcmp(f, "*") != 0 && std::strcmp(f, "?") != 0; }
// At most kFamilyNameMax characters, the rest of the field zero.
void setFamily(tsts* t, const char* f) {
  std::memset(t->family, 0, sizeof t->family);
  std::memcpy(t->family, f, strnlen(f, kFamilyNameMax));
}
// An unspecified or mixed variation also gives 1, so callers that care test the variation first.
unsigned char italicOfVariation(unsigned v) { return v != kVariationUpright ? 1 : 0; }

// Entry 0 alone specifies every attribute and can serve as a base; the others leave attributes
// open. Entries 6 and 7 hold relative sizes, one step up and one step down.
tsts standardStyle(int entry) {
  tsts t = makeStyle("*", kSizeUnspec, kFlagUnspec, kFlagUnspec, kFlagUnspec, ' ');
  switch (entry) {
    case 0: t = makeStyle("Times", 12, kFlagOff, kVariationUpright, 0, 'D'); break;
    case 1: setFamily(&t, "Symbol"); t.italic = 1; t.letter = 'W'; t.slippery = 1; break;
    case 2:
      t = makeStyle("Symbol", kSizeUnspec, kFlagOff, kVariationUpright, kFlagUnspec, 'w');
      t.slippery = 1;
      break;
    case 3: t = makeStyle("*", kSizeUnspec, kFlagOff, kVariationUpright, kFlagUnspec, 'P'); break;
    case 4: t.bold = 1; t.italic = 1; t.letter = 'B'; break;
    case 5: t.italic = 1; t.setVariation(kVariationItalic); t.letter = 'I'; break;
    case 6: t.size = kSizeUnspec + 1; t.italic = 1; t.letter = '+'; break;
    case 7: t.size = kSizeUnspec - 1; t.italic = 1; t.letter = 0xD0; break;
    case 8: t.bold = 0; t.italic = 1; t.letter = 'b'; break;
    case 9: t.italic = 0; t.setVariation(kVariationUpright); t.letter = 'i'; break;
    case 10: t.italic = 1; t.setInkBox(0); t.letter = 'v'; break;
    case 11: setFamily(&t, "Times"); t.italic = 1; t.letter = 'T'; break;
    case 12: t.italic = 1; t.underline = 1; t.letter = 'U'; break;
    case 13:
      t.bold = 1; t.italic = 1; t.setVariation(kVariationItalic); t.letter = 'W'; t.slippery = 1;
      break;
    case 14: case 15: t.italic = 1; break;
    default: t.letter = 0; break;  // empty entries
  }
  return t;
}

// Halves s until it is on the ladder's range; returns the factor of the halvings.
int32_t foldIntoLadder(int32_t* s) {
  int32_t f = 1;
  while (*s > SizesTable.back()) {
    *s /= 2;
    f *= 2;
  }
  return f;
}

}  // namespace

namespace {
// Builds SizesTable from LargerSizes, the first taken from standard style 0.
void buildLadder();
}  // namespace

const tsts TheZeroTypeStyle = makeStyle("*", kSizeUnspec, kFlagUnspec, kFlagUnspec, kFlagUnspec, '0');
const tsts TheAmbigTypeStyle = makeStyle("?", kSizeMixed, kFlagMixed, kFlagMixed, kFlagMixed, '0');

// The pointer goes into familytab and may dangle once PackTypeStyle adds a name, so copy the text
// before packing again. An offset outside the pool reads as unspecified.
const char* eFamilyName(int32_t offset) {
  if (offset < 0 || offset >= static_cast<int32_t>(familytab.size())) return "*";
  return familytab.data() + offset;
}

// Clearing the pool invalidates the family offsets of styles packed earlier. The standard styles
// come first because buildLadder reads the size of entry 0.
void InitTypeStyles() {
  for (int i = 0; i < kStandardStyles; ++i) TheTypeStyles[i] = standardStyle(i);
  familytab.clear();
  familytab.reserve(10);
  const int32_t defaults[4] = {12, 14, 18, 20};
  std::copy(defaults, defaults + 4, LargerSizes);
  buildLadder();
}

namespace {
// The table and the ladder are ready before main; the text encoding waits for RecalcFontSizes.
[[maybe_unused]] const bool kTypeStylesReady = (InitTypeStyles(), true);
}  // namespace

void ZeroTypeStyle(tsts* t) {
  *t = TheZeroTypeStyle;
  // The constant itself carries the letter '0'; apart from this the two are equal.
  t->letter = ' ';
}

// A negative size other than mixed counts steps from kSizeUnspec, so kSizeUnspec itself means no
// step. Imposing kSizeUnspec + 2 on 12 goes through 14 to 18 on the default ladder; on kSizeUnspec
// + 1 it gives kSizeUnspec + 3. An absolute or mixed source replaces the target, and a mixed
// target takes whatever the source holds.
void ImposeSize(tsts* dst, const tsts* src) {
  const bool relative = src->size < 0 && src->size != kSizeMixed;
  if (!relative || dst->size == kSizeMixed) {
    dst->size = src->size;
    return;
  }
  const int64_t steps = int64_t(src->size) - kSizeUnspec;
  if (dst->size < 0) {
    // Steps add; a sum out of the relative range (from a damaged style) stops at its ends.
    dst->size = static_cast<int32_t>(std::clamp<int64_t>(dst->size + steps, kSizeMixed + 1, -1));
    return;
  }
  // Stepping stops at the ladder's ends (6 and oMaximumSize), where a step changes nothing.
  auto step = [&](int32_t (*next)(int32_t), int64_t count) {
    for (; count > 0; --count) {
      const int32_t stepped = next(dst->size);
      if (stepped == dst->size) return;
      dst->size = stepped;
    }
  };
  if (steps > 0) step(eGetLargerSize, steps);
  if (steps < 0) step(eGetSmallerSize, -steps);
}

void ImposeStyle(tsts* dst, const tsts* src) {
  for (auto flag : kPackedFlags)
    if (isSet(src->*flag)) dst->*flag = src->*flag;
  if (isSet(src->variation())) {
    dst->setVariation(src->variation());
    // Italic is not among the packed flags and has to be brought in line with the variation by
    // hand.
    dst->italic = italicOfVariation(src->variation());
  }
  if (isSet(src->inkBox())) dst->setInkBox(src->inkBox());
}

void ImposeTypeStyle(tsts* dst, const tsts* src) {
  if (isFamilySet(src->family)) setFamily(dst, src->family);
  ImposeSize(dst, src);
  ImposeStyle(dst, src);
}

// Leaves in a what both styles agree on and marks the rest mixed, so folding several styles into a
// one after another gives their common style. The result tells only about the families.
bool SectTypeStyle(tsts* a, const tsts* b) {
  const bool familiesDiffer = std::strcmp(a->family, b->family) != 0;
  if (familiesDiffer) setFamily(a, "?");
  if (a->size != b->size) a->size = kSizeMixed;
  for (auto flag : kPackedFlags)
    if (a->*flag != b->*flag) a->*flag = kFlagMixed;
  if (a->variation() != b->variation()) {
    a->setVariation(kFlagMixed);
    a->italic = kFlagMixed;
  }
  if (a->inkBox() != b->inkBox()) a->setInkBox(kFlagMixed);
  return familiesDiffer;
}

// Italic is left out because the variation stands for it; letter and slippery do not count either.
bool SameTypeStyle(const tsts* a, const tsts* b) {
  if (std::strcmp(a->family, b->family) != 0 || a->size != b->size) return false;
  for (auto flag : kPackedFlags)
    if (a->*flag != b->*flag) return false;
  return a->variation() == b->variation() && a->inkBox() == b->inkBox();
}

// Not symmetric: what b leaves unspecified matches anything in a, but a mixed attribute in b
// matches only a mixed one.
bool IncludesTypeStyle(const tsts* a, const tsts* b) {
  if (std::strcmp(b->family, "*") != 0 && std::strcmp(a->family, b->family) != 0) return false;
  if (b->size != kSizeUnspec && a->size != b->size) return false;
  for (auto flag : kAllFlags)
    if (b->*flag != kFlagUnspec && a->*flag != b->*flag) return false;
  if (b->inkBox() != kFlagUnspec && a->inkBox() != b->inkBox()) return false;
  return b->variation() == kFlagUnspec || a->variation() == b->variation();
}

// Mixed attributes become unspecified, so imposing the style afterwards leaves them alone. The
// result reports a mixed family only.
bool CertifyTypeStyle(tsts* t) {
  const bool wasMixed = std::strcmp(t->family, "?") == 0;
  if (wasMixed) setFamily(t, "*");
  if (t->size == kSizeMixed) t->size = kSizeUnspec;
  for (auto flag : kAllFlags)
    if (t->*flag == kFlagMixed) t->*flag = kFlagUnspec;
  if (t->variation() == kFlagMixed) {
    t->setVariation(kFlagUnspec);
    t->italic = kFlagUnspec;
  }
  if (t->inkBox() == kFlagMixed) t->setInkBox(kFlagUnspec);
  return wasMixed;
}

void DiffStyle(tsts* a, const tsts* b) {
  if (std::strcmp(a->family, b->family) == 0) setFamily(a, "*");
  // Two absolute sizes become a step count where the ladder allows it: 18 against 12 gives
  // kSizeUnspec + 2, which ImposeSize turns back into 18 on a base of 12. If SizeDiff finds no
  // path, a keeps its absolute size.
  if (a->size > 0 && b->size > 0) {
    if (a->size == b->size) {
      a->size = kSizeUnspec;
    } else if (a->size > b->size) {
      const int32_t k = SizeDiff(a->size, b->size);
      if (k > 0) a->size = kSizeUnspec + k;
    } else {
      const int32_t k = SizeDiff(b->size, a->size);
      if (k > 0) a->size = kSizeUnspec - k;
    }
  }
  for (auto flag : kPackedFlags)
    if (a->*flag == b->*flag) a->*flag = kFlagUnspec;
  if (a->variation() == b->variation()) {
    a->setVariation(kFlagUnspec);
    a->italic = kFlagUnspec;
  }
  if (a->inkBox() == b->inkBox()) a->setInkBox(kFlagUnspec);
}

void PackTypeStyle(const tsts* t, eStyle* packed) {
  tsts c = *t;
  CertifyTypeStyle(&c);
  int32_t offset = 0;
  const int32_t used = static_cast<int32_t>(familytab.size());
  // Names lie end to end, each with its closing zero, so the search hops by length + 1: after
  // "Times" at 0, "Symbol" starts at 6. A name already in the pool is reused, which gives equal
  // families equal offsets.
  while (offset < used && std::strcmp(familytab.data() + offset, c.family) != 0)
    offset += static_cast<int32_t>(std::strlen(familytab.data() + offset)) + 1;
  if (offset >= used) {
    offset = used;
    familytab.insert(familytab.end(), c.family, c.family + std::strlen(c.family) + 1);
  }
  packed->family = offset;
  packed->size = c.size;
  // Bits 0-7 and 16-19 belong to others and are kept, so the target must be initialized before
  // packing. The six flags fill bits 31 down to 20 in pairs, and the top byte of styleWord goes to
  // bits 8-15.
  uint32_t word = packed->packed & 0x000F00FFu;
  int shift = 30;
  for (auto flag : kPackedFlags) {
    word |= uint32_t(c.*flag & 3) << shift;
    shift -= 2;
  }
  word |= ((c.styleWord >> 24) & 0xFF) << 8;
  packed->packed = word;
}

void UnpackTypeStyle(tsts* t, const eStyle* packed) {
  ZeroTypeStyle(t);
  setFamily(t, eFamilyName(packed->family));
  t->size = packed->size;
  int shift = 30;
  for (auto flag : kPackedFlags) {
    t->*flag = static_cast<unsigned char>((packed->packed >> shift) & 3);
    shift -= 2;
  }
  t->styleWord = ((packed->packed >> 8) & 0xFF) << 24;
  t->italic = italicOfVariation(t->variation());
}

int32_t eGetLargerSize(int32_t size) {
  if (size >= oMaximumSize) return oMaximumSize;
  int32_t s = size;
  const int32_t f = foldIntoLadder(&s);
  const auto above = std::upper_bound(SizesTable.begin(), SizesTable.end(), s);
  // Past the top the ladder repeats doubled. On the default ladder 24 is twice 12, so the next
  // size is twice 14, the fourth entry from the end: 28.
  const int64_t step = above != SizesTable.end() ? *above : 2 * SizesTable[SizesTable.size() - 4];
  const int64_t larger = f * step;
  if (larger > oMaximumSize || larger < 1) return oMaximumSize;
  return static_cast<int32_t>(larger);
}

int32_t eGetSmallerSize(int32_t size) {
  int32_t s = size;
  const int32_t f = foldIntoLadder(&s);
  const auto below = std::lower_bound(SizesTable.begin(), SizesTable.end(), s);
  if (below == SizesTable.begin()) return s < 7 ? 6 : size - 1;
  // Scales the lower rung back up: 28 folds to 14 with factor 2, the rung below is 12, and the
  // result is 24.
  return std::max<int32_t>(6, f * *(below - 1));
}

// Counts the steps up from b to a, so a must not be the smaller; -1 means there is no exact path.
// A size is on the ladder only if a step either way and back returns to it: on the default ladder
// 13 fails because 14 steps down to 12, and 6 fails because it cannot step down.
int32_t SizeDiff(int32_t a, int32_t b) {
  auto onLadder = [](int32_t s) {
    return eGetSmallerSize(eGetLargerSize(s)) == s && eGetLargerSize(eGetSmallerSize(s)) == s;
  };
  if (!onLadder(a) || !onLadder(b)) return -1;
  int32_t steps = 0;
  for (int32_t s = b; s < a; ++steps) {
    const int32_t next = eGetLargerSize(s);
    // Without this test a size that no longer grows would loop forever.
    if (next <= s) return -1;
    s = next;
    if (s > a) return -1;
  }
  return steps;
}

void RecalcFontSizes() {
  buildLadder();
  const std::string language = oGetString(584).substr(0, 3);
  static const struct { const char* code; int32_t script; } kScripts[] = {
      {"jal", 1}, {"kol", 3}, {"thl", 21}, {"rul", 7}};
  // A language that matches no entry leaves the encoding at 0, even if an earlier call had set
  // another.
  oCurrentTextEncoding = 0;
  for (const auto& s : kScripts)
    if (language == s.code) oCurrentTextEncoding = s.script;
}

namespace {
void buildLadder() {
  LargerSizes[0] = TheTypeStyles[0].size > 0 ? TheTypeStyles[0].size : 12;
  std::vector<int32_t> table(LargerSizes, LargerSizes + 4);
  table.push_back(2 * LargerSizes[0]);
  while (table.front() > 6) {
    // Each new bottom is half the fourth entry, forced below the old bottom so that the loop ends,
    // and 6 closes the ladder. From 12, 14, 18, 20, 24 the halves of 20, 18, 14 and 12 add 10, 9,
    // 7 and 6.
    int32_t lower = table[3] / 2;
    if (lower >= table.front()) lower = table.front() - 1;
    if (lower < 7) lower = 6;
    table.insert(table.begin(), lower);
  }
  SizesTable = std::move(table);
}
}  // namespace

// The order of the reads is the record's layout, so moving one shifts every field after it.
void ReadATypeStyle(const eStyleRecordReader& in, tsts* t) {
  ZeroTypeStyle(t);
  auto next = [&] { return in.nextInt(in.stream); };
  auto flag = [&] { return static_cast<unsigned char>(next()); };
  t->letter = flag();
  t->slippery = flag();
  t->setInkBox(static_cast<unsigned>(next()));
  // Three values are read and ignored; skipping the reads would put them into bold and the fields
  // that follow.
  for (int dropped = 0; dropped < 3; ++dropped) next();
  t->bold = flag();
  t->setVariation(static_cast<unsigned>(next()));
  t->italic = italicOfVariation(t->variation());
  t->underline = flag();
  t->outline = flag();
  t->shadow = flag();
  t->condense = flag();
  t->extend = flag();
  t->size = next();
  char name[kFamilyNameMax + 1] = {};
  in.nextLine(in.stream, name, sizeof name);
  setFamily(t, name);
}
