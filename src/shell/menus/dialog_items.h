// Drawing areas and program-drawn pop-up menus on the user items of the open dialog.
#pragma once

#include "shell/menus/menus.h"
#include "shell/windows/widget.h"

// The open dialog's pop-ups (emptied for each new dialog).
extern mDialogPopup* mTheDialogPopupList;

// A widget over user item `item` of the open dialog, in the item's coordinates; the caller deletes
// it. Not a user item: internal fault "mInitDlgWidget".
oDlgWidget* mInitDlgWidget(long item);
// Puts a pop-up of menu on user item `item` with the choice of that value, draws it and lists it.
void mInitDlgPopup(mDialogPopup* p, long item, long menu, long value);
void mDrawDlgPopup(mDialogPopup* p);
// Lets the user choose from the pop-up at the current mouse-down, then draws it again.
void mClickDlgPopup(mDialogPopup* p);
// The value of the current choice of the pop-up on `item`; none: internal fault "GetPop".
long oGetPopup(long item);
// Plain text in the system font centred in zone of port (the port's whole area when zone is null).
void oDrawCentredText(const char* text, oGraphPort* port, oZone* zone);
// The value of pop-up p's choice in its menu's value table; false when it has none.
bool mDlgPopupValue(const popm* p, int32_t* value);
// The drawing area on user item `item` as the dialog drivers hold it (a graphics port), and its
// disposal; centred text drawn in such an area.
void* mInitDlgWidgetPort(long item);
void mDisposeDlgWidgetPort(void* widget);
void mDrawCentredInWidget(void* widget, const char* text);
