// Statement rows: size and draw handlers of assumptions, conclusions, page breaks and the main
// theory, the icons of the statement kinds and the trailing row decoration.
#include "display/statements.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/display_prefs.h"
#include "display/display_state.h"
#include "display/math_text.h"
#include "display/size_draw.h"
#include "foundation/errors.h"
#include "foundation/theories.h"
#include "foundation/tree.h"
#include "graphics/colors.h"
#include "graphics/ports.h"

namespace {

constexpr oColor kBrightRed{0xCF, 0x00, 0x20, 0xFF};
constexpr oColor kDarkRed{0x70, 0x00, 0x20, 0xFF};
constexpr int kErrorColumnUnits = 30;
constexpr long kErrorPrefixString = 168;

struct IconRow {
  char type;
  int32_t ids[3];  // 8, 16 and 32 pixels
  char letter;     // what the drawn icon shows
};
// Assumption, conclusion, and both as definitions first (the acicons rows), then the others.
constexpr IconRow kIcons[] = {
    {'A', {13216, 13200, 13184}, 'A'}, {'C', {13264, 13248, 13232}, 'C'}, {'a', {13312, 13296, 13280}, 'D'},
    {'c', {13360, 13344, 13328}, 'D'}, {'T', {13600, 13584, 13568}, 'T'}, {'Q', {13696, 13680, 13664}, 'Q'},
    {'B', {13744, 13728, 13712}, 'B'}, {'V', {13504, 13488, 13472}, 'V'}, {'I', {13552, 13536, 13520}, 'I'},
    {'H', {13648, 13632, 13616}, 'R'}, {'L', {13888, 13872, 13856}, 'L'}, {'X', {14032, 14016, 14000}, 'X'},
    {'Y', {14080, 14064, 14048}, 'Y'}, {'R', {14128, 14112, 14096}, 'G'}, {'O', {14224, 14208, 14192}, 'O'},
    {'D', {14176, 14160, 14144}, 'S'}, {'S', {13936, 13920, 13904}, 'P'}, {'F', {13984, 13968, 13952}, 'F'},
};

const IconRow* IconOf(Obj** s) {
  char key = static_cast<char>((*s)->type);
  if ((key == 'A' || key == 'C') && (*s)->count >= kConclusionSlots &&
      (StateOf(s).flags & kConclusionDefinition))
    key = static_cast<char>(key - 'A' + 'a');
  for (const IconRow& row : kIcons)
    if (row.type == key) return &row;
  return nullptr;
}

Obj** ExpressionOf(Obj** s) { return (*s)->count > 0 ? SubObj(s, 0) : nullptr; }

bool HasState(Obj** s) { return _GetObjHandleSize(s) >= kObjHeaderSize + kConclusionSlots * kObjSlotSize; }

// Lines of text no wider than width, broken between words.
std::vector<std::string> WrapWords(const std::string& text, int32_t width, int level) {
  std::vector<std::string> lines;
  std::string line, word;
  auto flushWord = [&] {
    if (word.empty()) return;
    const std::string joined = line.empty() ? word : line + " " + word;
    if (!line.empty() && TxtWidth(level, dPlain, joined.c_str(), static_cast<int>(joined.size())) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = joined;
    }
    word.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\n') flushWord();
    else word += c;
  }
  flushWord();
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string ErrorText(short error) {
  std::string prefix = oGetString(kErrorPrefixString);
  if (prefix.empty()) prefix = "Cannot recompute:";
  return prefix + " " + oErrorString(error);
}

void sAssumConclude(Obj** s, bool conclusion) {
  Obj** e = ExpressionOf(s);
  if (!e) {
    tWidth = dIconSize + dSixteen;
    tHeight = dIconSize + dTwo;
    tMath = tHeight / 2;
    return;
  }
  SizeTree(e, kMainLevel);
  const int32_t above = std::max(dIconHalf, (*e)->zone.axis) + dOne;
  const int32_t below = std::max(dIconHalf, ZoneHeight(e) - (*e)->zone.axis) + dOne;
  const int32_t ew = ZoneWidth(e);
  OffsetObj(e, dIconSize + dFour, above - (*e)->zone.axis);
  tWidth = ew + dIconSize + dSixteen;
  tHeight = above + below;
  tMath = above;
  if (conclusion && HasState(s) && StateOf(s).errorNumber) {
    tWidth += kErrorColumnUnits * dSmallSize;
    const int32_t lines =
        static_cast<int32_t>(WrapWords(ErrorText(StateOf(s).errorNumber), kErrorColumnUnits * dSmallSize, 1).size());
    tHeight = std::max(tHeight, std::max<int32_t>(4, lines + 1) * dSize[kSmallLevel]);
  }
}

void DrawErrorColumn(short error) {
  const int32_t column = kErrorColumnUnits * dSmallSize;
  const int32_t left = tWhere.right - column;
  int32_t top = tWhere.top + dOne;
  for (const std::string& line : WrapWords(ErrorText(error), column - dFour, kSmallLevel)) {
    oZone z{left, top, left + column, top + dSize[kSmallLevel], dSize[kSmallLevel] * 3 / 4, 0};
    DrawTxt(kSmallLevel, dPlain, line.c_str(), &z);
    top += dSize[kSmallLevel];
  }
}

void dAssumConclude(Obj** s, bool conclusion) {
  const short error = conclusion && HasState(s) ? static_cast<short>(StateOf(s).errorNumber) : 0;
  const oColor savedFore = DrawPort->fore, savedBack = DrawPort->back;
  if (error) DrawPort->setColors(&ConclusionErrorColor(error), &savedBack);
  struct Back {
    oColor f, b;
    ~Back() { DrawPort->setColors(&f, &b); }
  } back{savedFore, savedBack};
  if (Obj** e = ExpressionOf(s)) DrawObj(e);
  DrawPropIcon(s, tWhere.left + dOne, tWhere.top + tWhere.axis - dIconHalf);
  dPropDots(s, 0);
  if (error) DrawErrorColumn(error);
  if (HasState(s) && (StateOf(s).flags & kConclusionPending)) {
    if (Obj** e = ExpressionOf(s)) {
      SettWhere(e);
      const oZone z = tWhere;
      CrossHatchZone(&z);
    }
  }
}

void sAssum(Obj** s) { sAssumConclude(s, false); }
void dAssum(Obj** s) { dAssumConclude(s, false); }
void sConc(Obj** s) { sAssumConclude(s, true); }
void dConc(Obj** s) { dAssumConclude(s, true); }

void sPageBreak(Obj**) {
  tWidth = tHeight = dIconSize + dTwo;
  tMath = tHeight / 2;
}

void dPageBreak(Obj** s) {
  DrawPropIcon(s, tWhere.left + dOne, tWhere.top + dOne);
  dPropDots(s, 0);
  DrawPort->frameZone(&tWhere, dOne, &oWhite, 0, kModeCopy);
}

// Wordy statements on one line: the icon, their words in the small font, then their first operand.
struct Wordy {
  char type;
  const char* words;
};
constexpr Wordy kWordy[] = {{'V', "Declare"}, {'I', "Independent:"}, {'H', "Rule"}};

const char* WordsOf(Obj** s) {
  for (const Wordy& w : kWordy)
    if (w.type == (*s)->type) return w.words;
  return "";
}

int32_t WordsRight(Obj** s) {
  const char* words = WordsOf(s);
  return dIconSize + dFour + TxtWidth(kSmallLevel, dPlain, words, static_cast<int>(std::strlen(words))) + dFour;
}

// The operand after the words; its zone is also set by name measuring elsewhere, so it is placed
// again whenever the row is laid out or drawn.
void PlaceOperand(Obj** e, int32_t left, int32_t axis) {
  OffsetObj(e, left - (*e)->zone.left, axis - (*e)->zone.axis - (*e)->zone.top);
}

void sWordy(Obj** s) {
  int32_t above = dIconHalf + dOne, below = dIconHalf + dOne, width = WordsRight(s);
  Obj** e = (*s)->count > 0 ? SubObj(s, 0) : nullptr;
  if (e) {
    SizeTree(e, kMainLevel);
    above = std::max(above, (*e)->zone.axis + dOne);
    below = std::max(below, ZoneHeight(e) - (*e)->zone.axis + dOne);
    PlaceOperand(e, width, above);
    width += ZoneWidth(e);
  }
  tWidth = width + dEight;
  tHeight = above + below;
  tMath = above;
}

void dWordy(Obj** s) {
  DrawPropIcon(s, tWhere.left + dOne, tWhere.top + tWhere.axis - dIconHalf);
  const char* words = WordsOf(s);
  oZone z{tWhere.left + dIconSize + dFour, tWhere.top, tWhere.right, tWhere.bottom, tWhere.axis, 0};
  DrawTxt(kSmallLevel, dPlain, words, &z);
  if (Obj** e = (*s)->count > 0 ? SubObj(s, 0) : nullptr) {
    SizeTree(e, kMainLevel);
    PlaceOperand(e, WordsRight(s), tWhere.axis);
    DrawObj(e);
  }
  dPropDots(s, 0);
}

}  // namespace

const oColor& ConclusionErrorColor(short error) { return error == kErrDarkRedConclusion ? kDarkRed : kBrightRed; }

int32_t RoundedBlockWidth(int32_t width) { return (width + 34) / 32 * 32; }

int CollapsedDots(Obj** s) {
  Obj** container = (*s)->parent;
  if (!container) return 0;
  for (int i = FirstProp(container); i < (*container)->count; ++i)
    if (SubObj(container, i) == s) return PropAndKids(container, i) - PropAndInlaws(container, i) + 3;
  return 0;
}

void dPropDots(Obj** s, unsigned char rule) {
  if (!DrawPort) return;
  const int32_t y = tWhere.bottom - dHalf;
  const int32_t x0 = tWhere.left + dIconSize + dQuarterSize[kMainLevel];
  const uint16_t flags = (*s)->flags;
  const bool collapsed = (flags & kObjCollapsed) && dShowIcons;
  if (collapsed && (flags & kObjCollapseLocked)) {
    DrawPort->startDeluxeLine(dHalf, &DrawPort->fore, 0, kModeCopy);
    DrawPort->moveTo(x0, y);
    DrawPort->lineTo(x0 + dSixteen, y);
    DrawPort->endLine();
    return;
  }
  if (collapsed) {
    const int dots = CollapsedDots(s);
    int32_t x = x0, from = tWhere.left;
    for (int k = 0; k < dots && x < tWhere.right; ++k, x += dFour) {
      DrawPort->startDeluxeLine(dHalf, &DrawPort->fore, 0, kModeCopy);
      DrawPort->dotAt(x, y);
      DrawPort->endLine();
      if (rule) {
        DrawPort->startDeluxeLine(dHalf, &DrawPort->back, 0, kModeCopy);
        DrawPort->moveTo(from, y);
        DrawPort->lineTo(x - dHalf, y);
        DrawPort->endLine();
        from = x + dHalf;
      }
    }
    if (rule) {
      DrawPort->startDeluxeLine(dHalf, &DrawPort->back, 0, kModeCopy);
      DrawPort->moveTo(from, y);
      DrawPort->lineTo(tWhere.right - dHalf, y);
      DrawPort->endLine();
    }
    return;
  }
  if (rule) {
    DrawPort->startDeluxeLine(dHalf, &DrawPort->back, 0, kModeCopy);
    DrawPort->moveTo(tWhere.left, y);
    DrawPort->lineTo(tWhere.right - dHalf, y);
    DrawPort->endLine();
  }
}

void CrossHatchZone(const oZone* zone) {
  if (!DrawPort) return;
  const int32_t l = zone->left + dTwo, t = zone->top + dTwo, r = zone->right - dTwo, b = zone->bottom - dTwo;
  if (r <= l || b <= t) return;
  DrawPort->startDeluxeLine(dHalf, &oDkGray, 0, kModeCopy);
  // Lines rising to the right, every dSixteen from dEight, clipped to the inset zone.
  const int32_t w = r - l, h = b - t;
  for (int32_t c = dEight; c < w + h; c += std::max<int32_t>(dSixteen, 1)) {
    const int32_t from = std::max<int32_t>(0, c - h), to = std::min(c, w);
    DrawPort->moveTo(l + from, b - (c - from));
    DrawPort->lineTo(l + to, b - (c - to));
  }
  DrawPort->endLine();
}

int32_t StatementIconId(Obj** s) {
  const IconRow* row = IconOf(s);
  return row ? row->ids[std::clamp<int32_t>(dIconIndex, 0, 2)] : 0;
}

void DrawPropIcon(Obj** s, int32_t left, int32_t top) {
  if (!DrawPort || !dShowIcons) return;
  const IconRow* row = IconOf(s);
  if (!row) return;
  const oZone box{left, top, left + dIconSize, top + dIconSize, dIconHalf, 0};
  DrawPort->frameZone(&box, std::max<int32_t>(dHalf, 1), &oGray, 0, kModeCopy);
  const char text[2] = {row->letter, 0};
  const int32_t w = TxtWidth(kTinyLevel, dPlain, text, 1);
  oZone z{left + (dIconSize - w) / 2, top, left + dIconSize, top + dIconSize, dIconHalf, 0};
  DrawTxt(kTinyLevel, dPlain, text, &z);
}

void InstallStatementHandlers() {
  struct Handlers {
    const char* types;
    void (*size)(Obj**);
    void (*draw)(Obj**);
  };
  static constexpr Handlers kOwn[] = {
      {"A", sAssum, dAssum}, {"C", sConc, dConc}, {"B", sPageBreak, dPageBreak}, {"VIH", sWordy, dWordy}};
  for (const Handlers& h : kOwn) {
    SizeMsg.Register(h.types, h.size);
    DrawMsg.Register(h.types, h.draw);
  }
}
