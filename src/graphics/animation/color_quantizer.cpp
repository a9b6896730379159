// The colour quantiser: histogram, greedy cell merging, palette and dithered indices.
#include "graphics/animation/color_quantizer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/objects/errors.h"

namespace {

// Reduces an image to a small palette and one palette index per pixel. BuildTable sums the pixels
// into histogram cells and packs the used ones to the front, ReduceTable merges the cheapest pairs
// until few enough remain, SetPalette turns each remaining cell into its mean colour, and
// QuantizeImage maps the pixels to those colours. The steps hand on their results through cells_,
// cellsInUse_ and the palette arrays, so they must run in ProcessImage's order, with InitTable
// first for each image: it sizes the output and clears the histogram and the colour cache.
constexpr uint32_t kNoMerge = std::numeric_limits<uint32_t>::max();
// Palette indices end at 255, so this value cannot be mistaken for a cached index.
constexpr uint16_t kNotCached = 0xFFFF;
constexpr int kErrorLimit = 20;

// The merge error in unsigned 32 bits; larger values become the largest.
uint32_t toUnsigned(float e) {
  // The test must come before the cast: converting a float of 2 to the 32nd or more to uint32_t is
  // undefined.
  return e >= 4294967296.0f ? kNoMerge : static_cast<uint32_t>(e);
}

int pixelOffset(int bits) {
  if (bits != 24 && bits != 32) oAssertionFailure("CQuantizer: 24 or 32 bits per pixel");
  return bits == 32 ? 1 : 0;
}

}  // namespace

// The clamp keeps palette indices within one byte and within the 256-entry colour arrays.
CQuantizer::CQuantizer(long maxColors, int)
    : maxColors_(std::clamp(maxColors, 1L, 256L)), cells_(kCells, Cell{}), fn_(kCells), scratch_(kCells) {
  for (int c = 0; c < 3; ++c) fs_[c].assign(kCells, 0), fm_[c].assign(kCells, 0);
  for (int d = -255; d <= 255; ++d) squareTable_[d + 255] = d * d;
}

void CQuantizer::ProcessImage(int32_t width, int32_t height, int bits, int32_t rowBytes,
                              const unsigned char* pixels, bool dither) {
  InitTable(width, height);
  BuildTable(width, height, bits, rowBytes, pixels);
  ReduceTable(maxColors_);
  SetPalette();
  QuantizeImage(width, height, bits, rowBytes, pixels, dither);
}

void CQuantizer::InitTable(int32_t width, int32_t height) {
  output_.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0);
  cache_.assign(kCells, kNotCached);
  std::fill(cells_.begin(), cells_.end(), Cell{});
  cellsInUse_ = 0;
  for (int d = -255; d <= 255; ++d) squareTable_[d + 255] = d * d;
}

void CQuantizer::BuildTable(int32_t width, int32_t height, int bits, int32_t rowBytes,
                            const unsigned char* pixels) {
  const int offset = pixelOffset(bits), step = bits / 8;
  for (int32_t y = 0; y < height; ++y) {
    const unsigned char* p = pixels + size_t(y) * size_t(rowBytes) + offset;
    for (int32_t x = 0; x < width; ++x, p += step) {
      // Until the packing below, a cell's position is its colour key: black is 0 and white 31744 +
      // 992 + 31 = 32767, the last cell.
      Cell& c = cells_[size_t(oColorKey555(p[0], p[1], p[2]))];
      c.red += p[0] * 5 / 2;  // trunc(2.5 * red)
      c.green += p[1];
      c.blue += p[2];
      c.count += 1;
    }
  }
  long used = 0;
  // Packing in place works because used never passes k, so no cell is overwritten before it has
  // been read.
  for (long k = 0; k < kCells; ++k)
    if (cells_[size_t(k)].count) cells_[size_t(used++)] = cells_[size_t(k)];
  std::fill(cells_.begin() + used, cells_.end(), Cell{});
  cellsInUse_ = used;
  for (long k = 0; k < used; ++k) refresh(k);
}

// The single-precision view of cell k: its sums, count and per-channel means (s + n / 2) / n.
void CQuantizer::refresh(long k) {
  const Cell& c = cells_[size_t(k)];
  const size_t at = size_t(k);
  fn_[at] = float(c.count);
  const float sums[3] = {float(c.red), float(c.green), float(c.blue)};
  for (int ch = 0; ch < 3; ++ch) {
    fs_[ch][at] = sums[ch];
    // The added half is in the merged mean too, so it cancels in the merge error. An emptied cell
    // gets mean 0 instead of a division by zero.
    fm_[ch][at] = c.count ? (sums[ch] + fn_[at] / 2) / fn_[at] : 0;
  }
}

namespace {

// The merge error formula on one lane or four; the same operations in the same order, so
// every lane gives the bits of the scalar form.
template <class F>
F mergeFormula(float na, const float* sa, const float* ma, F nb, const F* sb, const F* mb) {
  // The cost is each cell's count times the squared shift of its means. In one channel, 1 pixel of
  // 10 and 3 pixels of 20 have means 10.5 and 20.5 and a merged mean of 18, so the cost is 1 *
  // 56.25 + 3 * 6.25 = 75.
  const F n = na + nb;
  F da = {}, db = {};
  for (int c = 0; c < 3; ++c) {
    const F m = (sa[c] + sb[c] + n / 2) / n;
    da += (ma[c] - m) * (ma[c] - m);
    db += (mb[c] - m) * (mb[c] - m);
  }
  return na * da + nb * db;
}

using oLanes = float __attribute__((vector_size(16)));
constexpr long kLanes = 4;

oLanes loadLanes(const float* p) {
  oLanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

float CQuantizer::rawMergeError(long a, long b) const {
  const float sa[3] = {fs_[0][size_t(a)], fs_[1][size_t(a)], fs_[2][size_t(a)]};
  const float ma[3] = {fm_[0][size_t(a)], fm_[1][size_t(a)], fm_[2][size_t(a)]};
  const float sb[3] = {fs_[0][size_t(b)], fs_[1][size_t(b)], fs_[2][size_t(b)]};
  const float mb[3] = {fm_[0][size_t(b)], fm_[1][size_t(b)], fm_[2][size_t(b)]};
  return mergeFormula<float>(fn_[size_t(a)], sa, ma, fn_[size_t(b)], sb, mb);
}

uint32_t CQuantizer::mergeError(long a, long b) const { return toUnsigned(rawMergeError(a, b)); }

// The raw merge errors of cell k with cells from .. to - 1, into scratch_[from ..].
void CQuantizer::errorsWith(long k, long from, long to) {
  const float sa[3] = {fs_[0][size_t(k)], fs_[1][size_t(k)], fs_[2][size_t(k)]};
  const float ma[3] = {fm_[0][size_t(k)], fm_[1][size_t(k)], fm_[2][size_t(k)]};
  const float na = fn_[size_t(k)];
  long m = from;
  // Whole groups of four go through the lanes and the rest one by one: for cells 1 to 7, one group
  // takes 1 to 4 and the scalar loop 5 to 7.
  for (; m + kLanes <= to; m += kLanes) {
    const oLanes sb[3] = {loadLanes(&fs_[0][size_t(m)]), loadLanes(&fs_[1][size_t(m)]), loadLanes(&fs_[2][size_t(m)])};
    const oLanes mb[3] = {loadLanes(&fm_[0][size_t(m)]), loadLanes(&fm_[1][size_t(m)]), loadLanes(&fm_[2][size_t(m)])};
    const oLanes e = mergeFormula<oLanes>(na, sa, ma, loadLanes(&fn_[size_t(m)]), sb, mb);
    std::memcpy(&scratch_[size_t(m)], &e, sizeof e);
  }
  for (; m < to; ++m) scratch_[size_t(m)] = rawMergeError(k, m);
}

// The cheapest merge of cell k with a later cell; the first minimum wins.
void CQuantizer::rescan(long k) {
  Cell& c = cells_[size_t(k)];
  c.error = kNoMerge;
  // A partner that always names a later cell (when there is one), even if every merge error
  // saturates, so a merge never pairs a cell with a stale index.
  if (k + 1 < cellsInUse_) c.partner = int32_t(k + 1);
  errorsWith(k, k + 1, cellsInUse_);
  for (long m = k + 1; m < cellsInUse_; ++m) {
    const uint32_t e = toUnsigned(scratch_[size_t(m)]);
    if (e < c.error) {
      c.error = e;
      c.partner = int32_t(m);
    }
  }
}

// Cells before target whose partner is target are rescanned; the others take target when it
// is cheaper than their own best.
void CQuantizer::improveBefore(long target) {
  // These rescans must finish before errorsWith below, because rescan overwrites scratch_ as well.
  for (long k = 0; k < target; ++k)
    if (cells_[size_t(k)].partner == target) rescan(k);
  errorsWith(target, 0, target);  // the formula is symmetric, bit for bit
  for (long k = 0; k < target; ++k) {
    const uint32_t e = toUnsigned(scratch_[size_t(k)]);
    if (e < cells_[size_t(k)].error) {
      cells_[size_t(k)].error = e;
      cells_[size_t(k)].partner = int32_t(target);
    }
  }
}

void CQuantizer::ReduceTable(long maxColors) {
  maxColors = std::max(maxColors, 1L);
  long n = cellsInUse_;
  if (n <= maxColors) return;
  for (long k = 0; k + 1 < n; ++k) rescan(k);
  // The last cell has no later partner. With the largest error and the strict comparison in the
  // search below, it is never picked as i.
  cells_[size_t(n - 1)].error = kNoMerge;
  cells_[size_t(n - 1)].partner = int32_t(n);
  while (n > maxColors) {
    long i = 0;
    for (long k = 1; k < n; ++k)
      if (cells_[size_t(k)].error < cells_[size_t(i)].error) i = k;
    // The partner is a later cell, so j > i. Cell i is added to cell j and the last cell then
    // fills the gap at i. With 5 cells, i = 1 and j = 3, cell 4 moves to slot 1.
    const long j = cells_[size_t(i)].partner;
    Cell& merged = cells_[size_t(j)];
    merged.red += cells_[size_t(i)].red;
    merged.green += cells_[size_t(i)].green;
    merged.blue += cells_[size_t(i)].blue;
    merged.count += cells_[size_t(i)].count;
    cellsInUse_ = --n;
    cells_[size_t(i)] = cells_[size_t(n)];
    cells_[size_t(n)] = Cell{};
    // The float copies must follow the moved sums before any rescan reads them. When j equals n,
    // the merged cell itself was the last one and now stands at i, and slot j is empty.
    refresh(j);
    refresh(i);
    refresh(n);
    cells_[size_t(n - 1)].error = kNoMerge;
    cells_[size_t(n - 1)].partner = int32_t(n);
    // Cells up to i can follow the moved cell to its new slot, which is still later than theirs.
    // If its sums changed as well, improveBefore(i) recomputes their errors.
    for (long k = 0; k <= i; ++k)
      if (cells_[size_t(k)].partner == n) cells_[size_t(k)].partner = int32_t(i);
    // For these cells the moved partner now stands earlier, and a partner must be a later cell, so
    // they search again.
    for (long k = i + 1; k < n; ++k)
      if (cells_[size_t(k)].partner == n) rescan(k);
    rescan(i);
    improveBefore(i);
    // Skipped when the merged cell moved to slot i, since the two calls above have already dealt
    // with it there.
    if (j != n) {
      rescan(j);
      improveBefore(j);
    }
  }
}

void CQuantizer::SetPalette() {
  for (long k = 0; k < paletteSize(); ++k) {
    const Cell& c = cells_[size_t(k)];
    const int64_t half = c.count / 2;
    // The factor 0.4 undoes the 2.5 weight of red, and half the count rounds the mean: one pixel
    // of red 100 was stored as 250 and gives 100 again. Each cell in use holds at least one pixel,
    // so count is not zero.
    const double r = (0.4 * double(c.red) + double(half)) / double(c.count);
    red[k] = static_cast<unsigned char>(std::min(255.0, r));
    green[k] = static_cast<unsigned char>(std::min<int64_t>(255, (c.green + half) / c.count));
    blue[k] = static_cast<unsigned char>(std::min<int64_t>(255, (c.blue + half) / c.count));
  }
}

void CQuantizer::GetColorTable(unsigned char (*rgb)[3]) const {
  for (long k = 0; k < paletteSize(); ++k) {
    rgb[k][0] = red[k];
    rgb[k][1] = green[k];
    rgb[k][2] = blue[k];
  }
}

// The palette entry closest to a colour: least sum of squared differences, first one wins.
uint8_t CQuantizer::nearest(int r, int g, int b) const {
  // Larger than any possible distance, 3 * 255 * 255 = 195075, so the first entry is always taken.
  int32_t best = 200000;
  uint8_t index = 0;
  for (long k = 0; k < paletteSize(); ++k) {
    const int32_t d = squares_[r - red[k]] + squares_[g - green[k]] + squares_[b - blue[k]];
    if (d < best) {
      best = d;
      index = uint8_t(k);
    }
  }
  return index;
}

void CQuantizer::QuantizeImage(int32_t width, int32_t height, int bits, int32_t rowBytes,
                               const unsigned char* pixels, bool dither) {
  const int offset = pixelOffset(bits), step = bits / 8;
  if (width <= 0 || height <= 0 || cellsInUse_ == 0) return;
  if (!dither) {
    for (int32_t y = 0; y < height; ++y) {
      const unsigned char* p = pixels + size_t(y) * size_t(rowBytes) + offset;
      for (int32_t x = 0; x < width; ++x, p += step)
        output_[size_t(y) * size_t(width) + size_t(x)] = nearest(p[0], p[1], p[2]);
    }
    return;
  }
  // Errors in sixteenths, three per pixel, with one spare pixel at each end of a row.
  const size_t rowLength = (size_t(width) + 2) * 3;
  std::vector<int32_t> current(rowLength, 0), next(rowLength, 0);
  for (int32_t y = 0; y < height; ++y) {
    // Rows alternate in direction, and ahead and behind swap sides with them.
    const int dir = (y % 2 == 0) ? 1 : -1;
    std::fill(next.begin(), next.end(), 0);
    const unsigned char* row = pixels + size_t(y) * size_t(rowBytes) + offset;
    for (int32_t s = 0; s < width; ++s) {
      const int32_t x = dir > 0 ? s : width - 1 - s;
      const unsigned char* p = row + size_t(x) * size_t(step);
      const size_t at = (size_t(x) + 1) * 3, ahead = at + size_t(3 * dir), behind = at - size_t(3 * dir);
      int value[3];
      // Adding 8 before the shift rounds sixteenths to the nearest level: an error of 70 adds (70
      // + 8) >> 4 = 4. The clamp keeps the colour key and the index into squares_ in range.
      for (int c = 0; c < 3; ++c) value[c] = std::clamp(p[c] + ((current[at + c] + 8) >> 4), 0, 255);
      uint16_t& cached = cache_[size_t(oColorKey555(value[0], value[1], value[2]))];
      // The first colour met in a 5-5-5 cell decides the index for the whole cell, so there is at
      // most one palette search per cell and the result depends on the scan order.
      if (cached == kNotCached) cached = nearest(value[0], value[1], value[2]);
      const uint8_t index = uint8_t(cached);
      output_[size_t(y) * size_t(width) + size_t(x)] = index;
      const int palette[3] = {red[index], green[index], blue[index]};
      for (int c = 0; c < 3; ++c) {
        // The weights 7, 3, 5 and 1 add up to 16, so with this limit the errors gathered by a
        // pixel shift it by at most 20 levels.
        const int e = std::clamp(value[c] - palette[c], -kErrorLimit, kErrorLimit);
        current[ahead + c] += 7 * e;
        next[behind + c] += 3 * e;
        next[at + c] += 5 * e;
        next[ahead + c] += e;
      }
    }
    // The errors for the row below become current; the old row is cleared at the top of the loop.
    std::swap(current, next);
  }
}
