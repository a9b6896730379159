// Cooperative yielding: long computations let the window system breathe, notice the abort key
// (Ctrl+. or Escape, error 13091), animate the busy cursor and ask for attention in the background.
#pragma once

#include <cstdint>

extern unsigned char mWeAreInFront;
extern unsigned char mInhibitClockCursor;
extern unsigned char mWorthyOfNote;
extern unsigned char mNotifyActive;
extern unsigned char mUserAnxious;
extern unsigned short busysince;
extern long nextchecktime;
// Set while a yield lets the window system run; whatever Qt calls back then must not run a
// handler of the program's windows (it waits for the yield to end).
extern unsigned char mYielding;

constexpr int kBusyCursorFirst = 776;
constexpr int kBusyCursorCount = 24;

// The yield installed as the foundation's oTakeABreath: acts only when more than 5 ticks passed
// since it last acted; may raise 13091. Runs no event handler.
void mTakeABreath();
// The platform poll inside a yield: captures input, handles suspend and resume; mouse-downs wait.
void mBusyEvent();
void mResetBusy();
// Whether the user pressed something, for cutting long drawing short.
bool oUserAnxious();
void mNotifyUser();
void mStopNotifyingUser();
// Shows the last busy cursor (799).
void mInitRotatingCursor();
// Waits n milliseconds (n / 17 ticks).
void oDelay(int n);
long oGetTicks();
long oCaretTicks();
// Whether an abort key (Ctrl+. or Escape) waits in the queue.
bool mAbortKeyWaiting();
