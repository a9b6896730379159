// Statement icons (three sizes of picture per statement kind) and the dialog widgets that show
// and click math objects: a math object centred in a dialog item, and push-button tracking.
#pragma once

#include <cstdint>

#include "foundation/interaction/dialog_drivers.h"
#include "foundation/objects/obj.h"

class oDlgWidget;

// Completes an icon zone whose left and top are set: dIconSize square, axis dIconHalf.
void SizePropIcon(oZone* zone);
// The id of a triple that the current icon size index picks (0, 1, 2 and more).
int32_t IconVariant(const int32_t ids[3]);
// Draws the icon when statement icons are shown.
void DrawPropIcon(int32_t id0, int32_t id1, int32_t id2, const oZone* zone);
// Draws the icon when graph icons or statement icons are shown.
void DrawGraphIcon(int32_t id0, int32_t id1, int32_t id2, const oZone* zone);
// The icon triple of a statement (assumptions and conclusions by definition flag), null when none.
const int32_t* StatementIcons(Obj** statement);

// Shows DialogWidgetObj centred in the widget (a dialog's drawing item).
void DrawDialogWidgetObj(oGraphPort* port);
// Draws a laid-out copy of h centred in zone of port (at its left or top when it is larger), and
// leaves no display state behind.
void DrawObjCentred(Obj** h, oGraphPort* port, const oZone& zone);
// A push button over a drawn dialog item: nothing when enable(id) is false; true (and
// oDialogStatus = id + 1) when the button is released over the item.
bool DoWidgetClick(oEnableHook enable, oDlgWidget* widget, int id);

// Push-button state while a widget is tracked.
extern oDlgWidget* activePort;
extern oZone activeZone;
extern int activeID;
extern unsigned char buttonOn;

// The dialog drivers' widget hooks: DialogWidgetObj drawn in a dialog's widget, and a click on it.
void DrawDialogWidgetItem(void* widget, short, int);
bool ClickDialogWidgetItem(oEnableHook enable, void* widget, int id);
// The expression of an error message, in the alert's drawing item (the port's whole area when zone
// is null).
void DrawErrorObj(Obj** h, oGraphPort* port, oZone* zone);
