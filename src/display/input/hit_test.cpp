// The click handlers: statements, expressions, operands and characters under the mouse, the icon
// column (select or collapse), and the push-button tracker.
#include "display/input/hit_test.h"

#include <algorithm>
#include <cstring>

#include "display/statements/comment_view.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/statements/invalidation.h"
#include "display/math/leaves.h"
#include "display/math/math_text.h"
#include "display/window/notebook_view.h"
#include "display/math/size_draw.h"
#include "display/statements/table_view.h"
#include "display/input/statement_clicks.h"
#include "display/input/typing.h"
#include "engine/conclusions/replay_queue.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/zone_ops.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "shell/loop/events.h"
#include "shell/windows/pane.h"

// Turns a press and the current mouse position into a selection entry, or into an action that
// selects nothing. ClickSel starts at a root with tWhere at zero; ClickIsIn moves tWhere to each
// object's absolute zone and calls the handler that ClickMsg holds for its type, and container
// handlers call ClickIsIn again for their children. A handler either fills the Sel or sets
// gClickTaken to say the click was used up. NotebookClick lays the notebook out if needed,
// resolves the press, and resolves again from the same press as the mouse moves. InstallHitTesting
// must have filled the table before the first click.
constinit ObjMsgTable<void(Obj**, oPoint*, oPoint*, Sel*)> ClickMsg("UnClick");
// When false, NotebookClick selects at the press and returns without following the mouse.
bool gNotebookClickTracking = true;

namespace {

constexpr short kErrReplayFailed = 13280;
constexpr unsigned char kExponentChar = 0x90;

// Set by a handler that takes a click without selecting anything (a collapse, a replay, a comment,
// the graph area); a click that selects nothing else lands on empty space.
bool gClickTaken = false;

// The right and bottom edges are outside, so a point on the border of two touching zones belongs
// to only one of them.
bool Inside(const oPoint* p, const oZone& z) { return p->x >= z.left && p->x < z.right && p->y >= z.top && p->y < z.bottom; }
bool IsSumOrProduct(Obj** h) { return TypeOfObj(h) == '+' || TypeOfObj(h) == '*'; }

bool TryChild(Obj** obj, int i, oPoint* press, oPoint* now, Sel* result) {
  return i < (*obj)->count && SubObj(obj, i) && ClickIsIn(SubObj(obj, i), press, now, result);
}

// The first child that holds both points ends the search, even if its handler selected nothing.
bool TryChildren(Obj** obj, int from, oPoint* press, oPoint* now, Sel* result) {
  if (IsLeaf(obj)) return false;
  for (int i = from; i < (*obj)->count; ++i)
    if (TryChild(obj, i, press, now, result)) return true;
  return false;
}

// ---- Partial widths ----

std::string LeafText(Obj** h, const int** fonts) {
  *fonts = dPlain;
  char text[64] = {0};
  switch (TypeOfObj(h)) {
    case '\'': {
      char cut[kObjTextSize + 1] = {0};
      int accent = -1;
      CutOffSuffix(ObjText(h), cut, &accent);
      *fonts = OneCharSym(cut) ? dItalic : dPlain;
      return cut;
    }
    case 'v': {
      Obj** name = ObjDecl(h) ? VarDefName(ObjDecl(h)) : nullptr;
      return name && TypeOfObj(name) == '\'' ? LeafText(name, fonts) : std::string();
    }
    case 'n': return ObjText(h);
    // FormatInt is given a signed value, so larger numbers are held at INT32_MAX: 3000000000 is
    // measured as 2147483647 instead of as a negative number.
    case 'i': FormatInt(static_cast<int32_t>(std::min<uint32_t>(ObjInt(h), INT32_MAX)), text); return text;
    case 'r': FormatReal(ObjReal(h), text, false, 0); return text;
    default: return std::string();
  }
}

// Boundary i is the left edge of operand i, moved left by any parentheses around it; the last
// boundary is the full width.
int32_t PartNaryWidth(Obj** obj, int i) {
  const int n = (*obj)->count;
  if (i >= n || !SubObj(obj, i)) return ZoneWidth(obj);
  Obj** c = SubObj(obj, i);
  return (*c)->zone.left - ExtraParens(obj, c);
}

int32_t PartTextWidth(Obj** obj, int i) {
  const int* fonts = dPlain;
  const std::string text = LeafText(obj, &fonts);
  const int n = static_cast<int>(text.size());
  if (i >= n) return ZoneWidth(obj);
  // Without a port no text can be measured, so the width is shared out evenly: boundary 1 of 4
  // characters in 60 units lies at 15. An empty text has already returned, so n is not zero.
  if (!SizePort) return ZoneWidth(obj) * i / n;
  const int level = StoredLevel(obj);
  const int32_t lead = TypeOfObj(obj) == '\'' || TypeOfObj(obj) == 'v' ? dEighthSize[level] + 1 : 0;
  const size_t mark = text.find(static_cast<char>(kExponentChar));
  // Characters after the exponent mark are not measured at the normal level; an even share of the
  // width stands in for them.
  if (mark != std::string::npos && static_cast<size_t>(i) > mark) return ZoneWidth(obj) * i / n;
  return lead + TxtWidth(level, fonts, text.c_str(), i);
}

// ---- Handlers ----

void cExpr(Obj** obj, oPoint* press, oPoint* now, Sel* result) {
  // Children come first, so the object itself is selected only where no single child holds both
  // points. The edge strips count only when press and current point lie in the same one.
  if (TryChildren(obj, FirstSubObj(obj), press, now, result)) return;
  const int32_t L = tWhere.left + dTwo, R = tWhere.right - dTwo;
  if (press->x < L && now->x < L) *result = {obj, kSelLeftParen};
  else if (press->x > R && now->x > R) *result = {obj, kSelRightParen};
  else *result = {obj, kSelWhole};
}

void cNegate(Obj** obj, oPoint* press, oPoint* now, Sel* result) {
  cExpr(obj, press, now, result);
  // A double click on a negated term selects the whole sum around it. The object is tested first
  // because a child's handler may have selected nothing.
  if (oDoubleClick && result->object && TypeOfObj(Parent(result->object)) == '+') *result = {Parent(result->object), kSelWhole};
}

void cNary(Obj** obj, oPoint* press, oPoint* now, Sel* result) {
  CAllStrTypes(tWhere.left, (*obj)->count, obj, press, now, result, PartNaryWidth, true);
}

void cText(Obj** obj, oPoint* press, oPoint* now, Sel* result) {
  const int* fonts = dPlain;
  // 32 is just an upper limit for the other types. Past the real length PartTextWidth keeps
  // returning the full width, and a point inside the zone never reaches that, so the extra
  // boundaries are not chosen.
  const int n = TypeOfObj(obj) == '\'' || TypeOfObj(obj) == 'n' ? static_cast<int>(LeafText(obj, &fonts).size()) : 32;
  CAllStrTypes(tWhere.left, n, obj, press, now, result, PartTextWidth, false);
}

void cMat(Obj** m, oPoint* press, oPoint* now, Sel* result) {
  if (TryChildren(m, 0, press, now, result)) return;
  int rows = 0, cols = 0;
  GetDimensions(m, &rows, &cols);
  if (rows < 1 || cols < 1) return void(*result = {m, kSelWhole});
  const int32_t x1 = std::min(press->x, now->x) - tWhere.left, x2 = std::max(press->x, now->x) - tWhere.left;
  const int32_t y1 = std::min(press->y, now->y) - tWhere.top, y2 = std::max(press->y, now->y) - tWhere.top;
  const int32_t cellW = std::max<int32_t>(1, (tWhere.right - tWhere.left) / cols);
  const int32_t cellH = std::max<int32_t>(1, (tWhere.bottom - tWhere.top) / rows);
  int colStart, colEnd, rowStart = 0, rowEnd = 1;
  if (rows == 1) {
    Sel row{};
    // Descending is off because the children have already been tried.
    CAllStrTypes(tWhere.left, cols, m, press, now, &row, PartNaryWidth, false);
    colStart = GetSelStart(&row, cols);
    colEnd = GetSelEnd(&row, cols);
  } else {
    // dFour is a tolerance at the cell borders, so a drag that barely enters a cell does not take
    // it. With cells 30 wide and a dFour of 4, a drag from 28 to 63 gives start 32 / 30 = 1 and
    // end 89 / 30 = 2: column 1 alone.
    colStart = (x1 + dFour) / cellW;
    colEnd = (x2 + cellW - dFour) / cellW;
    rowStart = (y1 + dFour) / cellH;
    rowEnd = (y2 + cellH - dFour) / cellH;
  }
  colStart = std::max(colStart, 0);
  rowStart = std::max(rowStart, 0);
  colEnd = std::clamp(colEnd, colStart, cols);
  rowEnd = std::clamp(rowEnd, rowStart, rows);
  // An empty column range is a caret between columns and spans all rows; an empty row range
  // likewise spans all columns. Columns are checked first, so they win if both are empty. In a
  // matrix of 2 rows, the caret before column 1 is packed as 0x00010201.
  if (colStart == colEnd) rowStart = 0, rowEnd = rows;
  if (rowStart == rowEnd) colStart = 0, colEnd = cols;
  if (oDoubleClick) return void(*result = {m, kSelWhole});
  *result = {m, static_cast<uint32_t>(rowStart) << 24 | static_cast<uint32_t>(colStart) << 16 |
                    static_cast<uint32_t>(rowEnd) << 8 | static_cast<uint32_t>(colEnd)};
}

void cAllProps(Obj** s, oPoint* press, oPoint* now, Sel* result, bool anywhere) {
  *result = {nullptr, 0};
  const int32_t column = tWhere.left + dIconSize;
  if (!anywhere && !(Parent(s) && press->x < column && now->x < column)) return;
  // A statement without a parent, such as a root theory, cannot be selected.
  if (!Parent(s)) return;
  if (!oDoubleClick || (*s)->level == kObjSameRowLevel) return void(*result = {s, kSelWhole});
  Obj** container = Parent(s);
  const int i = IndexIn(s);
  // A double click collapses only a statement with kids beyond its inlaws and no lock; otherwise
  // it selects like a single click.
  if (PropAndKids(container, i) <= PropAndInlaws(container, i) || ((*s)->flags & kObjCollapseLocked))
    return void(*result = {s, kSelWhole});
  gClickTaken = true;
  (*s)->flags ^= kObjCollapsed;
  DisplayDeDrawObj(s);
  // The layout is dropped from the first kid after the inlaws, where the collapse begins to change
  // what is shown.
  const int next = PropAndInlaws(container, i);
  DisplayDeSizeObj(next < (*container)->count ? SubObj(container, next) : s);
  ChangeNotebook();
}

void cEquation(Obj** s, oPoint* pressIn, oPoint* nowIn, Sel* result) {
  // Copies: pulling the points into the expression's span must not move the caller's points.
  oPoint press = *pressIn, now = *nowIn;
  const int32_t x0 = tWhere.left + dIconSize + dTwo;
  // This comes before the expression is tried, so a click anywhere right of the icons replays a
  // waiting conclusion instead of selecting inside it.
  if (QueueClickedReplay(s, &press)) {
    gClickTaken = true;
    *result = {nullptr, 0};
    return;
  }
  Obj** e = SubObj(s, 0);
  if (e && ClickIsIn(e, &press, &now, result)) return;
  // A click beside the expression is pulled to its nearer end and tried again: with the expression
  // from 50 to 120, dTwo 2 and dOne 1, x = 200 becomes 119. The height is not pulled, so a click
  // above or below still misses.
  if (e && press.x > x0) {
    const int32_t lo = tWhere.left + (*e)->zone.left + dTwo, hi = tWhere.left + (*e)->zone.right - dOne;
    // std::max keeps the bounds in order when the expression is narrower than the margins, as
    // std::clamp requires.
    press.x = std::clamp(press.x, lo, std::max(lo, hi));
    now.x = std::clamp(now.x, lo, std::max(lo, hi));
    if (ClickIsIn(e, &press, &now, result)) return;
  }
  cAllProps(s, &press, &now, result, false);
}

void cTheory(Obj** t, oPoint* press, oPoint* now, Sel* result) {
  if (TryChildren(t, FirstSubObj(t), press, now, result)) return;
  cAllProps(t, press, now, result, false);
}

void cPageBreak(Obj** s, oPoint* press, oPoint* now, Sel* result) { cAllProps(s, press, now, result, false); }

void cComment(Obj** s, oPoint* press, oPoint* now, Sel* result) {
  // Only the press decides: a press in the icon column selects the comment, one to the right of it
  // goes to the text.
  if (press->x < tWhere.left + dIconSize) return cAllProps(s, press, now, result, true);
  gClickTaken = true;
  *result = {nullptr, 0};
  ClickComment(s, press);
}

void cTable(Obj** s, oPoint* press, oPoint* now, Sel* result) {
  if (TryChild(s, FirstSubObj(s), press, now, result)) return;
  if (ClickTable(s, press, now, result)) {
    // ClickTable may use the click without selecting anything; that must be marked, or it would
    // count as a click on empty space.
    gClickTaken = !result->object;
    return;
  }
  cAllProps(s, press, now, result, true);
}

// ---- Tracking a press in a notebook ----

struct ClickState {
  Notebook* nb = nullptr;
  oPoint press{};
  Sel last{};
};
ClickState gClick;

bool Resolve(const oPoint& at, Sel* result) {
  // The start point stays fixed for the whole drag. Copies are passed because handlers take
  // pointers to the points.
  oPoint press = gClick.press, now = at;
  *result = {nullptr, 0};
  return ClickSel(gClick.nb->mainTheory, &press, &now, result);
}

void ShowTentative(const Sel& entry, bool keepOthers) {
  // The highlight goes off before the selection changes and on again after it, so that what is
  // erased matches what was drawn. With keepOthers only the entry of the previous step is dropped:
  // with A selected, a drag from B to C leaves A and C.
  HiliteSel(false);
  if (!keepOthers) ZeroTheSel();
  else if (gClick.last.object) Unselect(gClick.last.object);
  if (entry.object) Select(entry.object, entry.position);
  HiliteSel(true);
  gClick.last = entry;
}

// Kept outside TrackRectButton because its drag and release functions capture nothing and use this
// record instead. inverted tells whether the zone is shown inverted now.
struct Tracker {
  oZone zone{};
  oPane* pane = nullptr;
  void (*proc)(unsigned char*, oPane*) = nullptr;
  unsigned char* arg = nullptr;
  bool inverted = false;
};
Tracker gTracker;

}  // namespace

bool ClickIsIn(Obj** obj, oPoint* press, oPoint* now, Sel* result) {
  if (!obj || ((*obj)->flags & kObjHidden)) return false;
  // On entry tWhere is the parent's absolute zone and the object's zone is relative to it: 100 and
  // 20 give a left edge at 120. Each later exit restores tWhere, so that the caller can go on to
  // try a sibling.
  const oZone saved = tWhere;
  oZone z = (*obj)->zone;
  oOffsetZone(&z, saved.left, saved.top);
  tWhere = z;
  // Both points must be inside. A drag that leaves a child therefore fails here and falls back to
  // the parent, which can select a range.
  if (Inside(press, z) && Inside(now, z)) {
    // A collapsed expression is taken whole, but statements, sums and products still go to their
    // handlers.
    if (((*obj)->flags & kObjCollapsed) && !IsProp(obj) && !IsSumOrProduct(obj)) *result = {obj, kSelWhole};
    else {
      *result = {nullptr, 0};
      ClickMsg[(*obj)->type](obj, press, now, result);
    }
    tWhere = saved;
    return true;
  }
  Obj** parent = Parent(obj);
  // Parentheses are drawn outside the zone, so a miss is tried again with the margin that
  // hrAnyExpr adds. The outermost dTwo units on each side choose a parenthesis code.
  if (parent && NeedsParens(parent, obj)) {
    const int32_t w = (z.bottom - z.top) / 16 + dFour;
    oZone wide = z;
    wide.left -= w;
    wide.right += w;
    if (Inside(press, wide) && Inside(now, wide)) {
      if (press->x <= wide.left + dTwo && now->x <= wide.left + dTwo) *result = {obj, kSelLeftParen};
      else if (press->x >= wide.right - dTwo && now->x >= wide.right - dTwo) *result = {obj, kSelRightParen};
      else *result = {obj, kSelWholeParens};
      tWhere = saved;
      return true;
    }
  }
  tWhere = saved;
  return false;
}

bool ClickSel(Obj** root, oPoint* press, oPoint* now, Sel* result) {
  tWhere = oZone{};
  // Cleared for each resolution, so that an earlier click cannot make this one look used.
  gClickTaken = false;
  return ClickIsIn(root, press, now, result);
}

void CAllStrTypes(int32_t origin, int n, Obj** obj, oPoint* press, oPoint* now, Sel* result,
                  int32_t (*width)(Obj**, int), bool descend) {
  // Sorting the points makes a drag to the left select the same range as one to the right.
  const int32_t lo = std::min(press->x, now->x) - origin, hi = std::max(press->x, now->x) - origin;
  int start = 0, end = 0;
  int32_t prev = 0;
  for (int i = 0; i <= n; ++i) {
    const int32_t w = width(obj, i);
    // A boundary is passed once the point crosses the middle of the part before it. With
    // boundaries at 0, 10, 20 and 30 the middles are 5, 15 and 25, so a drag from 3 to 17 gives
    // the range 0 to 2.
    const int32_t mid = (prev + w) / 2;
    const bool single = n == 1 && i == 1;
    if (lo > (single ? mid - 1 : mid)) start = i;
    if (hi >= (single ? mid + 1 : mid)) end = i;
    // A click wholly inside one operand ends here with that operand's own selection, and the
    // boundaries found so far are dropped.
    if (descend && i < n && TryChild(obj, i, press, now, result)) return;
    prev = w;
  }
  // A press exactly on the middle of a single part gives a caret there, never a reversed range.
  if (end < start) end = start;
  *result = oDoubleClick ? Sel{obj, kSelWhole} : Sel{obj, SelRange(start, end)};
}

int32_t PartWidth(Obj** obj, int i) {
  return IsSumOrProduct(obj) || TypeOfObj(obj) == 'm' ? PartNaryWidth(obj, i) : PartTextWidth(obj, i);
}

void PrepareNotebookForHits(Notebook* nb, oGraphPort* view) {
  // Preferences and port are set before the layout that depends on them. The theory is sized only
  // when its size is not valid, because hits are tested against the stored zones.
  SetUpdatePrefs(NotebookDisplayPrefs(nb));
  SetSizePort(view);
  if (!((*nb->mainTheory)->flags & kObjSizeValid)) {
    oZone z{};
    SizeNotebookTheory(nb->mainTheory, view, &z);
  }
}

bool NotebookClick(Notebook* nb, oGraphPort* view, oPoint* p) {
  if (!nb || !view) return false;
  // A click ends the editing of a comment; a click inside it starts again where it lands.
  EndCommentEditing();
  oSnoopMouse(p->x, p->y);
  gClick = {nb, *p, {}};
  Sel first{};
  bool hit;
  {
    oDisplayStateGuard guard;
    PrepareNotebookForHits(nb, view);
    hit = Resolve(*p, &first);
  }
  // A hit with neither a selection nor a taken click counts as empty space and is reported as
  // false.
  if (!hit || (!first.object && !gClickTaken)) return false;
  // Shift is read once at the press, so releasing it during the drag does not change what is kept.
  const bool keep = mShiftModifier != 0;
  if (!first.object) return true;
  ShowTentative(first, keep);
  auto* pane = dynamic_cast<oPane*>(view);
  if (!pane || !gNotebookClickTracking) return true;
  // The function holds only keep, by value; the notebook, the press and the last entry live in
  // gClick, so it does not depend on this call's locals.
  auto follow = [keep](oPoint* at) {
    Sel now{};
    {
      oDisplayStateGuard guard;
      SetUpdatePrefs(NotebookDisplayPrefs(gClick.nb));
      // Where the mouse finds nothing to select, the last entry stays shown.
      if (!Resolve(*at, &now) || !now.object) return;
    }
    if (now.object != gClick.last.object || now.position != gClick.last.position) ShowTentative(now, keep);
  };
  // follow serves both drag and release, so the final position is resolved too.
  pane->track(follow, follow, nullptr, 0);
  return true;
}

void TrackRectButton(const oZone* zone, oPane* pane, void (*proc)(unsigned char*, oPane*), unsigned char* arg) {
  // The button starts out inverted, so the press is expected to lie inside the zone.
  gTracker = {*zone, pane, proc, arg, true};
  pane->invertZone(&gTracker.zone);
  auto drag = [](oPoint* p) {
    const bool in = Inside(p, gTracker.zone);
    if (in != gTracker.inverted) {
      gTracker.pane->invertZone(&gTracker.zone);
      gTracker.inverted = in;
    }
  };
  // Releasing outside cancels. Inside, the normal look and the flag are restored first and the
  // action runs last.
  auto release = [](oPoint*) {
    if (!gTracker.inverted) return;
    gTracker.pane->invertZone(&gTracker.zone);
    gTracker.inverted = false;
    if (gTracker.proc) gTracker.proc(gTracker.arg, gTracker.pane);
  };
  pane->track(drag, release, nullptr, 0);
}

bool ClickChild(Obj** obj, int i, oPoint* press, oPoint* now, Sel* result) { return TryChild(obj, i, press, now, result); }

void ClickStatementArea(Obj** s, oPoint* press, oPoint* now, Sel* result, bool anywhere) {
  cAllProps(s, press, now, result, anywhere);
}

// Gives handlers in other files a way to use up a click, since gClickTaken is private to this one.
void TakeClick(Sel* result) {
  gClickTaken = true;
  *result = {nullptr, 0};
}

// tWhere must already be the zone of s. Only a pending conclusion, or one whose last replay ended
// in kErrReplayFailed, is queued, and only for a press right of the icons; setting the pending
// flag turns a failed one back into a waiting one.
bool QueueClickedReplay(Obj** s, const oPoint* press) {
  if (TypeOfObj(s) != 'C' || press->x <= tWhere.left + dIconSize + dTwo) return false;
  if (!(StateOf(s).flags & kConclusionPending) && StateOf(s).errorNumber != kErrReplayFailed) return false;
  StateOf(s).flags |= kConclusionPending;
  QueueReManipulate(s);
  return true;
}

// Calls the handler without ClickIsIn, so the caller must have set tWhere to the object's zone.
// True means the click was used without selecting; after a selection the result is false and the
// entry is in result.
bool RunClickWith(void (*handler)(Obj**, oPoint*, oPoint*, Sel*), Obj** obj, oPoint* press, oPoint* now,
                  Sel* result) {
  gClickTaken = false;
  *result = {nullptr, 0};
  handler(obj, press, now, result);
  return gClickTaken && !result->object;
}

bool RunClickHandler(Obj** obj, oPoint* press, oPoint* now, Sel* result) {
  return RunClickWith(ClickMsg[(*obj)->type], obj, press, now, result);
}

// ClickIsIn looks handlers up by the object's type letter, so a new type needs an entry here or in
// InstallStatementClicks. Letters are case-sensitive: 'n' is a number and goes to cText, 'N' goes
// to cTable.
void InstallHitTesting() {
  ClickMsg.Register("!#$%()/:;<=>?[\\]^_acdfjlpsx{|`", cExpr);
  ClickMsg.Register('-', cNegate);
  ClickMsg.Register("*+", cNary);
  ClickMsg.Register("'nirv", cText);
  ClickMsg.Register('m', cMat);
  ClickMsg.Register("AC", cEquation);
  ClickMsg.Register('B', cPageBreak);
  ClickMsg.Register("MT", cTheory);
  ClickMsg.Register('N', cTable);
  ClickMsg.Register('Q', cComment);
  InstallStatementClicks();
}
