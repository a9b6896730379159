// Growing the handle index, adding to it and removing from it.
#include "engine/conclusions/handle_index.h"

#include <utility>

namespace {

constexpr int kFirstShift = 4;

}  // namespace

void HandleIndex::grow() {
  std::vector<Entry> old = std::move(entries_);
  shift_ = old.empty() ? kFirstShift : shift_ + 1;
  entries_.assign(size_t{1} << shift_, Entry{});
  for (const Entry& e : old) {
    if (!e.key) continue;
    size_t i = home(e.key);
    while (entries_[i].key) i = next(i);
    entries_[i] = e;
  }
}

void HandleIndex::set(Obj** h, int32_t value) {
  if (2 * (used_ + 1) > entries_.size()) grow();
  size_t i = home(h);
  for (; entries_[i].key; i = next(i))
    if (entries_[i].key == h) {
      entries_[i].value = value;
      return;
    }
  entries_[i] = {h, value};
  ++used_;
}

bool HandleIndex::erase(Obj** h) {
  if (used_ == 0) return false;
  size_t hole = home(h);
  for (; entries_[hole].key != h; hole = next(hole))
    if (!entries_[hole].key) return false;
  --used_;
  // Each entry after the hole, up to the next empty one, moves into the hole unless its home lies
  // cyclically after the hole (it would then be found no more).
  for (size_t i = next(hole); entries_[i].key; i = next(i)) {
    const size_t mask = entries_.size() - 1;
    const size_t fromHome = (i - home(entries_[i].key)) & mask;
    const size_t fromHole = (i - hole) & mask;
    if (fromHome >= fromHole) {
      entries_[hole] = entries_[i];
      hole = i;
    }
  }
  entries_[hole] = Entry{};
  return true;
}
