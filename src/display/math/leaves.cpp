// Size and draw handlers of the leaf types and the eleven accents over names.
#include "display/math/leaves.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/math/math_text.h"
#include "display/math/size_draw.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/colors.h"
#include "graphics/ports/zone_ops.h"

namespace {

// Measures and draws the leaves of expressions, each type by a pair of handlers that
// InstallLeafHandlers registers. A size handler reports through tWidth, tHeight and tMath; its
// draw handler repeats the same text and font choice inside tWhere, so margins and offsets must
// agree between the two. Names first lose their accent suffix, and sSym reserves the space above
// them that DrawAccent fills. Variable references take their size from a cache in the declaration,
// whose entries have the layout that MeasureDeclName produces.
constexpr const char* kMarkSuffixes[11] = {"DOT", "DDT", "TIL", "VEC", "DVE", "BAR",
                                           "HAT", "ARC", "DDD", "BVE", "DBA"};

// A symbol's name without its accent suffix; the copy is bounded by the text field.
struct ShownName {
  char text[kObjTextSize + 1];
  int accent = -1;
  explicit ShownName(Obj** sym) {
    // The extra zero byte ends a name that fills the whole text field; CutOffSuffix copies with
    // strcpy and needs it.
    char raw[kObjTextSize + 1] = {0};
    std::memcpy(raw, ObjText(sym), kObjTextSize);
    CutOffSuffix(raw, text, &accent);
  }
};

const int* NameFonts(const char* name) { return OneCharSym(name) ? dItalic : dPlain; }

// The name's text zone at the level: left 0, axis line at 0.
oZone TextZone(int level, const int* fonts, const char* text) {
  oZone z{};
  SizeTxt(level, fonts, text, &z);
  return z;
}

// Measures in the main font whatever the current level, so results are comparable with each other
// but are not sizes in the layout.
int32_t MainZoneHeight(const char* s) {
  oZone z{};
  SizePort->stringZone(s, dMainFont, &z);
  return z.bottom - z.top;
}

void sSym(Obj** obj) {
  const int level = theSize;
  const int32_t e = dEighthSize[level];
  const ShownName shown(obj);
  const char* name = shown.text;
  const int accent = shown.accent;
  const oZone z = TextZone(level, NameFonts(name), name);
  // Leaves e + 1 on each side of the text; dSym starts drawing at that same e + 1.
  tWidth = z.right - z.left + 2 * e + 2;
  tHeight = z.bottom - z.top;
  tMath = z.axis;
  if (accent < 1) return;
  oZone x{}, n{};
  SizePort->stringZone("X", dMainFont, &x);
  SizePort->stringZone(name, dMainFont, &n);
  // Measures how far the name's baseline falls short of the bottom of an X, in the main font.
  // Taking it from height and axis alike brings the accent closer and leaves the part below the
  // axis unchanged.
  const int32_t dd = x.bottom - n.baseline;
  tHeight -= dd * dOne;
  tMath -= dd * dOne;
  bool F = false, G = false;
  const size_t len = std::strlen(name);
  if (len > 1 || dd != 0) {
    const int32_t whole = MainZoneHeight(name);
    const char first[2] = {name[0], 0};
    const char last[2] = {len ? name[len - 1] : char(0), 0};
    // F and G tell whether the first and last letters are as tall as the whole name, which matters
    // where an arrowhead comes down over them.
    F = MainZoneHeight(first) == whole;
    G = MainZoneHeight(last) == whole;
  }
  // With dOne = 1 an arrowhead reaches 4 below the top but the basic room is 3, so a tall letter
  // under the head gets dTwo more: the last letter for 4, the first for 10, either one for 5.
  int32_t room = dTwo + dOne;
  switch (accent) {
    case 3: room = dFour + dOne; break;
    case 7: case 8: room = dFour; break;
    case 4: room += G ? dTwo : 0; break;
    case 5: room += F || G ? dTwo : 0; break;
    case 10: room += F ? dTwo : 0; break;
    default: break;
  }
  // Height and axis grow together, which moves the name down below its accent.
  tHeight += room;
  tMath += room;
}

void dSym(Obj** obj) {
  const ShownName shown(obj);
  dSymVar2(shown.text, dEighthSize[theSize] + 1, shown.accent);
}

Obj** DeclName(Obj** ref) {
  Obj** decl = ObjDecl(ref);
  return decl && (*decl)->count > 0 ? VarDefName(decl) : nullptr;
}

void sVarRef(Obj** obj) {
  Obj** decl = ObjDecl(obj);
  Obj** name = DeclName(obj);
  if (!name || (*name)->type != '\'') {
    tWidth = tHeight = tMath = dSize[theSize];
    return;
  }
  // Sizes measured while no port was set are empty: measure them again.
  if (!VarFields(decl).sizesValid || VarFields(decl).nameSizes[theSize][1] <= 0) SetVarSizes(decl);
  // The cached triple is in the order height, width, axis.
  const int16_t* s = VarFields(decl).nameSizes[theSize];
  tHeight = s[0];
  tWidth = s[1];
  tMath = s[2];
}

void dVarRef(Obj** obj) {
  const int32_t e = dEighthSize[theSize];
  Obj** name = DeclName(obj);
  if (!name || (*name)->type != '\'') {
    oZone z = tWhere;
    z.left += e + 1;
    DrawTxt(theSize, dPlain, "??", &z);
    return;
  }
  int32_t dx = e + 1;
  // A declaration of kind 4 has its name set in twice as far: at size 12, 4 units instead of 2.
  if (DeclKind(ObjDecl(obj)) == 4) dx *= 2;
  const ShownName shown(name);
  dSymVar2(shown.text, dx, shown.accent);
}

// A number's text split at the exponent marker, with zones relative to the whole's top-left.
struct NumberLayout {
  std::string mantissa, exponent;
  oZone m{}, e{}, all{};
  bool raised = false;
};

NumberLayout LayOutNumber(const char* text, int level) {
  NumberLayout n;
  const char* mark = std::strchr(text, static_cast<char>(kExponentChar));
  // The marker stays at the end of the mantissa; only the text after it is raised.
  n.mantissa = mark ? std::string(text, mark + 1) : std::string(text);
  n.m = TextZone(level, dPlain, n.mantissa.c_str());
  n.all = n.m;
  if (mark) {
    n.raised = true;
    n.exponent = mark + 1;
    // The exponent is tiny at every level, so dNumIntReal must draw it with kTinyLevel too.
    n.e = TextZone(kTinyLevel, dPlain, n.exponent.c_str());
    oMathZone(&n.e, n.m.right, n.m.top + n.m.axis / 2);
    oUnionZone(&n.all, &n.m, &n.e);
    // Axis and baseline count from a zone's own top, so they are rebased when the exponent raises
    // the top: mantissa top -9 and axis 6 under a union top of -12 give 9.
    n.all.axis = n.m.top + n.m.axis - n.all.top;
    n.all.baseline = n.m.top + n.m.baseline - n.all.top;
  }
  // Moves the whole to (0, 0), so that sNumIntReal can read right and bottom as width and height.
  const int32_t dx = -n.all.left, dy = -n.all.top;
  oOffsetZone(&n.m, dx, dy);
  oOffsetZone(&n.e, dx, dy);
  oOffsetZone(&n.all, dx, dy);
  return n;
}

std::string NumberText(Obj** obj) {
  char text[64] = {0};
  switch ((*obj)->type) {
    // FormatInt gets a signed value, so larger ones are capped: 3000000000 shows as 2147483647.
    case 'i': FormatInt(static_cast<int32_t>(std::min<uint32_t>(ObjInt(obj), INT32_MAX)), text); break;
    case 'r': FormatReal(ObjReal(obj), text, false, 0); break;
    default: std::memcpy(text, ObjText(obj), kObjTextSize); break;
  }
  return text;
}

void sNumber(Obj** obj) { sNumIntReal(NumberText(obj).c_str()); }
void dNumber(Obj** obj) { dNumIntReal(NumberText(obj).c_str()); }

void sUnk(Obj**) {
  const oZone z = TextZone(theSize, dWild, "?");
  tWidth = z.right - z.left;
  tMath = z.axis;
  // The baseline lies a quarter size below the axis, so this leaves another quarter below the
  // question mark.
  tHeight = tMath + dHalfSize[theSize];
}

void dUnk(Obj**) {
  DrawPort->drawString("?", dWild[theSize], tWhere.left, tWhere.top + tWhere.axis + dQuarterSize[theSize]);
}

std::string WildText(Obj** obj) { return std::string(1, ObjWild(obj)); }

void sWildCard(Obj** obj) {
  const oZone z = TextZone(theSize, dWild, WildText(obj).c_str());
  // The extra 5 and 3 hold the black copies that DrawWildCard sets from 1 unit before to 2 units
  // after the letter, both across and down.
  tWidth = z.right - z.left + 2 * dEighthSize[theSize] + 5;
  tHeight = z.bottom - z.top + 3;
  tMath = z.axis;
}

void dWildCard(Obj** obj) {
  oZone z = tWhere;
  z.left += dEighthSize[theSize] + 1;
  DrawWildCard(WildText(obj).c_str(), &z, theSize);
}

void Dot(int32_t x, int32_t top) {
  const oZone z{x, top, x + dTwo, top + dTwo, 0, 0};
  DrawPort->paintCircle(&z);
}

// Needs at least one point, since the first is read without a test.
void Polyline(std::initializer_list<oPoint> points) {
  auto p = points.begin();
  DrawPort->moveTo(p->x, p->y);
  for (++p; p != points.end(); ++p) DrawPort->lineTo(p->x, p->y);
}

void Horn(int32_t l, int32_t t, int32_t r, int32_t b, int kind) {
  const oZone z{l, t, r, b, 0, 0};
  DrawPort->paintHorn(&z, dOne, kind, 0);
}

// L and R bound the accent across and T is its top. The cases leave the switch, not the function,
// so endLine matches startLine for any number.
void DrawAccent(int accent, int32_t L, int32_t R, int32_t T) {
  const int32_t W = R - L, c = (L + R) / 2;
  DrawPort->startLine(dOne);
  switch (accent) {
    case 1: Dot(c - dOne, T); break;
    case 2: {
      const int32_t g = std::max(dOne, W / 3);
      // The pair moves in by g only if it fits: width 12 gives g = 4 and dots at L + 4 and L + 10,
      // width 6 gives g = 2 and dots at L and L + 4.
      const int32_t x = 2 * (g + dTwo) <= W ? L + g : L;
      Dot(x, T);
      Dot(x + dTwo + g, T);
      break;
    }
    case 3: {
      const int32_t g = std::max(dTwo, W / 4);
      // Narrow names get a tilde of six pen strokes that ends at its starting height. With dTwo =
      // 2 the wider form starts at width 12 and joins four horns reaching 7 units to each side of
      // the centre.
      if (g <= dTwo) {
        DrawPort->moveTo(L, T + dTwo);
        const oPoint strokes[6] = {{dOne, -dOne}, {dOne, 0}, {dOne, dOne}, {dOne, dOne}, {dOne, 0}, {dOne, -dOne}};
        for (const oPoint& s : strokes) DrawPort->line(s.x, s.y);
      } else {
        const int32_t u = dTwo + dOne, x0 = c - 2 * u - dOne;
        const int32_t x1 = x0 + u + dOne, x2 = x1 + u, x3 = x2 + u;
        Horn(x0, T, x1, T + u, 4);
        Horn(x1 - dOne, T, x2, T + u, 3);
        Horn(x2 - dOne, T + dTwo, x3, T + dFour + dOne, 1);
        Horn(x3, T + dTwo, x3 + u + dOne, T + dFour + dOne, 2);
      }
      break;
    }
    case 4: case 5: case 6: case 10:
      Polyline({{L, T + dTwo}, {R, T + dTwo}});
      if (accent == 4 || accent == 5) Polyline({{R - dTwo, T}, {R, T + dTwo}, {R - dTwo, T + 2 * dTwo}});
      if (accent == 5 || accent == 10) Polyline({{L + dTwo, T + 2 * dTwo}, {L, T + dTwo}, {L + dTwo, T}});
      break;
    case 7: {
      // Half the width, held between dTwo + dOne and dFour: with those at 3 and 4, width 4 gives 3
      // and width 20 gives 4.
      const int32_t k = std::min(dFour, std::max(dTwo + dOne, W / 2));
      Polyline({{c - k - dOne, T + dTwo + dOne}, {c, T}, {c + k + dOne, T + dTwo + dOne}});
      break;
    }
    case 8: {
      const int32_t k = std::min(dFour, std::max(dTwo + dOne, W / 2));
      Horn(c - k - dOne, T, c, T + dFour, 4);
      Horn(c, T, c + dFour, T + dFour, 3);
      break;
    }
    case 9: {
      const int32_t g = std::max(1, W / 4);
      int32_t x = L;
      // With dOne = 1 and g = 2 the dots start at L - 1 for width 8, at L for 9 and at L + 1 for
      // 10.
      if (W < 3 * (g + dTwo) - dTwo - dOne) x = L - dOne;
      else if (W >= 3 * (g + dTwo) - dTwo) x = L + g - dOne;
      for (int i = 0; i < 3; ++i, x += dTwo + g) Dot(x, T);
      break;
    }
    case 11:
      Polyline({{L, T + dTwo}, {R, T + dTwo}});
      Polyline({{L, T}, {R, T}});
      break;
    default: break;
  }
  DrawPort->endLine();
}

}  // namespace

void CutOffSuffix(const char* name, char* out, int* accent) {
  std::strcpy(out, name);
  *accent = -1;
  const size_t len = std::strlen(name);
  // The position in the table plus one is the accent number, so the order is tied to the cases in
  // sSym and DrawAccent.
  for (int i = 0; i < 11; ++i) {
    const size_t n = std::strlen(kMarkSuffixes[i]);
    // A name that is nothing but a suffix stays whole, so the result is never emptied. One suffix
    // is cut at most: "xBARDOT" gives "xBAR" with accent 1.
    if (len > n && std::strcmp(name + len - n, kMarkSuffixes[i]) == 0) {
      out[len - n] = 0;
      *accent = i + 1;
      return;
    }
  }
}

void dSymVar2(const char* name, int32_t dx, int accent) {
  oZone z = tWhere;
  z.left += dx;
  // The axis of tWhere already includes the accent's room, so the name lands below it and the
  // accent can start at the top.
  DrawTxt(theSize, NameFonts(name), name, &z);
  if (accent < 1 || accent > 11) return;
  const int32_t e = dEighthSize[theSize];
  DrawAccent(accent, z.left, tWhere.right - 2 * e - 2, tWhere.top);
}

void sNumIntReal(const char* text) {
  const NumberLayout n = LayOutNumber(text, theSize);
  tWidth = n.all.right;
  tHeight = n.all.bottom;
  tMath = n.all.axis;
  // Where digits stay on the baseline, the space below it is dropped from the height.
  if (UpdatePrefs && !UpdatePrefs->digitsDescend) tHeight = std::min(tHeight, n.all.baseline);
}

void dNumIntReal(const char* text) {
  // Laid out again exactly as in sNumIntReal, then moved to the node's place.
  NumberLayout n = LayOutNumber(text, theSize);
  oOffsetZone(&n.m, tWhere.left, tWhere.top);
  DrawTxt(theSize, dPlain, n.mantissa.c_str(), &n.m);
  if (!n.raised) return;
  oOffsetZone(&n.e, tWhere.left, tWhere.top);
  DrawTxt(kTinyLevel, dPlain, n.exponent.c_str(), &n.e);
}

void DrawWildCard(const char* text, const oZone* zone, int level) {
  const int font = dWild[level];
  const int32_t x = zone->left, y = zone->top + zone->axis + dQuarterSize[level];
  // The order makes the picture: nine black copies form an outline, two more a shadow at the lower
  // right, and the white letter goes on top.
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) DrawPort->drawDeluxeString(text, font, x + i, y + j, &oBlack, 1);
  DrawPort->drawDeluxeString(text, font, x + 1, y + 2, &oBlack, 1);
  DrawPort->drawDeluxeString(text, font, x + 2, y + 2, &oBlack, 1);
  DrawPort->drawDeluxeString(text, font, x, y, &oWhite, 1);
}

namespace {

void ForgetLayout(Obj** h) {
  (*h)->flags &= static_cast<uint16_t>(~kObjSizeValid);
  if (IsLeaf(h)) return;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (Obj** c = SubObj(h, i)) ForgetLayout(c);
}

}  // namespace

void MeasureDeclName(Obj** name, int level, int* height, int* width, int* axis) {
  oDisplayStateGuard guard;
  // Without a port the three results are left untouched, so the caller must have set them.
  if (!SizePort) return;
  // A copy is measured: the name itself keeps its place in its declaration's sentence.
  Obj** copy = DupObj(name);
  // Declared after the guard, so the copy is disposed of before the display state comes back, also
  // when sizing throws.
  struct Disposer {
    Obj** h;
    ~Disposer() { DisposeObjSilently(h); }
  } disposer{copy};
  // Measured on this port: a size the name kept from another port's layout does not count.
  ForgetLayout(copy);
  SizeTree(copy, level);
  *height = ZoneHeight(copy);
  *width = ZoneWidth(copy);
  *axis = (*copy)->zone.axis;
}

std::string LeafNumberText(Obj** number) { return NumberText(number); }

void InstallLeafHandlers() {
  struct Handlers {
    const char* types;
    void (*size)(Obj**);
    void (*draw)(Obj**);
  };
  // A string lists the type codes that share one pair of handlers; "nir" covers three.
  static constexpr Handlers kLeaves[] = {
      {"'", sSym, dSym}, {"v", sVarRef, dVarRef}, {"nir", sNumber, dNumber}, {"?", sUnk, dUnk}, {"`", sWildCard, dWildCard},
  };
  for (const Handlers& h : kLeaves) {
    SizeMsg.Register(h.types, h.size);
    DrawMsg.Register(h.types, h.draw);
  }
}
