// Look-ups in the compiled menu, cursor and image tables.
#include <cctype>
#include <cstring>

#include "shell/files/cursor_resources.h"
#include "shell/files/image_resources.h"
#include "shell/menus/menu_resources.h"

// Linear searches through tables fixed at build time. The menu, cursor and image look-ups return a
// pointer into the table itself, or null when nothing matches, so callers own nothing; the first
// match wins. The key search walks the menu bar's ids in order and resolves each through the menu
// look-up.
const oMenuResource* oFindMenuResource(int id) {
  for (int i = 0; i < kMenuResourceCount; ++i)
    if (kMenuResources[i].id == id) return &kMenuResources[i];
  return nullptr;
}

std::vector<short> mMenuBarMenus() { return std::vector<short>(kMenuBarIds, kMenuBarIds + kMenuBarCount); }

bool mFindMenuKey(int key, short* menu, short* item) {
  const int wanted = std::toupper(key & 0xFF);
  for (short id : mMenuBarMenus()) {
    // An id without a menu gives null, which the loop condition below skips.
    const oMenuResource* m = oFindMenuResource(id);
    for (int i = 0; m && i < m->itemCount; ++i) {
      const oMenuItemResource& it = m->items[i];
      // A disabled item doesn't claim its key: the search goes on and may find a later enabled
      // item. Both sides are upper-cased, so 's' finds 'S'.
      if (it.separator || it.disabled || !it.key || std::toupper(static_cast<unsigned char>(it.key)) != wanted) continue;
      *menu = id;
      *item = static_cast<short>(i + 1);
      return true;
    }
  }
  return false;
}

const oCursorResource* oFindCursorResource(int id) {
  for (int i = 0; i < kCursorResourceCount; ++i)
    if (kCursorResources[i].id == id) return &kCursorResources[i];
  return nullptr;
}

const oImageResource* oFindImageResource(const char* type, int id) {
  for (int i = 0; i < kImageResourceCount; ++i)
    if (kImageResources[i].id == id && std::strcmp(kImageResources[i].type, type) == 0) return &kImageResources[i];
  return nullptr;
}
