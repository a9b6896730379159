// The display's shared state: ports, the size and draw globals, the metrics of the size levels.
//
// One set for the whole program. A size pass and a draw pass never interleave; anything that must
// lay out or draw while another pass is pending saves the state with oDisplayStateGuard.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "graphics/ports/port_ref.h"
#include "graphics/ports/ports.h"

// Size levels: 0 main, 1 small, 2 tiny.
constexpr int kMainLevel = 0, kSmallLevel = 1, kTinyLevel = 2;

// The measuring and drawing ports are the editor's: one pair for the whole program, each emptied
// when its port is deleted.
extern oPortRef<oMeasurePort> SizePort;
extern oPortRef<oGraphPort> DrawPort;
extern int theSize;
extern int32_t tWidth, tHeight, tMath;
extern oZone tWhere;
extern oPoint here;
extern int tParenStyle;
extern int32_t e0Width, e0Height, e0Math, e1Width, e1Height, e1Math;
extern int32_t e2Width, e2Height, e2Math, e3Width, e3Height, e3Math;
extern oZone VisDrawArea;

// Metrics (recomputed by SetSizePort from the port's scale and unit and the current font sizes).
extern int32_t dSixteen, dEight, dFour, dTwo, dOne, dHalf, dQuarter;
extern int32_t dMainSize, dSmallSize, dTinySize, dMainDescent;
extern int32_t dSize[3], dDoubleSize[3], dHalfSize[3], dQuarterSize[3], dEighthSize[3], d16thSize[3];
extern int32_t dIconIndex, dIconSize, dIconHalf;

void SetSizePort(oMeasurePort* port);
void SetDrawPort(oGraphPort* port);
// 0 -> 1, 1 -> 2, 2 -> 2.
int LowerSize(int level);
// True while the measuring port is not the screen's (printer, picture, high resolution): raw
// device offsets of the layout are then scaled by dOne.
bool ScaledOffsets();
// A raw device offset, scaled by dOne on ports that are not the screen.
int32_t DeviceUnits(int32_t n);

// Saves every size and draw global and restores it on scope exit, also when an error leaves. The
// precision of reals comes back too: another notebook laid out or drawn inside the scope leaves the
// active notebook's.
class oDisplayStateGuard {
 public:
  oDisplayStateGuard();
  ~oDisplayStateGuard();
  oDisplayStateGuard(const oDisplayStateGuard&) = delete;
  oDisplayStateGuard& operator=(const oDisplayStateGuard&) = delete;

 private:
  oPortRef<oMeasurePort> sizePort_;  // emptied if the port is deleted before the scope ends
  oPortRef<oGraphPort> drawPort_;
  int size_, parenStyle_;
  int32_t width_, height_, math_;
  oZone where_, area_;
  oPoint here_;
  int32_t e_[12];
  int precision_;
};

// Obj flag helpers.
inline int StoredLevel(Obj** h) { return ((*h)->flags & kObjSizeLevelMask) >> 6; }
inline int StoredParenStyle(Obj** h) { return ((*h)->flags & kObjParenStyleMask) >> 8; }
// Raw word i of obj (a per-type field past its operands); 0 when the record has no such word.
inline intptr_t RawWord(Obj** h, int i) {
  return _GetObjHandleSize(h) >= kObjHeaderSize + (i + 1) * kObjSlotSize ? SlotWord(h, i) : 0;
}
inline int32_t ZoneWidth(Obj** h) { return (*h)->zone.right - (*h)->zone.left; }
inline int32_t ZoneHeight(Obj** h) { return (*h)->zone.bottom - (*h)->zone.top; }
