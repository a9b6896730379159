// The modal dialog runner: the open dialog's items by number, and the host that shows it.
//
// Drivers open a dialog from its layout, fill items, run it one item hit at a time while
// `oDialogStatus` is negative, read the items back and always close it. The items live here as
// plain state, so the same driver runs on the Qt host in the application and on a scripted host
// in tests (which answers by item number, no display needed).
#pragma once

#include <string>
#include <vector>

#include "foundation/interaction/dialog_layouts.h"
#include "foundation/objects/zone.h"

struct oDialogItemState {
  short kind = 0;    // as in the layout, disabled bit included
  std::string text;  // texts, button titles
  long value = 0;    // check box and radio button: 0 or 1
  bool enabled = true;
  int selStart = 0, selEnd = 0;  // selection of an editable text
  bool masked = false;           // a password: shown masked, wiped when the dialog closes
  oDialogRect rect{};
};

struct oOpenDialog {
  const oDialogLayout* layout;
  std::string title;  // the layout's title unless the opener replaced it
  std::vector<oDialogItemState> items;  // item n at index n - 1
  short okItem = -1, cancelItem = -1, keystrokeField = -1;
  short focusItem = 0;  // editable text with the keyboard focus, 0 when none
  void* answers = nullptr;
  void (*userItemProc)(short item) = nullptr;
  // The driver's remembered position (global top-left; (0, 0) until first placed), or null. The
  // host places the dialog there and writes back where the user moved it.
  oPoint* position = nullptr;

  oDialogItemState* item(long n);
  short id() const { return layout->id; }
};

// What shows a dialog and reports hits. The application installs the Qt host; tests a scripted one.
class oDialogHost {
 public:
  virtual ~oDialogHost() = default;
  virtual void opened(oOpenDialog& dialog) {}
  // Runs until one item is hit and returns its number (the host may edit texts and values first).
  virtual short nextItemHit(oOpenDialog& dialog) = 0;
  // For a dialog left up while the program works: lets the window system run without waiting and
  // returns an item hit that waits, or 0 when none does.
  virtual short pendingItemHit(oOpenDialog& dialog) { return 0; }
  virtual void itemChanged(oOpenDialog& dialog, short item) {}
  // Shows a button chosen by a key: highlighted for 10 ticks, then as before.
  virtual void flashItem(oOpenDialog& dialog, short item) {}
  virtual void closed(oOpenDialog& dialog) {}
};

// The installed host; null means headless: every dialog is answered with its cancel item,
// else its default item, else item 1.
void oSetDialogHost(oDialogHost* host);
oDialogHost* oGetDialogHost();

extern oOpenDialog* mTheDialog;
extern long oDialogStatus;
extern void* mTheAnswerStruct;

// How many dialogs and alerts have opened since the program started.
long oDialogsOpened();
// Opens dialog `id` (fatal "mOpenDialog" when no layout exists); any open dialog is closed first.
void mOpenDialog(short id, short ok, short cancel, short keystrokeField, void* answers,
                 oPoint* position = nullptr);
void mPrepareDialog();
void mRunDialog(short* item, oPoint* position = nullptr);
void mCloseDialog();
void mRegisterUserItem(short item, void (*proc)(short item));

// Item accessors; a mismatch between accessor and item kind is fatal with the accessor's name.
void oSetRadio(long first, long last, int index);
long oGetRadio(long first, long last);
void mClickRadio(long first, long last, long hit);
void oSetCheck(long item, unsigned char on);
unsigned char oGetCheck(long item);
void mClickCheck(long item);
void oEnableDItem(long item, unsigned char on);
void oSelectDText(long item, int start, int end);
void oSetDText(long item, const char* text);
std::string oGetDText(long item);  // at most 239 characters
// Makes a text item a password field: the host masks it and its text is wiped on closing.
void oMaskDText(long item);
// Overwrites n bytes with zeros in a way the compiler keeps (for passwords after use).
void oWipe(void* bytes, size_t n);
void oWipe(std::string& text);
void oSetDNum(long item, long n);
long oGetDNum(long item);
void oSetDReal(long item, double x);
double oGetDReal(long item);
