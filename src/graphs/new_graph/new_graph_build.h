// The builders of a new graph's statements: plots of each kind, axes, grids and the title tag,
// written as expressions over the graph's variables and its window constants {64} .. {72}.
//
// Every builder appends to (plots, tags) or declares in (axes, grids) the graph it is given, which
// is the current theory while it runs; the variables come from the role lists of gnVars.
#pragma once

#include <initializer_list>

#include "foundation/objects/obj.h"

enum : short {
  kErrScatterNeedsData = 13360,
  kNoticeComplexTable = 13365,
};

// Window constants of a graph (predefined ids): {64} .. {65} across and {66} .. {67} up in 2-D;
// {69} .. {68}, {70} .. {71} and {66} .. {67} in 3-D; {72} the polar radius.
enum : int {
  kWinLeft = 64, kWinRight = 65, kWinBottom = 66, kWinTop = 67,
  kWin3XHigh = 68, kWin3XLow = 69, kWin3YLow = 70, kWin3YHigh = 71, kWinRadius = 72,
};

// ---- Shared helpers ----
bool KindIn(int kind, std::initializer_list<int> kinds);
// A copy of space variable k, a placeholder when there is none.
Obj** SpaceCopy(int k);
// How many statements of the type the graph holds.
int CountStatements(Obj** graph, unsigned char type);

// ---- Vectors and ranges ----
// One coordinate of a plotted vector: space variable k, the window constant of its axis, zero, or
// an expression (owned) used as it is.
struct Coord {
  enum Code { kExpr = 0, kSpace = 1, kConstant = 2, kZero = 3 } code = kExpr;
  Obj** expr = nullptr;
};
constexpr Coord kSpaceCoord{Coord::kSpace, nullptr};
constexpr Coord kConstCoord{Coord::kConstant, nullptr};
constexpr Coord kZeroCoord{Coord::kZero, nullptr};
inline Coord ExprCoord(Obj** e) { return {Coord::kExpr, e}; }
Obj** prepCoord(Coord c, int k, int id);
// The plotted vector of a kind from three coordinates (the third only in 3-D).
Obj** gnPrepareVector(int kind, Coord c1, Coord c2, Coord c3);
// The 3-D vector of a kind: the vector variable itself, else [x, y, z].
Obj** prepSpace3Vector(int kind);
// [space 0, space 1] and [space 0, space 1, space 2].
Obj** gnRect2d();
Obj** gnRect3d();
// v = the window range of v's axis in graph.
Obj** gnRectRange(Obj** graph, Obj** v);
// The natural range of a polar, cylindrical or spherical coordinate of the space variable v.
Obj** RangeForIndep(Obj** v, bool spherical);
// The dependent expression: the first dependent variable, or the function of the selected table.
Obj** GetRobustY();
// The initial range of a variable: from the selected table, its bounds, else -3 .. 3.
Obj** NewDefinedRange(Obj** var);
// The value of an expression as a real leaf, null on an error or a non-finite value.
Obj** secure(Obj** expr);
// Placeholder variables for every role, for the blank-slots preference.
void DummyOutVars();

// ---- Plots ----
void SpecialPlots(Obj** graph, int kind, int major);
void SpecialCurvePlots(Obj** graph, int kind);
void SpecialSurfacePlots(Obj** graph, int kind);
void SpecialContourPlots(Obj** graph, int kind);
void SpecialFieldPlots(Obj** graph, int kind);
void SpecialScatterPlots(Obj** graph, int kind, int major);
// The curve plot of a copy of vector over var's window range (powers of ten with log), appended.
void LineOverX(Obj** graph, Obj** var, Obj** vector, bool log);
// A 3-D surface of [x, y, z] over the two independent variables coloured by colouring (owned).
void Surface3D(Obj** graph, Obj** colouring, int mode);
// A contour on the floor of a 3-D graph of value (owned) over x and y.
void Contour3D(Obj** graph, Obj** x, Obj** y, Obj** value);
// Appends a plot to the graph at outline level 1.
void AppendPlot(Obj** graph, Obj** plot);

// ---- Axes, grids and tags ----
void SpecialAxes(Obj** graph, int kind);
void SpecialGrids(Obj** graph, int kind);
void SpecialTag(Obj** graph, int kind);
// Where an axis crosses the others: {lo}, or with axes through the origin 0 kept within lo .. hi.
Obj** CenterExtreme(int lo, int hi);
void XaxisBottom(Obj** graph, Obj** x, bool log);
void YaxisLeft(Obj** graph, Obj** y, bool log);
void HorizontalGrids(Obj** graph, Obj** x, Obj** y, bool log);
void VerticalGrids(Obj** graph, Obj** x, Obj** y, bool log);
void TitleTag2d(Obj** graph, const char* text);
void TitleTag3d(Obj** graph, const char* text);
