// Which Qt window-system platform can start: the display named in the environment is reached
// before Qt tries, because Qt aborts the process when its platform cannot connect.
#pragma once

#include <string>

// The value for QT_QPA_PLATFORM: the reachable ones of the window systems asked for (Wayland
// before X when both are there, Wayland only when its platform plugin is installed); any other
// platform that QT_QPA_PLATFORM names (offscreen, vnc...) as it stands. Empty: no display.
// A reachable X display is kept connected until mReleaseDisplayProbe.
std::string mReachablePlatform();
// Closes the connection mReachablePlatform kept, once Qt has connected (or will not).
void mReleaseDisplayProbe();
// Whether the X display named (null: $DISPLAY) accepts a connection.
bool mXDisplayReachable(const char* display);
// Whether the Wayland compositor socket of $WAYLAND_DISPLAY and $XDG_RUNTIME_DIR accepts one.
bool mWaylandReachable();
