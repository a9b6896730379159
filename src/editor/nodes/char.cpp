// eChar: the layout prologue of every leaf, the leaf defaults, and the one-character factories.
#include "editor/nodes/char.h"

#include "editor/editor_services.h"
#include "editor/editing/font_commands.h"
#include "editor/layout/layout.h"
#include "editor/nodes/pseudo.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/word.h"
#include "foundation/objects/errors.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/ports.h"

namespace {

// Latin-1 0x80..0xFF to MacRoman; '#' where MacRoman has no such character.
const unsigned char kLatin1ToMacRoman[128] = {
    0x23, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23,  // 0x80
    0x23, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23,  // 0x88
    0x23, 0xD4, 0xD5, 0x23, 0x23, 0x23, 0x23, 0x23,  // 0x90
    0x23, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23, 0x23,  // 0x98
    0xCA, 0xC1, 0xA2, 0xA3, 0xDB, 0xB4, 0x23, 0xA4,  // 0xA0
    0xAC, 0xA9, 0xBB, 0xC7, 0xC2, 0xD0, 0xA8, 0xD1,  // 0xA8
    0xA1, 0xB1, 0x23, 0x23, 0xAB, 0xB5, 0xA6, 0x23,  // 0xB0
    0xFC, 0x23, 0xBC, 0xC8, 0x23, 0x23, 0x23, 0xC0,  // 0xB8
    0xCB, 0xE7, 0xE5, 0xCC, 0x80, 0x81, 0xAE, 0x82,  // 0xC0
    0xE9, 0x83, 0xE6, 0xE8, 0xED, 0xEA, 0xEB, 0xEC,  // 0xC8
    0xD0, 0x84, 0xF1, 0xEE, 0xEF, 0xCD, 0x85, 0x23,  // 0xD0
    0xAF, 0xF4, 0xF2, 0xF3, 0x86, 0x23, 0x23, 0xA7,  // 0xD8
    0x88, 0x87, 0x89, 0x8B, 0x8A, 0x8C, 0xBE, 0x8D,  // 0xE0
    0x8F, 0x8E, 0x90, 0x91, 0x93, 0x92, 0x94, 0x95,  // 0xE8
    0x23, 0x96, 0x98, 0x97, 0x99, 0x9B, 0x9A, 0xD6,  // 0xF0
    0xBF, 0x9D, 0x9C, 0x9E, 0x9F, 0x23, 0x23, 0xD8,  // 0xF8
};

// Builds the font request for oCreateFont. A family that is empty or starts with '*' or '?' is not
// used as a font name, and a size of zero or less is ignored; both fall back to TheTypeStyles[0].
oFontSpec fontSpecOf(const tsts& t) {
  oFontSpec spec{};
  const char* family = t.family[0] && t.family[0] != '*' && t.family[0] != '?' ? t.family
                                                                              : TheTypeStyles[0].family;
  // At most 35 characters are copied; spec starts zeroed, so a shorter name stays zero-terminated.
  for (int i = 0; i < 35 && family[i]; ++i) spec.name[i] = family[i];
  spec.size = t.size > 0 ? t.size : TheTypeStyles[0].size;
  // A flag counts as set when it equals kFlagOn; other values, such as a mixed one, give 0.
  auto on = [](unsigned char flag) -> uint8_t { return flag == kFlagOn ? 1 : 0; };
  spec.bold = on(t.bold);
  spec.italic = on(t.italic);
  spec.underline = on(t.underline);
  spec.outline = on(t.outline);
  spec.shadow = on(t.shadow);
  spec.condensed = on(t.condense);
  spec.extended = on(t.extend);
  return spec;
}

}  // namespace

char TranslateForeignChar(char ch) {
  // The unsigned cast matters where char is signed, since bytes from 0x80 up would compare as
  // negative. The mask then turns 0x80..0xFF into table index 0..127.
  const auto u = static_cast<unsigned char>(ch);
  return u < 0x80 ? ch : static_cast<char>(kLatin1ToMacRoman[u & 0x7F]);
}

// Reads the global LocalTypeStyle, which must already hold the style in force at this leaf:
// imposeTypeStyle sets it first, while size relies on its caller.
void eChar::resolveStyle(tsts* resolved) {
  tsts own;
  UnpackTypeStyle(&own, &style);
  *resolved = LocalTypeStyle;
  ImposeTypeStyle(resolved, &own);
}

void eChar::size() {
  tsts resolved;
  resolveStyle(&resolved);
  // For a variation above 2 that is not mixed, a leaf keeps its italics if alphabetic() says so;
  // function names lose them under one particular variation.
  if (resolved.variation() > 2 && resolved.variation() != kFlagMixed) {
    if (!alphabetic()) resolved.italic = 0;
    if (resolved.variation() == kVariationNonFunctionLettersItalic && funcname()) resolved.italic = 0;
  }
  const oFontSpec spec = fontSpecOf(resolved);
  const int index = oCreateFont(&spec);
  // Since 255 is kNoFont, indexes 0 to 254 are stored; a negative or larger index becomes kNoFont.
  font = index >= 0 && index < kNoFont ? static_cast<unsigned char>(index) : kNoFont;
  inkBox = resolved.inkBox() != 0 && resolved.inkBox() != kFlagUnspec ? 1 : 0;
  flags |= kLayoutValid | kLaidOutOnce;
  // Moves the zone to the origin but keeps its extent: left 10 and right 50 become 0 and 40. The
  // subtraction has to come before the zeroing.
  zone.right -= zone.left;
  zone.bottom -= zone.top;
  zone.left = zone.top = 0;
  fontSize = eDeviceSize(spec.size);
}

void eChar::draw() {}
void eChar::getHiliteArea(esel*) { oAssertionFailure("CharGHA"); }
void eChar::getWholeSel(esel* sel) { *sel = esel{parent, index, index + 1, 0, 0}; }
eExpr* eChar::extract(esel*) { oAssertionFailure("CharE"); }
void eChar::insert(esel*, eExpr*) { oAssertionFailure("CharI"); }
void eChar::keystroke() { oAssertionFailure("CharK"); }
void eChar::backspace(int) { oAssertionFailure("CharBS"); }
int32_t eChar::whereChar(char) { oAssertionFailure("eChar::whereChar"); }

void eChar::traverseSel(esel*, unsigned char, unsigned char, eNodeProc, eCharProc, eEmptyProc) {
  oAssertionFailure("eChar::traverseSel");
}

// A leaf has no children, so deep makes no difference. Either callback may be null, and the node
// callback runs first.
void eChar::traverseExpr(unsigned char, unsigned char, eNodeProc nodeProc, eCharProc charProc) {
  if (nodeProc) nodeProc(this);
  if (charProc) charProc(this);
}

// Selections never rest on leaves other than words: navigation from them does nothing.
void eChar::escape(esel*) {}
void eChar::selectNext(esel*) {}
void eChar::arrowLeft(esel*) {}
void eChar::arrowRight(esel*) {}
void eChar::arrowUp(esel*) {}
void eChar::arrowDown(esel*) {}
void eChar::selectIn(esel*) {}
void eChar::selectOut(esel*) {}
void eChar::selectFirst(esel*) {}

bool eChar::alphabetic() { return false; }
bool eChar::funcname() { return false; }

// Works on the full style, then stores what DiffStyle leaves of it against LocalTypeStyle.
// SetLocalTypeStyle has to run first, because resolveStyle and DiffStyle must use the same base.
// The closing desize marks the old layout as invalid.
void eChar::imposeTypeStyle(tsts* newStyle) {
  SetLocalTypeStyle(this);
  tsts resolved;
  resolveStyle(&resolved);
  ImposeTypeStyle(&resolved, newStyle);
  DiffStyle(&resolved, &LocalTypeStyle);
  PackTypeStyle(&resolved, &style);
  desize();
}

void eCaretBeside(eExpr* node, bool after, esel* sel) {
  const int32_t at = node->index + (after ? 1 : 0);
  *sel = esel{node->parent, at, at, 0, 0};
}

eChar* eNewChar(char ch, const tsts* style, unsigned char colour) {
  if (ch == '\t') return eNewPseudo('T', style, colour);
  if (ch == ' ') return eNewPseudo('s', style, colour);
  // The length 2 counts the character and its zero byte, as for the "?" in eNewQuest.
  const char text[2] = {ch, 0};
  return eNewWord(text, 2, style, colour);
}

namespace {
// The first current selection: the first one a running command works on, else the first live one.
esel* firstCurrentSelection() {
  // Saved entries without an expr are skipped; if none is left, the live selection is tried, and
  // null means there is no selection.
  if (StartSavedSel)
    for (esel* s = StartSavedSel; s < EndSavedSel; ++s)
      if (s->expr) return s;
  return eTheSelection && eTheSelection->expr ? eTheSelection : nullptr;
}
}  // namespace

eString* eNewQuest(unsigned char colour, unsigned char useSelectionStyle) {
  tsts style;
  ZeroTypeStyle(&style);
  // The abstractFont hook may be unset. Without the hook, the request or a selection, the style
  // stays as ZeroTypeStyle left it.
  esel* at = useSelectionStyle && gEditorServices.abstractFont ? firstCurrentSelection() : nullptr;
  if (at) gEditorServices.abstractFont(at, &style);
  return eNewStr1(eNewWord("?", 2, &style, colour));
}
