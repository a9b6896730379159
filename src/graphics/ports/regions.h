// Erase areas (regions): pixel sets built from zones by exclusive-or, kept as horizontal bands.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/zone.h"

// Bands are sorted, disjoint and non-empty, and touching bands with equal spans are merged, so
// two regions holding the same pixels have the same bands.
struct oRegion {
  struct Band {
    int32_t top, bottom;
    std::vector<int32_t> xs;  // sorted toggle points: [xs0, xs1), [xs2, xs3), ...
    bool operator==(const Band&) const = default;
  };
  std::vector<Band> bands;
};

// Live regions: every creation adds one, every disposal takes one away.
extern int32_t RegionCount;

oRegion* oNewRegion(const oZone* z);
oRegion* oNewEraseArea(const oZone* z);
void oXorRegion(oRegion* r, const oZone* z);
void oXorEraseArea(oRegion* r, const oZone* z);
void oOffsetRegion(oRegion* r, int32_t dx, int32_t dy);
bool oEqualRegion(const oRegion* a, const oRegion* b);
oRegion* oDuplicateRegion(const oRegion* r);
void oDisposeRegion(oRegion* r);
void oDisposeEraseArea(oRegion* r);

// The region as disjoint rectangles (axis and baseline 0), top to bottom, left to right.
std::vector<oZone> oRegionRects(const oRegion& r);
