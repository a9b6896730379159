// The widget operations that highlighting by inversion needs, filled by the shell.
#pragma once

#include "foundation/objects/zone.h"

class oGraphPort;

// An empty entry draws nothing.
struct eHighlightHooks {
  // Filled by InstallDisplay with InvertInWidget (display/statements/comment_view.cpp).
  void (*invertZone)(oGraphPort* widget, const oZone* zone) = nullptr;
  // Filled by InstallDisplay with HighlightInWidget (display/statements/comment_view.cpp).
  void (*highlightZone)(oGraphPort* widget, const oZone* zone) = nullptr;
};

extern eHighlightHooks gHighlightHooks;
