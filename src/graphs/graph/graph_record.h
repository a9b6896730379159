// The graph statements 'G' (2-D) and 'Z' (3-D): their raw slots, flag word, pop-ups, view and
// constructors.
//
// Raw slots come first: the knowledge table (0), the contingency list (1), the frame (2..7, one
// coordinate a word, screen units at scale 16), the flag word (8), pop-ups of ten slots, sentence
// line starts, and in 'Z' the view rotation as nine floats. Children follow: the axis ranges,
// the animation range, step and frame count, then the statements inside the graph.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "foundation/objects/popup_record.h"
#include "foundation/objects/zone.h"

struct LineStart;

// Flag word bits.
enum : uint32_t {
  kGraphDetailsShown = 1u << 31,
  kGraphKnifeArmed = 1u << 30,
  kGraphComputeOnce = 1u << 29,
  kGraphKnifeStays = 1u << 28,
  kGraphAnimationRow = 1u << 27,
  kGraphDrawnComplete = 1u << 26,
};
constexpr int kDefaultResolution = 5;
constexpr int kMaxResolution = 10;       // from the buttons
constexpr int kMaxStoredResolution = 12; // what files may hold; read as kMaxResolution
constexpr int kNoGraphResolution = 8;    // GetGraphResolution outside any graph

// Pop-up menus of a graph.
enum : int {
  kAnimationSpeedMenu = 196,
  kAnimationEndMenu = 197,
  kAspectMenu = 184,
  kCroppingMenu = 183,
  kPerspectiveMenu = 182,
};
// Values of the aspect-ratio and animation-end pop-ups.
constexpr int32_t kAspectFree = 1, kAspectEqualScales = 2;
constexpr int32_t kFrameEndIncluded = 0, kFrameEndExcluded = 1;

constexpr int kGraph2DSlots = 76, kGraph3DSlots = 102;
constexpr int kGraphFrameSlot = 2;
constexpr int kGraphFlagSlot = 8;
constexpr int kGraphRotationSlot = 69;  // 'Z': mxx .. mzz

bool Is3DGraph(Obj** graph);
uint32_t GraphFlags(Obj** graph);
void SetGraphFlags(Obj** graph, uint32_t flags);
bool GraphFlag(Obj** graph, uint32_t bit);
void SetGraphFlag(Obj** graph, uint32_t bit, bool on);
// The resolution exponent (bits 23 .. 16), at most kMaxResolution.
int GraphResolutionOf(Obj** graph);
void SetGraphResolution(Obj** graph, int r);

// The frame relative to the statement, screen units at scale 16.
oZone GraphFrame(Obj** graph);
void SetGraphFrame(Obj** graph, const oZone& frame);

// The graph's pop-up of a menu (one of the enum above), null when this kind has none.
popm* GraphMenuPopup(Obj** graph, int menu);
// Line starts of the animation row (0) and the x, y, z range rows (1, 2, 3); null when none.
LineStart* GraphRowLines(Obj** graph, int row);
// Rotation entry i (0 mxx .. 8 mzz) of a 'Z'.
float& GraphRotation(Obj** graph, int i);
void ResetG3DMatrix(Obj** graph);

// Children: axis range k (0 x, 1 y, 2 z), the animation range, step and frame count.
Obj** GraphRange(Obj** graph, int k);
int GraphRangeSlot(Obj** graph, int k);
int GraphAnimationSlot(Obj** graph);  // range; step and count follow

// A new 'G' of the ranges (owned by the graph) with the defaults; NewG3D a new 'Z'.
Obj** NewGraph(Obj** xRange, Obj** yRange);
Obj** NewG3D(Obj** xRange, Obj** yRange, Obj** zRange);
// ? = 0 .. 2 pi and pi / 5.
Obj** nAnimationRange();
Obj** nAnimationStep();

// The default view rotation of a new 'Z'.
extern const float kDefaultRotation[9];
