// Row layout of infix operators and relations, with collapsed sums and products.
#include "display/math/infix.h"

#include <algorithm>
#include <cstring>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/math/math_text.h"
#include "display/math/size_draw.h"

namespace {

// Sizes and draws nodes whose operands stand in one row, with the operator text and spacing taken
// from a table by node type. The size pass sizes the visible operands, lines them up on a common
// axis and stores their places in their zones; the draw pass reads those zones back and fills the
// gaps with operators. Both passes decide through VisibleRange and SilentOperator where an
// operator stands, so a change to the gaps in one must be made in the other.
struct InfixRow {
  unsigned char type;
  const char* text;
  int32_t before, after;
};

// The '*' row stays first because RowOf falls back to it. Its empty text is what marks a product
// in SizeInfix and DrawInfix.
constexpr InfixRow kInfixRows[] = {
    {'*', "", 0, 0},     {'+', "+", 2, 2},     {'-', "-", 2, 2},     {':', "...", 3, 3},
    {'c', "\xA6", 2, 2}, {'d', "\xA5", 2, 2},  {'<', "<", 4, 4},     {'=', "=", 4, 4},
    {'>', ">", 4, 4},    {'[', "\xB2", 4, 4},  {'\\', "\xAD", 4, 4}, {']', "\xB3", 4, 4},
};

const InfixRow& RowOf(Obj** node) {
  for (const InfixRow& r : kInfixRows)
    if (r.type == (*node)->type) return r;
  return kInfixRows[0];
}

bool IsNumberType(Obj** h) {
  if (!h) return false;
  const unsigned char t = (*h)->type;
  return t == 'i' || t == 'n' || t == 'r';
}

// Adding 8 rounds to the nearest unit: at size 12, n = 2 gives 32 / 16 = 2 and n = 4 gives 56 / 16
// = 3.
int32_t Space(int32_t n) { return (dSize[theSize] * n + 8) / 16; }

// The visible operands: all, or the one operand of a collapsed sum or product.
struct Visible {
  int first, last;
};
// A collapsed node keeps the index of its shown operand in level, clamped to the last one: of 5
// operands, level 2 shows {2, 2} and level 9 shows {4, 4}. An empty node gives {0, -1}, so the
// loops do not run.
Visible VisibleRange(Obj** node) {
  const int n = (*node)->count;
  if (((*node)->flags & kObjCollapsed) && ((*node)->type == '+' || (*node)->type == '*') && n > 0) {
    const int k = std::min<int>((*node)->level, n - 1);
    return {k, k};
  }
  return {0, n - 1};
}

// A negation after the first term of a sum brings its own minus, so a + (-b) shows as a-b without
// the plus.
bool SilentOperator(Obj** node, int i, Obj** operand) {
  return i > 0 && (*node)->type == '+' && operand && (*operand)->type == '-';
}

void sInfix(Obj** node) {
  const InfixRow& r = RowOf(node);
  SizeInfix(node, r.text, r.before, r.after);
}
void dInfix(Obj** node) { DrawInfix(node, RowOf(node).text, RowOf(node).before); }

}  // namespace

// Looks one level down only: 3^2 and 2/3 pass, but (2/3)^2 does not, because its base is a
// quotient.
bool looksLikeANumber(Obj** obj) {
  if (IsNumberType(obj)) return true;
  if (!obj || (*obj)->count < 1) return false;
  if ((*obj)->type == '^') return IsNumberType(SubObj(obj, 0));
  if ((*obj)->type == '/') return (*obj)->count >= 2 && IsNumberType(SubObj(obj, 0)) && IsNumberType(SubObj(obj, 1));
  return false;
}

void SizeInfix(Obj** node, const char* text, int32_t before, int32_t after) {
  const int level = theSize;
  const bool product = *text == 0;
  const int32_t g = product ? 0
                            : Space(before) + Space(after) +
                                  TxtWidth(level, dPlain, text, static_cast<int>(std::strlen(text)));
  const int n = (*node)->count;
  const Visible v = VisibleRange(node);
  int32_t A = 0, D = 0;
  for (int i = 0; i < n; ++i) {
    Obj** c = SubObj(node, i);
    if (!c) continue;
    // A hidden operand gets an empty zone and loses its valid size, so it is measured again once
    // it is shown.
    if (i < v.first || i > v.last) {
      (*c)->flags = static_cast<uint16_t>(((*c)->flags | kObjHidden) & ~kObjSizeValid);
      (*c)->zone = oZone{};
      continue;
    }
    (*c)->flags &= static_cast<uint16_t>(~kObjHidden);
    SizeObj(c);
    // A is the greatest extent above the axis and D the greatest below: heights 10 and 20 with
    // axes 6 and 10 give A = 10, D = 10.
    A = std::max(A, (*c)->zone.axis);
    D = std::max(D, ZoneHeight(c) - (*c)->zone.axis);
  }
  int32_t x = v.first > 0 ? dDoubleSize[level] : 0;
  for (int i = v.first; i <= v.last; ++i) {
    Obj** c = SubObj(node, i);
    if (!c) continue;
    // Only a '-' node has an operator before its first operand; the others put one between
    // operands.
    if (!SilentOperator(node, i, c) && (i > 0 || (*node)->type == '-')) {
      x += g;
      if (product && looksLikeANumber(c)) x += dQuarterSize[level];
    }
    OffsetObj(c, x, A - (*c)->zone.axis);
    x = (*c)->zone.right;
  }
  // A sum of 5 showing only its third operand is dots, gap, operand, gap, dots.
  if (v.last < n - 1) x += g + dDoubleSize[level];
  // Set last, because sizing the operands overwrites these globals.
  tWidth = x;
  tHeight = A + D;
  tMath = A;
}

void DrawInfix(Obj** node, const char* text, int32_t before) {
  const int level = theSize;
  const Visible v = VisibleRange(node);
  for (int i = v.first; i <= v.last; ++i)
    if (Obj** c = SubObj(node, i)) DrawObj(c);
  // Read after the operands are drawn, so this relies on DrawObj leaving tWhere at this node's
  // zone.
  const oZone where = tWhere;
  oZone zone = where;
  const int32_t dotsY = where.top + where.axis - dOne;
  if (v.first > 0) {
    DrawCollapsed(dotsY, where.left, dDoubleSize[level]);
    zone.left += dDoubleSize[level];
  }
  for (int i = v.first; i <= v.last; ++i) {
    Obj** c = SubObj(node, i);
    if (!c) continue;
    const int32_t p = ExtraParens(node, c);
    if (!SilentOperator(node, i, c) && (i > 0 || (*node)->type == '-')) {
      zone.left += Space(before);
      if (*text) DrawTxt(level, dPlain, text, &zone);
      // The dot falls in the quarter size that SizeInfix adds before such an operand.
      if (!*text && looksLikeANumber(c)) {
        DrawPort->startLine(dOne);
        DrawPort->dotAt(zone.left + dOne, where.top + where.axis - dTwo);
        DrawPort->endLine();
      }
    }
    // Operand zones are relative to the node, so its left edge is added back.
    zone.left = where.left + (*c)->zone.right + p;
  }
  if (v.last < (*node)->count - 1) {
    zone.left += Space(before);
    if (*text) DrawTxt(level, dPlain, text, &zone);
    DrawCollapsed(dotsY, where.right - dDoubleSize[level], dDoubleSize[level]);
  }
}

void InstallInfixHandlers() {
  for (const InfixRow& r : kInfixRows) {
    SizeMsg.Register(r.type, sInfix);
    DrawMsg.Register(r.type, dInfix);
  }
}
