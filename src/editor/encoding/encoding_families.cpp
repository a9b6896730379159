// The family table shared by the expression encoding writer and reader.
#include <cstring>
#include <vector>

#include "editor/encoding/encoding_format.h"
#include "foundation/objects/errors.h"

namespace {
// Holds the families of one encoding in a single shared table where a family's id is its position.
// Entries are only appended, so an id stays valid until ResetFamilyTable empties the table.
std::vector<eEncFamily>& table() {
  static std::vector<eEncFamily> families;
  return families;
}
}  // namespace

void ResetFamilyTable() {
  table().clear();
  table().shrink_to_fit();
}

int registerFamID(const char* name, char mapping) {
  if (FamilyCount() >= kEncMaxFamilies) oError(kEncErrTooManyFamilies);
  table().push_back(eEncFamily{mapping, name ? name : ""});
  return FamilyCount() - 1;
}

int FamilyCount() { return static_cast<int>(table().size()); }

const eEncFamily* FamilyEntry(int id) {
  // The pointer leads into the vector, so a later registerFamID or reset can invalidate it.
  return id >= 0 && id < FamilyCount() ? &table()[static_cast<size_t>(id)] : nullptr;
}

int FindFamilyID(const char* name) {
  for (int id = 0; id < FamilyCount(); ++id)
    if (table()[static_cast<size_t>(id)].name == name) return id;
  return -1;
}
