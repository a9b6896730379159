// Test doubles for the frame writers: a 32-bit frame in memory, file references, a scratch
// folder, and running the independent command-line readers.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/animation_services.h"
#include "graphics/tool_output.h"
#include "graphics/ports/pixel_map.h"

// The files layer's file reference, as the tests make them.
struct oFilename {
  std::string path;
};

// A 32-bit frame holding native words 0xFFRRGGBB, as the platform's maps do.
struct FakeFrame : oPixMap {
  FakeFrame(int32_t w, int32_t h, uint32_t rgb = 0xFFFFFF) {
    kind = kPixMap32;
    width = w;
    height = h;
    zone = {0, 0, w, h, 0, 0};
    words.assign(size_t(w) * size_t(h), 0xFF000000u | rgb);
  }
  void get24Data(unsigned char** base, int32_t* rowBytes, unsigned char) override {
    *base = reinterpret_cast<unsigned char*>(words.data());
    *rowBytes = width * 4;
  }
  void set(int32_t x, int32_t y, uint32_t rgb) { words[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000u | rgb; }
  uint32_t at(int32_t x, int32_t y) const { return words[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
  std::vector<uint32_t> words;
};

// A fresh folder removed with everything in it; installs file services answering with paths.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/orvanta_frames_XXXXXX";
    dir_ = mkdtemp(pattern);
    gAnimationServices.pathOf = [](const oFilename* f) { return f->path; };
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    gAnimationServices = {};
  }
  oFilename file(const std::string& name) const { return {dir_ + "/" + name}; }
  // Names of the entries in the folder.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
    return names;
  }

 private:
  std::string dir_;
};

inline void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline uint32_t bigEndian32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
         uint32_t(uint8_t(s[at + 2])) << 8 | uint8_t(s[at + 3]);
}

// The chunks of a PNG or MNG datastream after its 8-byte signature: {tag, data}.
struct Chunk {
  std::string tag;
  std::string data;
};
std::vector<Chunk> pngChunks(const std::string& bytes);
