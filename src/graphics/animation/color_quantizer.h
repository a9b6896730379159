// Colour reduction of a frame to at most 256 colours: a 5-5-5 histogram, greedy merging of the
// closest cells, then serpentine Floyd-Steinberg dithering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CQuantizer {
 public:
  // One histogram cell: sums of its pixels (red weighted by 2.5), their count, and the cheapest
  // merge with a later cell (error and partner).
  struct Cell {
    int64_t red, green, blue, count;
    uint32_t error;
    int32_t partner;
  };
  static constexpr int kCells = 32768;

  CQuantizer(long maxColors, int colorBits);
  CQuantizer(const CQuantizer&) = delete;
  CQuantizer& operator=(const CQuantizer&) = delete;

  // Reduces the pixels (bits 24: red, green, blue; bits 32: a filler byte first; rows rowBytes
  // apart) to the palette and fills the output with one palette index per pixel.
  void ProcessImage(int32_t width, int32_t height, int bits, int32_t rowBytes,
                    const unsigned char* pixels, bool dither = true);

  // The steps of ProcessImage.
  void InitTable(int32_t width, int32_t height);
  void BuildTable(int32_t width, int32_t height, int bits, int32_t rowBytes, const unsigned char* pixels);
  void ReduceTable(long maxColors);
  void SetPalette();
  void QuantizeImage(int32_t width, int32_t height, int bits, int32_t rowBytes,
                     const unsigned char* pixels, bool dither);

  long GetColorCount() const { return cellsInUse_; }
  // The palette entries: the cells in use, at most 256.
  long paletteSize() const { return cellsInUse_ < 256 ? cellsInUse_ : 256; }
  // Entry k = red[k], green[k], blue[k] for every cell in use.
  void GetColorTable(unsigned char (*rgb)[3]) const;
  const Cell& cell(long k) const { return cells_[size_t(k)]; }
  const std::vector<unsigned char>& output() const { return output_; }
  // The merge error of two cells in use, as ReduceTable orders merges.
  uint32_t mergeError(long a, long b) const;

  unsigned char red[256] = {}, green[256] = {}, blue[256] = {};

 private:
  void refresh(long k);
  float rawMergeError(long a, long b) const;
  void errorsWith(long k, long from, long to);
  void rescan(long k);
  void improveBefore(long target);
  uint8_t nearest(int r, int g, int b) const;

  long maxColors_;
  std::vector<Cell> cells_;
  // The cells in single precision for the merge errors: sums, means per channel, counts.
  std::vector<float> fs_[3], fm_[3], fn_;
  std::vector<float> scratch_;
  long cellsInUse_ = 0;
  int32_t squareTable_[511] = {};
  const int32_t* squares_ = squareTable_ + 255;  // squares_[d] = d * d for -255 <= d <= 255
  std::vector<uint16_t> cache_;
  std::vector<unsigned char> output_;
};

// The 5-5-5 histogram key of a colour.
inline int oColorKey555(int r, int g, int b) { return ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3); }
