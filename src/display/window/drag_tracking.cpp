// Drag manipulation in a notebook view: the press that starts it, the engine's drag hooks filled
// with the graphics regions, the display's zones and the view's tracking and feedback drawing.
#include "display/window/drag_tracking.h"

#include <algorithm>

#include "display/commands/commands.h"
#include "display/commands/undo_steps.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/window/notebook_view.h"
#include "display/math/size_draw.h"
#include "engine/commands/apply_mode.h"
#include "engine/conclusions/drag_manipulate.h"
#include "engine/drag_services.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/selection.h"
#include "graphics/ports/regions.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "shell/loop/events.h"
#include "shell/windows/pane.h"

namespace {

constexpr int kSimplifyCode = 0x7001;

// The view a drag runs in (the active view outside a drag).
oPane* gDragView = nullptr;

oPane* DragView() { return gDragView ? gDragView : ActiveView; }

// Sets the drawing globals for measuring the active notebook in view until the scope ends.
struct MeasureIn {
  oDisplayStateGuard guard;
  explicit MeasureIn(oGraphPort* view) {
    if (ActiveNotebook) SetUpdatePrefs(NotebookDisplayPrefs(ActiveNotebook));
    if (view) SetSizePort(view);
  }
};

}  // namespace

oRegion* NewSelRegion() {
  oRegion* region = oNewRegion(nullptr);
  if (!ActiveNotebook || !TheSelection) return region;
  MeasureIn measure(DragView());
  for (int i = 0; TheSelection[i].object; ++i) {
    oZone z{};
    if (SelEntryZone(&TheSelection[i], &z)) oXorRegion(region, &z);
  }
  return region;
}

void InvertRegion(oRegion* r) {
  oPane* view = DragView();
  if (!view || !r) return;
  for (oZone z : oRegionRects(*r)) view->invertZone(&z);
}

// A one-unit frame around each rectangle of the region, drawn exclusive-or.
void OutlineRegion(oRegion* r) {
  oPane* view = DragView();
  if (!view || !r) return;
  for (const oZone& z : oRegionRects(*r)) {
    if (z.right - z.left <= 2 || z.bottom - z.top <= 2) {
      view->invertZone(&z);
      continue;
    }
    const oZone edges[] = {{z.left, z.top, z.right, z.top + 1, 0, 0},
                           {z.left, z.bottom - 1, z.right, z.bottom, 0, 0},
                           {z.left, z.top + 1, z.left + 1, z.bottom - 1, 0, 0},
                           {z.right - 1, z.top + 1, z.right, z.bottom - 1, 0, 0}};
    for (const oZone& e : edges) view->invertZone(&e);
  }
}

void TrackMouse(DragTrackProc drag, DragTrackProc release, DragTrackProc ghost) {
  oPane* view = DragView();
  if (!view) return;
  view->track(drag, release, ghost, 0);
}

void DragZoneOf(Obj** h, oZone* out) {
  const oZone saved = tWhere;
  SettWhere(h);
  *out = tWhere;
  tWhere = saved;
}

namespace {

// The notebook's layout is made before its zones are read.
void EnsureLaidOut(Notebook* nb, oGraphPort* view) {
  if ((*nb->mainTheory)->flags & kObjSizeValid) return;
  oZone z{};
  SizeNotebookTheory(nb->mainTheory, view, &z);
}

// Clears the drag's view however the drag ends.
struct DragViewScope {
  explicit DragViewScope(oPane* view) { gDragView = view; }
  ~DragViewScope() { gDragView = nullptr; }
  DragViewScope(const DragViewScope&) = delete;
  DragViewScope& operator=(const DragViewScope&) = delete;
};

}  // namespace

const Sel* SelEntryAt(oGraphPort* view, const oPoint& p, oZone* zone) {
  if (!ActiveNotebook || !TheSelection || !TheSelection[0].object) return nullptr;
  MeasureIn measure(view);
  for (int i = 0; TheSelection[i].object; ++i) {
    oZone z{};
    if (SelEntryZone(&TheSelection[i], &z) && p.x >= z.left && p.x < z.right && p.y >= z.top && p.y < z.bottom) {
      if (zone) *zone = z;
      return &TheSelection[i];
    }
  }
  return nullptr;
}

bool PointInSelection(oGraphPort* view, const oPoint& p) { return SelEntryAt(view, p, nullptr) != nullptr; }

bool ManipulateClick(Notebook* nb, oGraphPort* view, oPoint* p) {
  auto* pane = dynamic_cast<oPane*>(view);
  if (!mCommandModifier || !nb || !pane || nb != ActiveNotebook) return false;
  EnsureLaidOut(nb, view);
  if (!PointInSelection(view, *p)) return false;
  DragViewScope scope(pane);
  const short code = oCatchError([&] {
    if (ClickManipulate(p) == ClickResult::kSimplify) tUserCommand(kSimplifyCode, 0);
  });
  if (code) {
    StopApplying();
    oErrorDialog(code);
  }
  // The drop changed the notebook or the selection: show the selection where it is now, and the
  // step Undo now takes back (a drop journals itself).
  if (!ActiveNotebook) return true;
  ShowUndoInMenu();
  HiliteSel(true);
  if (TheSelection[0].object) ResizeToBirddog(TheSelection[0].object, TheSelection[0].position, nullptr);
  return true;
}

int32_t DragIconSize() {
  MeasureIn measure(DragView());
  return dIconSize;
}

bool DragIsDoubleClick() { return oDoubleClick != 0; }
