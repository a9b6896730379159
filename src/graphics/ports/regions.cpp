// Region arithmetic over bands of toggle points: exclusive-or is the symmetric difference of toggles.
#include "graphics/ports/regions.h"

#include <algorithm>
#include <iterator>

int32_t RegionCount = 0;

namespace {

// Both lists must be sorted. Toggles found in both cancel out: {0, 10} with {5, 10} gives {0, 5}.
std::vector<int32_t> xorToggles(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  std::vector<int32_t> out;
  std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// Returns null between bands. The pointer refers into r and lasts only until its bands change.
const std::vector<int32_t>* spansAt(const oRegion& r, int32_t y) {
  for (const auto& band : r.bands)
    if (band.top <= y && y < band.bottom) return &band.xs;
  return nullptr;
}

// Expects bands in top-to-bottom order, since each is compared only with the last one kept.
void normalise(oRegion& r) {
  std::vector<oRegion::Band> out;
  for (auto& band : r.bands) {
    if (band.xs.empty() || band.bottom <= band.top) continue;
    if (!out.empty() && out.back().bottom == band.top && out.back().xs == band.xs)
      out.back().bottom = band.bottom;
    else
      out.push_back(std::move(band));
  }
  r.bands = std::move(out);
}

}  // namespace

oRegion* oNewRegion(const oZone* z) {
  auto* r = new oRegion;
  ++RegionCount;
  if (z) oXorRegion(r, z);
  return r;
}

oRegion* oNewEraseArea(const oZone* z) { return oNewRegion(z); }

// Cuts the height at every edge of the region and of z, then toggles z's span in the strips it
// covers. With x and y both 0 to 10 in the region and 5 to 15 in z, the strips are 0-5 {0, 10},
// 5-10 {0, 5, 10, 15} and 10-15 {5, 15}. An empty z changes nothing.
void oXorRegion(oRegion* r, const oZone* z) {
  if (z->right <= z->left || z->bottom <= z->top) return;
  std::vector<int32_t> ys{z->top, z->bottom};
  for (const auto& band : r->bands) {
    ys.push_back(band.top);
    ys.push_back(band.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  const std::vector<int32_t> rectXs{z->left, z->right};
  oRegion next;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    // The top row speaks for the whole strip, because no band starts or ends inside it.
    const std::vector<int32_t>* old = spansAt(*r, ys[i]);
    std::vector<int32_t> xs = old ? *old : std::vector<int32_t>{};
    if (z->top <= ys[i] && ys[i + 1] <= z->bottom) xs = xorToggles(xs, rectXs);
    next.bands.push_back({ys[i], ys[i + 1], std::move(xs)});
  }
  normalise(next);
  r->bands = std::move(next.bands);
}

void oXorEraseArea(oRegion* r, const oZone* z) { oXorRegion(r, z); }

// A uniform shift keeps the order and the merging of bands, so no normalising is needed.
void oOffsetRegion(oRegion* r, int32_t dx, int32_t dy) {
  for (auto& band : r->bands) {
    band.top += dy;
    band.bottom += dy;
    for (auto& x : band.xs) x += dx;
  }
}

bool oEqualRegion(const oRegion* a, const oRegion* b) { return a->bands == b->bands; }

oRegion* oDuplicateRegion(const oRegion* r) {
  auto* copy = new oRegion(*r);
  ++RegionCount;
  return copy;
}

void oDisposeRegion(oRegion* r) {
  // Null is accepted and leaves the count alone.
  if (!r) return;
  delete r;
  --RegionCount;
}

void oDisposeEraseArea(oRegion* r) { oDisposeRegion(r); }

std::vector<oZone> oRegionRects(const oRegion& r) {
  std::vector<oZone> rects;
  for (const auto& band : r.bands)
    for (size_t i = 0; i + 1 < band.xs.size(); i += 2)
      rects.push_back({band.xs[i], band.top, band.xs[i + 1], band.bottom, 0, 0});
  return rects;
}
