// Two-byte words: typing two-byte characters, replacing bytes in pairs, Backspace, arrows, clicks.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <cstdio>

#include "editor/editing/commands.h"
#include "editor/editing/edit_hooks.h"
#include "editor/editing/font_commands.h"
#include "editor/layout/layout.h"
#include "editor/nodes/matrix.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/word.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/ports.h"
#include "graphics/ports/zone_ops.h"

namespace {

// The command style for two-byte text: the system font's family unless the family maps to 'f'.
void asianStyle(tsts* style, unsigned char* colour) {
  // Only the family is overwritten below; the size, the other style fields and the colour stay as
  // the command font gave them.
  GetTheCommandFont(style, colour);
  if (oGetFontMapping(style->family) == 'f') return;
  oFontSpec spec{};
  oGetFontSpec(oGetDefaultFont('d'), &spec);
  std::snprintf(style->family, sizeof style->family, "%s", spec.name);
}

// High byte first: 0x8140 becomes the bytes 0x81, 0x40. Callers pass the result on as a C string,
// so neither byte may be zero.
std::string pair(unsigned short code) {
  return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// Rounds a byte offset down to the start of its character: 5 becomes 4, and 4 stays 4.
int even(int n) { return n & ~1; }

// The character codes of the first n bytes of a two-byte word, zero-terminated.
std::vector<unsigned short> codesOf(const eAsian* word, int n) {
  std::vector<unsigned short> codes;
  // Read as unsigned, since a signed byte above 0x7F would spread its sign bits into the code. An
  // odd last byte is dropped: n = 5 gives two codes and the closing zero.
  const auto* t = reinterpret_cast<const unsigned char*>(word->text());
  for (int i = 0; i + 1 < n; i += 2) codes.push_back(static_cast<unsigned short>(t[i] << 8 | t[i + 1]));
  codes.push_back(0);
  return codes;
}

// The width of the word's first n bytes in its font on the measuring port (at screen scale
// outside a layout).
int32_t widthOf(const eAsian* word, int n) {
  // Owns the temporary port, if one is made, until the width is returned; SizePort itself is
  // borrowed and never freed here.
  std::unique_ptr<oMeasurePort> scratch;
  oMeasurePort* port = SizePort;
  if (!port) {
    scratch.reset(oNewMeasurePort(oScreenSixteenPoints, 1));
    port = scratch.get();
  }
  return port->asianStringWidth(codesOf(word, n).data(), word->font);
}

}  // namespace

eAsian* TheAsianWord(unsigned short code) {
  tsts style;
  unsigned char colour;
  asianStyle(&style, &colour);
  return eNewAsian(pair(code).c_str(), 4, &style, colour);
}

void ProcessAsianKeystroke(unsigned short code) {
  if (!TheExprContext) return;
  PrePreModify(1);
  // With no selection the loop below would have nothing to type into, so a caret is put at the end
  // of the first row.
  if (eSelectionCount(TheExprContext) == 0 && TheExprContext->root && TheExprContext->root->get(0))
    eSelectEnd(TheExprContext->root->get(0));
  esel* saved = eSaveSel();
  // Runs on every way out, exceptions included. The list is disposed of here if it is still the
  // current saved one, and TheSel must not keep pointing into it.
  struct Free {
    esel* saved;
    ~Free() {
      if (StartSavedSel == saved) eDisposeSel(saved);
      TheSel = nullptr;
    }
  } release{saved};
  for (esel* s = saved; s < EndSavedSel; ++s) {
    if (!s->expr) continue;
    TheSel = s;
    s->expr->asianKeystroke(code);
    oTakeABreath();
  }
  eDisposeSel(saved);
  if (!kBulkMode) UnifyWords();
  PostPostModify();
}

void eString::asianKeystroke(unsigned short code) { DoInsertion(TheAsianWord(code), 0); }
void eWord::asianKeystroke(unsigned short code) { DoInsertion(TheAsianWord(code), 0); }
void eMatrix::asianKeystroke(unsigned short code) { typeInto(TheAsianWord(code), true, code); }

void eAsian::asianKeystroke(unsigned short code) {
  const int a = even(TheSel->a), b = even(TheSel->b);
  // The typed style and the word's own are each laid over the same base style, so that the
  // comparison is between two filled-in styles. The colour is compared separately.
  tsts typed, own, base = TheTypeStyles[0], ownBase = TheTypeStyles[0];
  unsigned char typedColour;
  asianStyle(&typed, &typedColour);
  UnpackTypeStyle(&own, &style);
  ImposeTypeStyle(&base, &typed);
  ImposeTypeStyle(&ownBase, &own);
  const bool same = SameTypeStyle(&base, &ownBase) && typedColour == colour;
  PreModify(this);
  // The whole old length counts, even when a selection is about to be overwritten: with a limit of
  // 250, a word of 248 bytes takes one more character in place and a word of 250 does not.
  if (length + 2 <= kAsianTypingLimit && same) {
    // replace may delete this word and return a larger one, so from here on only the returned
    // pointer is used.
    eWord* word = replace(a, b, pair(code).c_str());
    eSelect(word, a + 2, a + 2);
    PostModify(word);
    return;
  }
  // A style change, or a word that would pass 250 bytes: cut at a; the character (and the tail when it joins it) go into new words after this one.
  const std::string tail(text() + std::min<int>(b, length));
  // The tail has been copied by now. Cutting never lengthens the text, so replace works in the
  // existing buffer and this word stays valid for the steps below.
  replace(a, length, "");
  auto* row = static_cast<eString*>(parent);
  if (!row) oAssertionFailure("OdAK");
  const bool emptied = length == 0;
  int at = emptied ? index : index + 1;
  eOwned character(same ? static_cast<eExpr*>(eNewAsian((pair(code) + tail).c_str(), 0, &typed, typedColour))
                        : TheAsianWord(code));
  // Needed only when the styles differ, because otherwise the tail already went into the new
  // character's word. Typing in another style at 4 in an 8-byte word leaves three words of 4, 2
  // and 4 bytes.
  eOwned rest(!same && !tail.empty() ? eNewWordLike(this, tail.c_str(), 0) : nullptr);
  eExpr* typedWord = character.get();
  const int n = rest ? 2 : 1;
  row = row->replace(at, emptied ? at + 1 : at, n);  // an emptied word is replaced
  row->set(at, character.release());
  if (rest) row->set(at + 1, rest.release());
  eSelect(typedWord, 2, 2);
  PostModify(typedWord);
}

// Puts bytes in place of start..end and returns the word that holds the result. When that is not
// this word, this one has been deleted. Offsets are clamped to the text first, but odd offsets or
// an odd byte count are assertion failures.
eWord* eAsian::replace(int start, int end, const char* bytes) {
  start = std::clamp(start, 0, static_cast<int>(length));
  end = std::clamp(end, start, static_cast<int>(length));
  if (start & 1) oAssertionFailure("OdAS");
  if (end & 1) oAssertionFailure("OdAE");
  const size_t n = std::strlen(bytes);
  if (n & 1) oAssertionFailure("OdAN");
  std::string result(text(), static_cast<size_t>(start));
  result += bytes;
  result.append(text() + end, static_cast<size_t>(length - end));
  if (result.size() > kMaxWordLength) oAssertionFailure("OdAL");
  // Strictly less, because the capacity must also hold the terminating zero that is copied along.
  if (static_cast<int>(result.size()) < capacity) {
    std::memcpy(text(), result.c_str(), result.size() + 1);
    length = static_cast<unsigned char>(result.size());
    desize();
    return this;
  }
  // A larger word: twice the old length, never more than a capacity byte can say (255).
  const int grown = std::min(2 * static_cast<int>(length), kMaxWordLength + 1);
  eOwned fresh(eNewWordLike(this, result.c_str(), grown));
  auto* word = static_cast<eWord*>(fresh.get());
  // Selections are moved to the new word before the old one is deleted in either branch below.
  eReplaceSel(this, word);
  if (parent)
    parent->set(index, fresh.release());  // deletes this word
  else
    delete this;
  // This word is gone here, so only locals may be touched. With a parent the owner is already
  // empty; without one, the new word now belongs to the caller.
  fresh.release();
  return word;
}

// Cuts on character boundaries: a selection of 1..5 yields bytes 0..4. An empty range gives null
// rather than an empty word.
eExpr* eAsian::extract(esel* sel) {
  const int a = even(std::clamp<int>(sel->a, 0, length)), b = even(std::clamp<int>(sel->b, a, length));
  if (a == b) return nullptr;
  return eNewWordLike(this, std::string(text() + a, text() + b).c_str(), 0);
}

void eAsian::click(oPoint* press, oPoint* release, esel* sel) {
  eWord::click(press, release, sel);
  if (sel->expr != this || font == kNoFont) return;
  // Positions by the characters' own widths: a point inside a character stands at its start.
  const int32_t from = eWhere.left + drawOffset;
  auto offsetAt = [&](int32_t x) {
    // Measures ever longer prefixes and keeps the last one that fits. With characters 12 wide, a
    // point 30 from the start gives 4, and a point left of the text gives 0.
    int at = 0;
    for (int k = 2; k <= length; k += 2)
      if (widthOf(this, k) <= x - from) at = k;
    return at;
  };
  const int32_t lo = std::min(press->x, release->x), hi = std::max(press->x, release->x);
  if (sel->a == 0 && sel->b == length && lo != hi) return;  // a double click keeps the whole word
  const int a = offsetAt(lo), b = offsetAt(hi);
  sel->a = even(a);
  sel->b = std::max(sel->a, std::min<int>(even(b + 1), length));
}

// The base class sizes first; its right edge and drawing offset are then replaced by values for
// two-byte text.
void eAsian::size() {
  eWord::size();
  if (font == kNoFont) return;
  drawOffset = 0;
  zone.right = zone.left + widthOf(this, length);
}

int32_t eAsian::getCaret(int i) {
  if (i <= 0) return eWhere.left;
  if (i >= length) return eWhere.right;
  return eWhere.left + drawOffset + widthOf(this, even(i));
}

void eAsian::keystroke() { DoInsertion(TheCommandWord(), 0); }

// A caret deletes the character before it only for a negative dir; otherwise it just stays put. At
// the start of the word the parent row takes over, with TheSel moved to the slot before this word.
void eAsian::backspace(int dir) {
  int a = even(TheSel->a), b = even(TheSel->b);
  if (a == b) {
    if (dir >= 0) return eSelect(this, a, a);
    if (a == 0) {
      *TheSel = esel{parent, index, index, 0, 0};
      return parent->backspace(dir);
    }
    a -= 2;
  }
  PreModify(this);
  if (a == 0 && b >= length) {
    // The slot number is kept in a local because taking the word out of its row can destroy it.
    const int slot = index;
    eString* row = static_cast<eString*>(parent)->replace(slot, slot + 1, 0);
    eSelect(row, slot, slot);
    PostLazyModify(row);
    return;
  }
  eWord* word = replace(a, b, "");
  eSelect(word, a, a);
  PostLazyModify(word);
}

// Without Shift a range collapses to its left end. A caret moves two bytes, say from 6 to 4, and
// at the start the parent continues from a caret before this word.
void eAsian::arrowLeft(esel* sel) {
  if (sel->a != sel->b && !eShiftDown) return eArrowSel(this, sel->a, 0, nullptr);
  if (sel->a <= 0) {
    esel before{parent, index, index, 0, 0};
    return parent->arrowLeft(&before);
  }
  eArrowSel(this, even(sel->a) - 2 < 0 ? 0 : even(sel->a) - 2, 0, sel);
}

void eAsian::arrowRight(esel* sel) {
  if (sel->a != sel->b && !eShiftDown) return eArrowSel(this, sel->b, 0, nullptr);
  if (sel->b >= length) {
    esel after{parent, index + 1, index + 1, 0, 0};
    return parent->arrowRight(&after);
  }
  eArrowSel(this, std::min<int>(even(sel->b) + 2, length), 0, sel);
}

void eAsian::draw() {
  if (font == kNoFont) return;
  // The origin must agree with getCaret and click, which also count from eWhere.left + drawOffset.
  DrawPort->drawAsianString(codesOf(this, length).data(), font, eWhere.left + drawOffset,
                            eWhere.top + zone.baseline, &DrawPort->fore, kModeOr, 0);
}
