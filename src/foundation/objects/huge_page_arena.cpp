// Regions mapped at a 2 MB boundary and advised for huge pages, cut into pieces front to back.
#include "foundation/objects/huge_page_arena.h"

#include <sys/mman.h>

#include <cstdint>

#include "foundation/objects/address_sanitizer.h"
#if defined(ORVANTA_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A region of kRegionBytes at a multiple of kRegionBytes: more is mapped and the ends beyond the
// aligned region are given back. Null when the system refuses.
char* MapAlignedRegion() {
  constexpr std::size_t kRegion = HugePageArena::kRegionBytes;
  void* raw = mmap(nullptr, 2 * kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kRegion - 1) & ~(kRegion - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t tail = aligned + kRegion;
  const std::uintptr_t mappedEnd = start + 2 * kRegion;
  if (mappedEnd > tail) munmap(reinterpret_cast<void*>(tail), mappedEnd - tail);
  auto* region = reinterpret_cast<char*>(aligned);
  // Only advice: without huge pages the region works the same, in small pages.
  madvise(region, kRegion, MADV_HUGEPAGE);
#if defined(ORVANTA_ASAN)
  // The leak checker reads the malloc heap and the program's statics for pointers, not mapped
  // memory: the objects kept here hold pointers to memory of their own.
  __lsan_register_root_region(region, kRegion);
#endif
  return region;
}

}  // namespace

void* HugePageArena::Take() {
  if (void* piece = givenBack_) {
    givenBack_ = *static_cast<void**>(piece);
    return piece;
  }
  const auto aligned = (reinterpret_cast<std::uintptr_t>(next_) + alignment_ - 1) & ~(alignment_ - 1);
  char* piece = reinterpret_cast<char*>(aligned);
  if (!next_ || piece + piece_ > end_) {
    char* region = MapAlignedRegion();
    if (!region) return nullptr;
    ++regions_;
    piece = region;
    end_ = region + kRegionBytes;
  }
  next_ = piece + piece_;
  return piece;
}

void HugePageArena::GiveBack(void* piece) {
  *static_cast<void**>(piece) = givenBack_;
  givenBack_ = piece;
}
