// QuickTime movie files: one video track of lossless 'rle ' frames at depth 24.
//
// Frames are compressed as they come and kept in a scratch file; finish writes the movie
// (ftyp, mdat, moov) to a temporary that replaces the target. Without finish nothing is left.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class oOFileStream;

struct oMovieFormat {
  int32_t width = 0, height = 0;
  uint32_t timeScale = 60;       // media units per second
  uint32_t sampleDuration = 1;   // media units per frame
};

class oMovieFile {
 public:
  // Raises the system error when the files cannot be made, 13154 for an unusable format.
  oMovieFile(const std::string& path, const oMovieFormat& format);
  ~oMovieFile();
  oMovieFile(const oMovieFile&) = delete;
  oMovieFile& operator=(const oMovieFile&) = delete;

  // One frame of 4-byte pixels (filler, red, green, blue), rows rowBytes apart.
  void addFrame(const unsigned char* pixels, int32_t rowBytes);
  void finish();
  long frames() const { return long(sampleSizes_.size()); }

 private:
  oMovieFormat format_;
  std::unique_ptr<oOFileStream> out_;
  std::FILE* samples_ = nullptr;
  std::vector<uint32_t> sampleSizes_;
  uint64_t sampleBytes_ = 0;
};

// One frame as an 'rle ' sample: the whole picture, runs of equal pixels and literal stretches.
std::string oEncodeRLEFrame(const unsigned char* pixels, int32_t width, int32_t height, int32_t rowBytes);
