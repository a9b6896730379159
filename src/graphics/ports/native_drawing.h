// Helpers shared by the native port's drawing files: pen segments and the inks of the current styles.
#pragma once

#include "graphics/ports/native_port.h"

// Paints every position of a w x h pen from one surface point to another (a dot when equal).
void mPaintSegment(oNativePort* port, oPoint from, oPoint to, int32_t penWidth, int32_t penHeight,
                   const oInk& ink);
// The ink of the last fill style, in a mode.
oInk mFillInk(const oNativePort* port, unsigned char mode);
// The ink of the last draw style with the line pattern of a direction (0, 1 or 2 for frames).
oInk mLineInk(const oNativePort* port, int direction);
int32_t mPenWidth();
