// Where new windows go: placement within the screen and the size limits, and questions about the screen's usable area.
#pragma once

#include "foundation/objects/zone.h"

// Places wanted (or the screen zone when null) inside screen: moved up, then down, then cut at the
// bottom; moved left, then right, then cut at the right; then held between the limits' minimum
// and maximum width and height (left, top, right, bottom of limits). avoid is unused (always null).
void oPlaceNewWindow(const oZone* screen, const oZone* avoid, const oZone* wanted, oZone* out, const oZone* limits);
// The platform content rectangle for a window asked for at z (null: the screen area): its frame
// (2 left, the title allowance on top, 3 right and bottom) placed on the screen within 50..1024
// by 30..1024. The title allowance is 12 for floating windows and the menu-bar height otherwise.
void mRectifyScreenRect(const oZone* z, oZone* r, unsigned char floating);
// Moves the content rectangle r (global) of a new document window down and right, in steps of 24,
// while an open document window already has its top-left corner there; one that would leave the
// screen starts again at the screen's top-left.
void mCascadeFromWindows(oZone* r);
// The usable window area of the screen showing the active window, else of the main screen.
void mGetScreenRect(oZone* r);
// The usable area of the screen most covering the 32 by 32 square centred on (h, v); false none.
bool GetThisScreenRect(long h, long v, oZone* r);
// Where a file dialog goes: 165 left of the centre, 100 above a third of the way down.
void mCenterPosition(oPoint* p);
bool mTestForScreenMaxSize(const oPoint* p);
