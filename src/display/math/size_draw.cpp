// Size and draw dispatch: the layout cache, parentheses, collapse, matrices and the entry points.
#include "display/math/size_draw.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/math/infix.h"
#include "editor/layout/sideways.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/memory.h"
#include "foundation/knowledge/precedence.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "graphics/ports/regions.h"
#include "graphics/ports/zone_ops.h"

// Runs a two-pass display of an Obj tree. In the size pass SizeObj looks up the handler for the
// node's type, which sizes and places the children and leaves its result in tWidth, tHeight and
// tMath; SizeObj then stores that in the node's zone, relative to its parent, with the level and
// parenthesis style used. In the draw pass DrawObj adds here to that zone to get tWhere, moves
// here to the node's corner and calls the draw handler, then adds parentheses. Both passes talk
// through globals (theSize, tParenStyle, tWhere, here), so whatever changes one for a child must
// put it back. Drawing measures nothing itself: it relies on zones and flags that a size pass has
// stored.
long SizeHandlerRuns = 0;
MainLayoutBound gMainLayoutBound;

namespace {

// Cap on a matrix's width and height and on the offsets of its elements, applied in 64 bits before
// narrowing to int32_t.
constexpr int32_t kMatrixLimit = 16000;

bool IsStatementType(unsigned char t) { return t >= 'A' && t <= 'Z'; }
bool IsRelationType(unsigned char t) { return t == '<' || t == '=' || t == '>' || t == '[' || t == '\\' || t == ']'; }

// Logs a type without handlers once.
void LogMissing(unsigned char type) {
  static std::set<unsigned char> logged;
  if (logged.insert(type).second)
    std::fprintf(stderr, "orvanta: no display handler for objects of type '%c' (%d); drawn as a box\n",
                 type >= 32 && type < 127 ? type : '?', type);
}

// A type without handlers: a square box two sizes wide, crossed when drawn.
void sMissing(Obj** obj) {
  LogMissing((*obj)->type);
  tWidth = dDoubleSize[theSize];
  tHeight = dSize[theSize];
  tMath = dHalfSize[theSize];
}
void dMissing(Obj** obj) {
  LogMissing((*obj)->type);
  oZone z = tWhere;
  DrawPort->frameZone(&z, dOne, &oBlack, 0, kModeCopy);
  DrawPort->startLine(dOne);
  DrawPort->moveTo(z.left, z.top);
  DrawPort->lineTo(z.right - 1, z.bottom - 1);
  DrawPort->moveTo(z.left, z.bottom - 1);
  DrawPort->lineTo(z.right - 1, z.top);
  DrawPort->endLine();
}

// Packs the level into bits 6 and 7 and the style into bits 8 and 9 and keeps the other flags:
// level 2 with style 1 adds 0x80 + 0x100 = 0x180. StoredLevel and StoredParenStyle give the draw
// pass these values back.
void SetLevelAndStyle(Obj** obj, int level, int style) {
  uint16_t f = (*obj)->flags;
  f = static_cast<uint16_t>((f & ~(kObjSizeLevelMask | kObjParenStyleMask)) | ((level & 3) << 6) |
                            ((style & 3) << 8));
  (*obj)->flags = f;
}

// Children that the size pass placed (slots holding objects that are not hidden).
template <class F>
void ForEachLaidOutChild(Obj** obj, int end, F f) {
  // end is exclusive, so a caller can stop before slots that hold something other than laid-out
  // children, as SizeObj does for a theory.
  for (int i = FirstSubObj(obj); i < end; ++i) {
    Obj** c = SubObj(obj, i);
    if (c && !((*c)->flags & kObjHidden)) f(c);
  }
}

// Restores tParenStyle on every way out of a handler.
struct ParenStyleGuard {
  int saved = tParenStyle;
  ~ParenStyleGuard() { tParenStyle = saved; }
};

// Steps 3 and 4: one layout of an expression.
void SizeExpression(Obj** obj) {
  Obj* o = *obj;
  // A collapsed node takes a fixed box and its handler does not run. N-ary nodes are exempt here,
  // in SizeObj and in DrawObj alike; the three tests must agree, or a node would be drawn from
  // children that were not laid out.
  if ((o->flags & kObjCollapsed) && !IsNary(obj)) {
    tWidth = dDoubleSize[theSize];
    tHeight = dSize[theSize];
    tMath = dHalfSize[theSize];
    // The children get no zones in this layout, so they are marked hidden; DrawObj clears the mark
    // on a child once it is drawn again.
    for (int i = FirstSubObj(obj); i < (*obj)->count; ++i)
      if (Obj** c = SubObj(obj, i)) (*c)->flags |= kObjHidden;
    return;
  }
  ParenStyleGuard guard;
  // Steps the style for what lies inside this node's parentheses, cycling 0, 1, 2, 0. The guard
  // undoes the step before SizeObj stores the node's own style, so an outer pair stored as 0
  // (round) holds a nested pair stored as 1 (square), and siblings start from the same style.
  if (NeedsParens((*obj)->parent, obj)) tParenStyle = (tParenStyle + 1) % 3;
  ++SizeHandlerRuns;
  SizeMsg[(*obj)->type](obj);
  oTakeABreath();
}

// Judges the layout just made, so it must be called before anything else is sized and overwrites
// tWidth and tHeight. The parentheses' width is not yet included.
bool TooLarge() { return tWidth > 32 * dSixteen || tHeight > 16 * dSixteen; }

// The main theories laid out in part and how far; INT32_MAX once whole again, until their views'
// scroll ranges have followed (a few: one per open notebook at most).
struct PartLayout {
  Obj** main;
  int32_t laidOutTo;
};
std::vector<PartLayout>& PartLayouts() {
  static std::vector<PartLayout> layouts;
  return layouts;
}

std::vector<PartLayout>::iterator PartLayoutOf(Obj** main) {
  return std::find_if(PartLayouts().begin(), PartLayouts().end(), [&](const PartLayout& p) { return p.main == main; });
}

}  // namespace

// A theory without an entry counts as whole, which is why INT32_MAX stands for both "never cut
// short" and "completed".
int32_t LaidOutTo(Obj** main) {
  const auto at = PartLayoutOf(main);
  return at == PartLayouts().end() ? INT32_MAX : at->laidOutTo;
}

// Completing a partial layout keeps its entry, now at INT32_MAX, so that TakeScrollRangesDue can
// report it once. A theory that was whole from the start gets no entry and nothing is due for it.
void SetLaidOutTo(Obj** main, int32_t bottom) {
  const auto at = PartLayoutOf(main);
  if (at != PartLayouts().end()) at->laidOutTo = bottom;
  else if (bottom != INT32_MAX) PartLayouts().push_back({main, bottom});
}

bool TakeScrollRangesDue(Obj** main) {
  const auto at = PartLayoutOf(main);
  if (at == PartLayouts().end() || at->laidOutTo != INT32_MAX) return false;
  PartLayouts().erase(at);
  return true;
}

constinit ObjMsgTable<void(Obj**)> SizeMsg("UnSize", sMissing);
constinit ObjMsgTable<void(Obj**)> DrawMsg("UnSize", dMissing);

// A tree too deep for the stack (a damaged file) ends in error 13175 instead of a crash.
static void CheckDepth(Obj** obj) { StopWhenTooDeep(obj); }

// Leaves the node's extents in tWidth, tHeight and tMath as well as in its zone; handlers such as
// sParen depend on that, so the cached path fills them too.
void SizeObj(Obj** obj) {
  if (!obj) return;
  CheckDepth(obj);
  const unsigned char type = (*obj)->type;
  // The level is part of the test because the same tree has other measures at another size. A main
  // theory laid out in part fails it, so its handler runs again and can go further.
  const bool cached = ((*obj)->flags & kObjSizeValid) && StoredLevel(obj) == theSize && !(type == 'M' && PartlyLaidOut(obj));
  if (cached) {
    const oZone& z = (*obj)->zone;
    tWidth = z.right - z.left;
    tHeight = z.bottom - z.top;
    tMath = z.axis;
  } else if (!SizePort) {
    // Measuring needs the port of a layout under way (a view, a printer, a picture).
    oError(kErrNotAvailable);
  } else if (IsStatementType(type)) {
    ++SizeHandlerRuns;
    SizeMsg[type](obj);
    // For a theory the loop stops at FirstProp, so the slots from there on keep their zones as the
    // handler left them.
    const int end = IsTheory(obj) ? FirstProp(obj) : (*obj)->count;
    // Parentheses come off the children after the handler has run, since the handler needs their
    // full widths to place them side by side.
    ForEachLaidOutChild(obj, end, [&](Obj** c) { UnSizeParens(obj, c); });
  } else {
    SizeExpression(obj);
    // The flag is a single request: it is cleared before the test, so a node that fits now is not
    // collapsed by a later layout on its account.
    if ((*obj)->flags & kObjCollapseWhenLarge) {
      (*obj)->flags &= static_cast<uint16_t>(~kObjCollapseWhenLarge);
      if (TooLarge() && !IsRelationType(type) && UpdatePrefs && UpdatePrefs->collapseLarge) {
        (*obj)->flags |= kObjCollapsed;
        // Sizes again with the collapsed flag set, replacing the large extents with those of the
        // dotted row.
        SizeExpression(obj);
      }
    }
    // Children of a collapsed node were not laid out this time; narrowing their old zones would
    // shrink them a little more at each pass.
    if (!((*obj)->flags & kObjCollapsed) || IsNary(obj))
      ForEachLaidOutChild(obj, (*obj)->count, [&](Obj** c) { UnSizeParens(obj, c); });
  }
  oZone& z = (*obj)->zone;
  // The zone goes back to the origin even on a cache hit, so the parent must offset the child
  // again after each SizeObj.
  z.top = 0;
  z.bottom = tHeight;
  z.axis = tMath;
  SetLevelAndStyle(obj, theSize, tParenStyle);
  // Adds room for both parentheses on the cached path too, because UnSizeParens has taken it off
  // the stored zone. With dFour 4, a node 50 wide and 32 high gets 2 * (32 / 16 + 4) = 12 and
  // becomes 62; UnSizeParens then moves left to 6 and right to 56, 50 apart again, ready for the
  // next cache hit.
  if (NeedsParens((*obj)->parent, obj)) tWidth += 2 * (tHeight / 16 + dFour);
  z.left = 0;
  z.right = tWidth;
  (*obj)->flags |= kObjSizeValid;
}

void DrawObj(Obj** obj) {
  if (!obj) oAssertionFailure("DrawObj");
  CheckDepth(obj);
  const oZone savedWhere = tWhere;
  const int savedSize = theSize;
  tWhere = (*obj)->zone;
  oOffsetZone(&tWhere, here.x, here.y);
  // Handlers draw at the level the node was sized at, not at the level of the parent that calls
  // them.
  theSize = StoredLevel(obj);
  struct Restore {
    oZone where;
    int size;
    Obj** obj;
    // Runs on each return below, so a node outside VisDrawArea is also marked drawn and no longer
    // hidden.
    ~Restore() {
      tWhere = where;
      theSize = size;
      (*obj)->flags = static_cast<uint16_t>(((*obj)->flags | kObjDrawn) & ~kObjHidden);
    }
  } restore{savedWhere, savedSize, obj};
  // The comparisons are strict: a zone that merely touches an edge of the area is skipped,
  // together with its whole subtree.
  const bool visible = tWhere.left < VisDrawArea.right && tWhere.right > VisDrawArea.left &&
                       tWhere.bottom > VisDrawArea.top && tWhere.top < VisDrawArea.bottom;
  if (!visible) return;
  const unsigned char type = (*obj)->type;
  if (((*obj)->flags & kObjCollapsed) && !IsStatementType(type) && !IsNary(obj)) {
    DrawCollapsed(tWhere.top + tWhere.axis - dOne, tWhere.left, dDoubleSize[theSize]);
    return;
  }
  const oZone where = tWhere;
  const oPoint savedHere = here;
  // Children's zones are relative to this node, so here moves to its corner: with here.x 30 and a
  // zone left of 10, a child at 5 is drawn at 45.
  here.x += (*obj)->zone.left;
  here.y += (*obj)->zone.top;
  struct HereBack {
    oPoint p;
    ~HereBack() { here = p; }
  } back{savedHere};
  DrawMsg[type](obj);
  // The handler may have changed tWhere, and DrawParens reads it to find the node's edges.
  tWhere = where;
  DrawParens((*obj)->parent, obj);
}

void SizeStatementPart(Obj** obj, int level) {
  if (!obj) return;
  const int savedSize = theSize;
  struct Back {
    int s;
    ~Back() { theSize = s; }
  } back{savedSize};
  // Each statement part starts again with round parentheses. Only theSize is put back afterwards;
  // tParenStyle stays 0.
  tParenStyle = 0;
  theSize = level;
  SizeObj(obj);
}

void SizeTree(Obj** obj, int level) {
  if (!obj) return;
  SizeStatementPart(obj, level);
  // No parent handler is at work here to take the room for parentheses off, so it is done at once.
  UnSizeParens((*obj)->parent, obj);
}

void DrawTree(Obj** obj) {
  const oZone savedWhere = tWhere;
  const oPoint savedHere = here;
  const int savedSize = theSize;
  struct Back {
    oZone w;
    oPoint h;
    int s;
    ~Back() {
      tWhere = w;
      here = h;
      theSize = s;
    }
  } back{savedWhere, savedHere, savedSize};
  // With here at zero the root's own zone is read as port coordinates, which is why DrawMainTheory
  // offsets the root before drawing.
  here = oPoint{0, 0};
  DrawObj(obj);
}

void SettWhere(Obj** obj) {
  int32_t left = 0, top = 0;
  // Adds up the corners from obj to the root: a zone at left 10 in a parent at left 30 gives 40.
  // One invalid ancestor makes the sum meaningless, so the result is then an empty zone with right
  // < left.
  for (Obj** h = obj; h; h = (*h)->parent) {
    if (!((*h)->flags & kObjSizeValid)) {
      tWhere.left = tWhere.top = 1;
      tWhere.right = tWhere.bottom = -1;
      return;
    }
    left += (*h)->zone.left;
    top += (*h)->zone.top;
  }
  tWhere.left = left;
  tWhere.top = top;
  tWhere.right = left + ZoneWidth(obj);
  tWhere.bottom = top + ZoneHeight(obj);
  tWhere.axis = (*obj)->zone.axis;
}

void OffsetObj(Obj** obj, int32_t dx, int32_t dy) {
  if (obj) oOffsetZone(&(*obj)->zone, dx, dy);
}

namespace {
// Copies the measures of the first n operands into the e0 to e3 globals; n may be at most 4, the
// rows of the table. A missing operand counts as zero.
void SetupSlots(Obj** obj, int n) {
  int32_t* e[4][3] = {{&e0Width, &e0Height, &e0Math}, {&e1Width, &e1Height, &e1Math},
                      {&e2Width, &e2Height, &e2Math}, {&e3Width, &e3Height, &e3Math}};
  for (int i = 0; i < n; ++i) {
    Obj** c = i < (*obj)->count ? SubObj(obj, i) : nullptr;
    *e[i][0] = c ? ZoneWidth(c) : 0;
    *e[i][1] = c ? ZoneHeight(c) : 0;
    *e[i][2] = c ? (*c)->zone.axis : 0;
  }
}
}  // namespace

void SetupUn(Obj** obj) { SetupSlots(obj, 1); }
void SetupBin(Obj** obj) { SetupSlots(obj, 2); }
void SetupTrin(Obj** obj) { SetupSlots(obj, 3); }
void SetupQuad(Obj** obj) { SetupSlots(obj, 4); }

// Takes the extents from tWhere, so it belongs in a draw handler, where DrawObj has just set
// tWhere to this node.
void SetupDraw(Obj** obj) {
  tHeight = tWhere.bottom - tWhere.top;
  tWidth = tWhere.right - tWhere.left;
  tMath = tWhere.axis;
  theSize = StoredLevel(obj);
}

// ---- Parentheses ----

bool NeedsParens(Obj** parent, Obj** child) {
  const unsigned char c = (*child)->type;
  if (c == 'm') return !parent || ((*parent)->type != '(' && (*parent)->type != '{');
  if (!parent) return false;
  const unsigned char p = (*parent)->type;
  if (p == 'p') {
    const intptr_t style = RawWord(parent, 2);
    if (style == 'u' || style == 'v') return (*child)->count > 1 || c == '?' || c == '(';
  }
  if (c == '(') return true;
  if (IsStatementType(p)) return false;
  switch (p) {
    case 'p': case 's': case ')': case '{': case '/': case '|': case '%': case '$': return false;
    default: break;
  }
  const int index = (*child)->index;
  // Operands after the first of these types are set apart as exponents, indices or bounds, so
  // their place already shows the grouping.
  if ((p == '^' || p == '_' || p == 'x' || p == 'j') && index != 0) return false;
  if (p == ';' && index == 1) return true;
  // Equal precedence also gets parentheses: a power as the base of another power is enclosed,
  // while as the exponent it was let through above.
  return GetPreced(c) <= GetPreced(p);
}

int32_t ExtraParens(Obj** parent, Obj** child) {
  if (!child || !NeedsParens(parent, child)) return 0;
  return ZoneHeight(child) / 16 + dFour;
}

// Undoes the widening done by SizeObj and must run once for each SizeObj of the child; a second
// run would leave the zone narrower than its contents.
void UnSizeParens(Obj** parent, Obj** child) {
  if (!child || !NeedsParens(parent, child)) return;
  const int32_t w = ZoneHeight(child) / 16 + dFour;
  (*child)->zone.left += w;
  (*child)->zone.right -= w;
}

void DrawParens(Obj** parent, Obj** child) {
  if (!NeedsParens(parent, child)) return;
  const int style = StoredParenStyle(child) % 3;  // the unused fourth value (a damaged file) draws round
  const int32_t w = ZoneHeight(child) / 16 + dFour;
  const oZone& t = tWhere;
  // Wide parentheses go to fencedraw and narrow ones are drawn as lines. With dFour 4, a height of
  // 64 gives w = 8 and lines, a height of 80 gives 9 and fencedraw. The zones lie outside tWhere,
  // which spans the contents alone.
  if (w > 8) {
    static const int kShape[3] = {1, 7, 2};
    const int shape = kShape[style];
    oZone left{t.left - w + 1, t.top, t.left, t.bottom, t.axis, t.baseline};
    oZone right{t.right, t.top, t.right + w - 1, t.bottom, t.axis, t.baseline};
    fencedraw(&left, dSize[StoredLevel(child)], shape, 0);
    fencedraw(&right, dSize[StoredLevel(child)], shape, 1);
    return;
  }
  oZone left{t.left - w, t.top, t.left, t.bottom, t.axis, t.baseline};
  oZone right{t.right, t.top, t.right + w, t.bottom, t.axis, t.baseline};
  DrawOneScreenParen(&left, 0, style, t.axis);
  DrawOneScreenParen(&right, 1, style, t.axis);
}

void DrawOneScreenParen(const oZone* zone, int side, int style, int32_t axis) {
  // The bottom and the right-hand limits are drawn in by the pen width h, which keeps the stroke
  // inside the zone. outer is the side away from the contents, inner the side next to them, and m
  // lies halfway.
  const int32_t h = dHalf, top = zone->top, B = zone->bottom - h;
  const int32_t d = (zone->right - zone->left) - 2 * h;
  const int32_t outer = side == 0 ? zone->left + h : zone->right - 2 * h;
  const int32_t inner = side == 0 ? zone->right - h : zone->left;
  const int32_t m = side == 0 ? inner - d / 2 : inner + d / 2;
  std::vector<oPoint> p;
  switch (style) {
    case 1: p = {{inner, top}, {outer, top}, {outer, B}, {inner, B}}; break;
    case 0:
      p = {{inner, top}, {m, top + d / 2}};
      // A tall round parenthesis gets a straight middle part; a short one bends at a single point
      // halfway down. With d = 4 the straight part appears above a height of 16.
      if (B - top > 4 * d) {
        p.push_back({outer, top + 2 * d});
        p.push_back({outer, B - 2 * d});
      } else {
        p.push_back({outer, (B + top) / 2});
      }
      p.push_back({m, B - d / 2});
      p.push_back({inner, B});
      break;
    case 2: {
      int32_t c = top + axis;
      // The brace's point sits on the axis of the contents, unless that is within d of an end,
      // where the curves would cross; then it moves to the middle.
      if (c <= top + d || c >= B - d) c = (B + top) / 2;
      const int32_t e = d - d / 2;
      p = {{inner, top}, {m, top + d / 2}, {m, c - e}, {outer, c}, {m, c + e}, {m, B - d / 2}, {inner, B}};
      break;
    }
    default: oAssertionFailure("Bad Paren Style");
  }
  DrawPort->startLine(h);
  DrawPort->moveTo(p[0].x, p[0].y);
  for (size_t i = 1; i < p.size(); ++i) DrawPort->lineTo(p[i].x, p[i].y);
  DrawPort->endLine();
}

void DrawCollapsed(int32_t y, int32_t x, int32_t width) {
  DrawPort->startLine(dTwo);
  const int32_t step = DeviceUnits(5);
  // Dots start at the left edge and stop before width: with a step of 5 and a width of 24 they
  // fall at 0, 5, 10, 15 and 20.
  for (int32_t i = 0; i < width; i += step) DrawPort->dotAt(x + i, y);
  DrawPort->endLine();
}

// ---- Parentheses and matrix nodes ----

void sParen(Obj** obj) {
  Obj** c = (*obj)->count > 0 ? SubObj(obj, 0) : nullptr;
  if (!c) {
    tWidth = tHeight = tMath = 0;
    return;
  }
  // The child stays at the origin, and the extents its SizeObj leaves in the globals become this
  // node's own.
  SizeObj(c);
}

void dParen(Obj** obj) {
  if ((*obj)->count > 0 && SubObj(obj, 0)) DrawObj(SubObj(obj, 0));
}

void sMatrix(Obj** obj) {
  int rows = 0, cols = 0;
  GetDimensions(obj, &rows, &cols);
  // A single row is laid out as a comma-separated list; dMatrix makes the same choice and must
  // keep doing so.
  if (rows == 1) {
    SizeInfix(obj, ",", 0, 2);
    return;
  }
  const int level = theSize;
  theSize = LowerSize(level);
  // Widest element, greatest height above the axis and greatest depth below it. All columns share
  // one width and all rows one height.
  int32_t W = 0, A = 0, D = 0;
  // With rows or cols 0 this is 0, so the division by cols below is not reached.
  const int n = std::min<int>((*obj)->count, rows * cols);
  for (int i = 0; i < n; ++i) {
    Obj** c = SubObj(obj, i);
    if (!c) continue;
    SizeObj(c);
    W = std::max(W, ZoneWidth(c));
    A = std::max(A, (*c)->zone.axis);
    D = std::max(D, ZoneHeight(c) - (*c)->zone.axis);
  }
  theSize = level;
  // a is the axis within a row, cw the column width and rh the row height. With A = 8, D = 6 and
  // dOne = 1, a is 9 and rh is 16.
  const int32_t a = dOne + A, cw = W + dFour, rh = a + dOne + D;
  for (int i = 0; i < n; ++i) {
    Obj** c = SubObj(obj, i);
    if (!c) continue;
    const int32_t row = i / cols, col = i % cols;
    // Centres the element in its column; the next line puts its axis on the row's axis.
    const int32_t x = std::min<int64_t>(int64_t{col} * cw + (cw - ZoneWidth(c)) / 2, kMatrixLimit);
    const int32_t y = std::min<int64_t>(int64_t{row} * rh + (a - (*c)->zone.axis), kMatrixLimit);
    OffsetObj(c, x, y);
  }
  tWidth = static_cast<int32_t>(std::min<int64_t>(int64_t{cols} * cw, kMatrixLimit));
  tHeight = static_cast<int32_t>(std::min<int64_t>(int64_t{rows} * rh, kMatrixLimit));
  // An odd number of rows puts the axis on that of the middle row, an even number halfway down.
  // With a = 9 and rh = 16, three rows give 9 + (48 - 16) / 2 = 25 and two rows give 16.
  tMath = rows % 2 ? a + (tHeight - rh) / 2 : tHeight / 2;
}

void dMatrix(Obj** obj) {
  int rows = 0, cols = 0;
  GetDimensions(obj, &rows, &cols);
  if (rows == 1) {
    DrawInfix(obj, ",", 0);
    return;
  }
  for (int i = 0; i < (*obj)->count; ++i)
    if (Obj** c = SubObj(obj, i)) DrawObj(c);
}

void DrawMainTheory(Obj** mainTheory, const oPoint* origin) {
  oDisplayStateGuard guard;  // a paint never disturbs a layout it interrupts
  SizeTree(mainTheory, 0);
  // Must follow SizeTree, which resets the root's corner, and come before DrawTree. Subtracting
  // the current corner makes the result exact, whatever the zone held.
  OffsetObj(mainTheory, origin->x - (*mainTheory)->zone.left, origin->y - (*mainTheory)->zone.top);
  DrawTree(mainTheory);
  // Works on a copy, so EraseTheory is not handed the global itself.
  oZone area = VisDrawArea;
  if ((*mainTheory)->flags & kObjSizeValid) {
    tWhere = (*mainTheory)->zone;
  } else {
    tWhere = oZone{1, 1, -1, -1, 0, 0};
  }
  EraseTheory(&area, mainTheory);
}
