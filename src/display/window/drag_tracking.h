// Dragging to manipulate in a notebook view: the Command-click inside the selection that starts
// the drag, and the engine's drag hooks (regions, object zones, feedback drawn exclusive-or on the
// view, the view's mouse tracking).
#pragma once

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

void InstallDragTracking();
