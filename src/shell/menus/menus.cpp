// Live menus over the menu resources, pop-up menus with their value tables, and ad-hoc items.
#include "shell/menus/menus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "foundation/objects/errors.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/ports.h"
#include "shell/loop/main_loop.h"
#include "shell/menus/menu_resources.h"
#include "shell/windows/platform.h"
#include "shell/windows/widget.h"
#include "shell/loop/yield.h"

// Builds changeable menus from the fixed resources the first time each is asked for, and keeps
// them until mResetMenus. An item is named by a code with the menu id in the second byte and the
// item number, from 1, in the low byte. Changes to titles, checks and enabling are made in the
// live copy and then announced to the platform layer. A pop-up stores such a code with its value
// and goes through the value tables in both directions. Ad-hoc items are appended to live menus,
// with a separate list tying each to its callback.
short mDeferredHiliteMenu = -1;
short mHilitedMenu = 0;
// Zero means not computed yet; the loops that enable and disable the menus fill it in.
short mLastMenuInBar = 0;

namespace {

// A map keeps its elements in place as others are added, so a menu pointer stays good until
// mResetMenus clears the map.
std::map<short, mMenu>& liveMenus() {
  static std::map<short, mMenu> menus;
  return menus;
}

mMenu fromResource(const oMenuResource& r) {
  mMenu m;
  m.id = r.id;
  m.title = r.title;
  for (int i = 0; i < r.itemCount; ++i) {
    const oMenuItemResource& it = r.items[i];
    mMenuItem item;
    item.text = it.text ? it.text : "";
    item.separator = it.separator;
    item.key = it.key;
    item.submenu = it.submenu;
    // A separator starts disabled whatever its resource says, so its key cannot match in mMenuKey.
    item.enabled = !it.disabled && !it.separator;
    m.items.push_back(std::move(item));
  }
  return m;
}

void changed(short menu) { mThePlatform().menuChanged(menu); }

mMenuItem* itemOfCode(long code) {
  // Code 0xD206 is menu 0xD2 = 210, item 6.
  mMenu* m = mGetPopupHandle((code >> 8) & 0xFF);
  return m ? m->item(code & 0xFF) : nullptr;
}

// The highest id among a menu and the submenus it opens.
short highestMenu(short id, int depth) {
  const oMenuResource* menu = oFindMenuResource(id);
  short highest = id;
  // The depth limit ends the recursion when submenus open each other in a ring.
  if (!menu || depth > 4) return highest;
  for (int i = 0; i < menu->itemCount; ++i)
    if (menu->items[i].submenu) highest = std::max(highest, highestMenu(menu->items[i].submenu, depth + 1));
  return highest;
}

// The highest id of the bar's menus and their submenus.
short lastBarMenu() {
  short last = 0;
  for (short id : mMenuBarMenus()) last = std::max(last, highestMenu(id, 0));
  return last;
}

// ---- Pop-up geometry ----

struct PopupUnits {
  int32_t q, u;
};

PopupUnits popupUnits(const oMeasurePort* port, int font) {
  const oFontMetrics* m = oGetMetrics(font, port->scale);
  // A quarter of the font's height sets the sizes, and a quarter of that the line width, but at
  // least the port's unit: ascent 12 and descent 4 give q = 4 and a line width of 1 if the unit is
  // 1.
  const int32_t q = (m->ascent + m->descent) / 4;
  return {q, std::max(port->unit, q / 4)};
}

// ---- Ad-hoc items ----

struct AdHocMenuItem {
  // The item number counts from 1 and must follow the item's place in the menu, so oDeleteMenuItem
  // renumbers the later ones.
  long menu, item;
  oAdHocCallback callback;
  void* data;
};
std::vector<AdHocMenuItem>& adHocList() {  // newest first
  static std::vector<AdHocMenuItem> list;
  return list;
}

// Whether each menu of the bar was enabled before the open dialog disabled it; empty when no
// dialog has disabled the menus.
std::map<short, bool>& enabledBeforeDialog() {
  static std::map<short, bool> saved;
  return saved;
}

}  // namespace

mMenuItem* mMenu::item(long n) {
  // Items count from 1. The pointer returned goes into a vector, so adding or deleting an item of
  // this menu can make it invalid.
  if (n < 1 || n > static_cast<long>(items.size())) return nullptr;
  return &items[static_cast<size_t>(n - 1)];
}

mMenu* mGetPopupHandle(long id) {
  auto& menus = liveMenus();
  auto found = menus.find(static_cast<short>(id));
  if (found != menus.end()) return &found->second;
  const oMenuResource* r = oFindMenuResource(static_cast<int>(id));
  if (!r) return nullptr;
  return &menus.emplace(static_cast<short>(id), fromResource(*r)).first->second;
}

mMenu& mInstallMenu(short id, const std::string& title) {
  // A menu that is live or in the resources is returned as it stands, and the title passed is not
  // used.
  if (mMenu* m = mGetPopupHandle(id)) return *m;
  mMenu& m = liveMenus()[id];
  m.id = id;
  m.title = title;
  return m;
}

void mResetMenus() {
  liveMenus().clear();
  adHocList().clear();
  enabledBeforeDialog().clear();
  mLastMenuInBar = lastBarMenu();
  mHilitedMenu = 0;
  mDeferredHiliteMenu = -1;
}

std::string oGetMenuTitle(long code) {
  mMenuItem* it = itemOfCode(code);
  return it ? it->text : std::string();
}

void oCheckMenu(long code, unsigned char on) {
  if (mMenuItem* it = itemOfCode(code)) {
    it->checked = on != 0;
    changed(static_cast<short>((code >> 8) & 0xFF));
  }
}

void oSetMenuItemText(long code, const std::string& text) {
  mMenuItem* it = itemOfCode(code);
  // Text that is already in place is not announced to the platform again.
  if (!it || it->separator || it->text == text) return;
  it->text = text;
  changed(static_cast<short>((code >> 8) & 0xFF));
}

void oEnableMenu(long code, unsigned char on) {
  // A code with a second byte names one item, a bare id the whole menu: 0x8203 is item 3 of menu
  // 130, 0x82 is menu 130 itself.
  if (code & 0xFF00) {
    if (mMenuItem* it = itemOfCode(code)) it->enabled = on != 0;
    changed(static_cast<short>((code >> 8) & 0xFF));
    return;
  }
  if (mMenu* m = mGetPopupHandle(code)) m->enabled = on != 0;
  mMenuBarRepaint = 1;
  changed(static_cast<short>(code));
}

void mHiliteMenu(short menu) {
  if (!mWeAreInFront) {
    // Only the latest request is kept while the program is behind others.
    mDeferredHiliteMenu = menu;
    return;
  }
  mHilitedMenu = menu;
  mThePlatform().hiliteMenu(menu);
}

void mApplyDeferredHilite() {
  if (mDeferredHiliteMenu == -1) return;
  const short menu = mDeferredHiliteMenu;
  // Cleared before the call, because mHiliteMenu stores the menu here again if the program is
  // still not in front.
  mDeferredHiliteMenu = -1;
  mHiliteMenu(menu);
}

void mEnableMostMenus() {
  if (!mLastMenuInBar) mLastMenuInBar = lastBarMenu();
  for (short id = 128; id <= mLastMenuInBar; ++id) {
    mMenu* m = mGetPopupHandle(id);
    // Every id from 128 to the last one must have a menu here; a gap in the numbers is an internal
    // fault.
    if (!m) oAssertionFailure("EnableMostMenus");
    if (id == mEditMenuID) {
      m->enabled = true;
      for (size_t i = 0; i + 1 < m->items.size(); ++i) m->items[i].enabled = !m->items[i].separator;
    } else if (auto saved = enabledBeforeDialog().find(id); saved != enabledBeforeDialog().end()) {
      m->enabled = saved->second;  // a menu the program had disabled stays disabled
    }
    changed(id);
  }
  // An empty map tells the next mDisableMenusForDialog to save the states afresh.
  enabledBeforeDialog().clear();
  mMenuBarRepaint = 1;
}

void mDisableMenusForDialog(bool withField) {
  if (!mLastMenuInBar) mLastMenuInBar = lastBarMenu();
  // Read before the loop fills the map. A second dialog over the first must not save again, or it
  // would record the menus as disabled and they would stay so after both close.
  const bool first = enabledBeforeDialog().empty();
  for (short id = 128; id <= mLastMenuInBar; ++id) {
    mMenu* m = mGetPopupHandle(id);
    if (!m) continue;
    if (first) enabledBeforeDialog()[id] = m->enabled;
    m->enabled = id == mEditMenuID && withField;
    if (id == mEditMenuID)
      for (size_t i = 0; i < m->items.size(); ++i) {
        const long n = static_cast<long>(i + 1);
        m->items[i].enabled = withField && (n == mEditMenuCut || n == mEditMenuCopy || n == mEditMenuPaste);
      }
    changed(id);
  }
  mMenuBarRepaint = 1;
}

bool mMenuKey(int key, short* menu, short* item) {
  const int wanted = std::toupper(key & 0xFF);
  for (short id : mMenuBarMenus()) {
    mMenu* m = mGetPopupHandle(id);
    if (!m || !m->enabled) continue;
    for (size_t i = 0; i < m->items.size(); ++i) {
      const mMenuItem& it = m->items[i];
      // Both sides are folded to upper case, so the case of the key does not matter. The first
      // match in bar order wins, and items marked shiftedKey are passed over.
      if (!it.enabled || !it.key || it.shiftedKey || std::toupper(static_cast<unsigned char>(it.key)) != wanted) continue;
      *menu = id;
      *item = static_cast<short>(i + 1);
      return true;
    }
  }
  return false;
}

// ---- Pop-up menus ----

bool mMenuTableValue(long menu, long item, int32_t* value) {
  if (menu < kFirstTableMenu || menu >= kFirstTableMenu + kMenuTableCount || item < 1) return false;
  const int32_t* table = mMenuTables[menu - kFirstTableMenu];
  if (!table) return false;
  // Walking to the end marker keeps an item number beyond the table from being read: for menu 174
  // the marker is entry 5, so item 5 gives false. A separator or submenu item is found and gives
  // its marker as the value.
  for (long n = 1; table[n] != kMenuTableEnd; ++n)
    if (n == item) {
      *value = table[n];
      return true;
    }
  return false;
}

// Gives the code of the first item with the value, or 0, which no item can have since items count
// from 1. Value 0xFF0000 in menu 210 is item 6, so the result is 0xD206. The menu's own table
// comes first, then the submenus in item order.
long oLookupPopupValue(long menu, long value) {
  if (menu < kFirstTableMenu || menu >= kFirstTableMenu + kMenuTableCount) return 0;
  const int32_t* table = mMenuTables[menu - kFirstTableMenu];
  if (!table) return 0;
  long length = 0;
  for (long n = 1; table[n] != kMenuTableEnd; ++n, ++length)
    if (table[n] == value && value != kMenuTableSeparator && value != kMenuTableSubmenu) return (menu << 8) | n;
  mMenu* m = mGetPopupHandle(menu);
  // The length stops the search at the items the table covers, so ad-hoc items added after them
  // are not followed.
  for (long n = 1; m && n <= length; ++n) {
    mMenuItem* it = m->item(n);
    if (!it || !it->submenu || it->submenu == menu) continue;
    if (long found = oLookupPopupValue(it->submenu, value)) return found;
  }
  return 0;
}

void oInitPopup(popm* p, long menu, long code) {
  int32_t value = 0;
  // The code may name an item of a submenu, so its value is read from the menu in the code, not
  // from the menu passed.
  if (code == 0 || !mMenuTableValue((code >> 8) & 0xFF, code & 0xFF, &value)) oAssertionFailure("oInitPopup");
  p->zone.left = p->zone.top = p->zone.right = p->zone.bottom = 0;
  p->menu = menu;
  p->code = code;
  p->value = value;
}

// A value that no item has gives code 0 and so an assertion failure; oInitPopupStoredValue is the
// one that tolerates it.
void oInitPopupValue(popm* p, long menu, long value) { oInitPopup(p, menu, oLookupPopupValue(menu, value)); }

void oInitPopupStoredValue(popm* p, long menu, long value) {
  long code = oLookupPopupValue(menu, value);
  if (!code) {
    std::fprintf(stderr, "Orvanta: value %ld is not in pop-up menu %ld; its first item is used\n", value, menu);
    code = (menu << 8) | 1;
  }
  oInitPopup(p, menu, code);
}

void oSizePopup(popm* p, oMeasurePort* port, int font) {
  mSetAPortLikeThis(port);
  const std::string text = oGetMenuTitle(p->code);
  p->font = font;
  const oFontMetrics* m = oGetMetrics(font, port->scale);
  const PopupUnits k = popupUnits(port, font);
  // With q = 4, u = 1 and text 50 wide, the width is 7 + 20 + 50 = 77. oDrawPopup then puts the
  // text at 4 to 54 and the triangle at 56 to 72.
  p->zone.right = p->zone.left + 7 * k.u + 5 * k.q + port->stringWidth(text.c_str(), font);
  p->zone.baseline = 3 * k.u + m->ascent;
  p->zone.axis = p->zone.baseline - k.q;
  p->zone.bottom = p->zone.top + p->zone.baseline + m->descent + 4 * k.u;
}

void oDrawPopup(popm* p, oGraphPort* port, int font, long dx, long dy) {
  const PopupUnits k = popupUnits(port, font);
  const int32_t q = k.q, u = k.u;
  oZone z = p->zone;
  // The baseline is not moved, because it is an offset from the top of the zone.
  z.left += dx, z.right += dx, z.top += dy, z.bottom += dy;
  const std::string text = oGetMenuTitle(p->code);
  port->drawString(text.c_str(), font, z.left + 4 * u, z.top + z.baseline);
  p->font = font;
  // The frame lies one line width inside the zone; the text above was placed from the full zone.
  z.left += u, z.top += u, z.right -= u, z.bottom -= u;
  port->startLine(u);
  port->moveTo(z.left, z.bottom - 2 * u);
  port->lineTo(z.left, z.top);
  port->lineTo(z.right - 2 * u, z.top);
  port->endLine();
  // The right and bottom edges are twice as thick as the left and top, which gives the box a
  // shadow.
  port->startLine(2 * u);
  port->moveTo(z.right - 2 * u, z.top + u);
  port->lineTo(z.right - 2 * u, z.bottom - 2 * u);
  port->lineTo(z.left + u, z.bottom - 2 * u);
  port->endLine();
  const int32_t x0 = z.right - 4 * q - 4 * u, mid = (z.top + z.bottom) / 2;
  const oPoint triangle[3] = {{x0, mid - q}, {x0 + 2 * q, mid + q}, {x0 + 4 * q, mid - q}};
  port->paintPolygon(3, triangle, &port->fore, kModeCopy, 0, 0);
}

int oClickPopup(popm* p, const oPoint* where, oWidget* w, int font, long dx, long dy) {
  mSetThePort(w);
  // The widget's origin is added to the point and to the offsets alike, so the hit test is
  // unchanged while the positions become those of the host window.
  const oPoint at{where->x + w->originX, where->y + w->originY};
  return mClickPopup(p, at, dx + w->originX, dy + w->originY, w->hostWindow());
}

int mClickPopup(popm* p, oPoint where, long dx, long dy, oPlatformWindow* window) {
  const oZone& z = p->zone;
  // Returns 0 for a click outside, 1 for a click that changes nothing and 2 for a new value. The
  // right and bottom edges count as outside.
  if (where.x < z.left + dx || where.x >= z.right + dx || where.y < z.top + dy || where.y >= z.bottom + dy) return 0;
  oPoint global{static_cast<int32_t>(z.left + dx + 1), static_cast<int32_t>(z.top + dy + 1)};
  if (window) {
    const oZone c = window->contentRect();
    global.x += c.left, global.y += c.top;
  }
  mMenu* m = mGetPopupHandle(p->menu);
  const long codeMenu = (p->code >> 8) & 0xFF;
  // Starts one past the last item, for when nothing in the menu matches. Otherwise it becomes the
  // shown item, or the item whose submenu holds the shown one.
  long under = m ? static_cast<long>(m->items.size()) + 1 : 1;
  if (codeMenu == p->menu) {
    under = p->code & 0xFF;
  } else if (m) {
    for (size_t i = 0; i < m->items.size(); ++i)
      if (m->items[i].submenu == codeMenu) {
        under = static_cast<long>(i + 1);
        break;
      }
  }
  mThePlatform().setCursor(0);
  short chosenMenu = 0, chosenItem = 0;
  if (!mThePlatform().popUpMenuSelect(static_cast<short>(p->menu), static_cast<short>(under), global, &chosenMenu,
                                      &chosenItem) ||
      chosenItem <= 0)
    return 1;
  const long code = (static_cast<long>(chosenMenu) << 8) | chosenItem;
  int32_t value = 0;
  // The chosen menu may be a submenu, so its own table is read; an item without a table entry
  // leaves the pop-up as it was.
  if (code == p->code || !mMenuTableValue(chosenMenu, chosenItem, &value)) return 1;
  p->code = code;
  p->value = value;
  return 2;
}

// ---- Ad-hoc items ----

void oNewMenuItemUnicode(long menu, int /*position*/, const std::string& text, oAdHocCallback callback, void* data) {
  mMenu* m = mGetPopupHandle(menu);
  if (!m) oAssertionFailure("oNewMenuItemUnicode");
  mMenuItem item;
  item.text = text;
  item.adHoc = true;
  m->items.push_back(std::move(item));
  auto& list = adHocList();
  // The size after the append is the new item's number: added to a menu of five, it is item 6.
  list.insert(list.begin(), AdHocMenuItem{menu, static_cast<long>(m->items.size()), callback, data});
  changed(static_cast<short>(menu));
}

void oDeleteMenuItem(long /*menu*/, void* data) {
  auto& list = adHocList();
  // The data pointer alone identifies the item, so it should differ between items; with duplicates
  // the newest goes.
  auto found = std::find_if(list.begin(), list.end(), [&](const AdHocMenuItem& r) { return r.data == data; });
  if (found == list.end()) oAssertionFailure("oDeleteMenuItem");
  // Copied first, since erasing the record ends the iterator's use.
  const AdHocMenuItem gone = *found;
  list.erase(found);
  // Records of later items in the same menu move down by one: with items 6, 7 and 8, deleting 7
  // turns 8 into 7.
  for (AdHocMenuItem& r : list)
    if (r.menu == gone.menu && r.item > gone.item) --r.item;
  if (mMenu* m = mGetPopupHandle(gone.menu))
    if (gone.item >= 1 && gone.item <= static_cast<long>(m->items.size()))
      m->items.erase(m->items.begin() + (gone.item - 1));
  changed(static_cast<short>(gone.menu));
}

void oSetCheckMenuItem(long /*menu*/, oAdHocCallback callback, void* data, unsigned char on) {
  for (const AdHocMenuItem& r : adHocList())
    if (r.callback == callback && r.data == data) {
      oCheckMenu((r.menu << 8) | r.item, on);
      return;
    }
}

bool mDoAdHocMenu(short menu, short item) {
  for (const AdHocMenuItem& r : adHocList())
    if (r.menu == menu && r.item == item) {
      // The callback may add or delete ad-hoc items and so change this list; the record is not
      // touched after the call.
      if (r.callback) r.callback(r.data, item);
      return true;
    }
  return false;
}
