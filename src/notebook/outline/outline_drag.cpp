// Dragging statements in the outline: the three drop zones of each visible statement (after its
// block, as its child, on its row), the highlight of the zone under the pointer, and the move.
#include <algorithm>
#include <vector>

#include "engine/conclusions/drag_manipulate.h"
#include "engine/drag_services.h"
#include "foundation/display_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "notebook/outline/outline.h"

namespace {

constexpr const char* kMoveStepName = "Move";

// Drop zones in the order they are tried.
enum DropKind { kAsChild, kOnRow, kAfterBlock };

struct Drop {
  Obj** target = nullptr;
  DropKind kind = kAfterBlock;
  oZone zone{};
};

bool Inside(const oZone& z, const oPoint& p) {
  return z.left < z.right && z.top < z.bottom && p.x >= z.left && p.x < z.right && p.y >= z.top && p.y < z.bottom;
}

// h's zone in the coordinates of its outermost container.
oZone AbsoluteZone(Obj** h) {
  int32_t left = 0, top = 0;
  for (Obj** p = h; p; p = (*p)->parent) {
    left += (*p)->zone.left;
    top += (*p)->zone.top;
  }
  const oZone& z = (*h)->zone;
  return {left, top, left + z.right - z.left, top + z.bottom - z.top, z.axis, z.baseline};
}

int32_t IconSize() {
  const int32_t size = gDisplayServices.IconSize ? gDisplayServices.IconSize() : 0;
  return size > 0 ? size : 8;
}

// The statements the selection holds when they all lie in one theory; empty otherwise.
std::vector<Obj**> DraggedStatements(Obj*** theory) {
  std::vector<Obj**> dragged;
  *theory = nullptr;
  for (int i = 0; TheSelection[i].object; ++i) {
    Obj** s = TheSelection[i].object;
    if (!IsProp(s) || !(*s)->parent || (*theory && (*s)->parent != *theory)) return {};
    *theory = (*s)->parent;
    dragged.push_back(s);
  }
  return dragged;
}

bool IsDragged(const std::vector<Obj**>& dragged, Obj** s) {
  return std::find(dragged.begin(), dragged.end(), s) != dragged.end();
}

// True when statement i lies in the block of a dragged statement (it moves with it).
bool MovesAlong(Obj** theory, int i, const std::vector<Obj**>& dragged) {
  for (Obj** d : dragged) {
    const int from = (*d)->index;
    if (i >= from && i < PropAndKids(theory, from)) return true;
  }
  return false;
}

// The three drop zones of statement i, tried child, row, after block.
void ZonesOf(Obj** theory, int i, const std::vector<Obj**>& dragged, oZone zones[3]) {
  Obj** s = SubObj(theory, i);
  const oZone z = AbsoluteZone(s);
  const int32_t icon = IconSize(), half = icon / 2;
  const int level = (*s)->level;
  const int n = (*theory)->count;
  const int afterBlock = PropAndKids(theory, i), afterRow = PropAndInlaws(theory, i);
  const auto draggedAt = [&](int j, int lvl) {
    return j < n && IsDragged(dragged, SubObj(theory, j)) && (*SubObj(theory, j))->level == lvl;
  };
  const oZone none{0, 0, 0, 0, 0, 0};
  const int32_t nextTop = afterBlock < n ? AbsoluteZone(SubObj(theory, afterBlock)).top : AbsoluteZone(theory).bottom;
  zones[kAfterBlock] = draggedAt(afterBlock, level) ? none : oZone{z.left, nextTop - half, z.left + icon, nextTop + half, 0, 0};
  zones[kAsChild] = level == kInlineLevel || draggedAt(afterRow, level + 1)
                        ? none
                        : oZone{z.left + icon, z.bottom - half, z.left + 48, z.bottom + half, 0, 0};
  zones[kOnRow] = draggedAt(i + 1, kInlineLevel) ? none : oZone{z.right - 4, z.top, z.right + 28, z.bottom, 0, 0};
}

// The drop zone under p, scanning the visible statements that do not move.
bool FindDrop(Obj** theory, const std::vector<Obj**>& dragged, const oPoint& p, Drop* drop) {
  for (int i = FirstProp(theory); i < (*theory)->count;) {
    Obj** s = SubObj(theory, i);
    const int next = ((*s)->flags & kObjCollapsed) ? PropAndKids(theory, i) : i + 1;
    if (!((*s)->flags & kObjHidden) && !MovesAlong(theory, i, dragged)) {
      oZone zones[3];
      ZonesOf(theory, i, dragged, zones);
      for (DropKind kind : {kAsChild, kOnRow, kAfterBlock}) {
        if (!Inside(zones[kind], p)) continue;
        *drop = {s, kind, zones[kind]};
        return true;
      }
    }
    i = next;
  }
  return false;
}

void ShowDrop(const Drop& drop) {
  if (gDragServices.NewRegion) SetManHiliteRegion(gDragServices.NewRegion(&drop.zone));
}

// Moves the dragged statements to the drop, from the last to the first, and selects them. The
// move is one step of the journal of its own, named as the Edit menu shows it.
void MoveTo(Obj** theory, const std::vector<Obj**>& dragged, const Drop& drop) {
  ResetUndo();
  UndoSaveOutline(theory);
  SetUndoName(kMoveStepName);
  for (auto it = dragged.rbegin(); it != dragged.rend(); ++it) {
    const int from = (**it)->index, to = (*drop.target)->index;
    if (to >= from && to < PropAndKids(theory, from)) continue;  // never into its own block
    MovePropWithKids(theory, from, to, drop.kind == kAfterBlock, drop.kind == kAsChild, drop.kind == kOnRow);
  }
  ZeroTheSel();
  for (Obj** s : dragged) Select(s, kSelWhole);
}

}  // namespace

bool TryOutline(oPoint* pt, bool release) {
  Obj** theory = nullptr;
  const std::vector<Obj**> dragged = DraggedStatements(&theory);
  if (dragged.empty()) return false;
  Drop drop;
  if (!FindDrop(theory, dragged, *pt, &drop)) return false;
  if (release) MoveTo(theory, dragged, drop);
  else ShowDrop(drop);
  return true;
}
