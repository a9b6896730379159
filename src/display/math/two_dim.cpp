// Layout and strokes of the two-dimensional operators.
#include "display/math/two_dim.h"

#include <algorithm>
#include <string>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/math/math_text.h"
#include "display/math/size_draw.h"
#include "foundation/objects/errors.h"

namespace {

// Supplies size and draw handlers for quotients, powers, roots, sums, integrals and similar forms,
// and registers them by type character. A size handler measures its operands with SizeAt as width,
// height, part above the axis and part below it, works out a common box, shifts the operands with
// Place and reports the box with Done. The draw handler runs later with tWhere and here set by
// DrawObj; it draws the operands first and then adds signs and strokes worked out from the stored
// zones. The two halves share formulas, so a change of spacing in one usually needs the same
// change in the other. A missing operand measures zero and is not placed, so incomplete
// expressions still get a layout.
struct Measure {
  int32_t w = 0, h = 0, a = 0, d = 0;
};

// Null both for an empty slot and for one beyond count, so handlers can ask for optional bounds
// without checking count.
Obj** Op(Obj** obj, int k) { return k < (*obj)->count ? SubObj(obj, k) : nullptr; }

// The width depends on when it is asked: during the size handler it includes the operand's
// parentheses, but once the parent's SizeObj has finished they are taken off. Height and axis are
// the same at both times.
Measure Of(Obj** c) {
  Measure m;
  if (!c) return m;
  m.w = ZoneWidth(c);
  m.h = ZoneHeight(c);
  m.a = (*c)->zone.axis;
  m.d = m.h - m.a;
  return m;
}

// Lays out operand k at a level (restoring theSize) and returns its measures.
Measure SizeAt(Obj** obj, int k, int level) {
  Obj** c = Op(obj, k);
  if (!c) return {};
  const int saved = theSize;
  theSize = level;
  struct Back {
    int s;
    ~Back() { theSize = s; }
  } back{saved};
  SizeObj(c);
  return Of(c);
}

// Adds to the zone, which SizeObj has just put back to the origin, so an operand must be placed
// once per layout.
void Place(Obj** obj, int k, int32_t x, int32_t y) { OffsetObj(Op(obj, k), x, y); }

bool IsLeafNode(Obj** c) { return c && (*c)->count == 0; }
bool IsNumber(Obj** c) {
  if (!c) return false;
  const unsigned char t = (*c)->type;
  return t == 'i' || t == 'n' || t == 'r';
}
// The level of an operand laid out lower: one step, two for a leaf.
int LowerFor(Obj** c, int level) { return IsLeafNode(c) ? LowerSize(LowerSize(level)) : LowerSize(level); }

void Done(int32_t w, int32_t h, int32_t a) {
  tWidth = w;
  tHeight = h;
  tMath = a;
}

void DrawOperands(Obj** obj) {
  for (int i = FirstSubObj(obj); i < (*obj)->count; ++i)
    if (Obj** c = SubObj(obj, i)) DrawObj(c);
}

// Absolute zone of operand k (its inside) while its parent is drawn.
oZone AbsZone(Obj** obj, int k) {
  oZone z = (*Op(obj, k))->zone;
  z.left += here.x;
  z.right += here.x;
  z.top += here.y;
  z.bottom += here.y;
  return z;
}

int32_t Baseline() { return tWhere.top + tWhere.axis + dQuarterSize[theSize]; }

// Needs at least one point, since the first is read before the loop.
void Stroke(int32_t pen, std::initializer_list<oPoint> points) {
  DrawPort->startLine(pen);
  auto p = points.begin();
  DrawPort->moveTo(p->x, p->y);
  for (++p; p != points.end(); ++p) DrawPort->lineTo(p->x, p->y);
  DrawPort->endLine();
}

int32_t SymbolWidth(const char* s, int level) { return SizePort->stringWidth(s, dSymbol[level]); }
int32_t PlainWidth(const char* s, int level) {
  return TxtWidth(level, dPlain, s, static_cast<int>(std::char_traits<char>::length(s)));
}

// ---- Function call, quotient, power, index ----

void sFcall(Obj** obj) {
  const Measure f = SizeAt(obj, 0, theSize), x = SizeAt(obj, 1, theSize);
  // Puts both parts on one axis: with f.a = 8 and x.a = 10 the function moves down by 2 and the
  // argument stays at the top.
  const int32_t A = std::max(f.a, x.a);
  Place(obj, 0, 0, A - f.a);
  Place(obj, 1, f.w, A - x.a);
  Done(f.w + x.w, A + std::max(f.d, x.d), A);
}

void sDiv(Obj** obj) {
  const int L = theSize, t = d16thSize[L];
  // A quotient of two plain numbers is set as a small fraction; if either part is anything else,
  // both keep the current level.
  const int level = IsNumber(Op(obj, 0)) && IsNumber(Op(obj, 1)) ? kTinyLevel : L;
  const Measure n = SizeAt(obj, 0, level), d = SizeAt(obj, 1, level);
  // Each part is centred, with 3 * t between them for the bar. With t = 1, a numerator 20 by 12
  // and a denominator 30 by 12, W is 32, the parts start at x = 6 and x = 1, the denominator is at
  // y = 15, and the axis at 12 + 1 = 13 is where Bar draws.
  const int32_t W = std::max(n.w, d.w) + 2 * t;
  Place(obj, 0, (W - n.w) / 2, 0);
  Place(obj, 1, (W - d.w) / 2, n.h + 3 * t);
  Done(W, n.h + d.h + 3 * t, n.h + t);
}

// Draws along the axis line of tWhere, so it fits any layout that reports the height of its bar as
// the axis.
void Bar() {
  const int32_t t = d16thSize[theSize], y = tWhere.top + tWhere.axis;
  Stroke(t, {{tWhere.left + t, y}, {tWhere.right - 2 * t, y}});
}

void dDiv(Obj** obj) {
  DrawOperands(obj);
  Bar();
}

void sPow(Obj** obj) {
  const int L = theSize;
  const Measure b = SizeAt(obj, 0, L), e = SizeAt(obj, 1, LowerFor(Op(obj, 1), L));
  // The first term raises the exponent above the base's axis, the second keeps its bottom from
  // falling below that axis. With b.a = 10, e.a = 4 and e.h = 8, A is max(12, 8) = 12 and the base
  // moves down by 2.
  const int32_t A = std::max(e.a / 2 + b.a, e.h);
  Place(obj, 0, 0, A - b.a);
  Place(obj, 1, b.w, 0);
  Done(b.w + e.w, A + b.d, A);
}

void sIndex(Obj** obj) {
  const int L = theSize;
  const Measure b = SizeAt(obj, 0, L), s = SizeAt(obj, 1, LowerFor(Op(obj, 1), L));
  // The index hangs below the base, but its top does not rise above the base's axis. With b.h =
  // 20, b.a = 10, s.h = 8 and s.d = 4, H is max(24, 18) = 24 and the index starts at y = 16. The
  // base is not moved, so its axis serves for the whole.
  const int32_t H = std::max(b.h + s.d, b.a + s.h);
  Place(obj, 1, b.w, H - s.h);
  Done(b.w + s.w, H, b.a);
}

// ---- Derivative ----

char DerivStyle(Obj** obj) { return static_cast<char>(RawWord(obj, 2)); }
bool FractionStyle(Obj** obj) { return DerivStyle(obj) == 'u' || DerivStyle(obj) == 'v'; }
const char* DerivSign(Obj** obj) {
  const char s = DerivStyle(obj);
  return s == 'd' || s == 'u' ? "d" : "\xA4";
}
// Measures the same sign whichever one DerivSign returns, so the layout does not depend on the
// style's letter and both passes reserve equal room.
oZone PartialZone(int level) {
  oZone z{};
  SizeTxt(level, dPlain, "\xA4", &z);
  return z;
}

void sPartial(Obj** obj) {
  const int L = theSize;
  const int32_t t = d16thSize[L];
  const oZone z = PartialZone(L);
  const int32_t sw = z.right - z.left, zh = z.bottom - z.top, za = z.axis;
  if (FractionStyle(obj)) {
    const Measure v = SizeAt(obj, 0, L), e = SizeAt(obj, 1, L);
    // The sign's column, t + sw, comes first, and both operands are centred in what remains. With
    // t = 1, sw = 8, e.w = 20 and v.w = 10, W is 29 and the operands start at x = 9 and x = 14.
    const int32_t W = t + sw + std::max(v.w, e.w);
    Place(obj, 1, (t + sw + W - e.w) / 2, 0);
    Place(obj, 0, (t + sw + W - v.w) / 2, e.h + 3 * t);
    Done(W, e.h + v.h + 3 * t, t + e.h);
    return;
  }
  const Measure v = SizeAt(obj, 0, L);
  // Without the fraction style the sign stands alone above the bar, so the axis lies below its
  // full height and operand 0 follows the lower sign.
  const int32_t A = t + zh, m = std::max(za, v.a);
  Place(obj, 0, t + sw, m + 2 * t + A - v.a);
  Done(2 * t + sw + v.w, m + 2 * t + A + std::max(A - dOne - za, v.d), A);
}

void dPartial(Obj** obj) {
  DrawOperands(obj);
  Bar();
  const int L = theSize;
  const int32_t t = d16thSize[L];
  const oZone z = PartialZone(L);
  const int32_t sw = z.right - z.left;
  const char* sign = DerivSign(obj);
  const bool fraction = FractionStyle(obj);
  if (Op(obj, 0)) {
    const oZone v = AbsZone(obj, 0);
    // The stored zone is the inside of the parentheses, so the sign steps back by one parenthesis
    // more to stay clear of it.
    oZone at{fraction ? v.left - (t + sw) - ExtraParens(obj, Op(obj, 0)) : tWhere.left + t, v.top, 0, 0,
             (*Op(obj, 0))->zone.axis, 0};
    DrawTxt(L, dPlain, sign, &at);
  }
  // DrawTxt sets its baseline from top + axis. Choosing the top as the operand's axis line less
  // upperAxis makes the two cancel, so sign and operand share an axis.
  const int32_t upperAxis = dHalfSize[L] + dQuarterSize[L];
  if (fraction && Op(obj, 1)) {
    const oZone e = AbsZone(obj, 1);
    oZone at{e.left - (t + sw) - ExtraParens(obj, Op(obj, 1)), e.top + (*Op(obj, 1))->zone.axis - upperAxis,
             0, 0, upperAxis, 0};
    DrawTxt(L, dPlain, sign, &at);
  } else if (!fraction && Op(obj, 0)) {
    oZone at{tWhere.left + t + (*Op(obj, 0))->zone.left / 2, tWhere.top, 0, 0, upperAxis, 0};
    DrawTxt(L, dPlain, sign, &at);
  }
}

// ---- Roots ----

void sSqrt(Obj** obj) {
  const int32_t t = d16thSize[theSize];
  const Measure r = SizeAt(obj, 0, theSize);
  // Half the operand's height is left free for the hook, which grows with the contents: with r.h =
  // 24 and dTwo = 2 the operand starts at x = 14.
  Place(obj, 0, r.h / 2 + dTwo, 2 * t);
  Done(r.h / 2 + r.w + dFour, 2 * t + r.h, 2 * t + r.a);
}

void dSqrt(Obj** obj) {
  DrawOperands(obj);
  const oZone& w = tWhere;
  // q is a quarter of the whole height, so the slanted stroke takes 2 * q, about the half height
  // that sSqrt left free. The path runs from the right end of the top line down to the foot and
  // back up to the tick.
  const int32_t t = d16thSize[theSize], q = (w.bottom - w.top) / 4, r = q / 2;
  DrawPort->startLine(t);
  DrawPort->moveTo(w.right - t - dOne, w.top);
  DrawPort->lineTo(w.left + 2 * q, w.top);
  DrawPort->lineTo(w.left + q, w.bottom - t);
  DrawPort->lineTo(w.left + r, w.top + w.axis);
  DrawPort->line(-q / 2, r);
  DrawPort->endLine();
}

void sRoot(Obj** obj) {
  const int L = theSize;
  const int32_t t = d16thSize[L], s = 2 * t;
  const Measure r = SizeAt(obj, 0, L), x = SizeAt(obj, 1, LowerFor(Op(obj, 1), L));
  int32_t q = r.h / 4, rr = q / 2;
  // Keeps the hook visible on a low radicand; dRoot applies the same minimum of 3.
  if (r.h / 4 <= 3) {
    q = 3;
    rr = 1;
  }
  const int32_t denom = x.h + r.h / 2;
  // How far the slanted stroke lets the index move in over it. The test avoids a division by zero
  // when both operands are empty.
  const int32_t k = denom > 0 ? q * r.h / denom : 0;
  // What the index has in excess of the room above the hook, in width and in height; zero when it
  // fits.
  const int32_t a = std::max(0, x.w - 2 * k), b = std::max(0, x.h - r.h / 2);
  const int32_t extra = r.h <= 10 ? DeviceUnits(10) : 0;
  int32_t ix, W;
  // First case: the index fits over the hook and is centred there. Otherwise its own width sets
  // the left part of the box.
  if (s + 2 * k >= x.w || x.w <= 2 * q) {
    ix = a + q + rr - x.w / 2 - s;
    W = a + 2 * s + rr + 2 * q + r.w + dTwo + extra;
  } else {
    ix = a + k + q + rr - x.w;
    W = x.w + r.w + (q - k) + 3 * s + dTwo + extra;
  }
  const int32_t g = r.h / 2;
  int32_t H, iy = 0;
  // A low index is moved down to rest on the hook. With s = 2, r.h = 24 and x.h = 10, g is 12, H
  // is 6 + 24 = 30 and iy is 4, so the index ends at y = 14, which is s + g. An index too tall for
  // this stays at the top and makes the box higher.
  if (2 * s + g > x.h) {
    H = b + 3 * s + r.h;
    iy = s + g - x.h;
  } else if (2 * s + g == x.h) {
    H = b + 3 * s + r.h;
  } else {
    H = g + x.h + 4 * s;
  }
  // The radicand's left offset, with a lower limit so that the smallest hook still has room.
  const int32_t xr = 2 * q + rr > 9 ? 2 * q + rr : 8;
  Place(obj, 0, xr + a + 2 * dTwo, b + 2 * s);
  Place(obj, 1, ix + s, iy);
  Done(W, H, H - g);
}

void dRoot(Obj** obj) {
  DrawOperands(obj);
  if (!Op(obj, 0)) return;
  const int32_t t = d16thSize[theSize];
  // The sign is built around the radicand's actual zone instead of repeating the index arithmetic
  // of sRoot.
  const oZone rad = AbsZone(obj, 0);
  const int32_t h0 = rad.bottom - rad.top, w0 = rad.right - rad.left;
  int32_t q = h0 / 4;
  const int32_t r = (h0 / 4) / 2;
  if (q <= 3 || w0 <= 10) q = 3;
  // The tick is at least one unit long; for small radicands r / 2 would be 0 and the tick would
  // vanish.
  const oPoint tick = r <= 1 ? oPoint{-1, 1} : oPoint{-r / 2, r / 2};
  const int32_t X = rad.left - 2 * t - dTwo, Yb = rad.bottom - t;
  const oZone& w = tWhere;
  DrawPort->startLine(t);
  DrawPort->moveTo(w.right - t, w.top + dTwo + 2 * t);
  DrawPort->lineTo(w.right - t, w.top + 2 * t);
  DrawPort->lineTo(X, w.top + 2 * t);
  DrawPort->lineTo(X - q, Yb);
  DrawPort->lineTo(X - 2 * q, Yb - h0 / 2);
  DrawPort->line(tick.x, tick.y);
  DrawPort->endLine();
}

// ---- Conditional, absolute value, factorial, adjoint ----

void sConditional(Obj** obj) {
  const Measure m = SizeAt(obj, 0, theSize);
  // Nine units on the left hold the brace, which dConditional draws within the first eight.
  Place(obj, 0, DeviceUnits(9), dOne);
  Done(m.w + DeviceUnits(9), m.h + dTwo, m.a + dOne);
}

void dConditional(Obj** obj) {
  DrawOperands(obj);
  const oZone& w = tWhere;
  const int32_t mid = (w.top + w.bottom) / 2;
  DrawPort->startLine(dOne);
  // Relative steps trace the brace from the upper end: 8, 6 and 4 units from the left edge, out to
  // 0 at the middle, then back to 4, 6 and 8 at the bottom.
  DrawPort->moveTo(w.left + dEight, w.top);
  DrawPort->line(-dTwo, 0);
  DrawPort->line(-dTwo, dTwo);
  DrawPort->lineTo(w.left + dFour, mid - dTwo);
  DrawPort->line(-dFour, dTwo);
  DrawPort->line(dFour, dTwo);
  DrawPort->lineTo(w.left + dFour, w.bottom - DeviceUnits(3));
  DrawPort->line(dTwo, dTwo);
  DrawPort->line(dTwo, 0);
  DrawPort->endLine();
}

void sAbs(Obj** obj) {
  const Measure m = SizeAt(obj, 0, theSize);
  // Five units on each side; dAbs draws each bar one unit in from the outer edge.
  Place(obj, 0, DeviceUnits(5), dOne);
  Done(m.w + DeviceUnits(10), m.h + dTwo, m.a + dOne);
}

void dAbs(Obj** obj) {
  DrawOperands(obj);
  const oZone& w = tWhere;
  const int32_t t = d16thSize[theSize], one = DeviceUnits(1);
  Stroke(t, {{w.left + one, w.top}, {w.left + one, w.bottom - t}});
  Stroke(t, {{w.right - t - one, w.top}, {w.right - t - one, w.bottom - t}});
}

void sFact(Obj** obj) {
  const Measure m = SizeAt(obj, 0, theSize);
  Done(m.w + PlainWidth("!", theSize), m.h, m.a);
}

void dFact(Obj** obj) {
  DrawOperands(obj);
  if (!Op(obj, 0)) return;
  oZone z = tWhere;
  // The operand's right edge excludes its closing parenthesis, so that width is added before the
  // mark. The rest of z is tWhere, whose axis is the operand's own.
  z.left = tWhere.left + (*Op(obj, 0))->zone.right + ExtraParens(obj, Op(obj, 0));
  DrawTxt(theSize, dPlain, "!", &z);
}

void sAdjoint(Obj** obj) {
  const Measure m = SizeAt(obj, 0, theSize);
  Done(m.w + dHalfSize[theSize], m.h, m.a);
}

void dAdjoint(Obj** obj) {
  DrawOperands(obj);
  // Centres a small cross in the half-size strip that sAdjoint added: with q = 4 the bar runs from
  // right - 6 to right - 2 and the stem stands at right - 4.
  const int32_t q = dQuarterSize[theSize], g = (q + 1) / 2;
  DrawPort->startLine(dHalf);
  DrawPort->moveTo(tWhere.right - q - g, tWhere.top + g);
  DrawPort->line(2 * g, 0);
  DrawPort->moveTo(tWhere.right - q, tWhere.top);
  DrawPort->line(0, dHalfSize[theSize]);
  DrawPort->endLine();
}

// ---- Sums, products, integrals ----

// The bottom row of index, "=" and lower bound.
struct BoundRow {
  int32_t W1, m, d;
};
// Twice the width of "=" is reserved between index and lower bound: widths 6, 5 and 8 give 6 + 10
// + 8 = 24. Without a lower bound, passed as null, the row is the index alone.
BoundRow RowOf(const Measure& index, const Measure* lower, int32_t we, int32_t h) {
  BoundRow r{index.w, index.a, index.d};
  if (lower) {
    r.W1 = index.w + 2 * we + lower->w;
    r.m = std::max({r.m, h, lower->a});
    r.d = std::max({r.d, h, lower->d});
  }
  return r;
}

void DrawEquals(Obj** obj, int index, int lower) {
  if (!Op(obj, lower) || !Op(obj, index)) return;
  const oZone& i = (*Op(obj, index))->zone;
  const oZone& l = (*Op(obj, lower))->zone;
  // A quarter of the way across the gap. Since the gap is twice the width of "=", the sign ends up
  // centred: from i.right = 10 to l.left = 20, with a sign 5 wide, it starts at 12.
  DrawPort->drawString("=", dTinyFont, tWhere.left + (3 * i.right + l.left) / 4,
                       tWhere.top + i.top + i.axis + dTwo);
}

void sSum(Obj** obj) {
  const int L = theSize;
  const int32_t S = dSize[L], hs = dHalfSize[L];
  const Measure i = SizeAt(obj, 0, kTinyLevel), lo = SizeAt(obj, 1, kTinyLevel), up = SizeAt(obj, 2, kTinyLevel);
  const int32_t ws = SymbolWidth("\xE5", L), we = SizePort->stringWidth("=", dTinyFont), h = dTinySize / 2;
  const BoundRow r = RowOf(i, Op(obj, 1) ? &lo : nullptr, we, h);
  const int32_t W = std::max({up.w, ws, r.W1});
  // Axis of the bottom row, r.m + hs below the axis of the sign. Index and lower bound both hang
  // on it, and the row is centred under the widest part.
  const int32_t y = r.m + 2 * hs + h + up.h;
  Place(obj, 0, (W - r.W1) / 2, y - i.a);
  Place(obj, 1, (r.W1 + W) / 2 - lo.w, y - lo.a);
  Place(obj, 2, (W - up.w) / 2, dQuarterSize[L]);
  Done(W, r.d + r.m + h + up.h + S, h + up.h + hs);
}

void dSum(Obj** obj) {
  DrawOperands(obj);
  const int L = theSize;
  DrawPort->drawString("\xE5", dSymbol[L], (tWhere.left + tWhere.right - dSize[L]) / 2 + dEighthSize[L], Baseline());
  DrawEquals(obj, 0, 1);
}

void sProd(Obj** obj) {
  const int L = theSize;
  const int32_t S = dSize[L], hs = dHalfSize[L];
  const Measure f = SizeAt(obj, 0, L), i = SizeAt(obj, 1, kTinyLevel), lo = SizeAt(obj, 2, kTinyLevel),
                up = SizeAt(obj, 3, kTinyLevel);
  const int32_t wp = SymbolWidth("\xD5", L), we = SizePort->stringWidth("=", dTinyFont), h = dTinySize / 2;
  const BoundRow r = RowOf(i, Op(obj, 2) ? &lo : nullptr, we, h);
  // The operator with its bounds forms a column Wo wide, and the factor stands to its right. A
  // tall factor raises A and so pushes the sign and the bottom row down with it.
  const int32_t Wo = std::max({up.w, wp, r.W1});
  const int32_t A = std::max(h + up.h + hs, f.a), y = r.m + A + hs;
  const int32_t H = std::max(r.d + r.m + h + up.h + S - A, f.d) + A + dOne, W = Wo + dFour + f.w;
  Place(obj, 1, (Wo - r.W1) / 2, y - i.a);
  Place(obj, 2, (r.W1 + Wo) / 2 - lo.w, y - lo.a);
  Place(obj, 3, (Wo - up.w) / 2 + dEighthSize[L], y - lo.a - S - up.h - dQuarterSize[L]);
  Place(obj, 0, W - f.w - dTwo, A - f.a);
  Done(W, H, A);
}

void dProd(Obj** obj) {
  DrawOperands(obj);
  const int L = theSize;
  const int32_t factorLeft = Op(obj, 0) ? (*Op(obj, 0))->zone.left : 0;
  DrawPort->drawString("\xD5", dSymbol[L], tWhere.left + (factorLeft - dSize[L]) / 2, Baseline());
  DrawEquals(obj, 1, 2);
}

void sInteg(Obj** obj) {
  const int L = theSize;
  const int32_t S = dSize[L], g = S / 2, q = g / 4;
  const Measure f = SizeAt(obj, 0, L), lo = SizeAt(obj, 1, LowerSize(L)), up = SizeAt(obj, 2, LowerSize(L));
  // The bounds follow the slant of the sign: the lower one starts q to the left of g, the upper
  // one q to the right. With S = 16, g is 8 and q is 2, so they start at x = 6 and x = 10, and a
  // is the wider reach beyond g.
  const int32_t a = std::max(lo.w - q, q + up.w);
  const int32_t W = g + a + f.w + g, A = std::max(S + up.a, f.a);
  const int32_t H = std::max(S + lo.h - lo.a, f.d) + A;
  Place(obj, 0, W - f.w - g, A - f.a);
  Place(obj, 1, g - q, H - lo.h);
  Place(obj, 2, g + q, 0);
  Done(W, H, A);
}

void dInteg(Obj** obj) {
  DrawOperands(obj);
  const int L = theSize;
  const Measure lo = Of(Op(obj, 1)), up = Of(Op(obj, 2));
  // The sign reaches from the upper bound's axis to the lower bound's axis, so each bound sits
  // beside one of its ends.
  const oZone z{tWhere.left, tWhere.top + up.a, tWhere.left + dHalfSize[L], tWhere.bottom - lo.d, 0, 0};
  DrawPort->integralSign(&z, 0, 1, 0, std::max(dTwo, dSize[L] / 8), 0);
}

// ---- Evaluated at, limit ----

void sEvalAt(Obj** obj) {
  const int L = theSize, low = LowerSize(LowerSize(L));
  const Measure e = SizeAt(obj, 0, L), lo = SizeAt(obj, 1, low), up = SizeAt(obj, 2, low);
  const int32_t b = std::max(lo.w, up.w);
  // The upper bound stays above the axis and the lower one below it, with dOne to spare, so they
  // cannot meet however low the expression is. Both are set flush right against the bracket.
  const int32_t W = b + dSixteen + e.w, A = std::max(up.h + dOne, e.a);
  const int32_t H = std::max(lo.h + dOne, e.d) + A;
  Place(obj, 0, W - e.w - dFour, A - e.a);
  Place(obj, 1, b - lo.w, H - lo.h);
  Place(obj, 2, b - up.w, 0);
  Done(W, H, A);
}

void dEvalAt(Obj** obj) {
  DrawOperands(obj);
  if (!Op(obj, 0)) return;
  const int32_t x = AbsZone(obj, 0).left - dFour;
  DrawPort->startLine(dTwo);
  DrawPort->moveTo(x - dTwo, tWhere.top);
  DrawPort->lineTo(x - dFour, tWhere.top);
  DrawPort->lineTo(x - dFour, tWhere.bottom - dTwo);
  DrawPort->line(dTwo, 0);
  DrawPort->endLine();
}

// Used by sLimit for measuring and by dLimit for drawing, so the two agree on the word; a missing
// or empty string gives "lim".
std::string LimitWord() {
  bool found = false;
  std::string word = oGetString(180, &found);
  return found && !word.empty() ? word : "lim";
}

void sLimit(Obj** obj) {
  const int L = theSize;
  const int32_t hs = dHalfSize[L];
  const Measure v = SizeAt(obj, 0, kTinyLevel), to = SizeAt(obj, 1, kTinyLevel), e = SizeAt(obj, 2, L);
  const int32_t wl = PlainWidth(LimitWord().c_str(), L), wa = SymbolWidth("\xAE", kTinyLevel);
  // Twice the arrow's width is left between the variable and its target, and dLimit starts the
  // arrow a quarter of the way across, which centres it.
  const int32_t W1 = 2 * wa + v.w + to.w;
  const int32_t m = std::max({v.a, 0, to.a}), d = std::max({v.d, 0, to.d}), Wo = std::max(wl, W1);
  // The row under the word has its axis at y. The expression shares the word's axis, and a tall
  // expression moves both word and row down.
  const int32_t A = std::max(hs, e.a), y = m + dOne + A + hs;
  const int32_t H = std::max(d + m + 2 * dOne + hs, e.d) + A, W = Wo + 3 * dFour + e.w;
  Place(obj, 0, (Wo - W1) / 2, y - v.a);
  Place(obj, 1, (W1 + Wo) / 2 - to.w, y - to.a);
  Place(obj, 2, W - e.w, A - e.a);
  Done(W, H, A);
}

void dLimit(Obj** obj) {
  DrawOperands(obj);
  const int L = theSize;
  const int32_t exprLeft = Op(obj, 2) ? (*Op(obj, 2))->zone.left : 0;
  oZone word = tWhere;
  word.left = tWhere.left + (exprLeft - dSize[L]) / 2 - dTwo;
  DrawTxt(L, dPlain, LimitWord().c_str(), &word);
  if (!Op(obj, 0) || !Op(obj, 1)) return;
  const oZone& v = (*Op(obj, 0))->zone;
  const oZone& to = (*Op(obj, 1))->zone;
  DrawPort->drawString("\xAE", dSymbol[kTinyLevel], tWhere.left + (3 * v.right + to.left) / 4,
                       tWhere.top + v.top + v.axis + dTwo);
  // The word after the last operand holds an optional character for the side of approach; zero
  // means none, and nothing is added behind the target.
  const char direction = static_cast<char>(RawWord(obj, (*obj)->count));
  if (direction) {
    const char s[2] = {direction, 0};
    DrawPort->drawString(s, dPlain[kMainLevel], tWhere.left + to.right + dTwo, tWhere.top + to.top + v.axis / 2);
  }
}

struct Handlers {
  unsigned char type;
  void (*size)(Obj**);
  void (*draw)(Obj**);
};

// Types paired with DrawOperands have no sign of their own: the placing of the operands is the
// whole notation.
constexpr Handlers kTwoDim[] = {
    {';', sFcall, DrawOperands},       {'/', sDiv, dDiv},       {'^', sPow, DrawOperands},
    {'_', sIndex, DrawOperands},       {'p', sPartial, dPartial}, {'%', sSqrt, dSqrt},
    {'$', sRoot, dRoot},               {'{', sConditional, dConditional}, {'|', sAbs, dAbs},
    {'!', sFact, dFact},               {'a', sAdjoint, dAdjoint}, {'s', sSum, dSum},
    {'x', sProd, dProd},               {'j', sInteg, dInteg},   {')', sEvalAt, dEvalAt},
    {'l', sLimit, dLimit},
};

}  // namespace

// Must run before trees with these types are sized or drawn; until then the tables fall back to
// the crossed box.
void InstallTwoDimHandlers() {
  for (const Handlers& h : kTwoDim) {
    SizeMsg.Register(h.type, h.size);
    DrawMsg.Register(h.type, h.draw);
  }
}
