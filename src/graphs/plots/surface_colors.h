// Surface colours: a pane's colour from its colouring expression by the surface's colour mapping.
//
// Methods (pop-up 188): 1 one colour, 2 a gradient between two colours, 3 one of seven colour
// maps, 5 domain colouring of complex values, 6 a 3-vector read directly as RGB, CMY, HLS, HSV or
// YIQ components. A value without a number (NaN) leaves the pane unfilled.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "graphics/ports/colors.h"
#include "graphs/plots/fixed_point.h"

constexpr int kColorMapCount = 7;
// The pop-up of the seven colour maps: item n is map n.
constexpr int kColorMapMenu = 189;
// The colouring methods (pop-up 188) and the direct mappings (pop-up 190), by their values.
enum SurfaceMapping : int32_t { kMapOneColor = 1, kMapGradient = 2, kMapColorMap = 3, kMapComplex = 5, kMapDirect = 6 };
enum DirectMapping : int32_t { kRGB = 1, kCMY, kHLS, kHSV, kYIQ };

// 0 below 0, 255 above 1 or without a number, else trunc(x * 255.99).
int clamp255(double x);
// out = a blended toward b by t (0 .. 1, held there; NaN takes b); only r, g, b are written.
void MapGradient(double t, const oColor* a, const oColor* b, oColor* out);
// The fully saturated hue of an angle in radians: 0 red, pi/3 yellow, ... 5 pi/3 magenta.
void GetHueColor(float angle, oColor* out);
// Colour of map 1 .. 7 (held there) at v, v held to 0 .. 1 (NaN is the caller's to catch).
void MapColor(int map, double v, oColor* out);
// Sets the cell's colour from expr unless its colour is computed: ranged maps values lo .. hi to
// 0 .. 1. Evaluation errors pass on and leave the colour uncomputed.
void CalcColor(Obj** plot, Obj** expr, Point3D* cell, bool ranged, double lo, double hi);
