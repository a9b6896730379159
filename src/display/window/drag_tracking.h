// Dragging to manipulate in a notebook view: the Command-click inside the selection that starts
// the drag, and the engine's drag hooks (regions, object zones, feedback drawn exclusive-or on the
// view, the view's mouse tracking).
#pragma once

#include <cstdint>

#include "engine/drag_services.h"

struct Obj;
struct oRegion;
struct oPoint;
struct oZone;
struct Sel;
class Notebook;
class oGraphPort;

// A press at p in view: with Command held and p inside the selection, the selection is dragged
// until the release and dropped on the target under the mouse. False (nothing done) otherwise.
bool ManipulateClick(Notebook* nb, oGraphPort* view, oPoint* p);
// True when p (view coordinates) lies in the highlight of the active notebook's selection.
bool PointInSelection(oGraphPort* view, const oPoint& p);
// The selection entry whose highlight holds p, with that highlight's zone; null when none.
const Sel* SelEntryAt(oGraphPort* view, const oPoint& p, oZone* zone);


// ---- The engine's drag services ----
// An empty region for a selection's outline; a region outlined or inverted in the drag's view.
oRegion* NewSelRegion();
void OutlineRegion(oRegion* r);
void InvertRegion(oRegion* r);
// Follows the mouse until it is released, calling drag as it moves and ghost for the outline.
void TrackMouse(DragTrackProc drag, DragTrackProc release, DragTrackProc ghost);
// The zone of h in the drag's view, relative to the notebook's main theory.
void DragZoneOf(Obj** h, oZone* out);
// The icon size of the drag's view; whether the mouse-down was a double click.
int32_t DragIconSize();
bool DragIsDoubleClick();
