// Right-click context menus: the object under the mouse opens the editing and computing menu (228)
// or the comment menu (236) at the point, and the chosen item is carried out; the selection is left
// as it was, so the commands work on it.
#pragma once

#include "display/commands/menu_commands.h"
#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

struct Sel;
class Notebook;
class oGraphPort;
class oPane;

constexpr int kCtxMenu = 228, kCtxCommentMenu = 236;
constexpr int kFirstCtxMenu = 228, kLastCtxMenu = 242;

// The per-type right-click handlers (tWhere holds the object's absolute zone while one runs).
extern ObjMsgTable<void(Obj**, oPoint*, oPoint*, Sel*)> RClickMsg;

// From root: true when the press landed in root.
bool RClickSel(Obj** root, oPoint* press, oPoint* now, Sel* result);
bool RClickIsIn(Obj** obj, oPoint* press, oPoint* now, Sel* result);

// What a context-menu item (menu << 8 | item) does; kNone for items that do nothing.
oMenuAction CtxAction(long code);
// Greys every item of a context menu and its submenus that does nothing, and every item opening a
// submenu where nothing acts; true when some item of the menu acts.
bool GreyInertContextItems(long menu, int depth = 0);
// Carries out a chosen context-menu item.
void ForwardCtxMessage(oPane* view, long code);

// The menu a right click at p opens over root (laid out, zones from 0, 0): 0 for none, -1 when
// the click landed outside root. object, when given, receives what the menu opens for.
int ContextMenuAt(Obj** root, oPoint p, Obj*** object = nullptr);
// A right click at p in a notebook's view; false when it landed outside the notebook. What the menu
// opens for is selected first, unless it lies inside the selection.
bool NotebookRClick(Notebook* nb, oGraphPort* view, oPoint* p);

void InstallContextMenus();
