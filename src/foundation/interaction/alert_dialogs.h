// The error and information alerts (dialogs 803 and 804) and the fatal assertion alert.
#pragma once

#include "foundation/interaction/dialog_drivers.h"

// The message (and title, null for the layout's) that the next alert shows, set before its driver
// (DomErrorDialog, DomInfoDialog) runs.
void mSetAlertText(const char* message, const char* title = nullptr);
// Runs the alert of that id (803 or 804) with the message; with no dialog host it goes to stderr.
int mRunAlert(short id, const char* message);
// Dialog 803 titled `title` with `message`, run until item 1.
void RunAssertionAlert(const char* title, const char* message);
// Set-up of 803 and 804: the message in item 2, the title.
void mErrorDialogInit();
// Draws the auxiliary display of the running alert on the widget over item 4 (a graphics port).
void mErrorDialogAuxDraw(void* widget, short item, int k);
