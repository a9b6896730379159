// Surface plots 'D': a position vector over two ranges sampled on a square grid of panes, each
// filled with the colour of its colouring expression.
//
// The grid lives in the plot's sheet cache (slot 0). In a 2-D graph PlotSurface draws the panes
// directly (density plots, deformed colour grids); in a 3-D graph the panes are elements of the
// depth sort. The colouring expression (slot 4) is e, or e = lo .. hi to colour by e over a fixed
// value range, or e = anything to colour by e.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "graphs/plots/fixed_point.h"

// Pop-ups of a surface, in record order.
enum : int {
  kSurfaceMeshPopup = 1,     // menu 186: value - 1 is the outline flag
  kSurfaceOpticalPopup = 2,  // menu 185: optical style 1 .. 6
  kSurfaceMappingPopup = 3,  // menu 188: colouring method 1, 2, 3, 5, 6
  kSurfaceFirstColor = 4,    // menu 210; menu 189 (map 1 .. 7) under method 3, 190 (direct 1 .. 5) under 6
  kSurfaceSecondColor = 5,   // menu 210: the gradient's second colour
};
// Values of the mesh pop-up: the value less kNoMesh is the outline flag.
constexpr int32_t kNoMesh = 1, kMesh = 2;

// One row per optical style (pop-up 185 value 1 .. 6): the pen mode of a pane's fill, the
// IlluminateColor mode in 3-D (0: unshaded), and the lights of a VRML export.
struct OpticalStyle {
  unsigned char penMode;
  int shading;
  int lights;
  bool tinted, coloured;
  double intensity;
};
// The row of a style value, the nearest row for values outside 1 .. 6.
const OpticalStyle& OpticalStyleOf(int value);

// A surface of vector over range1 x range2 coloured by shade (all owned), its sheet cache
// (2^r + 1) x (2^r + 1) cells, r held to 0 .. 10.
Obj** NewSurfacePlot(Obj** vector, Obj** range1, Obj** range2, Obj** shade, int r);
// Halves (step < 0) or doubles (step >= 0) the grid of a surface or contour, keeping every old
// point that lies on the new grid; colours are computed again.
void ResolveSurfacePlot(Obj** plot, int step);
// Samples and draws a surface in a 2-D graph.
void PlotSurface(Obj** plot);
// Draws one pane: corners p0 .. p3 in cyclic order, in p0's colour, outlined when outline is set.
void gDrawPane(const Point3D* p0, const Point3D* p1, const Point3D* p2, const Point3D* p3, int outline,
               int style);

// The surface's part in the depth sort of 3-D graphs.
int64_t CountSurfaceElements(Obj** plot);
void FillSurfaceElements(Obj** plot);
void DrawSurfaceElement(Obj** plot, int32_t code);
