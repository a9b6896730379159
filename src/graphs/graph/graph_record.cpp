// Graph statement records: raw slots, flags, pop-ups, view rotation and the two constructors.
#include "graphs/graph/graph_record.h"

#include <algorithm>
#include <cstring>

#include "display/statements/sentences.h"
#include "engine/conclusions/conclusions.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"
#include "shell/menus/menus.h"

// Builds graph statements and gives access to their raw slots. 'G' and 'Z' share the slots up to
// the cropping pop-up and differ after it, so the accessors choose a slot by the type byte. Both
// constructors go through NewGraphRecord, which zeroes the slots, fills in the defaults and then
// stores the children in a fixed order. Pop-ups, line starts and rotation are returned as pointers
// or references into the object itself, so writing through them changes the graph.
const float kDefaultRotation[9] = {0.9073061f,  0.4204796f,  0.0f,       0.0428826f, -0.09253023f,
                                   -0.9947823f, -0.4182852f, 0.9025714f, -0.1019805f};

namespace {

constexpr int kFrameUnit = 16;  // frames are kept in screen units at scale 16

// Slots of the pop-ups and line starts, by kind.
struct PopupSlot {
  int menu, slot2D, slot3D;  // -1: the kind has none
};
// A pop-up takes ten slots, so 9 is followed by 19. Slot 59 is the perspective pop-up in a 'Z' but
// the x row's line starts in a 'G', hence the -1.
constexpr PopupSlot kPopupSlots[] = {
    {kAnimationSpeedMenu, 9, 9}, {kAnimationEndMenu, 19, 19}, {kAspectMenu, 39, 39},
    {kCroppingMenu, 49, 49},     {kPerspectiveMenu, -1, 59},
};
// Initial items of the pop-ups, in kPopupSlots order.
constexpr int kInitialItem[] = {4, 2, 1, 4, 4};
// Line-start slots: animation row, then x, y, z range rows (three words each).
constexpr int kRowLines2D[] = {29, 59, 65, -1};
// The x row starts at 78 because the nine rotation floats fill 69 .. 77.
constexpr int kRowLines3D[] = {29, 78, 84, 90};

intptr_t& FlagWord(Obj** g) { return SlotWord(g, kGraphFlagSlot); }

Obj** NewGraphRecord(unsigned char type, int slots, Obj** const* ranges, int nRanges) {
  Obj** g = NewObj(type, static_cast<long>(slots) * kObjSlotSize);
  // What is not set below stays zero, such as the knowledge table in slot 0.
  std::memset((*g)->slots(), 0, static_cast<size_t>(slots) * kObjSlotSize);
  (*g)->count = slots;
  Slot(g, 1).ptr = NewContings(0);
  const bool threeD = type == 'Z';
  SetGraphFrame(g, oZone{1, 1, (threeD ? 13 : 22) * kFrameUnit, (threeD ? 13 : 10) * kFrameUnit, 0, 0});
  // Must come before the resolution: this replaces the whole flag word, while SetGraphResolution
  // changes only its own bits. The result is 0x20050000.
  SetGraphFlags(g, kGraphComputeOnce);
  SetGraphResolution(g, kDefaultResolution);
  for (size_t i = 0; i < std::size(kPopupSlots); ++i) {
    // The menu number goes in the high part and the item in the low byte: menu 196 with item 4
    // gives 0xC404. A 'G' has no perspective pop-up and skips it.
    if (popm* p = GraphMenuPopup(g, kPopupSlots[i].menu)) oInitPopup(p, kPopupSlots[i].menu, (kPopupSlots[i].menu << 8) | kInitialItem[i]);
  }
  if (threeD) ResetG3DMatrix(g);
  for (int k = 0; k < nRanges; ++k) SetObj(g, GraphRangeSlot(g, k), ranges[k]);
  const int a = GraphAnimationSlot(g);
  SetObj(g, a, nAnimationRange());
  SetObj(g, a + 1, nAnimationStep());
  SetObj(g, a + 2, NewInt(10));
  return g;
}

}  // namespace

bool Is3DGraph(Obj** graph) { return (*graph)->type == 'Z'; }

uint32_t GraphFlags(Obj** graph) { return static_cast<uint32_t>(FlagWord(graph)); }
void SetGraphFlags(Obj** graph, uint32_t flags) { FlagWord(graph) = static_cast<intptr_t>(flags); }
bool GraphFlag(Obj** graph, uint32_t bit) { return (GraphFlags(graph) & bit) != 0; }
void SetGraphFlag(Obj** graph, uint32_t bit, bool on) {
  SetGraphFlags(graph, on ? GraphFlags(graph) | bit : GraphFlags(graph) & ~bit);
}

int GraphResolutionOf(Obj** graph) {
  return std::min<int>((GraphFlags(graph) >> 16) & 0xFF, kMaxResolution);
}

// Out-of-range values are clamped, so 12 is stored as 10 and -1 as 0; the other flag bits are
// kept.
void SetGraphResolution(Obj** graph, int r) {
  r = std::clamp(r, 0, kMaxResolution);
  SetGraphFlags(graph, (GraphFlags(graph) & ~0x00FF0000u) | (static_cast<uint32_t>(r) << 16));
}

oZone GraphFrame(Obj** graph) {
  oZone z;
  // Walks the zone as an array, which relies on oZone being six consecutive int32_t that begin
  // with left.
  int32_t* f = &z.left;
  for (int i = 0; i < 6; ++i) f[i] = static_cast<int32_t>(SlotWord(graph, kGraphFrameSlot + i));
  return z;
}

void SetGraphFrame(Obj** graph, const oZone& frame) {
  const int32_t* f = &frame.left;
  for (int i = 0; i < 6; ++i) SlotWord(graph, kGraphFrameSlot + i) = f[i];
}

popm* GraphMenuPopup(Obj** graph, int menu) {
  // A larger popm would run into the slots of the next pop-up.
  static_assert(sizeof(popm) <= 10 * sizeof(ObjSlot));
  for (const PopupSlot& s : kPopupSlots) {
    if (s.menu != menu) continue;
    const int slot = Is3DGraph(graph) ? s.slot3D : s.slot2D;
    return slot < 0 ? nullptr : reinterpret_cast<popm*>(&Slot(graph, slot));
  }
  return nullptr;
}

LineStart* GraphRowLines(Obj** graph, int row) {
  if (row < 0 || row > 3) return nullptr;
  const int slot = Is3DGraph(graph) ? kRowLines3D[row] : kRowLines2D[row];
  return slot < 0 ? nullptr : reinterpret_cast<LineStart*>(&Slot(graph, slot));
}

// Each float has a slot of its own. Nothing is checked: the graph must be a 'Z' and i within 0 ..
// 8.
float& GraphRotation(Obj** graph, int i) {
  return *reinterpret_cast<float*>(&Slot(graph, kGraphRotationSlot + i));
}

void ResetG3DMatrix(Obj** graph) {
  for (int i = 0; i < 9; ++i) GraphRotation(graph, i) = kDefaultRotation[i];
}

int GraphRangeSlot(Obj** graph, int k) { return FirstSubObj(graph) + k; }

// Null only past the last child. In a 'G', k = 2 is already the animation range, so k must stay
// below 2 there.
Obj** GraphRange(Obj** graph, int k) {
  const int slot = GraphRangeSlot(graph, k);
  return slot < (*graph)->count ? SubObj(graph, slot) : nullptr;
}

// The offset equals the number of axis ranges, so it must agree with the counts that NewGraph and
// NewG3D pass.
int GraphAnimationSlot(Obj** graph) { return FirstSubObj(graph) + (Is3DGraph(graph) ? 3 : 2); }

Obj** NewGraph(Obj** xRange, Obj** yRange) {
  Obj** const ranges[] = {xRange, yRange};
  return NewGraphRecord('G', kGraph2DSlots, ranges, 2);
}

Obj** NewG3D(Obj** xRange, Obj** yRange, Obj** zRange) {
  Obj** const ranges[] = {xRange, yRange, zRange};
  return NewGraphRecord('Z', kGraph3DSlots, ranges, 3);
}

Obj** nAnimationRange() {
  return nEqual(NewUnk(), nRange(NewInt(0), nTimes(NewInt(2), NewSym("\xB9"))));
}

// Matches the other animation defaults: a range of 2 pi in steps of pi / 5 makes the 10 frames
// that NewGraphRecord stores.
Obj** nAnimationStep() { return nDiv(NewSym("\xB9"), NewInt(5)); }
