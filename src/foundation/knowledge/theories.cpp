// Containers of statements: placement, declarations at the top, New Case, row layout, recursion guard.
#include "foundation/knowledge/theories.h"

#include <algorithm>
#include <vector>

#include "foundation/objects/active_notebook.h"
#include "foundation/display_services.h"
#include "foundation/engine_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/memory.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "foundation/undo_services.h"

namespace {

constexpr short kErrCaseNotOneChain = 13197;
constexpr int kOpenCollapseLevel = 250;

int LevelOf(Obj** s) { return (*s)->level; }

void ChangeNotebook() {
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
}

void LiteDeSize(Obj** h) {
  if (!h) return;
  (*h)->flags &= static_cast<uint16_t>(~kObjSizeValid);
  if (gDisplayServices.LiteDeSize) gDisplayServices.LiteDeSize(h);
}

// Puts s into container at index with level.
void PlaceStatement(Obj** s, Obj** container, int index, int level) {
  InsertObj(container, index, s);
  (*s)->level = static_cast<uint8_t>(level);
  LiteDeSize(s);
  ChangeNotebook();
}

// Depth of a container below the root.
int Depth(Obj** c) {
  int depth = 0;
  for (Obj** p = (*c)->parent; p; p = (*p)->parent) ++depth;
  return depth;
}

// Statements recorded for undo during one New Case, so that each is recorded once.
std::vector<Obj**> undoodlist;

// undoodlist lives for one New Case: emptied when it starts and when it ends, also by an error.
struct UndoodlistScope {
  UndoodlistScope() { undoodlist.clear(); }
  ~UndoodlistScope() { undoodlist.clear(); }
};

void RecordMoveOnce(Obj** m) {
  if (std::find(undoodlist.begin(), undoodlist.end(), m) != undoodlist.end()) return;
  if (gUndoServices.UndoSaveMove) gUndoServices.UndoSaveMove(m);
  undoodlist.push_back(m);
}

Obj** NewEmptyAssumption() { return NewAssumptionOf(NewUnk()); }

}  // namespace

Obj** NewAssumptionOf(Obj** expr) {
  if (gEngineServices.NewAssum) return gEngineServices.NewAssum(expr);
  // An assumption keeps its contingency list and steps in raw words after its expression.
  Obj** a = NewObj('A', kConclusionSlots * kObjSlotSize);
  (*a)->count = 1;
  for (int i = 0; i < kConclusionSlots; ++i) Slot(a, i).ptr = nullptr;
  SetObj0(a, expr);
  return a;
}

int ClampOutlineLevel(int level) {
  if (level == kInlineLevel) return level;
  return std::clamp(level, 0, kMaxOutlineLevel);
}

int FirstProp(Obj** container) {
  switch ((*container)->type) {
    case 'M': return 2;
    case 'T': return 1;
    case 'G': return 76;
    case 'Z': return 102;
    default: oAssertionFailure("FirstProp");
  }
}

Obj** LCTheory(Obj** a, Obj** b) {
  for (Obj** p = b; p; p = (*p)->parent)
    if (p == a) return a;
  for (Obj** p = a; p; p = (*p)->parent)
    if (p == b) return b;
  return nullptr;
}

Obj** NewTheory() {
  Obj** t = NewObj('T', kObjSlotSize);
  (*t)->count = 1;
  Slot(t, 0).ptr = nullptr;
  return t;
}

Obj** NewMainTheory(Notebook* notebook) {
  Obj** m = NewObj('M', 2 * kObjSlotSize);
  (*m)->count = 2;
  Slot(m, 0).ptr = nullptr;
  Slot(m, 1).ptr = notebook;
  return m;
}

// ---- Outline helpers ----

namespace {

void CollectWithin(Obj** container, std::vector<Obj**>* out) {
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    if (!s) continue;
    out->push_back(s);
    if (IsTheory(s)) CollectWithin(s, out);
  }
}

}  // namespace

std::vector<Obj**> StatementsWithin(Obj** container) {
  std::vector<Obj**> out;
  CollectWithin(container, &out);
  return out;
}

int PropAndKids(Obj** container, int i) {
  const int n = (*container)->count;
  const int level = LevelOf(SubObj(container, i));
  int j = i + 1;
  if (level == kInlineLevel) {
    while (j < n && LevelOf(SubObj(container, j)) == kInlineLevel) ++j;
    return j;
  }
  while (j < n && LevelOf(SubObj(container, j)) > level) ++j;
  return j;
}

int PropAndInlaws(Obj** container, int i) {
  const int n = (*container)->count;
  int j = i + 1;
  while (j < n && LevelOf(SubObj(container, j)) == kInlineLevel) ++j;
  return j;
}

Obj** StartOfRowProp(Obj** h) {
  Obj** container = (*h)->parent;
  if (!container) return h;
  for (int i = (*h)->index; i >= FirstProp(container); --i)
    if (LevelOf(SubObj(container, i)) != kInlineLevel) return SubObj(container, i);
  oAssertionFailure("StartOfRowProp: All inline.");
}

// ---- Placing statements ----

void AppendProp(Obj** s, Obj** theory) { PlaceStatement(s, theory, (*theory)->count, 0); }

namespace {

// As GetPropInfo; an empty container anchor takes the statement inside unless after is set.
void PropInfo(Obj** anchor, bool after, Obj*** container, int* index, int* level) {
  Obj** s = nullptr;
  if (anchor) {
    s = GetObjProp(anchor);
    if (s && !after && IsTheory(s) && (*s)->count == FirstProp(s)) {
      *container = s;
      *index = FirstProp(s);
      *level = 0;
      return;
    }
  } else {
    std::vector<Obj**> selected;
    if (gNotebookServices.SelectedObjects) selected = gNotebookServices.SelectedObjects();
    if (selected.empty()) {
      *container = MainTheory;
      *index = MainTheory ? (*MainTheory)->count : 0;
      *level = 0;
      return;
    }
    s = GetObjProp(selected.front());
  }
  *container = s ? (*s)->parent : nullptr;
  if (!*container) return;
  *index = PropAndKids(*container, (*s)->index);
  *level = LevelOf(s) == kInlineLevel ? LevelOf(StartOfRowProp(s)) : LevelOf(s);
}

void Insert(Obj** s, Obj** anchor, bool after) {
  Obj** container = nullptr;
  int index = 0, level = 0;
  PropInfo(anchor, after, &container, &index, &level);
  if (!container) oError(kErrBadInput);
  PlaceStatement(s, container, index, level);
}

}  // namespace

void GetPropInfo(Obj** anchor, Obj*** container, int* index, int* level) { PropInfo(anchor, false, container, index, level); }

void InsertProp(Obj** s, Obj** anchor) { Insert(s, anchor, false); }

void InsertPropAfter(Obj** s, Obj** anchor) { Insert(s, anchor, true); }

void InsertGraphProp(Obj** s, Obj** anchor) {
  Obj** container = nullptr;
  int index = 0, level = 0;
  GetPropInfo(anchor, &container, &index, &level);
  if (!container) oError(kErrBadInput);
  // The graph stands under the anchor's block; as the first statement of an empty case it has
  // nothing to stand under, and starts the case at its top level as a read file has it.
  const int under = index > FirstProp(container) ? level + 1 : 0;
  PlaceStatement(s, container, index, ClampOutlineLevel(under));
}

bool InsertDeclaration(Obj** decl, Obj** theory) {
  if ((*TreeRoot(theory))->type != 'M') oAssertionFailure("InsertDecl");
  int index = FirstProp(theory);
  int level = 0;
  bool visible = true;
  if (index < (*theory)->count && (*SubObj(theory, index))->type == 'Q') {
    Obj** comment = SubObj(theory, index);
    visible = ((*comment)->flags & kObjCollapsed) == 0;
    index = PropAndInlaws(theory, index);
    level = 1;
  }
  PlaceStatement(decl, theory, index, level);
  return visible;
}

namespace {

bool ListsPremise(Obj** x, Obj** m) { return gEngineServices.DependsOn && gEngineServices.DependsOn(x, m); }

// True when a statement inside container c lists m among its premises.
bool HoldsDependant(Obj** c, Obj** m) {
  for (int k = FirstProp(c); k < (*c)->count; ++k) {
    Obj** x = SubObj(c, k);
    if (x && (ListsPremise(x, m) || (IsTheory(x) && HoldsDependant(x, m)))) return true;
  }
  return false;
}

// What in container p depends on m, just moved from p into theory, follows it there, so that every
// premise stays in the scope of what lists it: a statement of p that lists m, and a container of p
// holding one (the conclusion keeps its own case about it). A container on the way down to theory
// cannot go inside it: its statements are looked at in turn. Other containers learn what they
// depended on.
void PullDependants(Obj** p, Obj** m, Obj** theory) {
  for (int k = FirstProp(p); k < (*p)->count; ++k) {
    Obj** t = SubObj(p, k);
    if (t == theory) continue;
    const bool container = IsTheory(t), onTheWay = IsInside(theory, t);
    if (!onTheWay && (ListsPremise(t, m) || (container && HoldsDependant(t, m)))) {
      PullOver(t, theory);
      k = FirstProp(p) - 1;  // the statements moved up; look again from the start
      continue;
    }
    if (!container) continue;
    if (onTheWay) PullDependants(t, m, theory);
    if (gEngineServices.DQScan) gEngineServices.DQScan(t, m, 0);
  }
}

}  // namespace

void PullOver(Obj** s, Obj** theory) {
  Obj** p = (*s)->parent;
  if (p == theory || !p) return;
  const int i = (*s)->index;
  const int base = LevelOf(s);
  const int end = PropAndKids(p, i);
  std::vector<Obj**> moved;
  int at = i;
  for (int k = i; k < end; ++k) {
    // A container never goes inside itself: the theory (or one holding it) stays where it is, the
    // theory itself in the place of the statement it takes in.
    if (IsInside(theory, SubObj(p, at))) {
      if (SubObj(p, at) == theory && base != kInlineLevel) (*theory)->level = static_cast<uint8_t>(base);
      ++at;
      continue;
    }
    // Recorded while still in place: the journal keeps its container, index and level for Undo.
    RecordMoveOnce(SubObj(p, at));
    Obj** m = RemoveObj(p, at);
    int level = LevelOf(m);
    if (level != kInlineLevel && base != kInlineLevel) level -= base;
    InsertObj(theory, (*theory)->count, m);
    (*m)->level = static_cast<uint8_t>(level);
    moved.push_back(m);
  }
  if (base == kInlineLevel) (*s)->level = 0;
  LiteDeSize(p);
  LiteDeSize(theory);
  ChangeNotebook();
  for (Obj** m : moved) PullDependants(p, m, theory);
}

namespace {

// The statements of the selection, in order, each once.
std::vector<Obj**> SelectedStatements() {
  std::vector<Obj**> statements;
  if (!gNotebookServices.SelectedObjects) return statements;
  for (Obj** h : gNotebookServices.SelectedObjects()) {
    Obj** s = GetObjProp(h);
    if (s && (*s)->parent && std::find(statements.begin(), statements.end(), s) == statements.end())
      statements.push_back(s);
  }
  return statements;
}

// True when moving s and its outline kids into a new theory placed in `inner` would move a
// container into itself.
bool WouldEncloseItself(Obj** s, Obj** inner) {
  Obj** p = (*s)->parent;
  const int end = PropAndKids(p, (*s)->index);
  for (int k = (*s)->index; k < end; ++k) {
    Obj** m = SubObj(p, k);
    if (IsTheory(m) && LCTheory(m, inner) == m) return true;
  }
  return false;
}

bool DependsOnAny(const std::vector<Obj**>& block, const std::vector<Obj**>& premises) {
  for (Obj** c : block) {
    if ((*c)->type != 'C') continue;
    for (Obj** m : premises)
      if (gEngineServices.DependsOn(c, m)) return true;
  }
  return false;
}

// Puts the rows of t (each with its outline kids) in an order where no conclusion stands above a
// statement it depends on, keeping the order they have wherever it already is one. Pulling a
// conclusion over with the first of its premises would otherwise leave it above the later ones.
void KeepPremisesAbove(Obj** t) {
  if (!gEngineServices.DependsOn) return;
  std::vector<std::vector<Obj**>> rows;
  for (int i = FirstProp(t); i < (*t)->count;) {
    const int end = PropAndKids(t, i);
    rows.emplace_back();
    for (int k = i; k < end; ++k) rows.back().push_back(SubObj(t, k));
    i = end;
  }
  std::vector<std::vector<Obj**>> ordered;
  while (!rows.empty()) {
    size_t pick = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
      bool free = true;
      for (size_t o = 0; o < rows.size() && free; ++o)
        if (o != r && DependsOnAny(rows[r], rows[o])) free = false;
      if (free) {
        pick = r;
        break;
      }
    }
    ordered.push_back(std::move(rows[pick]));
    rows.erase(rows.begin() + static_cast<long>(pick));
  }
  int index = FirstProp(t);
  for (const auto& row : ordered) {
    for (Obj** s : row) {
      if ((*s)->index != index) {
        const uint8_t level = (*s)->level;
        const int from = (*s)->index;
        TakeObj(t, from);
        DeleteObj(t, from, from + 1);
        InsertObj(t, index, s);
        (*s)->level = level;
      }
      ++index;
    }
  }
}

void FinishNewCase(Obj** t, Obj** compileTarget) {
  if (gDisplayServices.HiliteSel) gDisplayServices.HiliteSel(true);
  if (gDisplayServices.SizeObj) gDisplayServices.SizeObj(t);
  Compile(compileTarget);
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
}

void StartNewCase() {
  if (gUndoServices.ResetUndo) gUndoServices.ResetUndo();
  if (gDisplayServices.HiliteSel) gDisplayServices.HiliteSel(false);
}

}  // namespace

void DoNewCase() {
  if (!MainTheory) return;
  CheckReCompile();
  const std::vector<Obj**> statements = SelectedStatements();

  if (statements.empty()) {
    Obj** t = NewTheory();
    StartNewCase();
    InsertProp(t, nullptr);
    if (gUndoServices.UndoSavePropIns) gUndoServices.UndoSavePropIns(t);
    Obj** assumption = NewEmptyAssumption();
    InsertObj(t, FirstProp(t), assumption);
    if (gNotebookServices.SelectOnly) gNotebookServices.SelectOnly(SubObj(assumption, 0));
    FinishNewCase(t, t);
    return;
  }

  // Check everything before anything changes.
  Obj** deepest = (*statements.front())->parent;
  Obj** outermost = deepest;
  for (Obj** s : statements) {
    Obj** c = (*s)->parent;
    if (!LCTheory(c, deepest)) oError(kErrCaseNotOneChain);
    if (Depth(c) > Depth(deepest)) deepest = c;
    if (Depth(c) < Depth(outermost)) outermost = c;
  }
  for (Obj** s : statements)
    if (WouldEncloseItself(s, deepest)) oError(kErrCaseNotOneChain);
  Obj** anchor = nullptr;
  for (Obj** s : statements)
    if ((*s)->parent == deepest) {
      anchor = s;
      break;
    }

  const UndoodlistScope recorded;
  Obj** t = NewTheory();
  StartNewCase();
  PlaceStatement(t, deepest, (*anchor)->index, LevelOf(anchor));
  if (gUndoServices.UndoSavePropIns) gUndoServices.UndoSavePropIns(t);
  for (Obj** s : statements) PullOver(s, t);
  KeepPremisesAbove(t);
  FinishNewCase(t, outermost);
}

// ---- Display of a container ----

namespace {

// The rows a bounded layout has measured, for the height of the rows it leaves out.
struct RowAverage {
  int64_t total = 0;
  int32_t rows = 0;
  int32_t Estimate(int32_t fallback) const { return rows ? static_cast<int32_t>(total / rows) : fallback; }
};

}  // namespace

int32_t SizeTheory(Obj** container, oZone* zone, TheoryLayoutBound* bound) {
  const bool isCase = (*container)->type == 'T';
  bool iconRoom = isCase && gDisplayServices.ShowsIcons && gDisplayServices.ShowsIcons();
  const int32_t icon = gDisplayServices.IconSize ? gDisplayServices.IconSize() : 0;
  int collapseLevel = kOpenCollapseLevel, currentLevel = 0;
  int32_t rowHeight = 0, rowEnd = 0, x = zone->left, y = zone->top;
  RowAverage measured;
  bool throughSeen = !bound || !bound->through;
  if (bound) bound->cut = false;
  const int first = FirstProp(container);
  for (int i = first; i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    Obj* o = *s;
    const int level = o->level;
    if (level < kInlineLevel) currentLevel = level;
    if (collapseLevel < currentLevel) {
      o->flags = static_cast<uint16_t>((o->flags | kObjHidden) & ~kObjSizeValid);
      o->zone = oZone{};
      continue;
    }
    o->flags &= static_cast<uint16_t>(~kObjHidden);
    if (level < kInlineLevel) collapseLevel = kOpenCollapseLevel;
    const int32_t rowTop = level == kInlineLevel ? y : y + rowHeight;
    const bool estimated = bound && throughSeen && rowTop >= bound->bottom && !(o->flags & kObjSizeValid);
    if (estimated) {
      if (!bound->cut) bound->cutFrom = rowTop;
      bound->cut = true;
      o->zone = oZone{0, 0, 0, level == kInlineLevel ? 0 : measured.Estimate(bound->fallback), 0, 0};
    } else if (gDisplayServices.SizeObj) {
      gDisplayServices.SizeObj(s);
    }
    if (s == (bound ? bound->through : nullptr)) throughSeen = true;
    o = *s;
    const int32_t width = o->zone.right - o->zone.left;
    const int32_t height = o->zone.bottom - o->zone.top;
    if (!estimated && level != kInlineLevel) {
      measured.total += height;
      ++measured.rows;
    }
    if (level == kInlineLevel) {
      rowHeight = std::max(rowHeight, height);
    } else {
      if (iconRoom && level == 0 && i > first) iconRoom = false;
      y += rowHeight;
      rowEnd = std::max(rowEnd, x);
      x = level * icon + zone->left + (iconRoom ? icon + 2 : 0);
      rowHeight = height;
      if (o->flags & kObjCollapsed) {
        rowHeight += 3;
        collapseLevel = level;
      }
    }
    o->zone.left = x;
    o->zone.top = y;
    o->zone.right = x + width;
    o->zone.bottom = y + height;
    x += width;
  }
  int32_t right = std::max(rowEnd, x);
  if (isCase) right = (right + 34) / 32 * 32;
  zone->right = right;
  zone->bottom = y + rowHeight;
  zone->axis = 8;
  (*container)->zone = *zone;
  return zone->right - zone->left;
}

void DrawTheory(Obj** container) {
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    if (!((*s)->flags & kObjHidden) && gDisplayServices.DrawObj) gDisplayServices.DrawObj(s);
  }
}

void EraseTheory(oZone* area, Obj** container) {
  std::vector<oZone> statements;
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    if (!((*s)->flags & kObjHidden)) statements.push_back((*s)->zone);
  }
  if (gDisplayServices.EraseAreaExcept) gDisplayServices.EraseAreaExcept(*area, statements);
}

// ---- Recursion guard ----

void GoDeeper(Obj** h) {
  StopWhenTooDeep(h);
  oTakeABreath();
}

void StopWhenTooDeep(Obj** h) {
  if (oStackOverflow()) ErrorNObj(kErrTooDeep, h);
}
