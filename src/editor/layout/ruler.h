// The ruler of a comment paragraph: its metrics and drawing, where a click on it lands, and the
// changes a drag on it makes (tab stops moved, added or dragged off, the right margin, the
// justification).
#pragma once

#include <cstdint>

#include "foundation/objects/zone.h"

class eDxString;

struct eRulerMetrics {
  int32_t tickHeight, minorTick, majorTick, iconDistance, iconSeparation;
  int32_t iconHalfWidth, iconHeight, iconWidth;
};
// The ruler's metrics for a port scale and unit (setrulervars).
eRulerMetrics setrulervars(int32_t scale, int32_t unit);

// The pictures of the tab stop kinds (13008 + 16 × kind) and of the justifications.
constexpr int32_t kTabKindImage = 13008, kJustificationImage = 13088;

// Where a paragraph's ruler lies on the device: the strip above the first line, its base line,
// the left end of the lines, the visible column width and the right margin marker.
struct eRulerGeometry {
  eRulerMetrics m;
  oZone strip;
  int32_t base, left, V, margin;
  int32_t scale;
  int32_t iconTop() const { return strip.bottom - m.iconDistance; }
};
// The geometry of paragraph p laid out at the absolute zone `where` on a port of scale and unit.
eRulerGeometry eRulerAt(const eDxString* p, const oZone& where, int32_t scale, int32_t unit);

// Draws p's ruler on DrawPort (p at eWhere).
void drawRuler(const eDxString* p);

// What a press on the ruler takes hold of.
struct eRulerHit {
  enum Kind { kNothing, kMargin, kStop, kNewStop, kJustify, kNoRoom } kind = kNothing;
  int stop = 0;  // the stop dragged (kStop, kNewStop)
  int value = 0;  // the stop's kind (kStop, kNewStop) or the justification (kJustify)
  int32_t iconLeft = 0;  // where the dragged stop's picture starts
};
eRulerHit eRulerHitTest(const eDxString* p, const eRulerGeometry& g, oPoint at);
// A press above the first line of p (laid out at eWhere) in ruler mode: drags a stop or the
// margin until release, or picks a justification.
void DoRulerClick(eDxString* p, oPoint* point);
// The justification picked from the ruler's icon row, recorded as an edit.
void eSetJustification(eDxString* p, int justification);

// A tab stop dropped at device x (paragraph left at `left`): inside the strip and the paragraph's
// width it moves there with its kind, elsewhere it is removed. The stops are kept in order of
// position, the justification becomes left, and an unset first stop becomes 36 points, kind 0.
void eDropTabStop(eDxString* p, int stop, int kind, bool inside, int32_t x, int32_t left,
                  const eRulerMetrics& m, int32_t scale, bool magnified);
// The right margin released at device x: the column width in points.
void eDropMargin(eDxString* p, int32_t x, int32_t left, int32_t scale, bool magnified);
// After a ruler change: a caret at the first position of the paragraph's first leaf row.
void SelectTheRightThing(eDxString* p);
