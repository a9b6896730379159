// eWord: construction, replacing characters (splitting text a word cannot hold), layout and drawing.
#include "editor/nodes/word.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/editing/edit_hooks.h"
#include "editor/editor_host_services.h"
#include "editor/layout/layout.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "foundation/objects/errors.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/ports.h"

namespace {

// Builds words whose characters sit in the same allocation as the node, replaces and extracts
// character ranges, and measures and draws the text. Replacement works in place while the result
// fits; otherwise new words take over and the old one is deleted, so callers must go on with the
// returned pointer. Layout through size has to come before drawing and caret positions, which rely
// on the zone and drawOffset it leaves.
template <class W>
W* allocateWord(const char* text, int length, int capacity) {
  W* word = eNewWithTail<W>(capacity);
  // text() adds tailOffset to the node's address, so it must be set before the copy.
  word->tailOffset = eTailOffset<W>();
  word->capacity = static_cast<unsigned char>(capacity);
  word->length = static_cast<unsigned char>(length);
  std::memcpy(word->text(), text, static_cast<size_t>(length));
  word->text()[length] = 0;
  return word;
}

int capacityFor(int request, int length) {
  // Keeps a byte for the terminator and stays within 1 to 255, which fits the byte field: request
  // 0 with length 5 gives 6, request 400 gives 255.
  return std::clamp(std::max(request, length + 1), 1, kMaxWordLength + 1);
}

}  // namespace

eWord* eNewWord(const char* text, int capacity, const tsts* style, unsigned char colour) {
  const size_t length = std::strlen(text);
  if (length > kMaxWordLength) oAssertionFailure("eNewWord");
  const int n = static_cast<int>(length);
  eWord* word = allocateWord<eWord>(text, n, capacityFor(capacity, n));
  word->colour = colour;
  PackTypeStyle(style ? style : &TheZeroTypeStyle, &word->style);
  return word;
}

eWord* eNewWordLike(const eWord* model, const char* text, int capacity) {
  const size_t length = std::strlen(text);
  if (length > kMaxWordLength) oAssertionFailure("eNewWord");
  const int n = static_cast<int>(length);
  const int cap = capacityFor(capacity, n);
  eWord* word = model->isAsian() ? allocateWord<eAsian>(text, n, cap) : allocateWord<eWord>(text, n, cap);
  word->colour = model->colour;
  word->style = model->style;
  return word;
}

eAsian* eNewAsian(const char* bytes, int capacity, const tsts* style, unsigned char colour) {
  const size_t length = std::strlen(bytes);
  if (length > kMaxWordLength) oAssertionFailure("eNewAsian");
  const int n = static_cast<int>(length);
  eAsian* word = allocateWord<eAsian>(bytes, n, capacityFor(capacity, n));
  word->colour = colour;
  PackTypeStyle(style ? style : &TheZeroTypeStyle, &word->style);
  return word;
}

int eCharClass(char ch, const char* family) {
  if (std::strcmp(family, "*") == 0) family = TheTypeStyles[0].family;
  return oGetCharType(ch, family);
}

oObject* eWord::dupBytes() const { return oDupBytes(*this); }
oObject* eAsian::dupBytes() const { return oDupBytes(*this); }

eWord::~eWord() { eReplaceSel(this, nullptr); }

int eWord::firstCharClass() { return eCharClass(text()[0], eFamilyName(style.family)); }

eWord* eWord::replace(int start, int end, const char* insert) {
  start = std::clamp(start, 0, static_cast<int>(length));
  // An end before start is raised to it, so start 4 with end 2 removes nothing and inserts at 4.
  end = std::clamp(end, start, static_cast<int>(length));
  // Assembled in a separate string, so insert may point into this word's own characters.
  std::string result(text(), static_cast<size_t>(start));
  result += insert;
  result.append(text() + end, static_cast<size_t>(length - end));
  const int newLength = static_cast<int>(result.size());
  // Strictly less leaves room for the terminator. Capacity is at least 1, so an empty result ends
  // here and the code below has at least one piece.
  if (newLength < capacity) {
    std::memcpy(text(), result.c_str(), result.size() + 1);
    length = static_cast<unsigned char>(newLength);
    desize();
    return this;
  }
  // A word holds at most kMaxWordLength characters: the rest goes into further words after it.
  std::vector<std::string> pieces;
  for (size_t at = 0; at < result.size(); at += kMaxWordLength)
    pieces.push_back(result.substr(at, kMaxWordLength));
  // 300 characters make pieces of 254 and 46; the second needs a slot in a row, so a word without
  // a parent cannot be split.
  if (pieces.size() > 1 && !parent) oAssertionFailure("eWord::replace");
  // Requests twice the old length: a word growing from 10 to 12 characters gets 20 bytes, so the
  // next insertions fit in place.
  eOwned first(eNewWordLike(this, pieces[0].c_str(), 2 * length));
  first->tweakX = tweakX;
  first->tweakY = tweakY;
  auto* head = static_cast<eWord*>(first.get());
  // Must come while both words exist, because this word's destructor calls eReplaceSel with null.
  eReplaceSel(this, head);
  if (!parent) {
    delete this;
    return static_cast<eWord*>(first.release());
  }
  // Saved because set deletes this word, after which no member may be read; the loop below models
  // its words on head for the same reason.
  eExpr* row = parent;
  const int slot = index;
  row->set(slot, first.release());  // deletes this word
  if (pieces.size() > 1) {
    eString* grown = static_cast<eString*>(row)->replace(slot + 1, slot + 1, static_cast<int>(pieces.size()) - 1);
    for (size_t k = 1; k < pieces.size(); ++k)
      grown->set(slot + static_cast<int>(k), eNewWordLike(head, pieces[k].c_str(), 0));
  }
  return head;
}

eExpr* eWord::extract(esel* sel) {
  const int a = std::clamp(static_cast<int>(sel->a), 0, static_cast<int>(length));
  const int b = std::clamp(static_cast<int>(sel->b), a, static_cast<int>(length));
  // A reversed range was clamped to an empty one, so it also gives null.
  if (a == b) return nullptr;
  const std::string part(text() + a, static_cast<size_t>(b - a));
  return eNewWordLike(this, part.c_str(), 0);
}

bool eWord::alphabetic() { return length > 0 && firstCharClass() == 0; }

bool eWord::funcname() {
  return gEditorHostHooks.funcname ? gEditorHostHooks.funcname(this) : false;
}

bool eWord::isWord() const { return true; }
bool eWord::isAsian() const { return false; }
bool eAsian::isAsian() const { return true; }

void eWord::getEndSel(esel* sel) { *sel = esel{this, length, length, 0, 0}; }
void eWord::getWholeSel(esel* sel) { *sel = esel{this, 0, length, 0, 0}; }

void eWord::size() {
  eChar::size();
  drawOffset = 0;
  if (font == kNoFont) {
    zone = oZone{0, 0, 0, fontSize, fontSize / 2, fontSize};
    return;
  }
  if (inkBox) {
    oZone ink{};
    SizePort->stringZone(text(), font, &ink);
    // Ink starting left of the origin moves the drawing right: left -3 and right 10 give
    // drawOffset 3 and a zone from 0 to 13.
    if (ink.left < 0) drawOffset = -ink.left;
    ink.right -= ink.left;
    ink.left = 0;
    zone = ink;
  } else {
    const oFontMetrics* m = oGetMetrics(font, SizePort->scale);
    fontSize = m->height;
    zone = oZone{0, 0, SizePort->stringWidth(text(), font), m->ascent + m->descent,
                 m->ascent - m->quarterHeight, m->ascent};
  }
  // A leading apostrophe gets extra room of its own width in front, and drawOffset moves the text
  // and inner carets past it.
  if (text()[0] == '\'') {
    const int32_t prime = SizePort->stringWidth("'", font);
    zone.right += prime;
    drawOffset += prime;
  }
}

void eWord::draw() {
  if (font == kNoFont) return;
  DrawPort->drawString(text(), font, eWhere.left + drawOffset, eWhere.top + zone.baseline);
}

int32_t eWord::getCaret(int i) {
  if (i <= 0) return eWhere.left;
  if (i >= length) return eWhere.right;
  return eWhere.left + drawOffset + oGetCharPosition(text(), i, font);
}

void eWord::getHiliteArea(esel* sel) {
  // Both carets are computed before eWhere changes, since getCaret reads it.
  const int32_t x1 = getCaret(sel->a), x2 = getCaret(sel->b);
  eWhere.left = std::min(x1, x2);
  eWhere.right = std::max(x1, x2);
}

void eWord::getAccentLoc(int32_t* left, int32_t* right, int32_t* shift) {
  SizePort->getAccentLoc(text(), font, left, right, shift);
  *left += drawOffset;
  *right += drawOffset;
  *shift += drawOffset;
}

int32_t eWord::whereChar(char ch) {
  const char* at = std::strchr(text(), ch);
  // strchr finds the terminator for a zero ch, so that case is refused too.
  if (!at || !ch) return -7777;
  // Whole width less the tail from ch onwards: 30 less 12 gives 18.
  return (zone.right - zone.left) - SizePort->stringWidth(at, font);
}
