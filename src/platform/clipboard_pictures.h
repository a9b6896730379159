// Pictures from other programs' clipboard images: a direct-bits PICT of the image's pixels, and
// the image as PNG.
#pragma once

#include <QImage>
#include <string>

// The image recorded as a version 2 picture at 72 dpi; empty for a null image.
std::string mPictFromImage(const QImage& image);
// The image as PNG bytes; empty for a null image.
std::string mPNGFromImage(const QImage& image);
