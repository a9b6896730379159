// The program's menu toolkit: live menus (items, marks, enabling), pop-up menus drawn by the
// program with the value tables that map items to values and back, the menu-bar title highlight,
// and menu items added at run time with a callback.
//
// A menu-and-item code is (menu id << 8) | item; items count from 1, separators included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/objects/popup_record.h"
#include "foundation/objects/zone.h"

class oGraphPort;
class oMeasurePort;
class oWidget;
class oPlatformWindow;

// ---- Live menus ----

struct mMenuItem {
  std::string text;  // MacRoman
  bool separator = false;
  char key = 0;       // command key
  bool shiftedKey = false;  // the command key is typed with Shift too (mMenuKey leaves it to the keys)
  short submenu = 0;  // the submenu this item opens, 0 when none
  bool enabled = true;
  bool checked = false;
  bool adHoc = false;  // added at run time
};

struct mMenu {
  short id = 0;
  std::string title;
  bool enabled = true;  // the whole menu
  std::vector<mMenuItem> items;  // item n at index n - 1
  mMenuItem* item(long n);
};

// The live menu with that id, made from its resource on first use; null when there is none.
mMenu* mGetPopupHandle(long id);
// The live menu with that id, made empty with that title when there is none yet.
mMenu& mInstallMenu(short id, const std::string& title);
// Forgets every change (menus come from the resources again); ad-hoc items go too.
void mResetMenus();

// A title highlight to apply when the program comes to the front; -1 when none waits.
extern short mDeferredHiliteMenu;
extern short mHilitedMenu;
// The highest menu id of the bar and its submenus.
extern short mLastMenuInBar;
constexpr short mEditMenuID = 130;
constexpr short mEditMenuCut = 3, mEditMenuCopy = 4, mEditMenuPaste = 8;

// The text of the item a code names ("" when there is none).
std::string oGetMenuTitle(long code);
void oCheckMenu(long code, unsigned char on);
// Renames the item a code names (MacRoman text); nothing when there is no such item.
void oSetMenuItemText(long code, const std::string& text);
// A code with an item byte enables that item; a bare menu id the whole menu (and the bar is redrawn).
void oEnableMenu(long code, unsigned char on);
// Highlights a menu title at once (0: none); in the background only remembered for the next resume.
void mHiliteMenu(short menu);
// On resume: the highlight remembered in the background is shown.
void mApplyDeferredHilite();
// While a modal dialog runs: every menu from 128 to mLastMenuInBar is disabled but the Edit menu,
// which keeps only Cut, Copy and Paste, and only when the dialog has a text field.
void mDisableMenusForDialog(bool withField);
// After a modal dialog: the Edit menu enabled with every item but its last; the other menus from
// 128 to mLastMenuInBar as they were before the dialog. A menu missing from that range is the
// internal fault "EnableMostMenus".
void mEnableMostMenus();
// The enabled item of the bar's menus whose command key is `key` (either case); false when none.
bool mMenuKey(int key, short* menu, short* item);

// ---- Pop-up menus ----

// Value table markers.
constexpr int32_t kMenuTableSeparator = static_cast<int32_t>(0x80000003u);
constexpr int32_t kMenuTableSubmenu = static_cast<int32_t>(0x80000002u);
constexpr int32_t kMenuTableEnd = static_cast<int32_t>(0x80000004u);
constexpr int kFirstTableMenu = 128, kMenuTableCount = 115;
// One pointer per menu 128..242; null for 128..173. Element 0 of a table is 0, item n's value is
// element n, and kMenuTableEnd ends it.
extern const int32_t* const mMenuTables[kMenuTableCount];
// The value of item n of a menu; false when the menu has no table or the table no item n.
bool mMenuTableValue(long menu, long item, int32_t* value);

// The code of the first item of menu (or of its submenus, depth first) with that value; 0 none.
long oLookupPopupValue(long menu, long value);
// A zero code, or one the value tables do not know, is the internal fault "oInitPopup".
void oInitPopup(popm* p, long menu, long code);
void oInitPopupValue(popm* p, long menu, long value);
// The same for a value read from a file or the clipboard: one the tables lack takes item 1 of the
// menu (and is logged) instead of stopping the program.
void oInitPopupStoredValue(popm* p, long menu, long value);
void oSizePopup(popm* p, oMeasurePort* port, int font);
void oDrawPopup(popm* p, oGraphPort* port, int font, long dx, long dy);
// Runs the pop-up for a click at where (w's coordinates): 0 outside, 1 nothing changed, 2 changed.
int oClickPopup(popm* p, const oPoint* where, oWidget* w, int font, long dx, long dy);
// The same for a point in window's coordinates.
int mClickPopup(popm* p, oPoint where, long dx, long dy, oPlatformWindow* window);

// ---- Items added at run time ----

using oAdHocCallback = void (*)(void* data, long item);
void oNewMenuItemUnicode(long menu, int position, const std::string& text, oAdHocCallback callback, void* data);
// Deletes the item recorded with data (none: internal fault "oDeleteMenuItem"); later items of its
// menu move up by one.
void oDeleteMenuItem(long menu, void* data);
void oSetCheckMenuItem(long menu, oAdHocCallback callback, void* data, unsigned char on);
// Runs the callback of the ad-hoc item at (menu, item); false when there is none.
bool mDoAdHocMenu(short menu, short item);
