// The preference record: defaults, fonts derived from it, and the ~f record written and read.
#include "notebook/file/prefs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "editor/nodes/char.h"
#include "engine/conclusions/modes.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/selection.h"
#include "foundation/streams/streams.h"
#include "graphics/fonts/fonts.h"
#include "notebook/file/record_fields.h"
#include "notebook/service_calls.h"
#include "notebook/file/text_writer.h"
#include "shell/menus/language.h"

// Preferences travel between memory and a one-record text form whose fields are recognised by
// position alone, so the writer and the reader must list them in the same order, with a question
// mark where the writer has no value to give. Reading works on a copy of the active preferences
// and installs it at the end, which leaves the active ones as they were if an error breaks off the
// record. Setting defaults and reading a record both finish by building the fonts, because these
// depend on the font name, sizes and style chosen before. ThePrefs must point to a notebook's
// preferences before a record is read.
Prefs* ThePrefs = nullptr;

namespace {

constexpr int kHeaderLineWidth = 60;
constexpr int kEscapedHeaderSize = 299;

// Cuts the text to size - 1 bytes and always ends it with a zero, so size must be at least 1.
void CopyText(char* to, size_t size, const std::string& from) {
  const size_t n = std::min(size - 1, from.size());
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

std::string DefaultFontName() {
  const std::string name = mFamilyName(mSystemID);
  return name.empty() ? "Times" : name;
}

short Bit(uint8_t b) { return b ? 1 : 0; }

// The record's setting 1: the spare bit 4 and four switches that have no field of their own.
struct SettingBit {
  uint8_t Prefs::*field;
  uint8_t mask;  // of the field
};
// The position in this table is the bit number in the record, so reordering the entries would
// change the meaning of saved files.
constexpr SettingBit kSettingBits[] = {
    {&Prefs::keyOptions, 1}, {&Prefs::newGraphOption, 1}, {&Prefs::graphCheck9, 1}, {&Prefs::graphCheck10, 1}};
constexpr uint8_t kSpareSettingBits = 0x10;

// With the spare bit set and newGraphOption on, the result is 16 + 2 = 18.
short PackSetting1(const Prefs* p) {
  short packed = p->setting1 & kSpareSettingBits;
  for (size_t i = 0; i < std::size(kSettingBits); ++i)
    if (p->*kSettingBits[i].field & kSettingBits[i].mask) packed |= static_cast<short>(1 << i);
  return packed;
}

// The inverse of PackSetting1: 18 gives setting1 = 16, sets the mask bit of newGraphOption and
// clears it in the other three fields. Bits outside a field's mask keep their value.
void UnpackSetting1(int packed, Prefs* p) {
  p->setting1 = static_cast<uint8_t>(packed & kSpareSettingBits);
  for (size_t i = 0; i < std::size(kSettingBits); ++i) {
    uint8_t& field = p->*kSettingBits[i].field;
    field = static_cast<uint8_t>((field & ~kSettingBits[i].mask) | (packed >> i & 1 ? kSettingBits[i].mask : 0));
  }
}

// Bytes below 32, the backslash and the double quote are written as a backslash and two
// letters; a long header is continued on the next line after a backslash.
void WriteHeader(const char* header, oOStream* out) {
  // The opening quote already takes one column.
  int width = 1;
  out->putChar('"');
  // The bytes are read as unsigned, since a signed byte from 0x80 up would be negative, pass the
  // test for control characters and give wrong letters.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(header); *p; ++p) {
    // The width is tested before a character is written, so an escape is never split between two
    // lines, though it may run slightly past the limit.
    if (width > kHeaderLineWidth) {
      out->putString("\\\n");
      width = 0;
    }
    if (*p < 32 || *p == '\\' || *p == '"') {
      // Each half of the byte becomes a letter from a to p: a double quote, 0x22, is written as
      // \cc, and a line feed, 0x0A, as \ak.
      out->putF("\\%c%c", 'a' + (*p >> 4), 'a' + (*p & 15));
      width += 3;
    } else {
      out->putChar(static_cast<char>(*p));
      ++width;
    }
  }
  out->putString("\"\n");
}

bool IsFieldSeparator(char c) { return c == ' ' || c == '\n' || c == '\r'; }

// A string field as the strict reader reads it back: quoted (when asked and the text holds no
// double quote, which a quoted field cannot hold), else as one plain token when it is one (not
// empty, no separator, not starting with a quote), else quoted with its double quotes left out.
void WriteField(const std::string& text, bool preferQuoted, oOStream* out) {
  const bool hasQuote = text.find('"') != std::string::npos;
  const bool plain = !text.empty() && text[0] != '"' && std::none_of(text.begin(), text.end(), IsFieldSeparator);
  // A font name such as Times is quoted because its caller prefers that, while the prefix c goes
  // out bare. An empty text must be quoted, or the field would vanish and shift all those after
  // it.
  if (plain && (!preferQuoted || hasQuote)) {
    out->putString(text.c_str());
    return;
  }
  std::string quoted;
  for (char c : text)
    if (c != '"') quoted += c;
  out->putF("\"%s\"", quoted.c_str());
}

// Undoes WriteHeader: \cc becomes 2 * 16 + 2 = 34, the double quote, and a backslash before a line
// feed disappears together with it. An escape that is cut short or has a letter outside a to p
// raises kErrBadInput.
std::string UnescapeHeader(const std::string& text, bool translate) {
  std::string header;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      header += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (i + 2 >= text.size()) oError(kErrBadInput);
    const int high = text[i + 1] - 'a', low = text[i + 2] - 'a';
    if (high < 0 || high > 15 || low < 0 || low > 15) oError(kErrBadInput);
    unsigned char byte = static_cast<unsigned char>(high * 16 + low);
    if (translate) byte = static_cast<unsigned char>(TranslateForeignChar(static_cast<char>(byte)));
    header += static_cast<char>(byte);
    i += 2;
  }
  return header.substr(0, 99);
}

// The header comes in two forms. A leading i, m or f, as WriteOutPrefs puts there, announces an
// escaped text and names the font mapping it was written under; otherwise the text is taken as it
// is, and a lone question mark stands for the default header.
void ReadPageHeader(Prefs* p) {
  const int letter = GetRawChar();
  if (letter == '\n') oError(kErrHeaderLineEnd);
  if (letter == 'i' || letter == 'm' || letter == 'f') {
    const std::string raw = LayoutString(kEscapedHeaderSize);
    // Escaped bytes are translated only when the record was written under mapping i and this
    // system uses m.
    CopyText(p->pageHeader, sizeof p->pageHeader, UnescapeHeader(raw, letter == 'i' && SystemFontMapping() == 'm'));
    return;
  }
  // The character was no mapping letter, so it belongs to the text and goes back before the field
  // is read.
  getstream->unGetChar(letter);
  const std::string plain = LayoutString(99);
  CopyText(p->pageHeader, sizeof p->pageHeader, plain == "?" ? oGetString(kPageHeaderString) : plain);
}

void SkipToLineEnd() {
  // The end of the stream also stops the loop, so a last line without a line feed cannot hang it.
  for (int ch = GetRawChar(); ch != '\n' && ch != oEndOfStream; ch = GetRawChar()) {
  }
}

// The fields after the auto-save switch when the record does not carry them.
void DefaultTail(Prefs* p) {
  p->autoSave = 0;
  p->graphSetting = -1;
  p->switch5 = p->switch6 = 0;
  for (int32_t& limit : p->graphLimits) limit = -1;
  p->switch7 = p->quietClick = 1;
  p->cacheSwitch = 1;
  UnpackSetting1(0, p);
  p->setting2 = 2;
  p->switch8 = 0;
  p->symbolFont = 0;
  p->printSwitches[1] = 0;
}

void ReadGraphTail(Prefs* p) {
  p->replay = static_cast<uint8_t>(GetShort(0, 1));
  for (uint8_t& s : p->graphSwitches) s = static_cast<uint8_t>(GetShort(0, 1));
  p->rulerUnit = GetShort(0, 3);
  const int32_t color = GetLong(-1, 0xFFFFFF);
  // A colour of -1 in the record selects the default plot colour.
  p->plotColor = color < 0 ? kDefaultPlotColor : static_cast<uint32_t>(color);
  const int autoSave = GetShort(-1, 1);
  // A negative value here means that the record carries no further settings.
  if (autoSave < 0) return DefaultTail(p);
  p->autoSave = static_cast<uint8_t>(autoSave);
  p->graphSetting = GetShort(-1, kLargestGrabCount);
  p->switch5 = static_cast<uint8_t>(GetShort(0, 1));
  // The field is read to keep the position but its value is dropped, so switch6 is 0 after every
  // read.
  GetShort(0, 1);
  p->switch6 = 0;
  p->graphLimits[0] = GetShort(-100, 100);
  // The limits are stored in the order 1, 3, 2, 4, which WriteOutPrefs follows too.
  for (int i : {1, 3, 2, 4}) p->graphLimits[i] = GetShort(-1, 1000);
  p->switch7 = static_cast<uint8_t>(GetShort(0, 1));
  p->quietClick = static_cast<uint8_t>(GetShort(0, 1));
  const int cache = GetShort(-1, 3);
  // This second stopping point also resets the auto-save switch and the limits read just above.
  if (cache < 0) return DefaultTail(p);
  p->cacheSwitch = static_cast<uint8_t>(cache);
  // The range up to 31 covers the four switch bits and the spare bit: 1 + 2 + 4 + 8 + 16.
  UnpackSetting1(GetShort(0, 31), p);
  const int setting2 = GetShort(-1, 7);
  p->setting2 = static_cast<uint8_t>(setting2 < 0 ? 2 : setting2);
  p->switch8 = static_cast<uint8_t>(GetShort(0, 1));
  p->symbolFont = static_cast<uint8_t>(GetShort(0, 1));
  oUseTessark = p->symbolFont;
  for (int32_t& s : p->printSettings) s = GetShort(0, 3);
  for (uint8_t& s : p->printSwitches) s = static_cast<uint8_t>(GetShort(0, 1));
}

}  // namespace

// Every mapping other than i and m is reported as f, so the result is one of the three letters
// ReadPageHeader recognises.
char SystemFontMapping() {
  const char mapping = oGetFontMapping(DefaultFontName().c_str());
  return mapping == 'i' || mapping == 'm' ? mapping : 'f';
}

void DefaultPrefs(Prefs* p) {
  *p = Prefs{};
  CopyText(p->fontName, sizeof p->fontName, DefaultFontName());
  const int32_t s = mSystemFontPSize > 0 ? mSystemFontPSize : 12;
  // Integer arithmetic derives the sizes: a system size of 12 gives large (36 - 7) / 2 = 14,
  // normal 12 and small 24 / 3 + 2 = 10.
  p->largeSize = (3 * s - 7) / 2;
  p->normalSize = s;
  p->smallSize = 2 * s / 3 + 2;
  p->notation = 3;
  p->palette = 1;
  p->switch1 = p->autoSimplify = p->autoCasing = p->postScriptInPict = p->textTyping = 1;
  CopyText(p->secondFontName, sizeof p->secondFontName, "Times");
  p->secondFontSize = 12;
  p->pageWidth = kDefaultPageWidth;
  p->digits = 15;
  CopyText(p->constants.realPrefix, sizeof p->constants.realPrefix, "c");
  CopyText(p->constants.integerPrefix, sizeof p->constants.integerPrefix, "n");
  CopyText(p->constants.otherPrefix, sizeof p->constants.otherPrefix, "k");
  p->constants.counter = 100;
  CopyText(p->pageHeader, sizeof p->pageHeader, oGetString(kPageHeaderString));
  p->numeric1 = 43;
  p->numeric2 = 1;
  p->numeric3 = 1e-8;
  p->numeric4 = 0.0001;
  p->numeric5 = 0.01;
  p->switch4 = p->replay = 1;
  for (int i = 0; i < 4; ++i) p->keyBindings[i] = kDefaultKeyBindings[i];
  p->graphSwitches[0] = p->graphSwitches[1] = p->graphSwitches[2] = 1;
  p->plotColor = kDefaultPlotColor;
  p->graphSetting = -1;
  for (int32_t& limit : p->graphLimits) limit = -1;
  p->switch7 = p->quietClick = 1;
  p->setting2 = 2;
  p->switch8 = 1;
  p->symbolFont = 1;
  // This must stay last, since it reads the font name, the sizes and styleChoice.
  PrecalcFonts(p);
}

// Fills fonts[set][size], where the sizes run large, normal, small. Set 0 is upright, set 1
// italic, set 2 bold italic and set 3 the Symbol font; with styleChoice 0 the italics are dropped,
// so set 1 looks like set 0 and set 2 is merely bold. It may also replace fontName, so it changes
// more than the fonts.
void PrecalcFonts(Prefs* p) {
  // Outside the English-like languages a font that reads its characters differently from the
  // system's default font gives way to that font.
  if (oGetLanguageCategory() != 'r') {
    const std::string system = DefaultFontName();
    if (oGetFontMapping(p->fontName) != oGetFontMapping(system.c_str())) CopyText(p->fontName, sizeof p->fontName, system);
  }
  const int32_t sizes[3] = {p->largeSize, p->normalSize, p->smallSize};
  for (int set = 0; set < 4; ++set) {
    oFontSpec spec{};
    const char* name = set == 3 ? "Symbol" : p->fontName;
    CopyText(spec.name, sizeof spec.name, name);
    spec.italic = set == 1 || set == 2 ? (p->styleChoice != 0) : 0;
    spec.bold = set == 2 ? 1 : 0;
    for (int k = 0; k < 3; ++k) {
      spec.size = sizes[k];
      oVerifyFont(&spec);
      p->fonts[set][k] = oCreateFont(&spec);
    }
  }
  oZone z{};
  oMetricStringZone("0123456789", p->fonts[0][0], 16, true, &z);
  // The baseline is measured from the top of the zone, so with top 0 and baseline 12 a bottom of
  // 15 means that digits reach below the line, and a bottom of 12 that they do not. The fonts must
  // exist before this measurement.
  p->digitsDescend = z.bottom > z.top + z.baseline ? 1 : 0;
}

// Each question mark holds the place of a field that rdPrefs reads and discards. Adding, removing
// or moving a field here needs the same step there.
void WriteOutPrefs(const Prefs* p, oOStream* out) {
  out->putF("%cf? %hd %hd %hd\n", '~', short(p->largeSize), short(p->normalSize), short(p->smallSize));
  out->putF("? %hd %hd %hd %hd ", short(p->notation), short(p->palette), Bit(p->autoSimplify), Bit(p->autoCasing));
  out->putString("? ? ? ");
  WriteField(p->fontName, true, out);
  out->putF(" ? ? ? %hd ? ", Bit(p->postScriptInPict));
  out->putF("%hd %hd\n", Bit(p->textTyping), Bit(p->switch1));
  // The second font goes out as this fixed pair, whatever secondFontName and secondFontSize hold.
  out->putString("\"Times\" 12 ? ? ");
  out->putF("%hd %hd ", short(p->digits), Bit(p->switch2));
  WriteField(p->constants.realPrefix, false, out);
  out->putChar(' ');
  WriteField(p->constants.integerPrefix, false, out);
  out->putChar(' ');
  out->putF("%ld ", long(p->constants.counter));
  out->putF("%hd %hd %hd ", Bit(p->switch3), Bit(p->noRedraw), short(p->styleChoice));
  WriteField(p->constants.otherPrefix, false, out);
  out->putChar(' ');
  out->putF("%hd\n", short(p->pageWidth));
  // The letter stands directly before the opening quote and tells the reader that an escaped
  // header follows.
  out->putChar(SystemFontMapping());
  WriteHeader(p->pageHeader, out);
  out->putF("? %hd ", Bit(p->switch4));
  out->putF("%d %d %d %d ", p->keyBindings[0], p->keyBindings[1], p->keyBindings[2], p->keyBindings[3]);
  out->putF("%hd ", Bit(p->replay));
  out->putF("%hd %hd %hd ", Bit(p->graphSwitches[0]), Bit(p->graphSwitches[1]), Bit(p->graphSwitches[2]));
  out->putF("%hd %hd\n", Bit(p->graphSwitches[3]), short(p->rulerUnit));
  out->putF("%ld ", long(p->plotColor));
  out->putF("%hd %hd %hd %hd %hd ", Bit(p->autoSave), short(p->graphSetting), Bit(p->switch5), Bit(p->switch6),
            short(p->graphLimits[0]));
  out->putF("%hd %hd %hd %hd ", short(p->graphLimits[1]), short(p->graphLimits[3]), short(p->graphLimits[2]),
            short(p->graphLimits[4]));
  out->putF("%hd\n%hd ", Bit(p->switch7), Bit(p->quietClick));
  out->putF("%hd %hd ", short(p->cacheSwitch), PackSetting1(p));
  out->putF("%hd %hd ", short(p->setting2), Bit(p->switch8));
  out->putF("%hd ", Bit(p->symbolFont));
  out->putF("%hd %hd ", Bit(p->printSettings[0] != 0), Bit(p->printSettings[1] != 0));
  out->putF("%hd %hd ", Bit(p->printSwitches[0]), Bit(p->printSwitches[1]));
  // The closing line feed is needed because rdPrefs skips to the end of the line and would
  // otherwise swallow the start of the next record.
  out->putString("? ? ? ? ? ? ? ? \n");
}

void WriteOutPrefs(const Prefs* p) { WriteOutPrefs(p, putstream); }

void rdPrefs(Sel* entry) {
  if (!ThePrefs) oError(kErrBadInput);
  Prefs next = *ThePrefs;  // the active prefs change only once the whole record was read
  Prefs* p = &next;
  const int largest = static_cast<int>(oMaximumSize);
  GetShort(-1, 32);
  p->largeSize = GetShort(3, largest);
  p->normalSize = GetShort(3, largest);
  p->smallSize = GetShort(3, largest);
  GetShort(0, 1);
  const int notation = GetShort(0, 4);
  // Notation 1 is turned into 3, the default, so it is never stored.
  p->notation = notation == 1 ? 3 : notation;
  p->palette = GetShort(0, 2);
  p->autoSimplify = static_cast<uint8_t>(GetShort(0, 1));
  p->autoCasing = static_cast<uint8_t>(GetShort(0, 1));
  for (int i = 0; i < 3; ++i) LayoutString();
  CopyText(p->fontName, sizeof p->fontName, LayoutString(255));
  for (int i = 0; i < 3; ++i) GetShort(-32768, 32767);
  p->postScriptInPict = static_cast<uint8_t>(GetShort(0, 1));
  GetShort(-1, 2);
  p->textTyping = static_cast<uint8_t>(GetShort(0, 1));
  const int switch1 = GetShort(-1, 1);
  p->switch1 = static_cast<uint8_t>(switch1 < 0 ? 1 : switch1);
  CopyText(p->secondFontName, sizeof p->secondFontName, LayoutString(255));
  p->secondFontSize = GetShort(2, largest);
  GetShort(-1, 255);
  GetLong(0, 0xFFFFFF);
  const int digits = GetShort(1, 19);
  // Values from 14 to 19 all become 15, while 13 and below are kept.
  p->digits = digits >= 14 ? 15 : digits;
  p->switch2 = static_cast<uint8_t>(GetShort(0, 1));
  CopyText(p->constants.realPrefix, sizeof p->constants.realPrefix, LayoutString(255));
  CopyText(p->constants.integerPrefix, sizeof p->constants.integerPrefix, LayoutString(255));
  p->constants.counter = GetLong(0, 999999999);
  p->switch3 = static_cast<uint8_t>(GetShort(0, 1));
  p->noRedraw = static_cast<uint8_t>(GetShort(0, 1));
  p->styleChoice = static_cast<uint8_t>(GetShort(0, 2));
  const std::string name3 = LayoutString(255);
  CopyText(p->constants.otherPrefix, sizeof p->constants.otherPrefix, name3 == "?" ? "k" : name3);
  const int width = GetShort(10, 32000);
  // Widths from 10 to 19 are accepted in the record but replaced by the default; 20 is the
  // smallest one kept.
  p->pageWidth = width < 20 ? kDefaultPageWidth : width;
  ReadPageHeader(p);
  GetShort(-2, 10);
  p->switch4 = static_cast<uint8_t>(GetShort(0, 1));
  for (int32_t& key : p->keyBindings) key = GetShort(0, 32767);
  // A first key binding of 0 marks a record without usable values from here on: the bindings and
  // all later settings get defaults, and the rest of the line is skipped unread.
  if (p->keyBindings[0] == 0) {
    for (int i = 0; i < 4; ++i) p->keyBindings[i] = kDefaultKeyBindings[i];
    p->replay = 1;
    p->graphSwitches[0] = p->graphSwitches[1] = p->graphSwitches[2] = 1;
    p->graphSwitches[3] = 0;
    p->rulerUnit = 0;
    p->plotColor = kDefaultPlotColor;
    DefaultTail(p);
  } else {
    ReadGraphTail(p);
  }
  SkipToLineEnd();
  // The fonts are built in the copy, so the active preferences receive them together with the
  // names and sizes they belong to.
  PrecalcFonts(p);
  *ThePrefs = next;
  // The notification follows the assignment, so whatever it triggers finds the new values in
  // ThePrefs.
  if (ThePrefs->symbolFont) NotebookPrefsChanged();
  (void)entry;  // the entry stays selected as it was
}
