// Event dispatch: fetching the next event, handing it to windows and panes by kind and window
// part, update, activate and suspend/resume handling, and the mouse cursor.
#pragma once

#include <cstdint>

#include "foundation/objects/zone.h"
#include "shell/loop/events.h"

class oPane;
class oPlatformWindow;

// The mouse region (global): leaving it produces a mouse-moved event.
extern oZone mCursorSameRect;
extern unsigned char mCursorObscured;

// Fetches the next event of the mask into mTheEvent, waiting at most mEventWaitTicks; false: none came.
bool mGetNextImportantEvent(short mask);
// How long the next fetch may wait for an event, in ticks: 10 while there is work, longer at rest
// (set by each pass of the main loop).
extern uint32_t mEventWaitTicks;
void mDoEvent();
void mMouseEvent();
void mUpdateEvent(oPlatformWindow* w);
void mActivateEvent();
void mOSEvent();
void mHandleSuspendEvent();

// Cursor kinds answered by panes, mapped to cursors (0 arrow, 1 I-beam, 3 plus, else a resource).
int mCursorForKind(int kind);
void mAdjustCursor();
void mSetOverCursor(oPane* window, const oPoint* p);
void mObscureCursor();
bool mIsObscured();
