// The kinds of graphs (minor codes) and the actions of the graph commands (major codes).
//
// A kind code's low byte names the kind: 0x40 a 3-D graph, 0x80 grids added, 0x30 the variable
// counts; the next byte is the axis system (0 linear, 1 log x, 2 log y, 3 both, 4 polar,
// spherical or cylindrical).
#pragma once

#include <cstdint>

#include "graphics/ports/colors.h"

enum : int {
  kLinear = 0x081, kSemilog = 0x282, kSemilogX = 0x183, kLogLog = 0x384, kPolar = 0x485,
  kComplex = 0x0C4, kDensity = 0x015, kContour = 0x016, kZeroContour = 0x097, kColor = 0x0D8,
  kIlluminated = 0x0D9, kSpherical = 0x45A, kCylindrical = 0x45B, kScatter = 0x0A1,
  kScatSemilog = 0x2A2, kScatSemilogX = 0x1A3, kScatLogLog = 0x3A4, kScatPolar = 0x4A5,
  kScatThreeD = 0x0E6, kParametric = 0x0B1, kParametricThreeD = 0x0F2, kImplicit = 0x0B4,
  kField = 0x09C, kFieldThreeD = 0x072, kNoviceGraph = 0x0B6,
};

enum : int {
  kMajorNewGraph = 2, kMajorAddLine = 3, kMajorAddSurface = 4, kMajorAddContour = 5,
  kMajorAddScatter = 6, kMajorAddAxes = 7, kMajorAddGrids = 8, kMajorAddField = 9,
  kMajorAddTag = 10, kMajorAddImplicit = 95,
};

struct GraphKind {
  const char* name;
  int code;
  const char* spacelabel;   // axis letters, bytes of the math font
  signed char depdefaults[4];  // -1: the default (dependent from the wanted independent count on)
};

// The kind of a code, null for a code of no kind.
const GraphKind* FindGraphKind(int code);
// The kind named so (self-test scripts and guided examples name kinds), null when none.
const GraphKind* FindGraphKindByName(const char* name);
// The name of a major code ("AddLine" ...), null when none.
const char* MajorName(int major);
inline bool Is3DKind(int code) { return (code & 0x40) != 0; }
inline bool KindHasGrids(int code) { return (code & 0x80) != 0; }
inline bool IsScatterKind(int code) { return (code & 0x30) == 0x20; }
inline int AxisSystem(int code) { return (code >> 8) & 0xFF; }
// Axis letters of a kind ("xyz" for codes of no kind).
const char* SpaceLabel(int code);
// Whether variable row `row` of the variable dialog starts as dependent for a kind.
bool DependentByDefault(int code, int row, int wantedIndependent);

// The colours of the first ten curves added to a graph.
extern const oColor curvePlotLineColors[10];
