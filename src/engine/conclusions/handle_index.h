// Handles mapped to small numbers in one array: open addressing with linear probing, the array
// doubling at half full, and a removal moving the entries after it back (no markers of removed
// entries to wade through). No entry is allocated on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/objects/obj.h"

class HandleIndex {
 public:
  // The number of h, or -1 when h has none.
  int32_t find(Obj** h) const {
    if (used_ == 0) return -1;
    for (size_t i = home(h);; i = next(i)) {
      if (entries_[i].key == h) return entries_[i].value;
      if (!entries_[i].key) return -1;
    }
  }
  bool contains(Obj** h) const { return find(h) >= 0; }
  // Gives h the number value, adding h when it has none.
  void set(Obj** h, int32_t value);
  // Removes h's number; false when it had none.
  bool erase(Obj** h);
  size_t size() const { return used_; }

 private:
  struct Entry {
    Obj** key = nullptr;
    int32_t value = 0;
  };
  size_t home(Obj** h) const {
    // Multiplied by 2^64 / golden ratio, the top bits taken: master pointers side by side (8 bytes
    // apart) spread evenly over the array instead of forming one long run, which each removal
    // would have to walk to its end.
    const uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h) >> 3);
    return static_cast<size_t>((x * 0x9E3779B97F4A7C15ull) >> (64 - shift_));
  }
  size_t next(size_t i) const { return (i + 1) & (entries_.size() - 1); }
  void grow();

  std::vector<Entry> entries_;  // a power of two in size, or empty
  size_t used_ = 0;
  int shift_ = 0;  // log2 of the array's size
};
