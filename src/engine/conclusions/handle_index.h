// Handles mapped to small numbers in one array: open addressing with linear probing, kept at most
// half full. A removed entry inside a run of entries leaves a marker that the next rebuild drops;
// the last of a run leaves its place empty. No entry is allocated on its own, and handles made
// together (their master pointers lie side by side) land side by side, so a walk along a chain of
// statements reads the array in order instead of at random.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/objects/obj.h"

class HandleIndex {
 public:
  // The number of h, or -1 when h has none.
  int32_t find(Obj** h) const {
    if (entries_.empty()) return -1;
    for (size_t i = home(h);; i = next(i)) {
      if (entries_[i].key == h) return entries_[i].value;
      if (!entries_[i].key) return -1;
    }
  }
  bool contains(Obj** h) const { return find(h) >= 0; }
  // Starts loading the place where h is looked for, ahead of a find, set or erase of h. Inlined
  // always: GCC otherwise finds the call free of effects and drops it, prefetch and all.
  [[gnu::always_inline]] void prefetch(Obj** h) const {
    if (!entries_.empty()) __builtin_prefetch(&entries_[home(h)]);
  }
  // Gives h the number value, adding h when it has none.
  void set(Obj** h, int32_t value);
  // Room for n handles in all before the next rebuild.
  void reserve(size_t n);
  // Removes h's number; false when it had none.
  bool erase(Obj** h);
  size_t size() const { return used_; }

 private:
  struct Entry {
    Obj** key = nullptr;
    int32_t value = 0;
  };
  size_t home(Obj** h) const {
    // Master pointers are 8 bytes apart; the high bits are folded in so that pages far apart in
    // memory do not all crowd the same stretch of the array.
    const uintptr_t x = reinterpret_cast<uintptr_t>(h) >> 3;
    return static_cast<size_t>(x ^ (x >> shift_)) & (entries_.size() - 1);
  }
  size_t next(size_t i) const { return (i + 1) & (entries_.size() - 1); }
  size_t previous(size_t i) const { return (i - 1) & (entries_.size() - 1); }
  void rebuild(size_t room);

  std::vector<Entry> entries_;  // a power of two in size, or empty
  size_t used_ = 0;
  size_t removed_ = 0;  // markers of removed entries
  int shift_ = 0;       // log2 of the array's size
};
