// The drag gesture of the manipulation framework: Command-click inside the selection and drag it
// onto a target, where the first drag handler that answers takes it.
//
// Handlers are tried in a fixed order: substitute, take, isolate, commute, then the outline move.
// Each is called with drop false to test the point: when the point is over one of its drop zones
// it sets ManHiliteRegion (the drop-target highlight) and answers true. Called with drop true it
// performs its action there. The first that answers ends the search. The commands that own the
// handlers put them in gDragHandlers at start-up; an empty slot is skipped.
#pragma once

#include "foundation/objects/zone.h"

struct oRegion;

using DragHandler = bool (*)(oPoint* pt, bool drop);

enum DragHandlerSlot { kDragSubstitute, kDragTake, kDragIsolate, kDragCommute, kDragOutline, kDragHandlerCount };

extern DragHandler gDragHandlers[kDragHandlerCount];

// The drop-target highlight a handler sets while the point is tested. It is an empty region when
// the handlers are asked; a handler either XORs zones into it or replaces it through
// SetManHiliteRegion. Null outside a drag.
extern oRegion* ManHiliteRegion;
// The dragged outline, the highlight currently inverted on screen, and the last mouse position
// seen during the drag.
extern oRegion* ghostregion;
extern oRegion* lastHiliteRegion;
extern oPoint lastup;

// Replaces ManHiliteRegion by r (owned from then on), freeing the one before.
void SetManHiliteRegion(oRegion* r);

// What a Command-click leaves to its caller: nothing, or the Simplify command on the selection,
// which the caller issues as the user's command (its undo step, its error alert).
enum class ClickResult { kDone, kSimplify };
// A Command-click inside the selection at pt: a double-click opens or closes a selected
// statement's outline, or on a part asks for Simplify; otherwise the selection is dragged until
// the button is released.
ClickResult ClickManipulate(oPoint* pt);
// Asks the handlers, with drop false, for the target under pt; ManHiliteRegion is empty when
// none answers.
void SetManHiRgn(oPoint* pt);
// The drag, release and redraw callbacks of the view's mouse tracking.
void mandrag(oPoint* pt);
void manrelease(oPoint* pt);
void manghost(oPoint* pt);
