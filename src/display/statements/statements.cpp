// Statement rows: containers, assumptions and conclusions with their icon, error message, steps
// and hatching, page breaks, comments, tables, graphs and the wordy statements drawn as
// sentences, the width they wrap at, and the trailing row decoration.
#include "display/statements/statements.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/math/math_text.h"
#include "display/window/pixel_cache.h"
#include "display/statements/sentences.h"
#include "display/math/size_draw.h"
#include "display/statement_body_services.h"
#include "display/statements/comment_view.h"
#include "display/statements/statement_icons.h"
#include "display/statements/table_view.h"
#include "engine/conclusions/steps.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/colors.h"
#include "graphics/ports/ports.h"
#include "graphics/ports/zone_ops.h"
#include "notebook/file/notebook.h"
#include "notebook/file/prefs.h"
#include "notebook/file/statements.h"

// Sizes and draws statement rows through pairs of handlers registered by type letter in SizeMsg
// and DrawMsg. A sizer leaves its result in tWidth, tHeight and tMath; the matching drawer takes
// the row's zone from tWhere and paints on DrawPort, so a row has to be sized before it is drawn.
// Wordy statements are driven by tables that name a template and its arguments: sizing stores the
// line starts with the statement and drawing loads them again. Graphs and plots reach their own
// layers through the service record defined here, and fall back to a framed placeholder row when a
// needed entry is empty.
oStatementBodyServices gStatementBodyServices;

namespace {

constexpr oColor kBrightRed{0xCF, 0x00, 0x20, 0xFF};
constexpr oColor kDarkRed{0x70, 0x00, 0x20, 0xFF};
constexpr int kErrorColumnUnits = 30;
constexpr long kErrorPrefixString = 168;

// Does nothing for a type without an icon triple. The caller gives only the top-left corner;
// SizePropIcon completes the zone, and DrawPropIcon draws nothing while statement icons are
// switched off.
void DrawStatementIcon(Obj** s, int32_t left, int32_t top) {
  const int32_t* ids = StatementIcons(s);
  if (!ids) return;
  oZone z{left, top, 0, 0, 0, 0};
  SizePropIcon(&z);
  DrawPropIcon(ids[0], ids[1], ids[2], &z);
}

// ---- Containers ----

void sTheory(Obj** t) {
  oZone z{dFour + dOne, dFour, 0, 0, 0, 0};
  SizeTheory(t, &z);
  tWidth = z.right;
  // A theory with little content still gets a height based on the icon, because dTheory cuts a
  // notch for it into the frame's corner.
  tHeight = std::max(z.bottom, dIconSize) + dFour;
  tMath = dFour + z.axis;
}

void dTheory(Obj** t) {
  DrawTheory(t);
  oZone area{};
  // Only the part of the row inside the visible area is passed on; without an overlap this step is
  // skipped.
  if (oSectZone(&tWhere, &VisDrawArea, &area)) EraseTheory(&area, t);
  const int32_t l = tWhere.left + dOne, tp = tWhere.top + dOne, r = tWhere.right - dTwo, b = tWhere.bottom - dTwo;
  const bool icons = dShowIcons || gShowIcons;
  const int32_t notch = dIconSize + dTwo;
  // The outline starts and ends at the bottom right corner. With icons shown it steps round a
  // square notch at the top left, so the icon stands outside the frame.
  DrawPort->startDeluxeLine(dHalf, &DrawPort->fore, 0, kModeOr);
  DrawPort->moveTo(r, b);
  DrawPort->lineTo(l, b);
  if (!icons) {
    DrawPort->lineTo(l, tp);
  } else {
    DrawPort->lineTo(l, tp + notch);
    DrawPort->lineTo(l + notch, tp + notch);
    DrawPort->lineTo(l + notch, tp);
  }
  DrawPort->lineTo(r, tp);
  DrawPort->lineTo(r, b);
  DrawPort->endLine();
  if (icons) {
    // The result is used without a null test because this handler is registered for 'T' alone,
    // which has a row in the icon table.
    const int32_t* ids = StatementIcons(t);
    oZone z{tWhere.left + dOne, tWhere.top + dOne, 0, 0, 0, 0};
    SizePropIcon(&z);
    // With only graph icons switched on, DrawPropIcon would draw nothing, hence the second call.
    if (dShowIcons) DrawPropIcon(ids[0], ids[1], ids[2], &z);
    else DrawGraphIcon(ids[0], ids[1], ids[2], &z);
  }
  dPropDots(t, 0);
}

void sMTheory(Obj** m) {
  oZone z{};
  // The bound applies only to the theory it was set for; any other theory is laid out without one.
  TheoryLayoutBound* bound = gMainLayoutBound.main == m ? gMainLayoutBound.bound : nullptr;
  SizeTheory(m, &z, bound);
  // Records how far the layout got: the cut position when the bound stopped it, INT32_MAX when
  // there was no cut.
  SetLaidOutTo(m, bound && bound->cut ? bound->cutFrom : INT32_MAX);
  tWidth = z.right;
  tHeight = z.bottom;
  tMath = z.axis;
}

void dMTheory(Obj** m) { DrawTheory(m); }

// ---- Assumptions and conclusions ----

Obj** ExpressionOf(Obj** s) { return (*s)->count > 0 ? SubObj(s, 0) : nullptr; }

// Looks at the size of the record itself. The sizers and drawers here ask this before they read
// StateOf, since a shorter record has no room for the conclusion slots.
bool HasState(Obj** s) { return _GetObjHandleSize(s) >= kObjHeaderSize + kConclusionSlots * kObjSlotSize; }

// Lines of text no wider than width in the small variable font, broken between words.
std::vector<std::string> WrapWords(const std::string& text, int32_t width) {
  const int level = kSmallLevel;
  std::vector<std::string> lines;
  std::string line, word;
  // Adds the finished word to the line, or closes the line and starts the next with that word when
  // the joined text would be too wide. An empty line skips the width test, so a single word wider
  // than the column stays whole on a line of its own.
  auto flushWord = [&] {
    if (word.empty()) return;
    const std::string joined = line.empty() ? word : line + " " + word;
    if (!line.empty() && TxtWidth(level, dItalic, joined.c_str(), static_cast<int>(joined.size())) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = joined;
    }
    word.clear();
  };
  for (char c : text) {
    // A newline only separates words here and does not force a new line. Runs of separators
    // collapse, because flushWord ignores an empty word.
    if (c == ' ' || c == '\n') flushWord();
    else word += c;
  }
  // The last word may have no separator after it and would be lost without this call.
  flushWord();
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string ErrorText(short error) {
  std::string prefix = oGetString(kErrorPrefixString);
  if (prefix.empty()) prefix = "Cannot recompute:";
  std::string text = prefix + " " + oErrorString(error);
  if (const char* aux = oGetErrorAuxString(); aux && *aux) text += std::string(" -- ") + aux;
  return text;
}

// The error column at a conclusion's right: its width, and the message's lines as they fit in it
// (measured and drawn alike).
int32_t ErrorColumnWidth() { return kErrorColumnUnits * dSmallSize; }
std::vector<std::string> ErrorLines(short error) { return WrapWords(ErrorText(error), ErrorColumnWidth() - dFour); }

// The names of a conclusion's steps when the notebook shows them ("" otherwise).
std::string StepsText(Obj** s) {
  if (!UpdatePrefs || !UpdatePrefs->showSteps || !HasState(s)) return "";
  return GetStepsDepiction(s);
}

// Both the measuring in sAssumConclude and the drawing in DrawSteps take the font from here; a
// different font in one of them would make the reserved width wrong.
int StepsFont() { return dItalic[kTinyLevel]; }

// Lines the icon and the expression up on one axis and then widens the row for what stands at its
// right. An error takes precedence over the steps, the same choice dAssumConclude makes, so the
// space reserved is for what gets drawn.
void sAssumConclude(Obj** s, bool conclusion) {
  Obj** e = ExpressionOf(s);
  if (!e) {
    tWidth = dIconSize + dSixteen;
    tHeight = dIconSize + dTwo;
    tMath = tHeight / 2;
    return;
  }
  SizeStatementPart(e, kMainLevel);
  // Above and below the axis the larger of icon and expression decides. With dIconHalf 8, dOne 1
  // and an expression 20 high with its axis at 5, above is 9, below is 16 and the row is 25 high;
  // the expression then moves down by 4 to meet the axis.
  const int32_t above = std::max(dIconHalf, (*e)->zone.axis) + dOne;
  const int32_t below = std::max(dIconHalf, ZoneHeight(e) - (*e)->zone.axis) + dOne;
  const int32_t ew = ZoneWidth(e);
  OffsetObj(e, dIconSize + dFour, above - (*e)->zone.axis);
  tWidth = ew + dIconSize + dSixteen;
  tHeight = above + below;
  tMath = above;
  if (!conclusion || !HasState(s)) return;
  if (StateOf(s).errorNumber) {
    tWidth += ErrorColumnWidth();
    const int32_t lines = static_cast<int32_t>(ErrorLines(static_cast<short>(StateOf(s).errorNumber)).size());
    // Room for one line more than the message has, and for at least four: two lines give max(4, 3)
    // = 4 line heights, five lines give 6.
    tHeight = std::max(tHeight, std::max<int32_t>(4, lines + 1) * dSize[kSmallLevel]);
  } else if (const std::string steps = StepsText(s); !steps.empty()) {
    tWidth += SizePort->stringWidth(steps.c_str(), StepsFont()) + dOne;
  }
}

// Fills the space sAssumConclude added at the right. The lines come from ErrorLines again, so they
// break by the same rule that determined the row's height.
void DrawErrorColumn(short error) {
  const int32_t column = ErrorColumnWidth();
  const int32_t left = tWhere.right - column;
  int32_t top = tWhere.top + dOne;
  for (const std::string& line : ErrorLines(error)) {
    oZone z{left, top, left + column, top + dSize[kSmallLevel], dSize[kSmallLevel] * 3 / 4, 0};
    DrawTxt(kSmallLevel, dItalic, line.c_str(), &z);
    top += dSize[kSmallLevel];
  }
}

void DrawSteps(Obj** s) {
  const std::string steps = StepsText(s);
  if (steps.empty()) return;
  const int32_t w = DrawPort->stringWidth(steps.c_str(), StepsFont());
  DrawPort->drawString(steps.c_str(), StepsFont(), tWhere.right - w - dOne, tWhere.top + tWhere.axis);
}

void dAssumConclude(Obj** s, bool conclusion) {
  const short error = conclusion && HasState(s) ? static_cast<short>(StateOf(s).errorNumber) : 0;
  const oColor savedFore = DrawPort->fore, savedBack = DrawPort->back;
  // The error colour stays the port's foreground for the rest of this function; the background is
  // passed unchanged.
  if (error) DrawPort->setColors(&ConclusionErrorColor(error), &savedBack);
  // Restores the port's colours on leaving the function, also when a drawing call throws.
  struct Back {
    oColor f, b;
    ~Back() { DrawPort->setColors(&f, &b); }
  } back{savedFore, savedBack};
  if (Obj** e = ExpressionOf(s)) DrawObj(e);
  DrawStatementIcon(s, tWhere.left + dOne, tWhere.top + tWhere.axis - dIconHalf);
  dPropDots(s, 0);
  if (error) DrawErrorColumn(error);
  else if (conclusion) DrawSteps(s);
  if (HasState(s) && (StateOf(s).flags & kConclusionPending)) {
    if (Obj** e = ExpressionOf(s)) {
      // SettWhere replaces tWhere by the expression's zone, so the row's zone is kept and put
      // back. The hatching comes last in order to lie over the expression.
      const oZone saved = tWhere;
      SettWhere(e);
      const oZone z = tWhere;
      tWhere = saved;
      CrossHatchZone(&z);
    }
  }
}

void sAssum(Obj** s) { sAssumConclude(s, false); }
void dAssum(Obj** s) { dAssumConclude(s, false); }
void sConc(Obj** s) { sAssumConclude(s, true); }
void dConc(Obj** s) { dAssumConclude(s, true); }

// ---- Page breaks ----

void sPageBreak(Obj**) {
  tWidth = tHeight = dIconSize + dTwo;
  tMath = tHeight / 2;
}

void dPageBreak(Obj** s) {
  DrawStatementIcon(s, tWhere.left + dOne, tWhere.top + dOne);
  dPropDots(s, 0);
  DrawPort->frameZone(&tWhere, dOne, &oWhite, 0, kModeCopy);
}

// ---- Bodies owned by other layers ----

// A body whose layer has not filled its entry: an empty framed row with the statement's icon.
void sNoBody(Obj**) {
  tWidth = dIconSize + 6 * dSixteen;
  tHeight = dIconSize + dTwo;
  tMath = tHeight / 2;
}

void dNoBody(Obj** s) {
  DrawStatementIcon(s, tWhere.left + dOne, tWhere.top + dOne);
  oZone z = tWhere;
  z.left += dIconSize + dTwo;
  // At small scales dHalf may come to 0; the frame is kept at least one unit thick.
  DrawPort->frameZone(&z, std::max<int32_t>(dHalf, 1), &oGray, 0, kModeCopy);
  dPropDots(s, 0);
}

void sTable(Obj** s) {
  SizeTable(s);
  tWidth = RoundedBlockWidth(tWidth);
}

void dTable(Obj** s) { DrawTable(s); }

void sGraph(Obj** s) {
  if (!gStatementBodyServices.SizeGraph) return sNoBody(s);
  gStatementBodyServices.SizeGraph(s);
  tWidth = RoundedBlockWidth(tWidth);
}

void dGraph(Obj** s) {
  if (!gStatementBodyServices.DrawGraph) return dNoBody(s);
  gStatementBodyServices.DrawGraph(s);
  dPropDots(s, 0);
}

void sComm(Obj** s) { SizeComment(s); }

void dComm(Obj** s) {
  // The icon column and the icon below are placed from tWhere, so the row's zone is restored in
  // case DrawComment changes it.
  const oZone where = tWhere;
  DrawComment(s);
  tWhere = where;
  oZone column = tWhere;
  column.right = column.left + dIconSize + dIconHalf;
  // Erased after the comment is drawn and before the icon: this clears whatever the comment put in
  // the column, and in another order it would wipe out the icon.
  DrawPort->eraseZone(&column);
  const char style = CommentStyle(s);
  DrawPort->setColors(&oBlack, &oWhite);
  if (style == 'c') DrawStatementIcon(s, tWhere.left + dOne, tWhere.top + dOne);
}

// ---- Wordy statements ----

// An argument after the icons: a slot of the statement or one of its pop-ups (from 1).
struct WordyArg {
  char kind;  // 's' slot, 'p' pop-up
  int8_t n;
};
// The lines member is both the limit given to dwSize and the number of entries stored and loaded,
// so it must not exceed kSentenceMaxLines. The icon triple is argument 1 of the template, so
// args[0] here becomes argument 2.
struct Sentence {
  long number;
  int lines;
  WordyArg args[9];
  int count;
};
struct WordyRow {
  char type;
  Sentence first;
};
// The order of the entries is the template's argument numbering. For 'V', argument 2 is pop-up 1,
// argument 3 is slot 0 and argument 4 is pop-up 2; a row and its template have to change together,
// and the count must match the list.
constexpr WordyRow kWordy[] = {
    {'V', {300, 3, {{'p', 1}, {'s', 0}, {'p', 2}}, 3}},
    {'I', {301, 2, {{'s', 0}, {'p', 1}}, 2}},
    {'H', {302, 2, {{'p', 1}, {'s', 0}, {'s', 1}}, 3}},
    {'L', {303, 6, {{'s', 1}, {'s', 2}, {'p', 1}, {'p', 2}}, 4}},
    {'X', {305, 6, {{'s', 1}, {'s', 2}, {'s', 3}, {'p', 1}, {'p', 2}}, 5}},
    {'R', {307, 6, {{'s', 1}, {'s', 2}, {'s', 3}, {'s', 4}, {'p', 1}}, 5}},
    {'O', {310, 8, {{'s', 1}, {'s', 2}, {'s', 3}, {'p', 1}, {'s', 4}, {'p', 4}, {'p', 3}, {'p', 2}, {'p', 5}}, 9}},
    {'S', {321, 6, {{'s', 1}, {'s', 2}, {'s', 3}, {'p', 1}, {'p', 2}}, 5}},
    {'F', {322, 8, {{'s', 1}, {'s', 2}, {'s', 3}, {'p', 1}, {'p', 2}, {'p', 3}, {'p', 4}, {'p', 5}}, 8}},
    {'D', {311, 6, {{'s', 1}, {'s', 2}, {'s', 3}, {'p', 1}, {'p', 2}, {'p', 3}}, 6}},
    {'Y', {319, 3, {{'p', 1}, {'s', 1}, {'p', 2}}, 3}},
};
// The second sentence of a surface plot by the value of its pop-up 3, and of a tag whose pop-up
// 2 is 1.
struct SecondRow {
  char type;
  int popup, value;
  Sentence second;
};
// For example, a 'D' statement whose pop-up 3 has the value 2 adds template 315 with slot 4 and
// pop-ups 4 and 5. A value without a row, such as 4, adds no sentence.
constexpr SecondRow kSecond[] = {
    {'D', 3, 1, {314, 4, {{'p', 4}}, 1}},
    {'D', 3, 2, {315, 4, {{'s', 4}, {'p', 4}, {'p', 5}}, 3}},
    {'D', 3, 3, {316, 4, {{'s', 4}, {'p', 4}}, 2}},
    {'D', 3, 5, {317, 4, {{'s', 4}}, 1}},
    {'D', 3, 6, {318, 4, {{'s', 4}, {'p', 4}}, 2}},
    {'Y', 2, 1, {320, 2, {{'s', 2}, {'p', 3}}, 2}},
};

const WordyRow* WordyOf(Obj** s) {
  for (const WordyRow& row : kWordy)
    if (row.type == (*s)->type) return &row;
  return nullptr;
}

// Returns the pop-up record itself, not a copy, because dwSize writes the zone it finds for an
// argument into that record. Null means that the statement has no such pop-up.
popm* PopupOf(Obj** s, int k) {
  switch ((*s)->type) {
    case 'V': return k == 1 ? &VarFields(s).kind : k == 2 ? &VarFields(s).behavior : nullptr;
    case 'I': return k == 1 ? &IndepFieldsOf(s).kind : nullptr;
    case 'H': return k == 1 ? &RulePopup(s) : nullptr;
    default: return gStatementBodyServices.PlotPopup ? gStatementBodyServices.PlotPopup(s, k) : nullptr;
  }
}

// A pop-up that cannot be found counts as no match, so the statement is then laid out with its
// first sentence alone.
const Sentence* SecondOf(Obj** s) {
  for (const SecondRow& row : kSecond) {
    if (row.type != (*s)->type) continue;
    const popm* p = PopupOf(s, row.popup);
    if (p && p->value == row.value) return &row.second;
  }
  return nullptr;
}

// The line starts a statement keeps: words of its own record for declarations, independence and
// rules, the plot layer's arrays for plots. Copied in and out, never aliased.
struct LineWords {
  void* at;
  size_t bytes;
};

// The sentence index matters only for plots; the other three types have a single sentence. A
// LineStart is 4 bytes, so the two words of a rule hold exactly the two lines its template may
// take.
LineWords LineStorage(Obj** s, int sentence) {
  switch ((*s)->type) {
    case 'V': return {VarFields(s).layout, sizeof VarFields(s).layout};
    case 'I': return {IndepFieldsOf(s).layout, sizeof IndepFieldsOf(s).layout};
    case 'H': return {RuleLayout(s), 2 * sizeof(int32_t)};
    default: {
      LineStart* lines = gStatementBodyServices.PlotLines ? gStatementBodyServices.PlotLines(s, sentence) : nullptr;
      return {lines, lines ? kSentenceMaxLines * sizeof(LineStart) : 0};
    }
  }
}

void StoreLines(Obj** s, int sentence, const LineStart* lines, int n) {
  const LineWords w = LineStorage(s, sentence);
  // The smaller size wins, so neither the statement's storage nor the caller's array is overrun:
  // six lines of a plot copy 24 of its 60 bytes.
  if (w.at) std::memcpy(w.at, lines, std::min(w.bytes, n * sizeof(LineStart)));
}

void LoadLines(Obj** s, int sentence, LineStart* lines, int n) {
  // Entries that the storage does not cover are left marked as unused.
  for (int i = 0; i < n; ++i) lines[i] = {-1, 0};
  const LineWords w = LineStorage(s, sentence);
  if (w.at) std::memcpy(lines, w.at, std::min(w.bytes, n * sizeof(LineStart)));
}

// The arguments of a sentence (the statement's icons first); false when the statement lacks one.
bool ArgsOf(Obj** s, const Sentence& sentence, const void** args, size_t* count) {
  args[0] = StatementIcons(s);
  for (int i = 0; i < sentence.count; ++i) {
    const WordyArg a = sentence.args[i];
    const void* p = nullptr;
    if (a.kind == 'p') p = PopupOf(s, a.n);
    else if (a.n < (*s)->count) p = SubObj(s, a.n);
    // One missing argument rejects the whole sentence, and count is then left unset.
    if (!p) return false;
    args[i + 1] = p;
  }
  *count = static_cast<size_t>(sentence.count) + 1;
  // A statement with nowhere to keep its line starts is refused too, since drawing could not find
  // the layout again.
  return LineStorage(s, 0).at != nullptr;
}

void SizeSentence(Obj** s, int32_t top, const Sentence& sentence, int index, const void** args, size_t n) {
  LineStart lines[kSentenceMaxLines];
  dwSize(top, sentence.number, TargetWidth(s), sentence.lines, lines, SentenceArgs(args, n));
  StoreLines(s, index, lines, sentence.lines);
}

// Lays out the first sentence and, where a pop-up calls for one, a second below it. Without a
// table row, an argument or line storage for the first sentence the row becomes a placeholder;
// dWordy makes the same test, so the two agree.
void sWordy(Obj** s) {
  const WordyRow* row = WordyOf(s);
  const void* args[kSentenceMaxArgs];
  size_t n = 0;
  if (!row || !ArgsOf(s, row->first, args, &n)) return sNoBody(s);
  // Has to come before the layout, which would otherwise work with sizes marked as not valid.
  if ((*s)->type == 'V' && !VarFields(s).sizesValid) SetVarSizes(s);
  SizeSentence(s, dOne, row->first, 0, args, n);
  const Sentence* second = SecondOf(s);
  if (!second) {
    // Only these two types can have a second sentence. Overwriting its first entry with -1 keeps
    // the line starts of an earlier layout from being taken for current ones.
    if ((*s)->type == 'D' || (*s)->type == 'Y') {
      const LineStart none[1] = {{-1, 0}};
      StoreLines(s, 1, none, 1);
    }
    return;
  }
  // The second dwSize overwrites these results. If the first sentence is 200 wide and ends at 40,
  // and the second is 240 wide and ends at 70, the row is 240 by 70 and keeps the first sentence's
  // axis.
  const int32_t width = tWidth, math = tMath;
  size_t n2 = 0;
  // When the second sentence lacks an argument, the first one's measures stand as the row's size.
  if (!ArgsOf(s, *second, args, &n2)) return;
  SizeSentence(s, tHeight, *second, 1, args, n2);
  tWidth = std::max(width, tWidth);
  tMath = math;
}

void DrawSentence(Obj** s, const Sentence& sentence, int index, bool cached) {
  const void* args[kSentenceMaxArgs];
  size_t n = 0;
  if (!ArgsOf(s, sentence, args, &n)) return;
  LineStart lines[kSentenceMaxLines];
  LoadLines(s, index, lines, sentence.lines);
  if (cached) dwDraw(s, sentence.number, sentence.lines, lines, SentenceArgs(args, n));
  else dwDrawUncached(s, sentence.number, sentence.lines, lines, SentenceArgs(args, n));
}

void dWordy(Obj** s) {
  const WordyRow* row = WordyOf(s);
  const void* args[kSentenceMaxArgs];
  size_t n = 0;
  if (!row || !ArgsOf(s, row->first, args, &n)) return dNoBody(s);
  // The other types have a single sentence, and dwDraw does both the caching and the dots for it.
  if ((*s)->type != 'D' && (*s)->type != 'Y') return DrawSentence(s, row->first, 0, true);
  // Two sentences share one cached picture.
  const oZone zone = tWhere;
  oCachedDrawing cache(s, &zone, 0);
  if (!cache.mustDraw()) return;
  DrawSentence(s, row->first, 0, false);
  if (const Sentence* second = SecondOf(s)) DrawSentence(s, *second, 1, false);
  // The uncached drawing leaves out the dots, so they are added once, before the shared picture is
  // finished.
  dPropDots(s, 0);
  cache.finish();
}

int32_t PageWidthScreenUnits(Obj** s) {
  const Notebook* nb = GetObjNotebook(s);
  const int32_t points = nb ? nb->prefs.pageWidth : kDefaultPageWidth;
  // Sixteen units per sixteen points is the base scale: a page width of 480 gives 960 at scale 32,
  // and stays 480 when no size port is set.
  const int32_t scale = SizePort ? SizePort->scale : 16;
  return points * scale / 16;
}

}  // namespace

// The reference is to a constant that lives as long as the program, so dAssumConclude may take its
// address.
const oColor& ConclusionErrorColor(short error) { return error == kErrDarkRedConclusion ? kDarkRed : kBrightRed; }

// Rounds up to a multiple of 32 that leaves at least 3 units spare: 93 gives 96, while 94 gives
// 128.
int32_t RoundedBlockWidth(int32_t width) { return (width + 34) / 32 * 32; }

// Climbs from the statement itself to the nearest enclosing graph and converts its frame width to
// the port's scale, less room for the icon and a gap. Outside a graph, or when the service entry
// is empty, the page width applies.
int32_t TargetWidth(Obj** s) {
  for (Obj** p = s; p; p = (*p)->parent) {
    if (!IsGraph(p) || !gStatementBodyServices.GraphFrameWidth) continue;
    const int32_t scale = SizePort ? SizePort->scale : 16;
    return gStatementBodyServices.GraphFrameWidth(p) * scale / 16 - dIconSize - dEight;
  }
  return PageWidthScreenUnits(s);
}

int CollapsedDots(Obj** s) {
  Obj** container = (*s)->parent;
  if (!container) return 0;
  // The count is 3 plus the distance between the two end positions: ends at 10 and 6 give 7 dots.
  // A statement without a container, or not found in it, gets none.
  for (int i = FirstProp(container); i < (*container)->count; ++i)
    if (SubObj(container, i) == s) return PropAndKids(container, i) - PropAndInlaws(container, i) + 3;
  return 0;
}

// Decorates the bottom edge of the row in tWhere. A collapsed statement shows dots, or a short
// solid line when the collapse is locked, but only while statement icons are shown. A nonzero rule
// also draws a line in the background colour along the edge, except in the locked case.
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
      // The rule is drawn in pieces that stop dHalf short of each dot, because a continuous line
      // in the background colour would wipe the dots out. With dots at 30 and 34 and dHalf 1, the
      // pieces end at 29 and run from 31 to 33.
      if (rule) {
        DrawPort->startDeluxeLine(dHalf, &DrawPort->back, 0, kModeCopy);
        DrawPort->moveTo(from, y);
        DrawPort->lineTo(x - dHalf, y);
        DrawPort->endLine();
        from = x + dHalf;
      }
    }
    // The last piece runs from behind the final dot to the right edge, or along the whole edge
    // when no dot was drawn.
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
  oZone z = *zone;
  oInsetZone(&z, dTwo, dTwo);
  const int32_t w = z.right - z.left, h = z.bottom - z.top;
  DrawPort->startDeluxeLine(dHalf, &oDkGray, 0, kModeOr);
  // Each d is one rising diagonal, cut off at the zone's sides. With w 40 and h 20, d = 24 runs
  // from (4, 20) on the bottom to (24, 0) on the top, and d = 56 from (36, 20) to (40, 16) on the
  // right side. The lower limit of 1 on the step keeps the loop from running forever if dSixteen
  // is 0.
  for (int32_t d = dEight; d < w + h; d += std::max<int32_t>(dSixteen, 1)) {
    if (d < h) DrawPort->moveTo(z.left, z.top + d);
    else DrawPort->moveTo(z.left + d - h, z.bottom);
    if (d > w) DrawPort->lineTo(z.right, z.top + d - w);
    else DrawPort->lineTo(z.left + d, z.top);
  }
  DrawPort->endLine();
}

// Has to run before rows are sized or drawn through the two message tables. Each letter in a types
// string is a statement type; a letter added to the wordy group also needs a row in kWordy and
// line storage, or its rows appear as placeholders.
void InstallStatementHandlers() {
  struct Handlers {
    const char* types;
    void (*size)(Obj**);
    void (*draw)(Obj**);
  };
  static constexpr Handlers kOwn[] = {
      {"T", sTheory, dTheory},         {"M", sMTheory, dMTheory}, {"A", sAssum, dAssum},
      {"C", sConc, dConc},             {"B", sPageBreak, dPageBreak}, {"N", sTable, dTable},
      {"GZ", sGraph, dGraph},          {"Q", sComm, dComm},       {"VIHLXRODSFY", sWordy, dWordy}};
  for (const Handlers& h : kOwn) {
    SizeMsg.Register(h.types, h.size);
    DrawMsg.Register(h.types, h.draw);
  }
}
