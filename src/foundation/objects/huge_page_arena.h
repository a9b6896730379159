// Fixed-size pieces of memory cut in turn from 2 MB regions that the kernel is asked to back with
// huge pages. The object chunks and the master pointer pages come from here: a notebook of tens of
// thousands of statements then spans a few translation entries instead of thousands of 4 KB pages,
// so a walk along it rarely waits for the processor to look up where a page is. Where the kernel
// lends no huge pages the regions are ordinary memory. Regions are never unmapped; a piece given
// back is the next one taken.
#pragma once

#include <cstddef>

class HugePageArena {
 public:
  // Bytes of each region, and the alignment of every region.
  static constexpr std::size_t kRegionBytes = std::size_t{2} << 20;

  // Pieces of pieceBytes each (a multiple of 8, at most a region), each aligned to alignment (a
  // power of two from 8 to 4,096 that divides pieceBytes).
  constexpr HugePageArena(std::size_t pieceBytes, std::size_t alignment) : piece_(pieceBytes), alignment_(alignment) {}
  HugePageArena(const HugePageArena&) = delete;
  HugePageArena& operator=(const HugePageArena&) = delete;

  // A new piece, not cleared; null when the system gives no more memory.
  void* Take();
  // Takes back a piece of this arena, unused since.
  void GiveBack(void* piece);
  // Regions mapped so far.
  long regions() const { return regions_; }

 private:
  std::size_t piece_;
  std::size_t alignment_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  void* givenBack_ = nullptr;  // pieces given back, each holding the address of the next
  long regions_ = 0;
};
