// Rebuilding the handle index, adding to it and removing from it.
#include "engine/conclusions/handle_index.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kFirstShift = 4;
// Stands in the place of a removed entry: a search goes on past it, an addition may take it.
Obj** const kRemoved = reinterpret_cast<Obj**>(alignof(Obj*) - 1);

}  // namespace

// A fresh array at most a quarter full with room entries (at least those in use), without markers:
// at least a quarter of its size in additions or removals come before the next rebuild.
void HandleIndex::rebuild(size_t room) {
  std::vector<Entry> old = std::move(entries_);
  shift_ = kFirstShift;
  while ((size_t{1} << shift_) < 4 * (room + 1)) ++shift_;
  entries_.assign(size_t{1} << shift_, Entry{});
  removed_ = 0;
  for (const Entry& e : old) {
    if (!e.key || e.key == kRemoved) continue;
    size_t i = home(e.key);
    while (entries_[i].key) i = next(i);
    entries_[i] = e;
  }
}

void HandleIndex::reserve(size_t n) {
  if (2 * (n + removed_) <= entries_.size()) return;
  rebuild(std::max(n, used_));
}

void HandleIndex::set(Obj** h, int32_t value) {
  if (2 * (used_ + removed_ + 1) > entries_.size()) rebuild(used_);
  size_t free = entries_.size();
  size_t i = home(h);
  for (; entries_[i].key; i = next(i)) {
    if (entries_[i].key == h) {
      entries_[i].value = value;
      return;
    }
    if (entries_[i].key == kRemoved && free == entries_.size()) free = i;
  }
  if (free != entries_.size()) {
    i = free;
    --removed_;
  }
  entries_[i] = {h, value};
  ++used_;
}

bool HandleIndex::erase(Obj** h) {
  if (entries_.empty()) return false;
  size_t i = home(h);
  for (; entries_[i].key != h; i = next(i))
    if (!entries_[i].key) return false;
  --used_;
  if (entries_[next(i)].key) {
    // A search for a later entry of the run must go on past this place.
    entries_[i] = {kRemoved, 0};
    ++removed_;
    return true;
  }
  // The last of its run: the place is empty again, and so are the markers just before it, which
  // no search needs to pass any more. The array then empties as it filled, without a rebuild.
  entries_[i] = {};
  for (i = previous(i); entries_[i].key == kRemoved; i = previous(i)) {
    entries_[i] = {};
    --removed_;
  }
  if (used_ == 0 && removed_ > 0) {
    // Empty again: no markers for the next additions to wade through.
    entries_.clear();
    removed_ = 0;
  }
  return true;
}
