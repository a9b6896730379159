// Sentence templates of wordy statements: parsing the slots, laying the pieces out in lines that
// break only at slots, and drawing the words, pop-ups, objects and icons of each line.
#include "display/statements/sentences.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/window/pixel_cache.h"
#include "display/math/size_draw.h"
#include "display/statements/statement_icons.h"
#include "display/statements/statements.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/popup_record.h"
#include "graphics/ports/zone_ops.h"
#include "shell/menus/menus.h"

// Lays a template out line by line and later draws it from the recorded line starts. Each piece is
// measured, appended to the current line by ZoneSentence, which grows the shared width, ascent and
// descent, and moved to its final place once the line's ascent is known. Drawing measures the
// words again but takes the places of pop-ups and objects from the zones the layout left in them,
// so dwSize or dwSizeText must run first with the same template and arguments. pinx and piny hold
// the current line's origin, and the results go out through tWidth, tHeight and tMath.
int32_t sentWidth = 0, sentAscent = 0, sentDescent = 0, pinx = 0, piny = 0, pagewidth = 0;

namespace {

// Width limit for the last permitted line, which has to take all the remaining text.
constexpr int32_t kNoWrap = 30000;

struct Slot {
  size_t begin, end;  // the slot's text [begin, end)
  int arg;            // 1-based
  char letter;
};

// A template the program's own resources got wrong: a clear numbered error, never a quit.
[[noreturn]] void BadTemplate(const std::string& label) {
  oErrorAuxString(label.c_str());
  oError(kErrBadInput);
}

// The next slot at or after from; end = text size when none.
Slot NextSlot(const std::string& text, size_t from, size_t argCount) {
  // An '&' without a digit after it is plain text. At most two digits are read: "&12t" at 0 gives
  // argument 12, letter 't' and end 4, while a third digit would be taken for the letter and
  // rejected.
  for (size_t i = from; i + 1 < text.size(); ++i) {
    if (text[i] != '&' || !std::isdigit(static_cast<unsigned char>(text[i + 1]))) continue;
    size_t j = i + 1;
    int arg = 0;
    for (int k = 0; k < 2 && j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])); ++k, ++j)
      arg = arg * 10 + (text[j] - '0');
    const char letter = j < text.size() ? text[j] : 0;
    if (letter != 't' && letter != 'p' && letter != 'i')
      BadTemplate("No letter after digit: " + text.substr(i >= 10 ? i - 10 : 0));
    if (arg < 1 || static_cast<size_t>(arg) > argCount) BadTemplate("Sentence argument missing: " + text);
    return {i, j + 1, arg, letter};
  }
  return {text.size(), text.size(), 0, 0};
}

const void* Arg(SentenceArgs args, int n) { return args[static_cast<size_t>(n - 1)]; }
popm* PopupArg(SentenceArgs args, int n) { return static_cast<popm*>(const_cast<void*>(Arg(args, n))); }
Obj** ObjArg(SentenceArgs args, int n) { return static_cast<Obj**>(const_cast<void*>(Arg(args, n))); }
const int32_t* IconArg(SentenceArgs args, int n) { return static_cast<const int32_t*>(Arg(args, n)); }

// Layout and drawing both take a line's indent from here; they must agree, or the words would part
// from the placed objects.
int32_t Indent(int line) { return line == 0 ? dOne : 2 * dIconSize; }

std::string TemplateText(long n) {
  bool found = false;
  std::string text = oGetString(n, &found);
  if (!found) BadTemplate("Sentence template " + std::to_string(n) + " missing");
  return text;
}

// A math object in a sentence: a real expression node of a sane size.
void CheckObject(Obj** obj, const std::string& text, size_t lineStart) {
  // The type must be a printable ASCII code, 32 to 126. The error text shows the template from the
  // start of the current line.
  if (!obj || !*obj || (*obj)->type < 32 || (*obj)->type > 126 || (*obj)->count >= 65536)
    BadTemplate(text.substr(lineStart));
}

// A piece waiting to be moved to its line once the line's ascent is known.
struct Placed {
  // Exactly one of obj and popup is set. zone is used for objects only, as a pop-up's line
  // position is written straight into its own zone.
  Obj** obj;
  popm* popup;
  oZone zone;
};

// Line zones have the axis at height 0, so adding piny and the full ascent puts all axes on one
// level. With piny 100 and ascent 12, a piece with top -8 lands at 104. The object's own zone is
// still where SizeObj left it, so it moves by the difference.
void MovePlaced(const std::vector<Placed>& placed) {
  const int32_t dx = pinx, dy = piny + sentAscent;
  for (const Placed& p : placed) {
    if (p.popup) {
      oOffsetZone(&p.popup->zone, dx, dy);
    } else {
      OffsetObj(p.obj, p.zone.left + dx - (*p.obj)->zone.left, p.zone.top + dy - (*p.obj)->zone.top);
    }
  }
}

// Lays out one line from pos; returns the break point where the next line starts.
size_t LayOutLine(const std::string& text, size_t pos, int32_t limit, SentenceArgs args) {
  std::vector<Placed> placed;
  size_t brk = pos, runStart = pos;
  // Something that moved the break point is on the line (an icon alone does not count).
  auto occupied = [&] { return brk > pos; };
  // The first piece is accepted however wide it is, so every line advances and the loop in
  // dwSizeText cannot stall on an oversized object.
  auto fits = [&](int32_t w) { return !occupied() || sentWidth + w <= limit; };
  auto placeRun = [&](size_t from, size_t to) {
    if (to <= from) return true;
    const std::string run = text.substr(from, to - from);
    oZone z{};
    SizePort->stringZone(run.c_str(), dSmallFont, &z);
    if (!fits(z.right - z.left)) return false;
    ZoneSentence(&z);
    return true;
  };
  while (true) {
    const Slot slot = NextSlot(text, runStart, args.size());
    if (!placeRun(runStart, slot.begin)) break;
    // The words before the slot fit, so the line may break here. If the object or pop-up then
    // fails to fit, the next line begins with it.
    brk = slot.begin;
    if (slot.begin >= text.size()) {
      brk = text.size();
      break;
    }
    if (slot.letter == 'i') {
      // An icon is added without a width test and leaves the break point before itself. If the
      // words after it do not fit, the next line starts with the icon again, keeping the two
      // together.
      oZone z{0, 0, 0, 0, 0, 0};
      SizePropIcon(&z);
      ZoneSentence(&z);
    } else if (slot.letter == 'p') {
      popm* p = PopupArg(args, slot.arg);
      p->zone = oZone{};
      oSizePopup(p, SizePort, dSmallFont);
      if (!fits(p->zone.right - p->zone.left)) break;
      ZoneSentence(&p->zone);
      placed.push_back({nullptr, p, {}});
      brk = slot.end;
    } else {
      Obj** obj = ObjArg(args, slot.arg);
      CheckObject(obj, text, pos);
      SizeObj(obj);
      // A copy goes through ZoneSentence; MovePlaced needs the object's unchanged zone to work out
      // the shift.
      oZone z = (*obj)->zone;
      if (!fits(z.right - z.left)) break;
      ZoneSentence(&z);
      placed.push_back({obj, nullptr, z});
      brk = slot.end;
    }
    runStart = slot.end;
  }
  MovePlaced(placed);
  return brk;
}

// Draws one line's part [from, to) of the template at x, y (the line's axis line).
void DrawLine(const std::string& text, size_t from, size_t to, int32_t x, int32_t y, SentenceArgs args) {
  // Read once, before any object is drawn, so later positions do not depend on what DrawObj does
  // to tWhere.
  const int32_t left = tWhere.left, top = tWhere.top;
  auto drawRun = [&](size_t a, size_t b) {
    if (b <= a) return;
    const std::string run = text.substr(a, b - a);
    // y is the axis; the text baseline lies a quarter of the font size lower, 3 units for a size
    // of 12.
    DrawPort->drawString(run.c_str(), dSmallFont, x, y + dSmallSize / 4);
    x += DrawPort->stringWidth(run.c_str(), dSmallFont);
  };
  size_t runStart = from;
  while (runStart < to) {
    const Slot slot = NextSlot(text, runStart, args.size());
    // The next slot may belong to a later line, so the words are cut at this line's end.
    const size_t runEnd = std::min(slot.begin, to);
    drawRun(runStart, runEnd);
    if (slot.begin >= to) break;
    if (slot.letter == 'p') {
      popm* p = PopupArg(args, slot.arg);
      oDrawPopup(p, DrawPort, dSmallFont, left, top);
      // The pen continues from the zone set by the layout, and y follows the axis of the piece
      // just drawn.
      x = left + p->zone.right;
      y = top + p->zone.top + p->zone.axis;
    } else if (slot.letter == 't') {
      Obj** obj = ObjArg(args, slot.arg);
      DrawObj(obj);
      // The statement's layout took the object's parentheses out of its zone (a vector keeps
      // them even there): the words go on after the closing one.
      x = left + (*obj)->zone.right + ExtraParens((*obj)->parent, obj);
      y = top + (*obj)->zone.top + (*obj)->zone.axis;
    } else {
      // The top is half an icon above the axis, which centres the icon on it. Its argument points
      // to at least three ids.
      oZone z{x, y - dIconHalf, 0, 0, 0, 0};
      SizePropIcon(&z);
      const int32_t* ids = IconArg(args, slot.arg);
      if (dShowIcons) DrawPropIcon(ids[0], ids[1], ids[2], &z);
      else DrawGraphIcon(ids[0], ids[1], ids[2], &z);
      x = z.right;
    }
    runStart = slot.end;
  }
}

void DrawArgs(const std::string& text, int lines, const LineStart* starts, SentenceArgs args) {
  for (int l = 0; l < lines && starts[l].offset >= 0; ++l) {
    // An offset of -1 marks an unused line. The last used line runs to the end of the text, and
    // the clamp keeps a line from ending before it starts.
    const bool last = l + 1 >= lines || starts[l + 1].offset < 0;
    const size_t from = std::min<size_t>(starts[l].offset, text.size());
    const size_t to = last ? text.size() : std::clamp<size_t>(starts[l + 1].offset, from, text.size());
    DrawLine(text, from, to, tWhere.left + Indent(l), tWhere.top + starts[l].y, args);
  }
}

void CheckArgs(int maxLines, SentenceArgs args) {
  if (maxLines > kSentenceMaxLines) oAssertionFailure("dwSize");
  if (args.size() > kSentenceMaxArgs) oAssertionFailure("dwSize beyond MaxArgs");
}

}  // namespace

// Appends a piece to the line and rewrites its zone with the axis at 0. With sentWidth 50, a piece
// 30 wide and 20 high with axis 12 gets left 50, right 80, top -12, bottom 8, raising ascent and
// descent to at least 12 and 8.
void ZoneSentence(oZone* zone) {
  const int32_t height = zone->bottom - zone->top, axis = zone->axis;
  const int32_t width = zone->right - zone->left;
  zone->left = sentWidth;
  zone->right = sentWidth + width;
  zone->top = -axis;
  zone->bottom = height - axis;
  sentAscent = std::max(sentAscent, axis);
  sentDescent = std::max(sentDescent, zone->bottom);
  sentWidth = zone->right;
}

int32_t WidthSentence() { return sentWidth; }

void dwSize(int32_t top, long n, int32_t width, int maxLines, LineStart* starts, SentenceArgs args) {
  dwSizeText(top, TemplateText(n), width, maxLines, starts, args);
}

void dwSizeText(int32_t top, const std::string& text, int32_t width, int maxLines, LineStart* starts,
                SentenceArgs args) {
  CheckArgs(maxLines, args);
  for (int i = 0; i < maxLines; ++i) starts[i] = {-1, 0};
  // A width of 0 selects a default; any other is raised to at least 16 times dMainSize. The indent
  // is not counted against this limit.
  pagewidth = width ? std::max(width, 16 * dMainSize) : 27 * oScreenSixteenPoints;
  int32_t y = top, widest = 0, firstAscent = 0;
  size_t pos = 0;
  for (int line = 0; pos < text.size() && line < maxLines; ++line) {
    sentWidth = sentAscent = sentDescent = 0;
    // Must be set before LayOutLine, whose last step moves the pieces by pinx and piny.
    piny = y;
    pinx = Indent(line);
    const size_t next = LayOutLine(text, pos, line == maxLines - 1 ? kNoWrap : pagewidth, args);
    // Each start keeps the template offset and the y of the line's axis, both in 16 bits.
    starts[line] = {static_cast<int16_t>(pos), static_cast<int16_t>(piny + sentAscent)};
    widest = std::max(widest, pinx + sentWidth);
    y += sentAscent + sentDescent + dOne;
    if (line == 0) firstAscent = sentAscent;
    pos = next;
  }
  // tHeight counts from the same origin as top and includes the gap after the last line; tMath is
  // the first line's ascent alone, without top.
  tWidth = widest;
  tHeight = y;
  tMath = firstAscent;
}

void dwDrawUncached(Obj**, long n, int lines, const LineStart* starts, SentenceArgs args) {
  dwDrawText(TemplateText(n), lines, starts, args);
}

void dwDrawText(const std::string& text, int lines, const LineStart* starts, SentenceArgs args) {
  CheckArgs(lines, args);
  if (DrawPort) DrawArgs(text, lines, starts, args);
}

void dwDraw(Obj** statement, long n, int lines, const LineStart* starts, SentenceArgs args) {
  CheckArgs(lines, args);
  // Without a valid layout the stored starts and zones mean nothing, so nothing is drawn.
  if (!DrawPort || !((*statement)->flags & kObjSizeValid)) return;
  const oZone zone = tWhere;
  oCachedDrawing cache(statement, &zone, 0);
  // The words and dots are drawn only when the cache asks for it, and finish comes after both so
  // that they belong to the same cached drawing.
  if (!cache.mustDraw()) return;
  DrawArgs(TemplateText(n), lines, starts, args);
  dPropDots(statement, 0);
  cache.finish();
}
