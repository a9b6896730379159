// Disjoint address ranges found by the granules they meet, in a hash table of granules.
#include "foundation/objects/address_ranges.h"

#include <algorithm>

// The slot that holds granule, or the empty one where it would go (linear probing from its home).
std::size_t AddressRanges::slotOf(uintptr_t granule) const {
  std::size_t i = home(granule);
  while (slots_[i].granule != 0 && slots_[i].granule != granule) i = (i + 1) & mask_;
  return i;
}

void AddressRanges::grow() {
  std::vector<Slot> old(slots_.empty() ? 32 : 2 * slots_.size());
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const Slot& s : old)
    if (s.granule != 0) slots_[slotOf(s.granule)] = s;
}

void AddressRanges::add(const void* first, const void* last) {
  const auto from = reinterpret_cast<uintptr_t>(first);
  const auto to = reinterpret_cast<uintptr_t>(last);
  for (uintptr_t g = from >> kGranuleBits; g <= to >> kGranuleBits; ++g) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    Slot& s = slots_[slotOf(g)];
    if (s.granule == 0) {
      s.granule = g;
      ++used_;
    }
    const uintptr_t start = g << kGranuleBits;
    Part& part = s.parts[s.parts[0].first == UINT16_MAX ? 0 : 1];
    part.first = static_cast<uint16_t>(std::max(from, start) - start);
    part.last = static_cast<uint16_t>(std::min(to, start + kGranuleSize - 1) - start);
  }
}
