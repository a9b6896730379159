// The column of four buttons in a graph's top-right corner: zoom box (or knife), zoom out,
// resolution (upper half finer, lower half coarser) and details; geometry, drawing and clicks.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

class oPane;

enum : int {
  kZoomBoxButton = 0,
  kZoomOutButton = 1,
  kResolutionButton = 2,
  kDetailsButton = 3,
  kUpperHalf = 16,
  kLowerHalf = 32,
};

// Per icon size (dIconIndex 0 .. 5), in device units.
struct GraphButtonMetrics {
  int32_t separation, edge, width, gutter, totalHeight, height;
};
const GraphButtonMetrics& GraphButtonSizes(int iconIndex);

// The rectangle of a button (code: index, plus kUpperHalf or kLowerHalf for the resolution
// button) and of the whole column, from gLimits.vbounds; empty when the graph is too short.
oZone SetAGBRect(int code);
oZone SetGBRect();
bool TestAGB(int code, const oPoint& p);
void HiliteAGB(int code, oPane* pane);
void DrawGBs(Obj** graph);
// Hit test and tracking of a press at p; true when the press belongs to the column.
bool ClickGB(Obj** graph, const oPoint& p, oPane* pane);
// The text of the resolution hint for exponent r stepping by d; empty when r + d leaves 0 .. 10.
std::string ResolutionHint(int r, int d);

// The actions, run when the mouse comes up inside their button.
void handleknifebuttonclick(Obj** graph, oPane* pane);
void handlezoombuttonclick(Obj** graph, oPane* pane);
void handleresolutionbuttonclick(Obj** graph, oPane* pane);
void handledetailsbuttonclick(Obj** graph, oPane* pane);
// The direction of the last press on the resolution button: +1 or -1.
extern int hrbcdirection;
