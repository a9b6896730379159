// The program's menus and its menu bar, compiled from resources/menus at build time.
#pragma once

#include <vector>

struct oMenuItemResource {
  const char* text;  // MacRoman
  bool separator;    // separators count as items
  char key;          // command key, 0 when none
  short submenu;     // the hierarchical submenu's id, 0 when none
  char mark;         // mark character, 0 when none
  bool disabled;
};

struct oMenuResource {
  short id;
  const char* title;
  int itemCount;
  const oMenuItemResource* items;  // item n is items[n - 1]
};

extern const oMenuResource kMenuResources[];
extern const int kMenuResourceCount;
extern const short kMenuBarIds[];
extern const int kMenuBarCount;

// The menu `id`, or null when the resources have none.
const oMenuResource* oFindMenuResource(int id);
// The menus of the menu bar, in order.
std::vector<short> mMenuBarMenus();
// The menu item whose command key is `key` (either case) among the bar's menus; false when none.
bool mFindMenuKey(int key, short* menu, short* item);
