// Disjoint address ranges found by the granules they meet, in a hash table of granules.
#include "foundation/objects/address_ranges.h"

namespace {

uintptr_t GranuleOf(uintptr_t address) { return address >> AddressRanges::kGranuleBits; }

}  // namespace

// The slot that holds granule, or the empty one where it would go (linear probing from its hash).
std::size_t AddressRanges::slotOf(uintptr_t granule) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(granule * 0x9E3779B97F4A7C15ull >> 32) & mask;
  while (slots_[i].granule != 0 && slots_[i].granule != granule) i = (i + 1) & mask;
  return i;
}

void AddressRanges::grow() {
  std::vector<Slot> old(slots_.empty() ? 32 : 2 * slots_.size());
  old.swap(slots_);
  for (const Slot& s : old) {
    if (s.granule == 0) continue;
    slots_[slotOf(s.granule)] = s;
  }
}

void AddressRanges::insert(uintptr_t granule, uint32_t range) {
  if (2 * (used_ + 1) > slots_.size()) grow();
  Slot& s = slots_[slotOf(granule)];
  if (s.granule == 0) {
    s.granule = granule;
    ++used_;
  }
  s.ranges[s.ranges[0] == 0 ? 0 : 1] = range;
}

void AddressRanges::add(const void* first, const void* last) {
  const Range r{reinterpret_cast<uintptr_t>(first), reinterpret_cast<uintptr_t>(last)};
  ranges_.push_back(r);
  const auto index = static_cast<uint32_t>(ranges_.size());
  for (uintptr_t g = GranuleOf(r.first); g <= GranuleOf(r.last); ++g) insert(g, index);
}

bool AddressRanges::find(uintptr_t address) const {
  if (slots_.empty()) return false;
  const Slot& s = slots_[slotOf(GranuleOf(address))];
  if (s.granule == 0) return false;
  for (const uint32_t index : s.ranges) {
    if (index == 0) continue;
    const Range& r = ranges_[index - 1];
    if (r.first <= address && address <= r.last) {
      lastFound_ = r;
      return true;
    }
  }
  return false;
}
