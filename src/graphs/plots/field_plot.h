// Vector field plots 'F': an arrow for a vector expression at every point of a grid of locations.
//
// Arrow lengths are scaled from the magnitudes that occur, ignoring a few outliers, and kept in
// byte form so that drawing needs no evaluation. Each cached point holds the location in x, y, z,
// the tip (location + vector) in tipx, tipy, tipz, and the vector's components, as bytes with
// 128 for 0 and 0 for none, in r, g and b.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/obj.h"

// Pop-ups: 1 arms (menu 205), 2 head (206), 3 density (207), 4 size (208), 5 colour (210).
enum : int { kFieldArmsMenu = 205, kFieldHeadMenu = 206, kFieldDensityMenu = 207, kFieldSizeMenu = 208 };
constexpr int kTrueSize = 5;
// Arms pop-up (menu 205): 1 draws the arrow from its point; bit kArmsCentered centres it on its
// point and bit kArmsEqualLength gives every arrow one length.
constexpr int32_t kArmsFromPoint = 1, kArmsCentered = 2, kArmsEqualLength = 4;
// Values of the head pop-up (menu 206).
constexpr int32_t kHeadNone = 0, kHeadArrow = 1;

// A new field plot of arrows vector at location over ranges (all owned), its cache sized from the
// resolution exponent r, coloured as the graph's field plot number fieldCount. When the first
// selected statement is an equation whose right side is a list of two numbers (three when
// threeD), the plot is one true-size arrow from the origin: location and ranges are replaced.
Obj** NewFieldP(Obj** location, Obj** vector, Obj** ranges, int r, int fieldCount = 0, bool threeD = false);
// Evaluates every arrow into the plot's cache.
void PrepFieldP(Obj** plot);
// The full scale of the arrows' components: 2 to the mean binary exponent of the largest few,
// after the very largest are passed over as outliers (with 16 arrows or more).
double ComponentScale(const std::vector<double>& components, int64_t arrows);
// NaN or infinity 0; else v / scale clamped to -1 .. 1, times 127, truncated, plus 128.
uint8_t FloatToByte(double v, double scale);
// Draws arrow i.
void DrawArrow(Obj** plot, int32_t i);
// PrepFieldP, then every arrow in order.
void PlotFieldP(Obj** plot);
