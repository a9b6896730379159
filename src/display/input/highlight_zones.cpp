// Highlight zones of selection entries by object type, and the partial widths of operand ranges,
// characters of names and digits of numbers.
#include "display/input/highlight_zones.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/math/leaves.h"
#include "display/math/math_text.h"
#include "display/math/size_draw.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"

namespace {

using WidthFn = int32_t (*)(Obj**, int);

bool IsStatementType(unsigned char t) { return t >= 'A' && t <= 'Z'; }

std::string LeafText(Obj** leaf) {
  if ((*leaf)->type == '`') return std::string(1, ObjWild(leaf));
  // One byte more than the stored text, so a name that fills all of kObjTextSize still ends in
  // zero.
  char text[kObjTextSize + 1] = {0};
  std::memcpy(text, ObjText(leaf), kObjTextSize);
  return text;
}

const int* LeafFonts(Obj** leaf, const std::string& text) {
  if ((*leaf)->type == '`') return dWild;
  return OneCharSym(text.c_str()) ? dItalic : dPlain;
}

// The first i characters of a name at a level, plus the name's left margin.
int32_t StrWidth(const std::string& text, const int* fonts, int level, int i, int32_t full) {
  if (i <= 0) return 0;
  // The last boundary is the zone's own right edge instead of a measured width, so a range to the
  // end of the name meets the edge exactly. For "abc", boundary 2 measures "ab" plus the margin,
  // and boundary 3 returns full.
  if (static_cast<size_t>(i) >= text.size()) return full;
  return TxtWidth(level, fonts, text.c_str(), i) + dEighthSize[level];
}

// The position holds the start boundary in its high 16 bits and the end in its low 15: 0x00010003
// covers boundaries 1 to 3. Equal boundaries give a zone of no width, a caret. The caller must
// have set zone to tWhere, since the offsets are added to its left edge.
void AllStrTypes(oZone* zone, Obj** obj, uint32_t where, WidthFn width) {
  if (hrAnyExpr(obj, where, zone)) return;
  const int32_t left = zone->left;
  zone->right = left + width(obj, static_cast<int>(where & 0x7FFF));
  zone->left = left + width(obj, static_cast<int>(where >> 16));
}

void hrExpr(Obj** obj, uint32_t where, oZone* zone) {
  *zone = tWhere;
  // The result can be ignored: for a position that is not a special code the zone simply stays the
  // whole object.
  hrAnyExpr(obj, where, zone);
}

void hrNary(Obj** obj, uint32_t where, oZone* zone) {
  *zone = tWhere;
  AllStrTypes(zone, obj, where, partNaryWidth);
}

void hrStr(Obj** obj, uint32_t where, oZone* zone) {
  *zone = tWhere;
  AllStrTypes(zone, obj, where, partStrWidth);
}

void hrVarRef(Obj** obj, uint32_t where, oZone* zone) {
  *zone = tWhere;
  AllStrTypes(zone, obj, where, partVarWidth);
}

void hrNumber(Obj** obj, uint32_t where, oZone* zone) {
  *zone = tWhere;
  AllStrTypes(zone, obj, where, partNumWidth);
}

void hrUnk(Obj** obj, uint32_t where, oZone* zone) {
  *zone = tWhere;
  // Position 1 becomes a caret in the middle of the zone, so a zone from 100 to 120 gives 110 for
  // both sides.
  if (where == 1) {
    zone->left = zone->right = (zone->left + zone->right) / 2;
    return;
  }
  hrAnyExpr(obj, where, zone);
}

void hrPartial(Obj** obj, uint32_t where, oZone* zone) {
  *zone = tWhere;
  Obj** parent = (*obj)->parent;
  // The character range belongs to a variable only when this object is marked 'u' and operand 1 of
  // the enclosing product is a 'v'. The count is checked before SubObj reads that operand.
  const bool fraction = static_cast<char>(RawWord(obj, 2)) == 'u' && parent && (*parent)->type == '*' &&
                        (*parent)->count > 1 && SubObj(parent, 1) && (*SubObj(parent, 1))->type == 'v';
  if (!fraction) {
    hrAnyExpr(obj, where, zone);
    return;
  }
  Obj** second = SubObj(parent, 1);
  if (hrAnyExpr(obj, where, zone)) return;
  const int32_t left = zone->left;
  // Offsets are measured on the name of the second operand but laid from the left edge of this
  // object's zone.
  zone->right = left + partVarWidth(second, static_cast<int>(where & 0x7FFF));
  zone->left = left + partVarWidth(second, static_cast<int>(where >> 16));
}

void hrMatrix(Obj** obj, uint32_t where, oZone* zone) {
  *zone = tWhere;
  if (hrAnyExpr(obj, where, zone)) return;
  int rows = 0, cols = 0;
  GetDimensions(obj, &rows, &cols);
  const SelBlock b = GetSelMat(obj, where);
  // A single row takes its boundaries from the entries themselves, as a sum does, because their
  // widths may differ; the column range is repacked into the start and end form that AllStrTypes
  // reads.
  if (rows == 1 && b.top == 0) {
    AllStrTypes(zone, obj, static_cast<uint32_t>(b.left) << 16 | static_cast<uint32_t>(b.right), partNaryWidth);
    return;
  }
  // With several rows the zone is cut into equal cells. In a 90 by 40 matrix of 2 rows and 3
  // columns, row 0 and column 1 give x from 30 to 60 and y from 0 to 20. The lower bound of 1
  // prevents a division by zero.
  const int32_t cellW = (tWhere.right - tWhere.left) / std::max(cols, 1);
  const int32_t cellH = (tWhere.bottom - tWhere.top) / std::max(rows, 1);
  zone->left = tWhere.left + cellW * b.left;
  zone->right = tWhere.left + cellW * b.right;
  zone->top = tWhere.top + cellH * b.top;
  zone->bottom = tWhere.top + cellH * b.bottom;
}

// A statement with its visible outline kids; a collapsed kid reaches 3 units lower.
void hrProp(Obj** s, uint32_t, oZone* zone) {
  *zone = tWhere;
  Obj** container = (*s)->parent;
  // A statement directly in an 'N', or outside any statement, is covered by its own zone alone.
  if (!container || !IsStatementType((*container)->type) || (*container)->type == 'N') return;
  int index = -1;
  for (int i = FirstProp(container); i < (*container)->count; ++i)
    if (SubObj(container, i) == s) index = i;
  if (index < 0) return;
  const oZone saved = tWhere;
  for (int k = index + 1; k < PropAndKids(container, index); ++k) {
    Obj** kid = SubObj(container, k);
    // Hidden kids are not on screen, and the zone of a kid without a valid size cannot be relied
    // on, so neither may widen the result.
    if (!kid || ((*kid)->flags & kObjHidden) || !((*kid)->flags & kObjSizeValid)) continue;
    SettWhere(kid);
    const int32_t extra = ((*kid)->flags & kObjCollapsed) ? 3 : 0;
    zone->left = std::min(zone->left, tWhere.left);
    zone->top = std::min(zone->top, tWhere.top);
    zone->right = std::max(zone->right, tWhere.right);
    zone->bottom = std::max(zone->bottom, tWhere.bottom + extra);
  }
  // SettWhere moved tWhere to each kid in turn; callers expect it to be the zone of s again.
  tWhere = saved;
}

using HiliteFn = void (*)(Obj**, uint32_t, oZone*);
struct HiliteRow {
  const char* types;
  HiliteFn handler;
};
// No type letter stands in two rows, so their order does not matter. A letter in none of them,
// such as 'E' or '(', falls through to hrExpr.
constexpr HiliteRow kHilite[] = {
    {"*+", hrNary}, {"'`", hrStr}, {"nir", hrNumber}, {"v", hrVarRef}, {"m", hrMatrix}, {"?", hrUnk},
    {"p", hrPartial}, {"ABCDFGHILMNOPQRSTVXYZ", hrProp},
};

HiliteFn HiliteOf(unsigned char type) {
  for (const HiliteRow& row : kHilite)
    if (std::strchr(row.types, type)) return row.handler;
  return hrExpr;  // every other expression: whole or with carets
}

}  // namespace

int32_t partNaryWidth(Obj** obj, int i) {
  const int n = (*obj)->count;
  const int32_t full = ZoneWidth(obj);
  if (i <= 0) return 0;
  if (i >= n) return full;
  if (!((*obj)->flags & kObjCollapsed)) {
    Obj** a = SubObj(obj, i - 1);
    Obj** b = SubObj(obj, i);
    if (!a || !b) return full;
    // Child zones are relative to obj, so the boundary falls halfway across the gap: a right edge
    // at 20 and a next left edge at 28 give 24.
    return ((*a)->zone.right + (*b)->zone.left) / 2;
  }
  // A collapsed sum or product: the same operand shown as the layout chose it (level byte
  // clamped to the last operand) and the collapsed width of its size level.
  const int k = std::min<int>((*obj)->level, n - 1);
  const int32_t S = dDoubleSize[StoredLevel(obj)];
  auto leftOf = [&](int j) -> int32_t {
    Obj** c = j < n ? SubObj(obj, j) : nullptr;
    return c ? (*c)->zone.left : full;
  };
  // Operands before the shown one share a strip of width S on the left, those after it a strip of
  // width S on the right. With n = 5, k = 2, S = 16 and a full width of 100, boundary 1 lies at 8
  // and boundary 4 at 100 - 16 / 3 = 95.
  if (i < k) return i * S / std::max(k, 1);
  if (i == k) return (S + leftOf(k)) / 2;
  if (i == k + 1) return (full - S + leftOf(k + 1)) / 2;
  return full - (n - i) * S / std::max(n - k, 1);
}

int32_t partStrWidth(Obj** leaf, int i) {
  const std::string text = LeafText(leaf);
  return StrWidth(text, LeafFonts(leaf, text), StoredLevel(leaf), i, ZoneWidth(leaf));
}

// The characters come from the declaration's name, but the level and full width come from the
// reference, which may be drawn at another size. Without a usable name every boundary is 0.
int32_t partVarWidth(Obj** ref, int i) {
  Obj** decl = ObjDecl(ref);
  Obj** name = decl && (*decl)->count > 0 ? VarDefName(decl) : nullptr;
  if (!name || (*name)->type != '\'' || i <= 0) return 0;
  const std::string text = LeafText(name);
  return StrWidth(text, LeafFonts(name, text), StoredLevel(ref), i, ZoneWidth(ref));
}

int32_t numWidth(const char* text, Obj** obj, int i) {
  const int level = StoredLevel(obj);
  const int m = std::min<int>(i, static_cast<int>(std::strlen(text)));
  if (m <= 0) return 0;
  // Only the first m characters are searched, so an exponent mark beyond the boundary has no
  // effect. The mark itself is measured at the normal level and what follows it at kTinyLevel:
  // with one digit, the mark and two more digits, boundary 3 is two normal characters plus one
  // tiny one.
  const char* mark = static_cast<const char*>(std::memchr(text, static_cast<char>(kExponentChar), m));
  if (!mark) return TxtWidth(level, dPlain, text, m);
  const int head = static_cast<int>(mark - text) + 1;
  return TxtWidth(level, dPlain, text, head) + TxtWidth(kTinyLevel, dPlain, text + head, m - head);
}

int32_t partNumWidth(Obj** obj, int i) { return numWidth(LeafNumberText(obj).c_str(), obj, i); }
int32_t partIntWidth(Obj** obj, int i) { return numWidth(LeafNumberText(obj).c_str(), obj, i); }
int32_t partRealWidth(Obj** obj, int i) { return numWidth(LeafNumberText(obj).c_str(), obj, i); }

// On false the zone is left untouched, which is why the handlers set it to tWhere beforehand.
bool hrAnyExpr(Obj** obj, uint32_t where, oZone* zone) {
  if (!IsSpecialPosition(where)) return false;
  *zone = tWhere;
  const int32_t code = static_cast<int32_t>(where);
  if (code == -1) return true;
  if (NeedsParens((*obj)->parent, obj)) {
    // Parentheses lie outside the object's own zone, so the zone grows by their width on both
    // sides, and carets then stand outside them. Code -1 has already returned without them.
    // ClickIsIn in hit_test.cpp uses the same formula, and the two must stay equal.
    const int32_t w = ZoneHeight(obj) / 16 + dFour;
    zone->left -= w;
    zone->right += w;
  }
  if (code == -4) zone->left = zone->right;
  else if (code == -3) zone->right = zone->left;
  return true;
}

void OneSelZone(Obj** obj, uint32_t where, oZone* zone) {
  // The handlers read tWhere as the absolute zone of obj, so it must be set before the dispatch.
  // It is not restored afterwards.
  SettWhere(obj);
  HiliteOf((*obj)->type)(obj, where, zone);
}
