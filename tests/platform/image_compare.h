// Comparing a drawing with its golden image, allowing for small differences in font smoothing.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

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

// Compares an image with its stored golden file (ORVANTA_UPDATE_GOLDEN=1 rewrites the file): more
// than `allowed` differing pixels fail the test and leave <name>.actual.png in the test's folder.
inline void ExpectMatchesGolden(const QImage& image, const std::string& golden, const std::string& name,
                                int allowed = 40) {
  if (std::getenv("ORVANTA_UPDATE_GOLDEN")) {
    ASSERT_TRUE(image.save(QString::fromStdString(golden)));
  }
  const QImage expected = QImage(QString::fromStdString(golden)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull()) << "missing golden image " << golden;
  ASSERT_EQ(expected.size(), image.size());
  const int differing = differingPixels(image, expected);
  if (differing > allowed) {
    image.save(QString::fromStdString(name + ".actual.png"));
    ADD_FAILURE() << differing << " pixels differ; see " << name << ".actual.png in the test directory";
  }
}
