// Hit-testing: a press and the point the mouse is at now become one selection entry by
// descending the laid-out tree, through the per-type click handlers; and the push-button tracker.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

struct Sel;
class Notebook;
class oGraphPort;
class oPane;

// The per-type click handlers (tWhere holds the object's absolute zone while one runs).
extern ObjMsgTable<void(Obj**, oPoint*, oPoint*, Sel*)> ClickMsg;

// From root (zones relative to an origin of 0, 0): true when the click landed in root; result's
// object is null when the click was taken without selecting anything.
bool ClickSel(Obj** root, oPoint* press, oPoint* now, Sel* result);
bool ClickIsIn(Obj** obj, oPoint* press, oPoint* now, Sel* result);
// Part boundaries: width(obj, i) is boundary i's distance from the object's left edge.
void CAllStrTypes(int32_t origin, int n, Obj** obj, oPoint* press, oPoint* now, Sel* result,
                  int32_t (*width)(Obj**, int), bool descend);
// The boundary before part i of a laid-out object (operand or character); the full width at and
// beyond its end. The highlight uses the same boundaries.
int32_t PartWidth(Obj** obj, int i);

// A press in a notebook's view: the selection follows the mouse until the release. False when
// nothing was hit.
// Sets the display up for hit tests of the notebook in view, laying the notebook out when its layout
// is stale; the caller holds an oDisplayStateGuard.
void PrepareNotebookForHits(Notebook* nb, oGraphPort* view);
bool NotebookClick(Notebook* nb, oGraphPort* view, oPoint* p);
// Off in tests that resolve a press without a mouse to follow.
extern bool gNotebookClickTracking;

// Push-button behaviour: proc runs only when the button comes up inside zone.
void TrackRectButton(const oZone* zone, oPane* pane, void (*proc)(unsigned char*, oPane*), unsigned char* arg);

// For the click handlers of other files: operand i of obj tried; the statement's own area (the
// icon column, or anywhere); a click taken without selecting anything.
bool ClickChild(Obj** obj, int i, oPoint* press, oPoint* now, Sel* result);
void ClickStatementArea(Obj** s, oPoint* press, oPoint* now, Sel* result, bool anywhere);
void TakeClick(Sel* result);
// A pending conclusion, or one whose replay failed, pressed right of its icon column (tWhere holds
// its zone) is queued for replay at the front; true when it was.
bool QueueClickedReplay(Obj** s, const oPoint* press);
// Runs the click handler of obj (tWhere holds its zone); true when it took the click without
// selecting anything (a pop-up, a collapse, a replay).
bool RunClickHandler(Obj** obj, oPoint* press, oPoint* now, Sel* result);
// The same with a handler of the caller's.
bool RunClickWith(void (*handler)(Obj**, oPoint*, oPoint*, Sel*), Obj** obj, oPoint* press, oPoint* now,
                  Sel* result);

void InstallHitTesting();
