// ClickManipulate and the drag's callbacks: the dragged outline, the drop-target search through
// the handler table, and the drop at the last position seen.
#include "engine/conclusions/drag_manipulate.h"

#include "engine/drag_services.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/manipulate.h"
#include "foundation/interaction/selection.h"

oDragServices gDragServices;
DragHandler gDragHandlers[kDragHandlerCount] = {};
oRegion* ManHiliteRegion = nullptr;
oRegion* ghostregion = nullptr;
oRegion* lastHiliteRegion = nullptr;
oPoint lastup = {0, 0};

namespace {

// True from the start of a drag until its feedback is taken down.
bool gDragging = false;

oRegion* NewEmptyRegion() { return gDragServices.NewRegion ? gDragServices.NewRegion(nullptr) : nullptr; }

oRegion* CopyRegion(const oRegion* r) {
  return r && gDragServices.DuplicateRegion ? gDragServices.DuplicateRegion(r) : nullptr;
}

void FreeRegion(oRegion*& r) {
  if (r && gDragServices.DisposeRegion) gDragServices.DisposeRegion(r);
  r = nullptr;
}

bool SameRegion(const oRegion* a, const oRegion* b) {
  if (!a || !b || !gDragServices.EqualRegion) return a == b;
  return gDragServices.EqualRegion(a, b);
}

void Outline(oRegion* r) {
  if (r && gDragServices.OutlineRegion) gDragServices.OutlineRegion(r);
}

void Invert(oRegion* r) {
  if (r && gDragServices.InvertRegion) gDragServices.InvertRegion(r);
}

bool CommandAndOptionHeld() { return gManipHostServices.CommandAndOption && gManipHostServices.CommandAndOption(); }

// Asks the handlers in order; true when one answered.
bool AskHandlers(oPoint* pt, bool drop) {
  for (DragHandler handler : gDragHandlers)
    if (handler && handler(pt, drop)) return true;
  return false;
}

// Erases the outline and the highlight and frees the drag's regions; nothing outside a drag.
void EndDragFeedback() {
  if (!gDragging) return;
  gDragging = false;
  Outline(ghostregion);
  Invert(lastHiliteRegion);
  FreeRegion(lastHiliteRegion);
  FreeRegion(ManHiliteRegion);
  FreeRegion(ghostregion);
}

// Takes the feedback down when the tracking ends by an error instead of a release.
class DragScope {
 public:
  DragScope() = default;
  ~DragScope() { EndDragFeedback(); }
  DragScope(const DragScope&) = delete;
  DragScope& operator=(const DragScope&) = delete;
};

ClickResult DoubleClickManipulate(oPoint* pt) {
  inplace = CommandAndOptionHeld();
  if (SelCount(TheSelection) == 0) return ClickResult::kDone;
  if (!IsProp(TheSelection[0].object)) return ClickResult::kSimplify;
  if (gDragServices.DoOutline) gDragServices.DoOutline(pt);
  return ClickResult::kDone;
}

}  // namespace

void SetManHiliteRegion(oRegion* r) {
  FreeRegion(ManHiliteRegion);
  ManHiliteRegion = r;
}

ClickResult ClickManipulate(oPoint* pt) {
  if (gDragServices.IsDoubleClick && gDragServices.IsDoubleClick()) return DoubleClickManipulate(pt);
  if (gDragging) return ClickResult::kDone;
  DragScope scope;
  gDragging = true;
  ghostregion = gDragServices.NewSelRegion ? gDragServices.NewSelRegion() : nullptr;
  Outline(ghostregion);
  SetManHiRgn(pt);
  Invert(ManHiliteRegion);
  lastHiliteRegion = CopyRegion(ManHiliteRegion);
  lastup = *pt;
  if (gDragServices.TrackMouse) gDragServices.TrackMouse(mandrag, manrelease, manghost);
  return ClickResult::kDone;
}

void SetManHiRgn(oPoint* pt) {
  // Handlers find an empty region and may XOR their target into it; when none answers it stays
  // empty.
  SetManHiliteRegion(NewEmptyRegion());
  if (!AskHandlers(pt, false)) SetManHiliteRegion(NewEmptyRegion());
}

void mandrag(oPoint* pt) {
  if (!gDragging || (pt->x == lastup.x && pt->y == lastup.y)) return;
  Outline(ghostregion);
  if (ghostregion && gDragServices.OffsetRegion) gDragServices.OffsetRegion(ghostregion, pt->x - lastup.x, pt->y - lastup.y);
  Outline(ghostregion);
  SetManHiRgn(pt);
  if (!SameRegion(ManHiliteRegion, lastHiliteRegion)) {
    Invert(lastHiliteRegion);
    Invert(ManHiliteRegion);
    FreeRegion(lastHiliteRegion);
    lastHiliteRegion = CopyRegion(ManHiliteRegion);
  }
  lastup = *pt;
}

void manrelease(oPoint*) {
  if (!gDragging) return;
  EndDragFeedback();
  inplace = CommandAndOptionHeld();
  // The target is the one shown, at the last position the drag saw.
  oPoint at = lastup;
  AskHandlers(&at, true);
}

void manghost(oPoint*) {
  if (!gDragging) return;
  Outline(ghostregion);
  Invert(lastHiliteRegion);
}
