// The windows the event layer and the main loop keep track of.
#pragma once

class oWindow;

// The active window, or null.
extern oWindow* oActiveWindow;
// The window last brought to the front or created; reactivated when the program comes back to the front.
extern oWindow* mFrontmostWindow;
// A window to bring to the front at the next loop pass.
extern oWindow* mNextActiveWindow;
