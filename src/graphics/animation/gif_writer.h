// Animated GIFs through GIFLIB: each frame quantised to 256 colours with its own colour map,
// looping forever, with delays that follow the frame rate in hundredths of a second.
//
// The file is written as the frames come, to a temporary renamed over the target at Finish.
#pragma once

#include <memory>
#include <string>

#include "graphics/animation/animator.h"

class CQuantizer;
class oOFileStream;
struct GifFileType;
struct ColorMapObject;

class oGifEncoder : public oAnimator {
 public:
  oGifEncoder();
  ~oGifEncoder() override;
  int Begin() override;
  // 1, or the negative GIFLIB code of a write that failed (the file is then not made);
  // an animation without frames raises 13154.
  int Finish() override;
  const oFilename* getFilename() override { return file_; }
  int AddFrame(const oPixMap* frame) override;
  int AddPause(long ms) override;
  int getWidth() override { return width_; }
  int getHeight() override { return height_; }
  float getFramerate() override { return rate_; }
  int SetSize(int width, int height) override;
  int SetFramerate(float rate) override;
  int SetFilename(const oFilename* file) override;
  virtual long getColorDepth() { return targetColors_; }

  int SetTargetColorCount(long n);
  int SetCopyrt(const char* text);
  // One frame of width x height pixels (bits 24 or 32, rows rowBytes apart); colorMap, when
  // given, is a fixed palette of 256 red, green, blue triples used in place of quantising.
  int AddImage(const unsigned char* pixels, int bits, int32_t rowBytes,
               const unsigned char (*colorMap)[3], const char* comment);

 private:
  int fail(int error);
  int writeScreen(const ColorMapObject* map);
  int writeDelay();
  void closeGif();

  std::unique_ptr<CQuantizer> quantizer_;
  float rate_ = 0;
  long targetColors_ = 256;
  long loopCount_ = 65535;
  long topDown_ = 1;
  int width_ = 0, height_ = 0;
  const oFilename* file_ = nullptr;
  std::string path_;
  std::string comment_;
  long screenWritten_ = 0;
  GifFileType* gif_ = nullptr;
  std::unique_ptr<oOFileStream> out_;
  unsigned char graphicControl_[4] = {};
  float delayRemainder_ = 0;
};
