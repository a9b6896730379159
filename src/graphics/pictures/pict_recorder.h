// The recording surface of picture ports: every raster operation of the native port as PICT opcodes.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "graphics/pictures/pict_format.h"
#include "graphics/ports/raster_surface.h"

class oPictRecorder : public oRasterSurface {
 public:
  // Records a picture of frame (port units) at a resolution in dots per inch.
  oPictRecorder(const oZone& frame, int32_t resolution);

  void attachPixels(uint8_t*, int32_t, int32_t, int32_t) override {}
  void finish() override {}
  void setClip(const oPixelRect& clip) override;
  oPixelRect drawable() const override { return clip_; }

  void fillRect(const oPixelRect& r, const oInk& ink) override;
  void fillRects(const std::vector<oPixelRect>& rects, const oInk& ink) override;
  void fillPolygon(const std::vector<oPoint>& points, const oInk& ink) override;
  void fillEllipse(const oPixelRect& r, const oInk& ink) override;
  void strokeThin(const std::vector<oPoint>& points, bool closed, const oInk& ink) override;
  void drawText(oPoint at, const oTextSettings& text, const char* s, size_t n,
                const oColor& colour, bool opaque) override;
  void readPixels(const oPixelRect&, oPixMap*) override {}
  void drawPixMap(const oPixelRect& dest, oPixMap* pm) override;
  void drawPixMapColorized(const oPixelRect& dest, oPixMap* pm, const oColor& fore,
                           const oColor* back) override;
  void imageSize(int32_t id, int32_t* width, int32_t* height) override;
  bool imageIsPicture(int32_t id) override;
  void drawImagePart(int32_t id, const oPixelRect& src, const oPixelRect& dest,
                     const oColor* fore, const oColor* back) override;

  // A long comment of a kind with its data.
  void longComment(uint16_t kind, const uint8_t* data, size_t n);
  // The whole picture: size word, frame, version 2 header, the opcodes, the end.
  std::vector<uint8_t> picture() const;
  const std::vector<uint8_t>& opcodes() const { return ops_; }

 private:
  void op(uint16_t code);
  void rect(const oPixelRect& r);
  void point(int64_t x, int64_t y);
  void setInk(const oInk& ink);
  void setFore(const oColor& c);
  void setBack(const oColor& c);
  void pixels(const oPixelRect& dest, int32_t w, int32_t h, const std::vector<uint32_t>& argb);
  void bits(const oPixelRect& dest, int32_t w, int32_t h, const std::vector<bool>& dark,
            uint16_t mode);
  oRasterSurface* images();

  oZone frame_;
  int32_t resolution_;
  std::vector<uint8_t> ops_;
  oPixelRect clip_;
  oColor fore_ = oBlack, back_ = oWhite;
  uint8_t pattern_[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int penMode_ = kPatCopy;
  bool penSized_ = false;
  int16_t family_ = -1;
  int32_t size_ = -1;
  int face_ = 0, textMode_ = kSrcOr;
  std::set<int16_t> named_;
  std::unique_ptr<oRasterSurface> images_;
};
