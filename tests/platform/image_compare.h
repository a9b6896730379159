// Comparing a drawing with its golden image, allowing for small differences in font smoothing.
#pragma once

#include <QImage>
#include <cstdlib>

// Pixels whose channels differ by more than 48 between two images of one size.
inline int differingPixels(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 ||
          std::abs(qBlue(p) - qBlue(q)) > 48)
        ++count;
    }
  return count;
}
