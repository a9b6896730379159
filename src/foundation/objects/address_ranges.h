// Which of a set of disjoint address ranges holds an address, in constant time however many ranges
// there are. The object allocator asks it for every block freed, to know the block for one of its
// chunks (a stray or foreign pointer is a fatal error, not a corrupted heap).
#pragma once

#include <cstdint>
#include <vector>

class AddressRanges {
 public:
  // The address space is cut into granules of this many bytes; a range must span at least one,
  // so no granule meets more than two ranges.
  static constexpr int kGranuleBits = 13;

  // Adds the range from first to last (both included), which overlaps no range added before.
  void add(const void* first, const void* last);
  // Addresses asked for one after the other mostly lie in the same range: the one found last is
  // tried first.
  bool holds(const void* p) const {
    const auto address = reinterpret_cast<uintptr_t>(p);
    return (lastFound_.first <= address && address <= lastFound_.last) || find(address);
  }

 private:
  struct Range {
    uintptr_t first, last;
  };
  // Looks address up by its granule and remembers the range that holds it.
  bool find(uintptr_t address) const;
  // A granule and the ranges (their index + 1, 0 for none) that meet it; granule 0 marks an empty
  // slot (no range starts in the first granule of the address space).
  struct Slot {
    uintptr_t granule = 0;
    uint32_t ranges[2] = {};
  };
  std::size_t slotOf(uintptr_t granule) const;
  void insert(uintptr_t granule, uint32_t range);
  void grow();

  std::vector<Range> ranges_;
  std::vector<Slot> slots_;  // open addressing, a power of two long, at most half full
  std::size_t used_ = 0;
  mutable Range lastFound_{1, 0};  // none at first
};
