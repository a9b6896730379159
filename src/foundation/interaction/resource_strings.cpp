// Look-up of numbered string lists in the generated resource table.
#include "foundation/interaction/resource_strings.h"

#include <algorithm>

const char* oFindResourceString(int list, int item) {
  const oStringList* end = kStringLists + kStringListCount;
  const oStringList* found = std::lower_bound(
      kStringLists, end, list, [](const oStringList& l, int id) { return l.id < id; });
  if (found == end || found->id != list || item < 0 || item >= found->count) return nullptr;
  return found->items[item];
}
