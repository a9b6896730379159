// A view without a window whose tracking replays scripted mouse positions and releases at the
// last one, noting the drop highlight shown after each move: drags run in it as in a window.
#pragma once

#include <vector>

#include "engine/conclusions/drag_manipulate.h"
#include "graphics/ports/regions.h"
#include "shell/windows/pane.h"

namespace typingtest {

struct ScriptedView : oPane {
  std::vector<oPoint> moves;
  std::vector<std::vector<oZone>> shown;
  int tracks = 0;
  ScriptedView() {
    const oZone z{0, 0, 900, 900, 0, 0};
    initWidget(&z);
  }
  void track(const oTrackProc& drag, const oTrackProc& release, const oTrackProc&, unsigned char) override {
    ++tracks;
    for (oPoint p : moves) {
      drag(&p);
      shown.push_back(lastHiliteRegion ? oRegionRects(*lastHiliteRegion) : std::vector<oZone>{});
    }
    oPoint up = moves.empty() ? oPoint{} : moves.back();
    release(&up);
  }
  void invalidate(const oZone*) override {}
};

}  // namespace typingtest
