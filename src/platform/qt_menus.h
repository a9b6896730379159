// Qt menus that follow the program's live menus (enabling, check marks, ad-hoc items), and
// pop-up menus shown from the live menus.
#pragma once

class QMenu;
class QAction;

// The Qt menu shows live menu `id`: it is brought up to date whenever the live menu changes and
// before it opens.
void mFollowLiveMenu(QMenu* menu, short id);
// The action stands for item `item` of menu `menu`.
void mTagMenuAction(QAction* action, short menu, short item);
// Brings every Qt menu that shows live menu `id` up to date.
void mSyncQtMenus(short id);
