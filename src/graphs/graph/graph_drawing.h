// Layout and painting of graph statements, and the rendering of a graph's image.
//
// Painting never computes: it copies the cached image, crosses the graph out while graphs are not
// computed automatically, or queues the graph for the idle task and shows that it is pending.
// Rendering (DrawGraphNFrame) draws the plots into the current port, catching every error and
// showing it inside the frame.
#pragma once

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

struct oColor;
extern const oColor ErrorColor;

// Set while a graph image is rendered: DeQualifyGraph then does nothing.
extern bool gPrecalculating;

// Sets gPrecalculating for a scope, cleared on every exit.
struct PrecalculatingScope {
  PrecalculatingScope() { gPrecalculating = true; }
  ~PrecalculatingScope() { gPrecalculating = false; }
  PrecalculatingScope(const PrecalculatingScope&) = delete;
  PrecalculatingScope& operator=(const PrecalculatingScope&) = delete;
};

// Sets the draw port's clip zone and puts the previous one back at the end of the scope.
class ClipScope {
 public:
  explicit ClipScope(const oZone& z);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  oZone saved_;
};

void SizeGraph(Obj** graph);
void DrawGraph(Obj** graph);
void DrawGraphFrame(Obj** graph);
// A short italic message: placement 'b' bottom-left of the plotting area, 'c' centred.
void DrawGraphMessage(const char* text, char placement);
void CrossOutGraph(Obj** graph);
void gDrawError(short code);
// Renders the image into the current port (errors shown in the frame), then the frame.
void DrawGraphNFrame(Obj** graph);
// The plots in their fixed order: grids, then axes and tags, then data plots.
void DrawGraphImage(Obj** graph);
// The frame in black, then DrawGraphNFrame straight onto port.
void DrawToScreen(Obj** graph);
// True while graphs of the graph's notebook are computed without being asked.
bool GraphsComputeAutomatically(Obj** graph);
