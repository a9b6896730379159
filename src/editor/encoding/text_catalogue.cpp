// Text catalogues: the bands and their defaults, and the reader of catalogue files.
#include "editor/encoding/text_catalogue.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "editor/nodes/char.h"
#include "editor/encoding/encoding_reader.h"
#include "editor/nodes/matrix.h"
#include "editor/nodes/row.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/tagged_reader.h"

CatDescription* DefaultCAT = nullptr;
CatDescription* CurrentCAT = nullptr;

void Band::append(const char* text, int32_t length) {
  const int64_t end = int64_t(kBandHeader) + int64_t(area.size()) + length + 1;
  if (length < 0 || end > allocated) oError(kErrBadInput);
  area.insert(area.end(), text, text + length);
  area.push_back('\0');
}

void CalcBand(Band* band) {
  const int32_t size = static_cast<int32_t>(band->area.size());
  int32_t at = 0;
  for (int i = 0; i < kCatStrings; ++i) {
    band->offsets[i] = kBandHeader + at;
    const void* nul = at < size ? std::memchr(band->area.data() + at, '\0', size_t(size - at)) : nullptr;
    if (!nul) oError(kErrBadInput);
    at = static_cast<int32_t>(static_cast<const char*>(nul) - band->area.data()) + 1;
  }
  band->offsets[kCatStrings] = kBandHeader + at;
  band->used = kBandHeader + at;
}

void CATRectify(char* out, const char* in) {
  for (; *in; ++in) {
    const auto ch = static_cast<unsigned char>(*in);
    if (ch >= 32 && ch <= 126) {
      *out++ = static_cast<char>(ch);
    } else {
      std::snprintf(out, 5, "?%03d", ch);
      out += 4;
    }
  }
  *out = '\0';
}

namespace {

// Every string of a default character band fits in "?ddd" and its NUL.
constexpr int32_t kDefaultCharRoom = 6;

void fillCharacterBand(Band* band) {
  band->allocated = kBandHeader + kCatStrings * kDefaultCharRoom;
  band->append("?", 1);
  for (int code = 1; code < kCatStrings; ++code) {
    const char in[2] = {static_cast<char>(code), '\0'};
    char out[kDefaultCharRoom];
    CATRectify(out, in);
    band->append(out, static_cast<int32_t>(std::strlen(out)));
  }
  CalcBand(band);
}

// Band 0: every template string empty except 127, the whole tree: its text and its encoding.
void fillTemplateBand(Band* band) {
  constexpr const char kTop[] = "?a?b";
  band->allocated = kBandHeader + kCatStrings + int32_t(sizeof kTop) - 1;
  for (int i = 0; i < kCatStrings; ++i) {
    if (i == 127) band->append(kTop, int32_t(sizeof kTop) - 1);
    else band->append("", 0);
  }
  CalcBand(band);
}

eExpr* defaultPattern() {
  eOwned matrix(eNewMatrix(1, 2));
  for (int i = 0; i < 2; ++i) matrix->set(i, eNewQuest(0, 0));
  return matrix.release();
}

void clearStyles(tsts* styles) {
  for (int i = 0; i < kCatStyles; ++i) {
    ZeroTypeStyle(&styles[i]);
    styles[i].family[0] = '\0';  // names no family until a "Cf" record sets it
  }
}

}  // namespace

CatDescription::CatDescription() {
  fillTemplateBand(&bands[0]);
  for (int b = 1; b < kCatBands; ++b) fillCharacterBand(&bands[b]);
  clearStyles(styles);
  pattern.reset(defaultPattern());
}

CatDescription::CatDescription(const CatDescription& from, Blank) {
  for (int b = 0; b < kCatBands; ++b) bands[b] = from.bands[b];
  std::memcpy(styles, from.styles, sizeof styles);
}

CatDescription::~CatDescription() = default;

void eInitTextCatalogue() {
  if (!DefaultCAT) DefaultCAT = new CatDescription;
  CurrentCAT = DefaultCAT;
}

void eExitTextCatalogue() {
  delete DefaultCAT;
  DefaultCAT = CurrentCAT = nullptr;
}

// ---- Catalogue files ----

namespace {

// The reader's state: the catalogue being filled and the band being read.
struct CatReader {
  CatDescription* target = nullptr;
  std::unique_ptr<Band> band;  // between "Cb" and "Ce"
  int bandNumber = 0;
  int strings = 0;  // strings given to the band so far
};
CatReader gReading;

void skipRestOfLine(oIStream* s) {
  for (int ch; (ch = s->getChar()) != oEndOfStream && ch != '\n';) {
  }
}

// A compact integer that must lie in [low, high].
int32_t getIntIn(oIStream* s, int32_t low, int32_t high) {
  const int32_t v = s->getInt();
  if (v < low || v > high) oError(kErrBadInput);
  return v;
}

// "Cb" band size: a new band, its string room the declared size and the slack.
void startBand(oIStream* s) {
  if (gReading.band && gReading.strings > 0) oError(kErrBadInput);  // a band left unfinished
  const int32_t number = getIntIn(s, 0, kCatBands - 1);
  const int32_t size = getIntIn(s, 0, INT32_MAX - kBandHeader - kBandSlack);
  skipRestOfLine(s);
  gReading.band = std::make_unique<Band>();
  gReading.band->allocated = kBandHeader + size + kBandSlack;
  gReading.bandNumber = number;
  gReading.strings = 0;
}

// "Cs" text: the next string, every byte up to the line feed.
void readString(oIStream* s) {
  if (!gReading.band || gReading.strings >= kCatStrings) oError(kErrBadInput);
  std::vector<char> text;
  for (int ch;;) {
    ch = s->getChar();
    if (ch == '\n') break;
    if (ch == oEndOfStream || ch == 0) oError(kErrBadInput);  // cut short, or a NUL inside
    text.push_back(static_cast<char>(ch));
  }
  gReading.band->append(text.data(), static_cast<int32_t>(text.size()));
  ++gReading.strings;
}

// "Ce": the band is complete with exactly 256 strings.
void endBand(oIStream* s) {
  if (!gReading.band || gReading.strings != kCatStrings) oError(kErrBadInput);
  skipRestOfLine(s);
  CalcBand(gReading.band.get());
  gReading.target->bands[gReading.bandNumber] = std::move(*gReading.band);
  gReading.band.reset();
  gReading.strings = 0;
}

// "Cf" number style: catalogue style n.
void readStyle(oIStream* s) {
  const int32_t number = getIntIn(s, 0, kCatStyles - 1);
  const eStyleRecordReader in{
      [](void* stream) { return static_cast<oIStream*>(stream)->getInt(); },
      [](void* stream, char* text, int capacity) {
        auto* is = static_cast<oIStream*>(stream);
        const int got = is->getLine(text, capacity, '\n');
        if (got == capacity - 1) skipRestOfLine(is);  // a name too long is cut
      },
      s};
  ReadATypeStyle(in, &gReading.target->styles[number]);
}

// "Cp" encoding: the first child of the decoded root becomes the pattern.
void readPattern(oIStream* s) {
  eOwned root(ReadEncoding(s));
  if (!root || root->count < 1 || !root->get(0)) oError(kErrBadInput);
  gReading.target->pattern.reset(root->take(0));
  skipRestOfLine(s);
}

}  // namespace

void loadCATFile(oIStream* stream) {
  if (!CurrentCAT) eInitTextCatalogue();
  CatDescription fresh(*CurrentCAT, CatDescription::Blank{});
  gReading = CatReader{};
  gReading.target = &fresh;
  struct Reset {
    ~Reset() { gReading = CatReader{}; }
  } reset;
  oResetReader();
  oInstallReaderHandler("Cb", startBand);
  oInstallReaderHandler("Ce", endBand);
  oInstallReaderHandler("Cs", readString);
  oInstallReaderHandler("Cf", readStyle);
  oInstallReaderHandler("Cp", readPattern);
  oUseReader(*stream);
  if (gReading.band) oError(kErrBadInput);  // the file ended inside a band
  for (int b = 0; b < kCatBands; ++b) std::swap(CurrentCAT->bands[b], fresh.bands[b]);
  std::memcpy(CurrentCAT->styles, fresh.styles, sizeof fresh.styles);
  std::swap(CurrentCAT->pattern, fresh.pattern);
}
