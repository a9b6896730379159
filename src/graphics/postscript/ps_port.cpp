// The PostScript port's graphic operations: colours, lines, fills, circles, horns, integral signs.
#include "graphics/postscript/ps_port.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "foundation/streams/streams.h"

// Turns drawing calls into PostScript text on one stream, taking the dialect from PSOutputType at
// each call. Operations set pen and colour through the text writers, which record in colour,
// lineWidth and lineStyle what the reader last received; code that changes the reader's state
// another way has to reset that record. Macros are defined on first need and noted in gPSMacros. A
// line runs through startDeluxeLine, moveTo, lineTo and endLine, and totalsegs is nonzero while it
// is open.
int PSOutputType = 0;
unsigned char makeEPSFile = 0;
unsigned char AIUnify = 0;
unsigned char InAIPS = 0;
int EmbedFonts = 3;
int FontNameMethod = 0;
int32_t totalsegs = 0;
double PSForwardFudge = 0;
oPSMacros gPSMacros{};

namespace {

bool illustration() { return PSOutputType == 1; }

// The outline of the integral sign: {dx, dy, x flag, y flag}.
constexpr int kIntTab[9][4] = {{16, -32, 1, -1}, {52, -32, 1, -1}, {16, 8, 1, -1},
                               {16, -28, 1, -1}, {-8, -28, 1, -1}, {0, 0, 1, -1},
                               {0, 0, 1, 0},     {0, 0, 1, 1},     {0, 32, -1, 1}};

}  // namespace

// ---- Text writers ----

void oPostScriptPort::putLine(const char* s) { stream->putLine(s); }

void oPostScriptPort::putF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  stream->putV(format, args);
  va_end(args);
}

void oPostScriptPort::putFLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  stream->putV(format, args);
  va_end(args);
  stream->putChar('\n');
}

// The illustration dialect writes points: 40 units at scale 320 give 40 * 16 / 320 = 2.000000.
// PSForwardFudge is added but not cleared here, so callers set it back to 0 themselves.
void oPostScriptPort::putCoord(int32_t v) {
  if (illustration())
    putF("%.6f ", double(v) * 16 / scale + PSForwardFudge);
  else
    putF("%d ", v);
}

// The illustration dialect and a flipped port count y from the bottom: with height 1000, a y of
// 200 goes out as 800.
void oPostScriptPort::putPoint(int32_t x, int32_t y) {
  putCoord(x);
  putCoord(illustration() || flip ? height - y : y);
}

void oPostScriptPort::putShade(int component) { putF("%d ", component); }

// The integer dialect skips a colour equal to the recorded one; the illustration dialect writes it
// on each call.
void oPostScriptPort::putColor(const oColor* c) {
  if (illustration()) {
    const int cc = 255 - c->r, mm = 255 - c->g, yy = 255 - c->b;
    // The part common to all three inks moves to black. For r 255, g 128, b 0 the complements are
    // 0, 127 and 255, so k is 0 and the result is 0, 0.498, 1, 0.
    const int k = std::min({cc, mm, yy});
    float C = 0, M = 0, Y = 0, K = 1;
    // Pure black has k 255, which would make the divisor 255 - k zero, so it keeps the preset 0 0
    // 0 1.
    if (k != 255) {
      C = float(cc - k) / float(255 - k);
      M = float(mm - k) / float(255 - k);
      Y = float(yy - k) / float(255 - k);
      K = float(k) / 255.0f;
    }
    putFLine("%f %f %f %f K", double(C), double(M), double(Y), double(K));
    putFLine("%f %f %f %f k", double(C), double(M), double(Y), double(K));
  } else if (!oSameColor(*c, colour)) {
    if (c->r == c->g && c->g == c->b) {
      defMacro(&gPSMacros.Gdef, "\n/Gz {255 div setgray} bind def");
      putShade(c->g);
      putF("Gz ");
    } else {
      defMacro(&gPSMacros.Cdef,
               "\n/Cz { 3 2 roll 255 div 3 1 roll 255 div exch 255 div exch setrgbcolor} bind def");
      putShade(c->r);
      putShade(c->g);
      putShade(c->b);
      putF("Cz ");
    }
  }
  colour = *c;
}

void oPostScriptPort::putLineWidth(int32_t w) {
  if (w == lineWidth) return;
  if (illustration()) {
    putLine("0 i");
    putLine("2 J");
    putLine("0 j");
    PSForwardFudge = 0;
    putCoord(w);
    putLine("w");
    // The miter limit is twice the width, but never below 1: less is out of range for every
    // PostScript reader (a hairline at 267 units would stop the file).
    if (2 * w * pointsPerUnit() < 1) {
      putLine("1 M");
    } else {
      putCoord(2 * w);
      putLine("M");
    }
    putLine("[] 0.000 d");
  } else {
    defMacro(&gPSMacros.LWdef, "/Lw {onepx sub setlinewidth} bind def");
    putCoord(w);
    putF("Lw ");
  }
  lineWidth = w;
}

void oPostScriptPort::putLineStyle(oLineStyle s) {
  if (s == lineStyle && !illustration()) return;
  // scale counts units per 16 points, so u is half a point: 10 at scale 320. The floor of 1 avoids
  // an all-zero dash array, which PostScript rejects.
  const int u = std::max(scale / 32, 1);
  if (illustration()) {
    if (s == 1) putFLine(" [%.3f %.3f] 0 d ", double(u), double(3 * u));
    if (s == 2) putFLine(" [%.3f %.3f] 0 d ", double(6 * u), double(6 * u));
    if (s == 0) putLine(" [] 0 d ");
  } else {
    // One flag covers all three macros and defMacro sets it, so this outer test is what lets Ldt
    // and Lds go out together with Ls. Their numbers are fixed at this first use.
    if (!gPSMacros.LSdef) {
      defMacro(&gPSMacros.LSdef, "/Ls { [] 0 setdash} bind def");
      putFLine("/Ldt { [%d %d] 0 setdash} bind def /Lds { [%d] 0 setdash} bind def", u, 3 * u,
               6 * u);
    }
    if (s == 1) putF(" Ldt ");
    if (s == 2) putF(" Lds ");
    if (s == 0) putF(" Ls ");
  }
  lineStyle = s;
}

void oPostScriptPort::defMacro(bool* flag, const char* text) {
  if (*flag) return;
  putLine(text);
  *flag = true;
}

// Mz and Lz shift a point by half the line width to the right and toward larger port y, so the pen
// hangs from the coordinates. On a flipped port with width 4, 100 200 becomes 102 198. They read
// currentlinewidth when they run, so startDeluxeLine sets the width first.
void oPostScriptPort::defineMLS() {
  if (illustration() || gPSMacros.Ldef) return;
  gPSMacros.Ldef = true;
  const char* sign = flip ? " sub " : " add ";
  putLine("/Sz /stroke load def ");
  putFLine("/Mz {currentlinewidth .5 mul %s exch currentlinewidth .5 mul add exch moveto} bind def ",
           sign);
  putFLine("/Lz {currentlinewidth .5 mul %s exch currentlinewidth .5 mul add exch lineto} bind def ",
           sign);
}

// ---- Lines ----

void oPostScriptPort::startDeluxeLine(int32_t width, const oColor* c, oLineStyle style,
                                      unsigned char) {
  putLineWidth(width);
  putColor(c);
  putLineStyle(style);
  totalsegs = 1;
  oTakeABreath();
}

void oPostScriptPort::moveTo(int32_t x, int32_t y) {
  if (totalsegs == 0) oAssertionFailure("PS moveTo");
  if (illustration()) {
    putCoord(x);
    PSForwardFudge = 0;
    putCoord(height - y);
    putLine("m");
  } else {
    defineMLS();
    putPoint(x, y);
    putLine("Mz");
  }
  curX = x;
  curY = y;
  oTakeABreath();
}

// Keeps the path short by cutting a long line into several strokes. totalsegs starts at 1, so the
// 300th segment brings it to 301: the path is stroked and a new one begins at the same point. A
// dash pattern starts afresh there.
void oPostScriptPort::strokeRestart(int32_t x, int32_t y, bool dot) {
  ++totalsegs;
  curX = x;
  curY = y;
  if (totalsegs <= 300) return;
  putLine(illustration() ? "S" : dot ? " Sz " : "Sz");
  putPoint(x, y);
  putLine(illustration() ? "m" : dot ? " Mz " : "Mz");
  totalsegs = 1;
}

void oPostScriptPort::lineTo(int32_t x, int32_t y) {
  if (totalsegs == 0) oAssertionFailure("PS lineTo");
  if (illustration()) {
    PSForwardFudge = 0;
    putCoord(x);
    putCoord(height - y);
    putLine("l");
  } else {
    putPoint(x, y);
    putLine("Lz");
  }
  strokeRestart(x, y, false);
  oTakeABreath();
}

void oPostScriptPort::move(int32_t dx, int32_t dy) { moveTo(curX + dx, curY + dy); }
void oPostScriptPort::line(int32_t dx, int32_t dy) { lineTo(curX + dx, curY + dy); }

// A dot is a segment of a tenth of a unit with round caps; the illustration dialect writes it with
// its own operators.
void oPostScriptPort::dotAt(int32_t x, int32_t y) {
  moveTo(x, y);
  if (illustration()) {
    putF("%.6f ", (double(x) + 0.1) * 16 / scale);
    putCoord(height - y);
    putLine("l");
  } else {
    putLine("currentlinecap 1 setlinecap");
    putF("%d.1 ", x);
    putCoord(flip ? height - y : y);
    putLine(" Lz ");
    putLine("setlinecap");
  }
  strokeRestart(x, y, true);
  oTakeABreath();
}

void oPostScriptPort::endLine() {
  putLine(illustration() ? "S" : " Sz ");
  totalsegs = 0;
  oTakeABreath();
}

// ---- Fills ----

void oPostScriptPort::paintZone(const oZone* z, const oColor* c) {
  PSForwardFudge = 0;
  const bool ai = illustration();
  if (ai) {
    putLine("0 A");
    putLine("0 O");
    putLine("0 R");
  }
  putColor(c);
  if (ai) putLineWidth(1);
  // The integer dialect uses plain moveto and lineto here, because Mz and Lz would shift the
  // corners by half the current line width.
  putPoint(z->left, z->top);
  putLine(ai ? "m" : "moveto");
  putPoint(z->right, z->top);
  putLine(ai ? "l" : "lineto");
  putPoint(z->right, z->bottom);
  putLine(ai ? "l" : "lineto");
  putPoint(z->left, z->bottom);
  if (ai) {
    putLine("l");
    putPoint(z->left, z->top);
    putLine("l");
    putLine("h f");
  } else {
    putLine("lineto closepath fill");
  }
  oTakeABreath();
}

void oPostScriptPort::eraseZone(const oZone* z) { paintZone(z, &back); }
void oPostScriptPort::eraseArea(oRegion*) {}

// The path starts at the last point and then visits all n, so it closes itself: three points give
// p[2], p[0], p[1], p[2]. A null fill leaves the inside alone, and frame 0 draws no outline.
void oPostScriptPort::paintPolygon(int n, const oPoint* p, const oColor* fill, unsigned char,
                                   int32_t frame, int) {
  if (n < 1) return;
  const bool ai = illustration();
  if (ai && fill) putColor(fill);
  PSForwardFudge = 0;
  auto path = [&] {
    putPoint(p[n - 1].x, p[n - 1].y);
    if (ai)
      putLine("m");
    else
      putF("Mz ");
    for (int i = 0; i < n; ++i) {
      putPoint(p[i].x, p[i].y);
      if (ai)
        putLine("l");
      else
        putF("Lz ");
    }
  };
  defineMLS();
  path();
  if (fill) {
    if (ai) {
      putLine("f");
    } else {
      const oColor before = colour;
      // fill consumes the path, so gsave keeps a copy for the frame's stroke.
      if (frame != 0) putF("gsave ");
      putColor(fill);
      putLine("fill");
      // grestore brings back the colour the frame is drawn in.
      if (frame != 0) {
        putF("grestore ");
        // The record has to follow the restored colour, or putColor could skip a colour the reader
        // no longer has.
        colour = before;
      }
    }
  }
  if (frame != 0) {
    putLineWidth(frame);
    putColor(&fore);
    if (ai) {
      path();
      putLine("S");
    } else {
      putLine("Sz ");
    }
  }
  oTakeABreath();
}

// In the integer dialect the pen hangs right of and below each point, so the right and bottom
// edges step back by the width: with right 100 and width 4 the edge is drawn at 96 and stays
// inside the zone.
void oPostScriptPort::frameZone(const oZone* z, int32_t width, const oColor* c, oLineStyle style,
                                unsigned char mode) {
  startDeluxeLine(width, c, style, mode);
  moveTo(z->left, z->top);
  lineTo(z->right - width, z->top);
  lineTo(z->right - width, z->bottom - width);
  lineTo(z->left, z->bottom - width);
  lineTo(z->left, z->top);
  endLine();
}

void oPostScriptPort::paintCircle(const oZone* z) {
  putColor(&fore);
  if (illustration()) {
    // Y is the circle's lowest point: y grows upward in this dialect.
    const int32_t d = z->right - z->left;
    // The y operator uses a curve's end as its second control point, so each quarter needs only a
    // corner and an end. With scale 16, height 100, left 10, right 30 and top 20, d is 20, r 10,
    // cx 20 and Y 60.
    const double s = pointsPerUnit(), r = s * d / 2, cx = s * z->left + r,
                 Y = s * (height - z->top - d);
    putFLine("%.5f %.5f m", cx, Y);
    putFLine("%.5f %.5f %.5f %.5f y", cx + r, Y, cx + r, Y + r);
    putFLine("%.5f %.5f %.5f %.5f y", cx + r, Y + 2 * r, cx, Y + 2 * r);
    putFLine("%.5f %.5f %.5f %.5f y", cx - r, Y + 2 * r, cx - r, Y + r);
    putFLine("%.5f %.5f %.5f %.5f y", cx - r, Y, cx, Y);
    putLine("f");
  } else {
    defMacro(&gPSMacros.Rdef,
             "/Rz {newpath onepx sub .5 mul exch 1 index add 3 1 roll exch 1 index add 3 1 roll 0 "
             "360 arc fill} bind def");
    // Rz grows the circle from its point toward larger y: from the lower corner when y is
    // flipped upward, so the circle stays in its zone.
    const int32_t d = z->right - z->left;
    putPoint(z->left, flip ? z->top + d : z->top);
    putCoord(d);
    putLine("Rz");
  }
  oTakeABreath();
}

// Two curves make the horn: from P[5] with control P[3] to the tip P[4], then back with control
// P[1] to P[2]. Filling closes the side of length w between P[2] and P[5]. With corner 1,
// orientation set, w 4 and a zone 40 wide and 30 high at the origin, P[1] to P[5] are (0,30),
// (40,30), (0,26), (0,0) and (40,26).
void oPostScriptPort::paintHorn(const oZone* z, int32_t w, int corner, unsigned char orientation) {
  oPoint P[6];
  const int32_t L = z->left, T = z->top, R = z->right, B = z->bottom;
  if (orientation) {
    P[1].x = P[4].x = (corner & 2) ? R : L;
    P[2].x = P[5].x = (corner & 2) ? L : R;
    if (corner > 2) {
      P[1].y = P[2].y = T;
      P[4].y = B;
      P[5].y = T + w;
    } else {
      P[1].y = P[2].y = B;
      P[4].y = T;
      P[5].y = B - w;
    }
    P[3] = {P[1].x, P[5].y};
  } else {
    P[1].y = P[4].y = (corner & 2) ? B : T;
    P[2].y = P[5].y = (corner & 2) ? T : B;
    if (corner < 3) {
      P[1].x = P[2].x = R;
      P[4].x = L;
      P[5].x = R - w;
    } else {
      P[1].x = P[2].x = L;
      P[4].x = R;
      P[5].x = L + w;
    }
    P[3] = {P[5].x, P[1].y};
  }
  putColor(&fore);
  if (illustration()) {
    PSForwardFudge = 0;
    putLine("0 i");
    putPoint(P[5].x, P[5].y);
    putLine("m");
    putPoint(P[3].x, P[3].y);
    putPoint(P[4].x, P[4].y);
    putLine("y");
    putPoint(P[1].x, P[1].y);
    putPoint(P[2].x, P[2].y);
    putLine("y");
    putLine("F");
  } else {
    defMacro(&gPSMacros.Hdef, "/H {newpath moveto 2 copy curveto 2 copy curveto fill} bind def");
    // H takes operands from the top of the stack, so P[5], pushed last, becomes the starting
    // point.
    for (int i = 1; i <= 5; ++i) putPoint(P[i].x, P[i].y);
    putLine("H");
  }
  oTakeABreath();
}

// ---- Integral signs ----

void oPostScriptPort::putIntPoint(int k, int32_t ox, int32_t oy, int32_t q, int32_t T, int32_t S) {
  // Point 18 is point 0 again, so the last curve ends where the outline began; without this the
  // index would run past the table.
  if (k == 18) k = 0;
  int e[4];
  // The sign looks the same after half a turn, so points 9 to 17 are points 0 to 8 negated, flags
  // included.
  for (int i = 0; i < 4; ++i) e[i] = k > 8 ? -kIntTab[k - 9][i] : kIntTab[k][i];
  // Offsets are in 32nds of q, and the flags decide whether T or S is added; a y flag of 0 gives
  // half of S. Point 0 with q 32 and T 4 has x (512 + 16) / 32 + 4 = 20 and y (-1024 - 16) / 32 =
  // -32.
  const int32_t x = e[2] >= 0 ? (e[0] * q + 16) / 32 + T : (e[0] * q - 16) / 32;
  const int32_t y = e[3] < 0 ? (e[1] * q - 16) / 32 : e[3] > 0 ? (e[1] * q + 16) / 32 + S : S / 2;
  putPoint(ox + x, oy + y);
}

void oPostScriptPort::oneIntegral(const oZone* z, int32_t t) {
  putColor(&fore);
  const int32_t w = z->right - z->left, h = z->bottom - z->top;
  const int32_t q = (w - t) / 2, ox = z->left + q, oy = z->top + q;
  // T takes up the odd unit lost in halving: w 21 and t 4 give q 8 and T 5, so 2 * q + T is still
  // w.
  const int32_t T = w - 2 * q, S = h - 2 * q;
  const bool ai = illustration();
  putIntPoint(0, ox, oy, q, T, S);
  putLine(ai ? "m" : "moveto");
  for (int k = 3; k <= 18; k += 3) {
    for (int j = k - 2; j <= k; ++j) putIntPoint(j, ox, oy, q, T, S);
    putLine(ai ? "c" : "curveto");
  }
  putLine(ai ? "f" : "fill");
}

// Draws one oval over the row of signs, as wide as the row and as high as one sign is wide. The
// value 2 in flags adds an arrowhead, and the value 1 puts it at the right end instead of the
// left.
void oPostScriptPort::contour(const oZone* z, int32_t step, int n, int flags, int32_t t) {
  if (illustration()) {
    const double s = pointsPerUnit();
    putFLine("%.5f w", t * s / 6);
    // The width went out without putLineWidth, so -1 marks it unknown and makes the next call
    // write.
    lineWidth = -1;
    const double W = z->right + double(step) * (n - 1) - z->left, r = s * (z->right - z->left) / 2;
    const double cx = s * z->left + s * W / 2, xl = cx - s * W / 2, xr = cx + s * W / 2;
    const double Yc = s * (height - (z->top + z->bottom) / 2);
    putFLine("%.5f %.5f m", cx, Yc - r);
    putFLine("%.5f %.5f %.5f %.5f y", xr, Yc - r, xr, Yc);
    putFLine("%.5f %.5f %.5f %.5f y", xr, Yc + r, cx, Yc + r);
    putFLine("%.5f %.5f %.5f %.5f y", xl, Yc + r, xl, Yc);
    putFLine("%.5f %.5f %.5f %.5f y", xl, Yc - r, cx, Yc - r);
    putLine("S");
    if (flags & 2) {
      const double x = (flags & 1) ? xr : xl;
      double e = s * step / 6;
      if (!flip) e = -e;
      putFLine("%.5f %.5f m", x, Yc);
      putFLine("%.5f %.5f l", x + e, Yc - e);
      putLine("S");
      putFLine("%.5f %.5f m", x, Yc);
      putFLine("%.5f %.5f l", x - e, Yc - e);
      putLine("S");
    }
    return;
  }
  putCoord(t);
  putLine("6 div setlinewidth");
  lineWidth = -1;
  putPoint(z->left, z->top);
  putPoint(z->right + step * (n - 1), z->bottom);
  // Reduces the stacked coordinates to the middle y, from which half a sign's width is taken each
  // way. Unflipped, with left 10, right 30, top 0, bottom 60, step 15 and two signs, LE is 10, RI
  // 45, TO 20 and BO 40.
  putLine("3 2 roll add .5 mul");
  putCoord(z->right - z->left);
  putLine("2 div 2 copy sub /TO exch def add /BO exch def /RI exch def /LE exch def");
  putLine("newpath LE TO BO add 2 div moveto LE TO LE RI add 2 div TO 2 copy curveto");
  putLine("RI TO RI TO BO add 2 div 2 copy curveto");
  putLine("RI BO RI LE add 2 div BO 2 copy curveto");
  putLine("LE BO LE BO TO add 2 div 2 copy curveto stroke");
  if (flags & 2) {
    putCoord(step);
    if (flip) putF(" neg ");
    putLine("6 div /HE exch def");
    putF((flags & 1) ? "RI " : "LE ");
    putLine("TO BO add 2 div moveto HE neg HE rmoveto HE HE neg rlineto HE HE rlineto stroke");
  }
}

// The signs are drawn upright: a PostScript port is never turned from inside.
void oPostScriptPort::integralSign(const oZone* z, int32_t step, int n, int flags, int32_t t,
                                   int) {
  oZone each = *z;
  for (int i = 0; i < n; ++i) {
    oneIntegral(&each, t);
    each.left += step;
    each.right += step;
  }
  if (flags & 3) contour(z, step, n, flags, t);
  oTakeABreath();
}

// ---- Clipping, colours, what a PostScript port cannot do ----

void oPostScriptPort::clipToZone(const oZone* z) {
  if (makeEPSFile) return;
  clipZone = zone;
  if (z) {
    clipZone.left = std::max(z->left, zone.left);
    clipZone.top = std::max(z->top, zone.top);
    clipZone.right = std::min(z->right, zone.right);
    clipZone.bottom = std::min(z->bottom, zone.bottom);
  }
  const oZone& c = clipZone;
  const bool ai = illustration();
  // A PostScript clip can only shrink, so the integer dialect returns to the state of the previous
  // gsave and saves it again. One gsave must be open before the first call.
  if (!ai) putF(" grestore gsave ");
  putPoint(c.left, c.top);
  putF(ai ? " m " : " moveto ");
  putPoint(c.right, c.top);
  putF(ai ? " l " : " lineto ");
  putPoint(c.right, c.bottom);
  putF(ai ? " l " : " lineto ");
  putPoint(c.left, c.bottom);
  putLine(ai ? " l clip 0 i " : " lineto clip newpath ");
  // grestore also brings back the older pen and colour, so the record is reset with it: solid,
  // width unknown, black.
  lineStyle = 0;
  lineWidth = -1;
  colour = oBlack;
  oTakeABreath();
}

void oPostScriptPort::setColors(const oColor* f, const oColor* b) {
  // The colours are only stored; text goes out when an operation next uses them.
  fore = f ? *f : oBlack;
  back = b ? *b : oWhite;
}

void oPostScriptPort::savePix(int32_t, int32_t, oPixMap*) {
  oAssertionFailure("oPostScriptPort::savePix");
}
void oPostScriptPort::setPort() { oAssertionFailure("oPostScriptPort::setPort"); }
void oPostScriptPort::unsetPort() { oAssertionFailure("oPostScriptPort::unsetPort"); }
void oPostScriptPort::drawRotatedString(const char*, int, int32_t, int32_t, const oColor*,
                                        unsigned char, int) {
  oAssertionFailure("oPostScriptPort::drawRotatedString");
}

// The trailer is written on destruction, so stream has to outlive the port.
oPostScriptPort::~oPostScriptPort() { putTrailer(); }
