// The ruler of a comment paragraph: its metrics, and the changes a drag on it makes (tab stops
// moved, added or dragged off, the right margin, the justification).
#pragma once

#include <cstdint>

class eDxString;

struct eRulerMetrics {
  int32_t tickHeight, minorTick, majorTick, iconDistance, iconSeparation;
  int32_t iconHalfWidth, iconHeight, iconWidth;
};
// The ruler's metrics for a port scale and unit (setrulervars).
eRulerMetrics setrulervars(int32_t scale, int32_t unit);

// A tab stop dropped at device x (paragraph left at `left`): inside the strip and the paragraph's
// width it moves there with its kind, elsewhere it is removed. The stops are kept in order of
// position, the justification becomes left, and an unset first stop becomes 36 points, kind 0.
void eDropTabStop(eDxString* p, int stop, int kind, bool inside, int32_t x, int32_t left,
                  const eRulerMetrics& m, int32_t scale, bool magnified);
// The right margin released at device x: the column width in points.
void eDropMargin(eDxString* p, int32_t x, int32_t left, int32_t scale, bool magnified);
// After a ruler change: a caret at the first position of the paragraph's first leaf row.
void SelectTheRightThing(eDxString* p);
