// What the open modal dialog does with a key (Return, Enter, Escape, Ctrl+., Ctrl+Q, button
// initials, the keystroke-capture field, Cut/Copy/Paste and Select All in fields), and the program's other
// windows while it runs. The dialog host (Qt in the application) acts on the answers.
#pragma once

#include "foundation/interaction/dialog_runner.h"

struct mEvent;
class oListBox;
class oPlatformWindow;

// The program key code last captured by the keystroke field.
extern short mKeystrokeValue;
// While set (during the error alert), other windows are not repainted from inside a dialog.
extern unsigned char mInhibitDialogRepaint;
// The open dialog's pixels, where user items, pop-ups and list boxes draw (null: none, headless).
extern oPlatformWindow* mTheDialogWindow;

enum class mDialogKey {
  Pass,     // the platform handles it (typing into the focused field, moving the focus)
  Swallow,  // nothing happens
  Hit,      // *item was hit
  Cut,      // cut the focused field's selection to the clipboard; no hit
  Copy,     // copy it; no hit
  Paste,    // paste the clipboard's text into the focused field, once; *item := the field
  SelectAll,  // select the focused field's whole text; no hit
};

// Decides what a key-down or auto-key of the open dialog d does; may set the keystroke field's
// text, mInitiateQuit and oDialogStatus as the rules say.
mDialogKey mFilterProc(oOpenDialog& d, const mEvent& e, short* item);
// A menu choice while dialog d runs: with a text field focused, the Edit menu's Cut, Copy and
// Paste item numbers act on it (whichever menu the item is in; the others are disabled meanwhile);
// any other choice is swallowed. The title highlight is removed in every case.
mDialogKey mDialogMenuChoice(const oOpenDialog& d, short menu, short item, short* hit);
// The first active push button, check box or radio button whose title starts with ch (a
// lower-case letter also matches its capital); 0 when none. The button found is flashed.
short KeystrokeButton(oOpenDialog& d, int ch);
// The default button: OK when the dialog has one (and no keystroke field), else Cancel; 0 none.
short mDefaultDialogItem(const oOpenDialog& d);
// Repaints the other windows that wait for an update, unless mInhibitDialogRepaint is set; inside
// a yield, or inside such a repaint, it does nothing (they are repainted at the next call).
void mDialogOtherUpdates();
// Sets or clears mInhibitDialogRepaint.
void mSetDialogRepaintInhibited(bool on);
// Highlights the Edit menu's title (on) or none.
void mFlashEditMenu(bool on);
// The font dialog's list of the font menu's families, opened at the family now selected.
oListBox* mListFontFamilies(short item, int);
