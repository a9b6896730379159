// The display globals, the metrics computed from the measuring port, and their scope guard.
#include "display/math/display_state.h"

#include <algorithm>
#include <cstring>

#include "display/math/display_prefs.h"
#include "foundation/objects/numbers.h"
#include "graphics/ports/zone_ops.h"

// Holds the one set of globals through which layout and drawing pass values: a size handler leaves
// its result in tWidth, tHeight and tMath, and a draw handler finds its place in tWhere.
// SetSizePort turns a port's scale and unit and the current font sizes into the metrics, and
// SetDrawPort does so for a port that also draws. Work nested in another pass runs under
// oDisplayStateGuard, which copies the globals and sets the old ports again if they changed.
int theSize = 0;
int32_t tWidth = 0, tHeight = 0, tMath = 0;
oZone tWhere{};
oPoint here{};
int tParenStyle = 0;
int32_t e0Width, e0Height, e0Math, e1Width, e1Height, e1Math;
int32_t e2Width, e2Height, e2Math, e3Width, e3Height, e3Math;
oZone VisDrawArea{-1000000000, -1000000000, 1000000000, 1000000000, 0, 0};

int32_t dSixteen = 16, dEight = 8, dFour = 4, dTwo = 2, dOne = 1, dHalf = 1, dQuarter = 1;
int32_t dMainSize = 12, dSmallSize = 9, dTinySize = 7, dMainDescent = 3;
int32_t dSize[3], dDoubleSize[3], dHalfSize[3], dQuarterSize[3], dEighthSize[3], d16thSize[3];
int32_t dIconIndex = 0, dIconSize = 8, dIconHalf = 4;

void SetSizePort(oMeasurePort* port) {
  SizePort = port;
  if (!port) return;
  // UpdateSize is read below, so some preferences must be current by now. A null port has already
  // returned and leaves the metrics at their last values.
  if (!UpdatePrefs) SetUpdatePrefs(DefaultDisplayPrefs());
  const int32_t scale = port->scale, unit = port->unit;
  dSixteen = scale;
  dEight = scale / 2;
  dFour = dEight / 2;
  dOne = unit;
  dTwo = 2 * unit;
  dHalf = std::max(1, unit / 2);
  dQuarter = std::max(1, dHalf / 2);
  const int32_t* sizes = UpdateSize;
  for (int k = 0; k < 3; ++k) {
    // Scale 32 and 12 points give 32 * 12 / 16 = 24. The eighths and sixteenths are held at 1 or
    // more, since 7 / 8 would vanish.
    dSize[k] = scale * sizes[k] / 16;
    dDoubleSize[k] = 2 * dSize[k];
    dHalfSize[k] = dSize[k] / 2;
    dQuarterSize[k] = dSize[k] / 4;
    dEighthSize[k] = std::max(1, dSize[k] / 8);
    d16thSize[k] = std::max(1, dSize[k] / 16);
  }
  dMainSize = dSize[0];
  dSmallSize = dSize[1];
  dTinySize = dSize[2];
  dMainDescent = dMainSize / 4;
  // The icon size doubles for each binary digit of n: main size 12 gives 15 >> 4 = 0 and 8 units,
  // main size 24 gives 30 >> 4 = 1 and 16.
  int32_t n = (dMainSize + dMainDescent) >> 4;
  dIconIndex = 0;
  while (n > 0) {
    ++dIconIndex;
    n >>= 1;
  }
  dIconSize = 8 << dIconIndex;
  dIconHalf = dIconSize / 2;
}

void SetDrawPort(oGraphPort* port) {
  DrawPort = port;
  SetSizePort(port);
}

int LowerSize(int level) { return level >= 1 ? 2 : 1; }

bool ScaledOffsets() { return SizePort && SizePort->scale != oScreenSixteenPoints; }

int32_t DeviceUnits(int32_t n) { return ScaledOffsets() ? n * dOne : n; }

oDisplayStateGuard::oDisplayStateGuard()
    : sizePort_(SizePort), drawPort_(DrawPort), size_(theSize), parenStyle_(tParenStyle),
      width_(tWidth), height_(tHeight), math_(tMath), where_(tWhere), area_(VisDrawArea),
      here_(here),
      e_{e0Width, e0Height, e0Math, e1Width, e1Height, e1Math,
         e2Width, e2Height, e2Math, e3Width, e3Height, e3Math},
      precision_(gDisplayPrecision) {}

oDisplayStateGuard::~oDisplayStateGuard() {
  // A port deleted inside the scope was emptied here too, so it is never put back.
  oMeasurePort* size = sizePort_.get();
  oGraphPort* draw = drawPort_.get();
  if (SizePort.get() != size || DrawPort.get() != draw) {
    // SetDrawPort points both globals at one port, so it serves only when they were the same;
    // otherwise each is put back by itself.
    if (draw && draw == size) SetDrawPort(draw);
    else {
      DrawPort = draw;
      SetSizePort(size);
    }
  }
  theSize = size_;
  tParenStyle = parenStyle_;
  tWidth = width_;
  tHeight = height_;
  tMath = math_;
  tWhere = where_;
  VisDrawArea = area_;
  here = here_;
  // The order must match the initializer of e_ in the constructor.
  int32_t* e[12] = {&e0Width, &e0Height, &e0Math, &e1Width, &e1Height, &e1Math,
                    &e2Width, &e2Height, &e2Math, &e3Width, &e3Height, &e3Math};
  for (int i = 0; i < 12; ++i) *e[i] = e_[i];
  gDisplayPrecision = precision_;
}
