// Look-up of dialog layouts in the generated resource table.
#include "foundation/interaction/dialog_layouts.h"

#include <algorithm>

const oDialogLayout* oFindDialogLayout(int id) {
  const oDialogLayout* end = kDialogLayouts + kDialogLayoutCount;
  const oDialogLayout* found = std::lower_bound(
      kDialogLayouts, end, id, [](const oDialogLayout& l, int want) { return l.id < want; });
  return found != end && found->id == id ? found : nullptr;
}
