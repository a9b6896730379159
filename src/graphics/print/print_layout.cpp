// Pagination of notebook rows, across labels and the header line.
#include "graphics/print/print_layout.h"

#include <algorithm>
#include <cstdio>

int32_t PageSixteenPoints = 16;
int32_t PageWidth = 468;
// Matches the print session's default page, 648 points high, less one header line of 16.
int32_t PageHeight = 632;
int32_t PageWidthScreenUnits = 468;

namespace {

constexpr size_t kHeaderLimit = 256;

// Where a page of a tall band that starts at offset ends: at the last top of a later row of the
// band, or cut inside one, that fits on the page; a full page when none does.
int32_t ChunkOf(const std::vector<oPrintRow>& rows, size_t first, size_t end, int32_t offset,
                int32_t pageHeight) {
  // Computed in 64 bits, since offset plus a page height could overflow 32.
  const int64_t limit = int64_t(offset) + pageHeight;
  int64_t best = offset;
  auto consider = [&](int32_t y) {
    // The cuts need no order, as the greatest one that fits wins: from offset 0 with a page of
    // 100, cuts at 40, 90 and 120 give 90. Requiring y > best also keeps the result above zero, so
    // oPaginate's loop always advances.
    if (y > best && y <= limit) best = y;
  };
  for (size_t i = first; i < end; ++i) {
    if (i > first) consider(rows[i].top);
    for (int32_t c : rows[i].cuts) consider(c);
  }
  return best > offset ? int32_t(best - offset) : pageHeight;
}

}  // namespace

int oPaginate(const std::vector<oPrintRow>& rows, int32_t theoryBottom, int32_t pageWidth,
              int32_t pageHeight, oPagination* out) {
  *out = {};
  if (pageWidth <= 0 || pageHeight <= 0) return kErrPageTooSmall;
  const size_t n = rows.size();
  int32_t page = 0;
  size_t r = 0;
  int32_t offset = n ? rows[0].top : 0;
  while (r < n) {
    const int32_t top = rows[r].top;
    size_t k = r;
    while (k < n) {
      const int32_t next = k + 1 < n ? rows[k + 1].top : theoryBottom;
      // The first row is always taken, however tall. With tops 0, 300, 500 and 700 and a page
      // height of 632, the third row would reach 700, so the band holds the first two.
      if (k > r && int64_t(next) - top >= pageHeight) break;
      ++k;
      // A page break row belongs to the band it ends.
      if (rows[k - 1].pageBreak) break;
    }
    int32_t bottom = top, right = 0;
    for (size_t i = r; i < k; ++i) {
      if (rows[i].inlineBreak) {
        // Bands found before this row stay in out, while totalPages is still zero.
        out->breakRow = int32_t(i);
        return kErrInlinePageBreak;
      }
      bottom = std::max(bottom, rows[i].bottom);
      right = std::max(right, rows[i].right);
    }
    // The band starts at its own top, so gaps between bands are never cut off.
    offset = std::max(offset, top);
    for (int64_t h = int64_t(bottom) - offset; h > 0;) {
      const int32_t chunk = h > pageHeight ? ChunkOf(rows, r, k, offset, pageHeight) : int32_t(h);
      out->bands.push_back({int32_t(r), page, offset});
      int32_t across = 1;
      // Adds a page for each further width that the rows exceed: right 1000 with width 468 gives
      // 3. The cap bounds the loop for extreme widths.
      for (int64_t hor = 0; right > pageWidth + hor && across < 100000; hor += pageWidth) ++across;
      offset += chunk;
      page += across;
      h -= chunk;
    }
    r = k;
  }
  // Lets a band's pages across be found as the next entry's firstPage less its own, for the last
  // band too.
  out->bands.push_back({int32_t(n), page, offset});
  out->totalPages = page;
  return 0;
}

size_t oBandOfPage(const oPagination& p, int32_t page) {
  if (p.bands.size() < 2) return 0;
  size_t lo = 0, hi = p.bands.size() - 2;  // the closing entry is no band
  while (lo < hi) {
    // Rounds up: with two candidates left, rounding down would make mid equal lo, and lo = mid
    // would loop forever.
    const size_t mid = (lo + hi + 1) / 2;
    if (p.bands[mid].firstPage <= page - 1) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

std::string acrossstr(int32_t n) {
  if (n < 0 || n >= 130) return "-" + std::to_string(int64_t(n) + 1);
  // The letter repeats rather than counting on as in a number: 27 gives "bb".
  return std::string(size_t(n / 26 + 1), char('a' + n % 26));
}

std::string oExpandHeader(const std::string& templ, const oHeaderFields& f) {
  std::string out;
  const std::string t = templ.substr(0, kHeaderLimit);
  std::tm local{};
  localtime_r(&f.now, &local);
  for (size_t i = 0; i < t.size() && out.size() < kHeaderLimit; ++i) {
    if (t[i] != '?' || i + 1 >= t.size()) {
      out.push_back(t[i]);
      continue;
    }
    const char c = t[++i];
    char text[128] = "";
    switch (c) {
      case '?': out.push_back('?'); break;
      case 'a': out += acrossstr(f.across); break;
      case 'd': std::strftime(text, sizeof text, "%x", &local); out += text; break;
      case 'n': out += f.name; break;
      // Prints the band's number, so pages across one band share it and ?a tells them apart.
      case 'p': std::snprintf(text, sizeof text, "%d", f.band + 1); out += text; break;
      case 't': std::strftime(text, sizeof text, "%X", &local); out += text; break;
      default: out.push_back('?'); out.push_back(c); break;
    }
  }
  // The loop tests the length only before each step, so one long replacement can overshoot the
  // limit.
  if (out.size() > kHeaderLimit) out.resize(kHeaderLimit);
  return out;
}
