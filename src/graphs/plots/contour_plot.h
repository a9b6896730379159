// Contour plots 'O': an expression of two range variables sampled on a sheet, quantised into
// level bands, the band boundaries drawn panel by panel as straight segments, one label per band.
//
// A cell's level is a 16-bit word kept in the first two bytes of its Point3D: 4096 + 256 (v - base)
// / step, so the high byte is the band (16 for the band starting at the base) and the low byte the
// place inside it; kNoLevel marks a cell without a value. Spacing value 1 draws only the zero
// contour (implicit curves).
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "graphics/ports/colors.h"
#include "graphs/plots/fixed_point.h"

constexpr uint16_t kNoLevel = 0xFFFF;
constexpr int kContourBands = 100;  // bands that can carry a label

// Pop-ups of a contour plot, in record order, with their menus.
enum ContourPopup : int {
  kContourSpacingPopup = 1,  // menu 199, values 1 .. 6
  kContourResolutionPopup = 2,  // menu 201
  kContourStylePopup = 3,  // menu 198
  kContourColourPopup = 4,  // menu 210
  kContourLabelsPopup = 5,  // menu 200: 1 labels, 2 none
};
// Values of the spacing (199), resolution (201) and labels (200) pop-ups that the code tells apart:
// the zero level alone, the graph's own resolution, labels shown or hidden.
constexpr int32_t kContourZeroOnly = 1, kContourGraphsResolution = 1;
constexpr int32_t kContourLabelsShown = 1, kContourLabelsHidden = 2;

// A new contour plot of expr over range1 (rows) and range2 (columns) placed by vector (all owned);
// expr may be e, e = lo .. hi or e = anything. Its sheet has 2^r + 1 rows and columns; earlier is
// the number of contour plots the graph already has, which picks its colour.
Obj** NewContourPlot(Obj** vector, Obj** range1, Obj** range2, Obj** expr, int r, int earlier = 0);

uint16_t CellLevel(const Point3D* cell);
void SetCellLevel(Point3D* cell, uint16_t level);

// Samples the sheet and quantises its cells into levels.
void PrepContour(Obj** plot);
// Draws the boundaries of one panel, corners p0 .. p3 in cyclic order; the band labelled here, or
// kNoLevel (also when a corner is not visible).
uint16_t ContourPanel(Point3D* p0, Point3D* p1, Point3D* p2, Point3D* p3, bool labelAllowed, const oColor* colour,
                      int style);
// Writes the label of a band at the place recorded for it, if any.
void ContourLabel(uint16_t band, const oColor* colour);
// 2-D drawing: samples, draws every panel, then the labels.
void PlotContour(Obj** plot);

// The line colour of a contour plot, and whether its labels are written (spacing value not 1 and
// labels value 1).
const oColor* ContourColour(Obj** plot);
bool ContourLabelsShown(Obj** plot);
// Draws panel (i, j) of a sampled plot, between cells (i, j) and (i + 1, j + 1); the band labelled
// there, or kNoLevel. Labels are allowed in every 2^(r - 3)-th panel each way.
uint16_t DrawContourPanel(Obj** plot, int32_t i, int32_t j);

// The contour's part in the depth sort of 3-D graphs: one element per panel.
int64_t CountContourElements(Obj** plot);
void FillContourElements(Obj** plot);
// Draws a panel (code (i << 16) | j) and, at once, the label it placed.
void DrawContourElement(Obj** plot, int32_t code);
