// Outline commands: collapsing, exposing, locks, indenting and moving statements with their blocks.
#include "notebook/outline/outline.h"

#include <algorithm>
#include <vector>

#include "engine/manip_host_services.h"
#include "foundation/objects/errors.h"
#include "foundation/notebook_services.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "notebook/file/enciphered.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"

bool collapseThem = false;
bool ignoreExprs = false;

namespace {

int Level(Obj** theory, int i) { return (*SubObj(theory, i))->level; }

bool Has(Obj** h, uint16_t bit) { return ((*h)->flags & bit) != 0; }

void SetBit(Obj** h, uint16_t bit, bool on) {
  if (on) (*h)->flags |= bit;
  else (*h)->flags &= static_cast<uint16_t>(~bit);
}

// The statement that holds obj (obj itself for a statement), or null.
Obj** StatementOf(Obj** obj) { return obj ? GetObjProp(obj) : nullptr; }

void Refresh() {
  if (ActiveNotebook) ResizeToBirddog(nullptr, kSelWhole, nullptr);
}

void Changed() {
  ChangeNotebook();
  Refresh();
}

// The statement at the row start before index i (the previous row), or -1.
int PreviousRowStart(Obj** theory, int i) {
  for (int j = i - 1; j >= FirstProp(theory); --j)
    if (Level(theory, j) != kInlineLevel) return j;
  return -1;
}

void Reselect(Obj** s) {
  ZeroTheSel();
  Select(s, kSelWhole);
}

// True when statement i of theory lies in the declarations block: the block of the theory's
// leading comment, when a declaration stands in it (where declarations are placed).
bool InDeclarationsBlock(Obj** theory, int i) {
  const int first = FirstProp(theory);
  if (first >= (*theory)->count || (*SubObj(theory, first))->type != 'Q') return false;
  const int end = PropAndKids(theory, first);
  if (i < first || i >= end) return false;
  for (int j = first + 1; j < end; ++j)
    if ((*SubObj(theory, j))->type == 'V') return true;
  return false;
}

}  // namespace

int NextPropRow(Obj** theory, int i) {
  const int n = (*theory)->count;
  if (i >= n) return n;
  const int start = (*StartOfRowProp(SubObj(theory, i)))->index;
  if (Has(SubObj(theory, start), kObjCollapsed)) return PropAndKids(theory, start);
  return PropAndInlaws(theory, start);
}

bool HasOutlineKids(Obj** theory, int i) { return PropAndKids(theory, i) > PropAndInlaws(theory, i); }

void CollapseObj(Obj** obj) {
  oTakeABreath();
  if (IsProp(obj)) {
    Obj** theory = (*obj)->parent;
    if (!theory || Has(obj, kObjCollapseLocked)) return;
    SetBit(obj, kObjCollapsed, collapseThem && HasOutlineKids(theory, (*obj)->index));
    // Rows appear or go: the container (a graph's details too) is laid out again.
    DeSizeObj(theory);
    return;
  }
  if (!ignoreExprs) SetBit(obj, kObjCollapsed, collapseThem);
}

namespace {

// The collapsed n-ary node an entry lies in, with the entry's operand range [start, end); null
// when the entry is not a range of operands or an operand of such a node.
Obj** CollapsedNaryOf(const Sel& entry, int* start, int* end) {
  Obj** x = entry.object;
  const auto collapsedNary = [](Obj** h) { return h && !IsProp(h) && IsNary(h) && Has(h, kObjCollapsed); };
  if (collapsedNary(x) && !IsSpecialPosition(entry.position)) {
    *start = GetSelStart(&entry, (*x)->count);
    *end = GetSelEnd(&entry, (*x)->count);
    return x;
  }
  Obj** parent = (*x)->parent;
  if (!collapsedNary(parent)) return nullptr;
  *start = (*x)->index;
  *end = *start + 1;
  return parent;
}

// The view follows a step of a collapsed node: three scrolls, each a quarter of the node's width
// (in whole scroll steps), towards the operand that appeared (+1) or went (-1).
void ScrollTowardsStep(Obj** node, int direction) {
  FileView* view = ActiveFileView;
  if (!view || !view->horizontalBar || direction == 0) return;
  const int32_t quarter = ((*node)->zone.right - (*node)->zone.left) / 4;
  const long steps = (quarter + kScrollStep / 2) / kScrollStep;
  for (int i = 0; i < 3 && steps > 0; ++i) view->horizontalBar->scrollTo(view->horizontalBar->value + direction * steps);
}

// Expand on a collapsed n-ary node shows one more operand when the selection lies beyond the
// visible ones, and one fewer when it lies within them; the node stays collapsed and the view
// scrolls towards the change. False when the entry is not of that kind.
bool StepCollapsedNary(Sel& entry) {
  int start = 0, end = 0;
  Obj** node = CollapsedNaryOf(entry, &start, &end);
  if (!node) return false;
  const int n = (*node)->count;
  int k = std::min<int>((*node)->level, n);
  int direction = 0;
  if (end > k && start >= k) {
    if (k < n - 1) {
      entry = {node, SelRange(k, k + 1)};
      ++k;
      direction = 1;
    }
  } else if (end <= k && k > 0) {
    --k;
    entry = k == 0 ? Sel{node, kSelWhole} : Sel{node, SelRange(k - 1, k)};
    direction = -1;
  }
  (*node)->level = static_cast<uint8_t>(k);
  ScrollTowardsStep(node, direction);
  return true;
}

}  // namespace

void DoCollapse(bool collapse) {
  if (SelCount(TheSelection) == 0) oError(kErrCollapseNothing);
  collapseThem = collapse;
  ignoreExprs = false;
  for (int i = 0; TheSelection[i].object; ++i) {
    if (!collapse && StepCollapsedNary(TheSelection[i])) continue;
    CollapseObj(TheSelection[i].object);
  }
  Changed();
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
}

void DoCollapseAll(bool collapse) {
  if (!ActiveNotebook) return;
  collapseThem = collapse;
  ignoreExprs = collapse;
  TravObj(MainTheory, CollapseObj, nullptr);
  if (collapse) ZeroTheSel();
  Changed();
}

bool DoOutline() {
  bool any = false;
  for (int i = 0; TheSelection[i].object; ++i) {
    Obj** s = StatementOf(TheSelection[i].object);
    if (!s || !(*s)->parent || Has(s, kObjCollapseLocked)) continue;
    if (HasOutlineKids((*s)->parent, (*s)->index)) {
      SetBit(s, kObjCollapsed, !Has(s, kObjCollapsed));
      // Rows appear or go: the container (a graph's details too) is laid out again.
      DeSizeObj((*s)->parent);
      any = true;
    } else {
      SetBit(s, kObjCollapsed, false);
    }
  }
  if (any) Changed();
  return any;
}

Obj** ExposeThis(Obj** obj) {
  Obj** s = StatementOf(obj);
  for (Obj** h = obj; h && h != s; h = (*h)->parent) SetBit(h, kObjCollapsed, false);
  Obj** result = s ? s : obj;
  for (Obj** at = s; at && (*at)->parent;) {
    Obj** theory = (*at)->parent;
    if (!IsTheory(theory)) break;
    int seen = (*at)->level == kInlineLevel ? kInlineLevel : (*at)->level;
    for (int j = (*at)->index - 1; j >= FirstProp(theory) && seen > 0; --j) {
      Obj** p = SubObj(theory, j);
      if ((*p)->level >= seen) continue;
      seen = (*p)->level;
      if (!Has(p, kObjCollapsed)) continue;
      if (Has(p, kObjCollapseLocked)) result = p;
      else SetBit(p, kObjCollapsed, false);
    }
    at = GetObjProp(theory);
    if (at == theory && !(*theory)->parent) break;
  }
  Refresh();
  return result;
}

Obj** ExposeAndSelectThis(Obj** obj) {
  Obj** s = ExposeThis(obj);
  if (ActiveNotebook && s) Reselect(s);
  return s;
}

void DoLockCollapsar() {
  Obj** s = SelCount(TheSelection) == 1 ? StatementOf(TheSelection[0].object) : nullptr;
  if (!s || !Has(s, kObjCollapsed)) oError(kErrLockNothing);
  CheckForEnkryptedNotebook(nullptr);
  SetBit(s, kObjCollapseLocked, !Has(s, kObjCollapseLocked));
  ZeroTheSel();
  Changed();
}

void MovePropWithKids(Obj** theory, int from, int to, bool afterBlock, bool asChild, bool inlineMode) {
  Obj** target = SubObj(theory, to);
  const int end = PropAndKids(theory, from);
  if (to >= from && to < end) oAssertionFailure("MovePropWithKids: into itself");
  if (inlineMode && !asChild)
    for (int i = from; i < end; ++i)
      if (Has(SubObj(theory, i), kObjCollapseLocked)) ErrorNObj(kErrMoveLocked, SubObj(theory, i));
  if (asChild && !Has(target, kObjCollapseLocked)) SetBit(target, kObjCollapsed, false);
  int at = afterBlock ? PropAndKids(theory, to) : asChild || inlineMode ? PropAndInlaws(theory, to) : to;
  const int targetLevel = (*target)->level;
  const int level = asChild ? targetLevel + 1 : inlineMode ? kInlineLevel : targetLevel;
  // The rows below the moved statement keep their depth under it, counted from the level of the
  // row it joins when it lands inline (after the block of an inline statement).
  const auto rowLevel = [](Obj** s) { return static_cast<int>((*StartOfRowProp(s))->level); };
  const int difference = (level == kInlineLevel ? rowLevel(target) : level) - rowLevel(SubObj(theory, from));
  std::vector<Obj**> block;
  for (int i = end - 1; i >= from; --i) block.insert(block.begin(), TakeObj(theory, i));
  DeleteObj(theory, from, end);
  if (at > from) at -= end - from;
  for (size_t k = 0; k < block.size(); ++k) {
    Obj** s = block[k];
    if (k == 0) (*s)->level = static_cast<uint8_t>(level);
    else if ((*s)->level != kInlineLevel)
      (*s)->level = static_cast<uint8_t>(inlineMode && !asChild ? kInlineLevel
                                                                : ClampOutlineLevel((*s)->level + difference));
    if (inlineMode && !asChild && (*s)->level == kInlineLevel) SetBit(s, kObjCollapsed, false);
    InsertObj(theory, at + static_cast<int>(k), s);
  }
  // The rows moved and changed level: the theory is laid out again.
  DeSizeObj(theory);
  Changed();
}

void IndentRightRecurse(Sel* entry) {
  Obj** s = StatementOf(entry->object);
  if (!s || !(*s)->parent) return;
  Obj** theory = (*s)->parent;
  const int i = (*s)->index;
  if (i == FirstProp(theory)) return;
  const int level = (*s)->level;
  if (level == kInlineLevel) {
    oBeep();
    return;
  }
  const int p = PreviousRowStart(theory, i);
  if (p < 0) return;
  const int pLevel = Level(theory, p);
  int k = i - 1;
  if (level < pLevel)
    while (k >= FirstProp(theory) && Level(theory, k) != level + 1) --k;
  if (k < FirstProp(theory)) return;
  // The statement would join the row or block of p (or of k): a statement other than a
  // declaration never goes into the declarations block.
  if ((*s)->type != 'V' && InDeclarationsBlock(theory, level < pLevel ? k : p)) {
    oBeep();
    return;
  }
  UndoSaveOutline(theory);
  if (level >= pLevel + 1) {
    MovePropWithKids(theory, i, p, false, false, true);
  } else if (level < pLevel) {
    MovePropWithKids(theory, i, k, true, false, false);
    ExposeThis(s);
  } else {
    const int end = PropAndKids(theory, i);
    for (int j = i; j < end; ++j)
      if (Level(theory, j) != kInlineLevel)
        (*SubObj(theory, j))->level = static_cast<uint8_t>(ClampOutlineLevel(Level(theory, j) + 1));
  }
}

void IndentRight(Sel* entry) {
  IndentRightRecurse(entry);
  if (Obj** s = StatementOf(entry->object)) {
    Reselect(s);
    if ((*s)->parent) DeSizeObj((*s)->parent);
  }
  Changed();
}

void IndentLeft(Sel* entry) {
  Obj** s = StatementOf(entry->object);
  if (!s || !(*s)->parent) return;
  Obj** theory = (*s)->parent;
  const int i = (*s)->index;
  if (i == FirstProp(theory)) return;
  const int level = (*s)->level;
  if (level == 0) {
    oBeep();
    return;
  }
  UndoSaveOutline(theory);
  if (level == kInlineLevel) {
    const int start = (*StartOfRowProp(s))->index;
    (*s)->level = static_cast<uint8_t>(ClampOutlineLevel(Level(theory, start) + 1));
  } else {
    int k = i - 1;
    while (k >= FirstProp(theory) && (Level(theory, k) == kInlineLevel || Level(theory, k) >= level)) --k;
    if (k < FirstProp(theory)) {
      // No statement above it is shallower: it simply moves one level out.
      const int end = PropAndKids(theory, i);
      for (int j = i; j < end; ++j)
        if (Level(theory, j) != kInlineLevel) --(*SubObj(theory, j))->level;
    } else {
      MovePropWithKids(theory, i, k, true, false, false);
    }
  }
  Reselect(s);
  DeSizeObj(theory);
  Changed();
}
