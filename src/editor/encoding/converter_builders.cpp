// Building editor trees for converters: appending words, spaces and fences to the current row.
#include "editor/encoding/converter_builders.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/nodes/pseudo.h"
#include "editor/nodes/row.h"
#include "editor/nodes/template.h"
#include "editor/nodes/word.h"

// Grows one shared row from left to right: text, spaces and fences become nodes that ecExpr puts
// at the end of ecCurrentString. That pointer must hold a row before the first append, because
// ecExpr reads its count at once.
eString* ecCurrentString = nullptr;
unsigned char ecColorByte = 0;
int ecParenType = 0;

namespace {

void appendWords(const char* text, const tsts* style) {
  const size_t length = std::strlen(text);
  // The at == 0 test lets empty text through once, so it still appends one empty word.
  for (size_t at = 0; at < length || at == 0; at += kMaxWordLength) {
    const std::string piece(text + at, std::min<size_t>(kMaxWordLength, length - at));
    ecExpr(eNewWord(piece.c_str(), 0, style, ecColorByte));
    if (length == 0) break;
  }
}

}  // namespace

void ecExpr(eExpr* node) {
  eOwned owned(node);
  const int n = ecCurrentString->count;
  // The row may be replaced, so the result is stored before set; the old count n is the new slot's
  // index.
  ecCurrentString = ecCurrentString->replace(n, n, 1);
  ecCurrentString->set(n, owned.release());
}

void ecString(const char* text) { appendWords(text, &TheZeroTypeStyle); }
void ecSymbol(const char* text) { appendWords(text, &TheTypeStyles[2]); }
void ecStyledString(const char* text, const tsts* style) { appendWords(text, style); }
void ecSpace() { ecExpr(ecNewSpace()); }
ePseudo* ecNewSpace() { return eNewPseudo('s', &TheZeroTypeStyle, ecColorByte); }

void ec_Parens(eString* row) {
  // From 0 the counter wraps to 2, giving kind 2 and the code 0x22.
  if (--ecParenType < 0) ecParenType = 2;
  static const int kKinds[3] = {1, 7, 2};  // indexed by the counter: 2, 7, 1 in turn
  const int kind = kKinds[ecParenType];
  ecExpr(eNewFence(row, (kind << 4) | kind));
}
