// Comparing two renderings of one drawing loosely: inked pixels of each that have no pixel of a
// like colour within one pixel in the other, as a share of all inked pixels.
#pragma once

#include <QImage>
#include <cstdlib>

inline bool inked(QRgb p) { return qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200; }
inline bool alike(QRgb p, QRgb q) {
  return std::abs(qRed(p) - qRed(q)) < 96 && std::abs(qGreen(p) - qGreen(q)) < 96 &&
         std::abs(qBlue(p) - qBlue(q)) < 96;
}

// Inked pixels of a with no alike pixel of b in their 3 x 3 neighbourhood.
inline int misses(const QImage& a, const QImage& b, int* total) {
  int miss = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      if (!inked(p)) continue;
      ++*total;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = b.valid(u, v) && alike(p, b.pixel(u, v));
        }
      miss += !found;
    }
  return miss;
}

inline double mismatchShare(const QImage& a, const QImage& b) {
  int total = 0;
  const int miss = misses(a, b, &total) + misses(b, a, &total);
  return total ? double(miss) / total : 0;
}
