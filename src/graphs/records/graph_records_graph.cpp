// The graph records ~G (2-D) and ~Z (3-D): frame, file flags, pop-ups, view and spin, written and read.
#include <algorithm>
#include <cmath>

#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/streams/streams.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/objects/active_notebook.h"
#include "graphs/animation/graph_animation.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/graph/graph_record.h"
#include "graphs/mouse/graph_rotate.h"
#include "graphs/mouse/graph_spin.h"
#include "graphs/records/graph_records.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "notebook/file/record_fields.h"
#include "notebook/file/text_writer.h"
#include "shell/menus/menus.h"

namespace {

// File flags.
enum : int { kFileDetails = 1, kFileAnimationRow = 2, kFileUpToStart = 4, kFileAnimating = 8 };

// Old files measured a 2-D frame without its margins: top, left, bottom, right by cropping 1 .. 7.
constexpr uint8_t kPad2D[7][4] = {{0, 0, 0, 0},     {3, 13, 9, 7},    {7, 27, 16, 13}, {10, 40, 25, 20},
                                  {24, 54, 37, 40}, {36, 66, 50, 60}, {50, 80, 65, 80}};
constexpr int kPad3D = 20;
constexpr int kDefaultSpeed = 10;

int16_t Value(Obj** g, int menu) {
  const popm* p = GraphMenuPopup(g, menu);
  return static_cast<int16_t>(p ? p->value : 0);
}

void SetValue(Obj** g, int menu, int value) {
  if (popm* p = GraphMenuPopup(g, menu)) oInitPopupStoredValue(p, menu, value);
}

int16_t FileFlags(Obj** g) {
  return static_cast<int16_t>((GraphFlag(g, kGraphDetailsShown) ? kFileDetails : 0) |
                              (GraphFlag(g, kGraphAnimationRow) ? kFileAnimationRow : 0) |
                              (Value(g, kAnimationEndMenu) == 0 ? kFileUpToStart : 0) |
                              (g == gAnimatingGraph ? kFileAnimating : 0));
}

void SetFileFlags(Obj** g, int flags) {
  SetGraphFlag(g, kGraphDetailsShown, flags & kFileDetails);
  SetGraphFlag(g, kGraphAnimationRow, flags & kFileAnimationRow);
  SetValue(g, kAnimationEndMenu, (flags & kFileUpToStart) ? 0 : 1);
  if ((flags & kFileAnimating) && ActiveNotebook) ActiveNotebook->graphToAnimate = g;
}

void EndGraph(Obj** g) {
  txAllProps(g);
  putstream->putText("~t", 2);
  WriteInfo(g);
}

// A graph goes into a theory, never into another graph.
void CheckPlace(Sel* entry) {
  Obj** container = ContainerAtEntry(entry);
  if (!container || IsGraph(container)) oError(kErrBadInput);
}

// Inserts the graph and selects its first operand; its statements follow until ~t.
void PlaceGraph(Obj** g, Sel* entry) {
  InsertAndSelect(g, entry);
  ++rTheoryLevel[rWhichSel];
}

void ReadAndPlace(Obj** g, Sel* entry, void (*fields)(Obj**)) {
  try {
    CheckPlace(entry);
    fields(g);
  } catch (...) {
    DisposeObjSilently(g);
    throw;
  }
  PlaceGraph(g, entry);
}

// An entry of the view's rotation matrix: within -1 .. 1, give or take the rounding of its five
// written decimals; anything else is a damaged record (and could not be written back).
float RotationEntry() {
  const double v = GetRealField();
  if (std::fabs(v) > 1.001) oError(kErrBadInput);
  return static_cast<float>(v);
}

int Speed(int v) { return v < 0 ? kDefaultSpeed : v; }

// Spin steps are written in units of a quarter point, whatever the screen's scale.
constexpr int kSpinUnitsPer16Points = 64;
constexpr int kNoSpin = -9999;  // what "?" reads as

int32_t ScreenSixteenPoints() { return std::max<int32_t>(oScreenSixteenPoints, 1); }

int16_t WrittenSpin(int32_t v) { return static_cast<int16_t>(v * kSpinUnitsPer16Points / ScreenSixteenPoints()); }

void WriteSpin(Obj** g) {
  if (g != gRotatingGraph || (gRotatingVelocity.x == 0 && gRotatingVelocity.y == 0)) {
    putstream->putText("0 0 ? ?\n", 8);
    return;
  }
  putstream->putF("%hd %hd ? ?\n", WrittenSpin(gRotatingVelocity.x), WrittenSpin(gRotatingVelocity.y));
}

// The two spin steps; a graph saved while it spun spins again once its notebook is painted.
void ReadSpin(Obj** g) {
  const int x = GetShort(kNoSpin, 9999), y = GetShort(kNoSpin, 9999);
  if (x == kNoSpin && y == kNoSpin) return;
  const oPoint v = ClampVelocity({x * ScreenSixteenPoints() / kSpinUnitsPer16Points, y * ScreenSixteenPoints() / kSpinUnitsPer16Points});
  if ((v.x == 0 && v.y == 0) || !ActiveNotebook) return;
  gRotatingVelocity = v;
  ActiveNotebook->graphToRotate = g;
}

// Frame edges as the reader accepts them: an old file's frame grown by its margins stays readable
// once saved again.
constexpr int kFrameLow = -3000, kFrameHigh = 10000;
oZone Grown(const oZone& f, int top, int left, int bottom, int right) {
  auto edge = [](int v) { return std::clamp(v, kFrameLow, kFrameHigh); };
  return oZone{edge(f.left - left), edge(f.top - top), edge(f.right + right), edge(f.bottom + bottom), 0, 0};
}

void Read2D(Obj** g) {
  oZone frame{};
  GetRect(&frame);
  SetFileFlags(g, GetShort(0, 15));
  SetValue(g, kAspectMenu, GetShort(1, 2));
  SetGraphResolution(g, GetShort(0, kMaxStoredResolution));
  int cropping = GetShort(0, 7);
  if (cropping == 0) cropping = 4;
  SetValue(g, kCroppingMenu, cropping);
  SetValue(g, kAnimationSpeedMenu, Speed(GetShort(-1, 120)));
  if (ReadingOld150) {
    const uint8_t* pad = kPad2D[std::clamp(static_cast<int>(Value(g, kCroppingMenu)), 1, 7) - 1];
    frame = Grown(frame, pad[0], pad[1], pad[2], pad[3]);
  }
  SetGraphFrame(g, frame);
}

void Read3D(Obj** g) {
  oZone frame{};
  GetRect(&frame);
  if (ReadingOld150) frame = Grown(frame, kPad3D, kPad3D, kPad3D, kPad3D);
  SetGraphFrame(g, frame);
  SetFileFlags(g, GetShort(0, 15));
  for (int i = 0; i < 9; ++i) GraphRotation(g, i) = RotationEntry();
  SetValue(g, kAspectMenu, GetShort(1, 2));
  SetValue(g, kPerspectiveMenu, GetShort(1, 10));
  SetValue(g, kCroppingMenu, GetShort(1, 10));
  SetGraphResolution(g, GetShort(0, kMaxStoredResolution));
  SetValue(g, kAnimationSpeedMenu, Speed(GetShort(-1, 120)));
  ReadSpin(g);
  GetShort(-99, 99);
  GetShort(-99, 99);
}

}  // namespace

void txGraph(Obj** g) {
  const oZone f = GraphFrame(g);
  putstream->putF("%cG%hd %hd %hd %hd\n", '~', static_cast<int16_t>(f.top), static_cast<int16_t>(f.left),
                  static_cast<int16_t>(f.bottom), static_cast<int16_t>(f.right));
  putstream->putF("%hd %hd %hd %hd %hd\n", FileFlags(g), Value(g, kAspectMenu), static_cast<int16_t>(GraphResolutionOf(g)),
                  Value(g, kCroppingMenu), Value(g, kAnimationSpeedMenu));
  EndGraph(g);
}

void txG3D(Obj** g) {
  const oZone f = GraphFrame(g);
  putstream->putF("%cZ%hd %hd %hd %hd %hd\n", '~', static_cast<int16_t>(f.top), static_cast<int16_t>(f.left),
                  static_cast<int16_t>(f.bottom), static_cast<int16_t>(f.right), FileFlags(g));
  for (int row = 0; row < 3; ++row)
    putstream->putF("%1.5f %1.5f %1.5f\n", GraphRotation(g, row * 3), GraphRotation(g, row * 3 + 1), GraphRotation(g, row * 3 + 2));
  putstream->putF("%hd %hd %hd %hd %hd ", Value(g, kAspectMenu), Value(g, kPerspectiveMenu), Value(g, kCroppingMenu),
                  static_cast<int16_t>(GraphResolutionOf(g)), Value(g, kAnimationSpeedMenu));
  WriteSpin(g);
  EndGraph(g);
}

void rdGraph(Sel* entry) { ReadAndPlace(NewGraph(NewUnk(), NewUnk()), entry, Read2D); }

void rdG3D(Sel* entry) { ReadAndPlace(NewG3D(NewUnk(), NewUnk(), NewUnk()), entry, Read3D); }
