// The menu-command table: what each item of the menu bar's menus (129 to 173 and Help) does, and
// the dispatch of a chosen item.
#pragma once

#include <cstdint>

constexpr short kFirstBarMenu = 129, kLastBarMenu = 173;
// Dispatches one menu choice; an error removes the title highlight and goes on to the caller.
long genMenu(short menu, short item);
inline long mOwnerID(long id) { return id; }

// What a menu item does, for tests and the palette: a command code, or an action with its
// arguments (web pages and colours carry text or a packed colour).
enum class oMenuKind : uint8_t { kNone, kCommand, kCall, kToggle, kWeb };
struct oMenuAction {
  oMenuKind kind = oMenuKind::kNone;
  int code = 0;                  // kCommand
  const char* name = nullptr;    // kCall, kToggle: the action; kWeb: the page key
  long a = 0, b = 0;
};
oMenuAction MenuAction(short menu, short item);
