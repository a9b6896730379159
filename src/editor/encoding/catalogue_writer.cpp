// The catalogue writer: band strings expanded through their escapes, the type-style stack, the
// style changes of characters and the generic callouts.
#include "editor/encoding/catalogue_writer.h"

#include <cstring>
#include <memory>
#include <vector>

#include "editor/nodes/char.h"
#include "editor/nodes/matrix.h"
#include "editor/encoding/text_catalogue.h"
#include "editor/nodes/word.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"

tsts curtypestyle{};
int fontno = 1;
oColor txbackcolor = oWhite;
unsigned char txbacktransparent = 0;

namespace {

// Saved type styles of "?{" (room for 2 on first use; the vector doubles it when full).
std::vector<tsts> typestylestack;

// One piece of a band string: a byte to write, a letter escape, a push or pop of the style, or
// an escape this writer leaves as it stands ('?' and the byte).
struct Piece {
  enum Kind { kByte, kLetter, kPush, kPop, kPair } kind;
  unsigned char byte;  // kByte: the byte; the others: the character after '?'
  int k;               // kLetter: 0 for 'a' up to 25 for 'z' (either case)
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the piece starting at s and moves s past it.
Piece nextPiece(const char*& s) {
  const auto c = static_cast<unsigned char>(*s++);
  if (c != '?') return {Piece::kByte, c, 0};
  const char e = *s;
  if (e == '\0') return {Piece::kByte, '?', 0};  // a '?' at the end stands for itself
  ++s;
  switch (e) {
    case '?': return {Piece::kByte, '?', 0};
    case '.': return {Piece::kByte, '\n', 0};
    case ',': return {Piece::kByte, '\t', 0};
    case '{': return {Piece::kPush, '{', 0};
    case '}': return {Piece::kPop, '}', 0};
    default: break;
  }
  if (isDigit(e)) {
    int value = e - '0';
    for (int more = 0; more < 2 && isDigit(*s); ++more) value = value * 10 + (*s++ - '0');
    return {Piece::kByte, static_cast<unsigned char>(value % 256), 0};
  }
  if (e >= 'a' && e <= 'z') return {Piece::kLetter, static_cast<unsigned char>(e), e - 'a'};
  if (e >= 'A' && e <= 'Z') return {Piece::kLetter, static_cast<unsigned char>(e), e - 'A'};
  return {Piece::kPair, static_cast<unsigned char>(e), 0};
}

// String index of band in the catalogue in use; empty for anything out of range.
const char* bandString(int band, int index) {
  if (!CurrentCAT || band < 0 || band >= kCatBands || index < 0 || index >= kCatStrings) return "";
  return CurrentCAT->bands[band].string(index);
}

constexpr int kFunctionBand = 18;

void pushStyle() {
  if (typestylestack.capacity() == 0) typestylestack.reserve(2);
  typestylestack.push_back(curtypestyle);
}

void popStyle() {
  if (typestylestack.empty()) oError(kErrStyleStackEmpty);
  curtypestyle = typestylestack.back();
  typestylestack.pop_back();
}

void writeQuestionAnd(unsigned char letter) {
  CatPutByte('?');
  CatPutByte(letter);
}

// Whether catalogue style k names the family (a style without a family names none).
bool styleNames(int k, const char* family) {
  const char* name = CurrentCAT ? CurrentCAT->styles[k].family : "";
  return name[0] && std::strcmp(name, family) == 0;
}

// The band of a family: 2 + k for the first catalogue style k naming it, else band 1. Styles
// from 17 on would name bands beyond the last; their characters use band 1 too.
int bandOfFamily(const char* family) {
  for (int k = 0; k < kCatStyles; ++k) {
    if (styleNames(k, family)) return k + 2 < kCatBands ? k + 2 : 1;
  }
  return 1;
}

// The string of a style flag that changed: `up` when it rose, else up + 1.
void writeFlagChange(unsigned char was, unsigned char now, int up) {
  if (was != now) WriteBandString(0, now > was ? up : up + 1, nullptr, nullptr);
}

}  // namespace

void CatPutBytes(const char* bytes, size_t n) {
  if (n) textstr->putText(bytes, static_cast<long>(n));
}

void CatPutByte(unsigned char byte) {
  const char c = static_cast<char>(byte);
  textstr->putText(&c, 1);
}

void WriteBandString(int band, int index, CatCallout callout, eExpr* node) {
  const char* s = bandString(band, index);
  if (band == kFunctionBand) {
    if (const char* text = std::strstr(s, "::")) s = text + 2;
  }
  while (*s) {
    const Piece p = nextPiece(s);
    switch (p.kind) {
      case Piece::kByte: CatPutByte(p.byte); break;
      case Piece::kLetter:
        if (callout) callout(node, p.k);
        else writeQuestionAnd(p.byte);
        break;
      case Piece::kPush: pushStyle(); break;
      case Piece::kPop: popStyle(); break;
      case Piece::kPair: writeQuestionAnd(p.byte); break;
    }
  }
}

void RecopyBandString(int band, int index, char* buffer, size_t capacity) {
  if (capacity == 0) return;
  size_t at = 0;
  auto store = [&](unsigned char c) {
    if (at + 1 < capacity) buffer[at++] = static_cast<char>(c);
  };
  for (const char* s = bandString(band, index); *s;) {
    const Piece p = nextPiece(s);
    if (p.kind == Piece::kByte) {
      store(p.byte);
    } else {
      store('?');
      store(p.byte);
    }
  }
  buffer[at] = '\0';
}

void WriteStyleChanges(const eExpr* character) {
  const auto* ch = static_cast<const eChar*>(character);
  tsts own;
  UnpackTypeStyle(&own, &ch->style);
  tsts resolved = TheTypeStyles[0];
  ImposeTypeStyle(&resolved, &own);
  if (std::strcmp(resolved.family, curtypestyle.family) != 0) {
    WriteBandString(0, styleNames(0, resolved.family) ? 98 : styleNames(1, resolved.family) ? 99 : 96,
                    nullptr, nullptr);
  }
  writeFlagChange(curtypestyle.bold, resolved.bold, 104);
  writeFlagChange(curtypestyle.italic, resolved.italic, 106);
  writeFlagChange(curtypestyle.underline, resolved.underline, 108);
  curtypestyle = resolved;
  fontno = bandOfFamily(resolved.family);
}

void WriteSubNode(eExpr* node, int k) {
  if (node->count > k) {
    if (eExpr* child = node->get(k)) child->putText();
    return;
  }
  writeQuestionAnd(static_cast<unsigned char>('a' + k));
}

void WriteThisNode(eExpr* node, int) {
  if (node) node->putText();
}

void WriteWordText(eExpr* word, int) {
  const char* text = static_cast<eWord*>(word)->text();
  for (; *text; ++text) WriteBandString(fontno, static_cast<unsigned char>(*text), nullptr, nullptr);
}

void WriteDim(eExpr* matrix, int k) {
  const auto* m = static_cast<const eMatrix*>(matrix);
  textstr->putF("%d", static_cast<int>(k == 0 ? m->rows : m->columns));
}

void FormatAsText(eExpr* tree, const oColor* background, unsigned char transparent, std::string* text) {
  if (!CurrentCAT) eInitTextCatalogue();
  txbackcolor = background ? *background : oWhite;
  txbacktransparent = transparent;
  curtypestyle = TheTypeStyles[0];
  fontno = bandOfFamily(curtypestyle.family);
  typestylestack.clear();
  auto out = oNewOMemoryStream(256);
  CatOutputScope keep;
  textstr = out.get();
  WriteBandString(0, 127, TTTFU, tree);
  *text = out->finish();
}
