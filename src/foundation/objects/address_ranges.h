// Which of a set of disjoint address ranges holds an address, in constant time however many ranges
// there are. The object allocator asks it for every block freed, to know the block for one of its
// chunks (a stray or foreign pointer is a fatal error, not a corrupted heap).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class AddressRanges {
 public:
  // The address space is cut into granules of this many bytes; a range must span at least one,
  // so no granule meets more than two ranges.
  static constexpr int kGranuleBits = 13;

  // Adds the range from first to last (both included), which overlaps no range added before.
  void add(const void* first, const void* last);
  bool holds(const void* p) const {
    if (slots_.empty()) return false;
    const auto address = reinterpret_cast<uintptr_t>(p);
    const uintptr_t granule = address >> kGranuleBits;
    const auto offset = static_cast<uint32_t>(address & (kGranuleSize - 1));
    for (std::size_t i = home(granule);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.granule == granule) return s.parts[0].holds(offset) || s.parts[1].holds(offset);
      if (s.granule == 0) return false;
    }
  }

 private:
  static constexpr uintptr_t kGranuleSize = uintptr_t{1} << kGranuleBits;
  static_assert(kGranuleBits <= 16, "offsets within a granule are 16 bits");
  // The offsets within a granule from which to which a range covers it; none at first.
  struct Part {
    uint16_t first = UINT16_MAX, last = 0;
    bool holds(uint32_t offset) const { return first <= offset && offset <= last; }
  };
  // A granule and the parts of it that ranges cover; granule 0 marks an empty slot (no range lies
  // in the first granule of the address space).
  struct Slot {
    uintptr_t granule = 0;
    Part parts[2];
  };
  std::size_t home(uintptr_t granule) const {
    return static_cast<std::size_t>(granule * 0x9E3779B97F4A7C15ull >> 32) & mask_;
  }
  std::size_t slotOf(uintptr_t granule) const;
  void grow();

  std::vector<Slot> slots_;  // open addressing, a power of two long, at most half full
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};
