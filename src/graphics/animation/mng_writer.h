// MNG animations through libmng: a header, a repeat-forever termination, each frame a whole PNG.
//
// The file is built in memory and written at Finish through a temporary renamed over the target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/animation/animator.h"

class oOFileStream;

// Collects what libmng writes, block by block. Every libmng failure raises 13154 with the
// failing step and libmng's code as the detail.
class oPNGManager {
 public:
  oPNGManager();
  virtual ~oPNGManager();
  virtual int Begin();
  virtual int Finish();
  // All blocks joined into one new block from oAllocMem of totalBytes() bytes (caller frees).
  virtual unsigned char* GetStream();
  // Calls callback for each block in order until it returns false.
  virtual void GetStream(bool (*callback)(const unsigned char* data, long size, void* user), void* user);
  long totalBytes() const { return total_; }

  // Passes the chunks of a PNG datastream from offset start to libmng as they are, up to and
  // including the first chunk tagged stopTag.
  void AddChunkedBuffer(const unsigned char* buffer, long length, long start, uint32_t stopTag);

 protected:
  // Raises 13154 unless status is 0.
  void check(int status, const char* step);

  void* handle_ = nullptr;
  int lastStatus_ = 0;

 private:
  friend struct oMNGCallbacks;
  long total_ = 0;
  std::vector<std::string> blocks_;
};

class oMNGManager : public oPNGManager, public oAnimator {
 public:
  oMNGManager();
  ~oMNGManager() override;
  int Begin() override;
  int Finish() override;
  int SetSize(int width, int height) override;
  int SetFramerate(float rate) override;
  int SetFilename(const oFilename* file) override;
  int AddFrame(const oPixMap* frame) override;
  int AddPause(long ms) override;
  int getWidth() override { return width_; }
  int getHeight() override { return height_; }
  float getFramerate() override { return rate_; }
  const oFilename* getFilename() override { return file_; }

 private:
  int width_ = 0;
  int height_ = 0;
  float rate_ = 1.0f;
  const oFilename* file_ = nullptr;
  std::unique_ptr<oOFileStream> out_;
};
