// The modal dialog's key rules and its service of the other windows.
#include "shell/windows/dialog_filter.h"

#include <cstdio>

#include "editor/editor_services.h"
#include "editor/editing/font_commands.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/shell_services.h"
#include "shell/menus/dialog_items.h"
#include "shell/loop/dispatch.h"
#include "shell/loop/events.h"
#include "shell/menus/key_codes.h"
#include "shell/windows/list_box.h"
#include "shell/loop/main_loop.h"
#include "shell/menus/menus.h"
#include "shell/neighbour_services.h"
#include "shell/windows/platform.h"
#include "shell/loop/yield.h"

// Decides what a key or an Edit menu choice does in a modal dialog, and repaints the other windows
// meanwhile. mFilterProc tries its rules in a fixed order: the keystroke field, the OK and Cancel
// keys, quitting, editing commands, then button initials; what remains is passed on for the
// focused text field. The answer names the action, and the item number comes back through a
// pointer for a hit or a paste. A captured key code stays in mKeystrokeValue.
short mKeystrokeValue = 0;
unsigned char mInhibitDialogRepaint = 0;
oPlatformWindow* mTheDialogWindow = nullptr;

namespace {

// Item numbers start at 1, so 0 or a number past the end gives null, which the two tests below
// take as no.
const oDialogItemState* itemOf(const oOpenDialog& d, short n) {
  return n >= 1 && n <= static_cast<short>(d.items.size()) ? &d.items[static_cast<size_t>(n - 1)] : nullptr;
}

bool activeButton(const oOpenDialog& d, short n) {
  const oDialogItemState* it = itemOf(d, n);
  return it && it->kind == kDialogButton && it->enabled;
}

bool isFocusedField(const oOpenDialog& d) {
  const oDialogItemState* it = itemOf(d, d.focusItem);
  // The disabled bit is masked off, so a field carrying it still counts as an edit field.
  return it && (it->kind & ~kDialogItemDisabled) == kDialogEditText;
}

mDialogKey hit(short* item, short n) {
  *item = n;
  return mDialogKey::Hit;
}

// The keystroke field captures every key as a key code and shows its description.
mDialogKey capture(oOpenDialog& d, const mEvent& e, short* item) {
  const int code = mGetOverKeyCode(e);
  mKeystrokeValue = static_cast<short>(code);
  // A code below 32 without its Command and Control bits has no description and is shown in hex
  // after a beep: 13 becomes "kd". The code is stored all the same.
  std::string text = (code & ~(kKeyCommand | kKeyControl)) >= 32 ? oDepictKeystroke(code) : std::string();
  if (text.empty()) {
    oBeep(10);
    char buf[16];
    std::snprintf(buf, sizeof buf, "k%x", code);
    text = buf;
  }
  oSetDText(d.keystrokeField, text.c_str());
  return hit(item, d.keystrokeField);
}

}  // namespace

short KeystrokeButton(oOpenDialog& d, int ch) {
  // A typed small letter matches an initial in either case, a typed capital only a capital. The
  // first enabled match in item order wins.
  const int capital = ch >= 'a' && ch <= 'z' ? ch - 32 : ch;
  for (size_t i = 0; i < d.items.size(); ++i) {
    const oDialogItemState& it = d.items[i];
    const bool kind = it.kind == kDialogButton || it.kind == kDialogCheckBox || it.kind == kDialogRadio;
    if (!kind || !it.enabled || it.text.empty()) continue;
    const int first = static_cast<unsigned char>(it.text[0]);
    if (first != ch && first != capital) continue;
    const short button = static_cast<short>(i + 1);
    // Without a dialog host there is no flash, but the button is still answered.
    if (oDialogHost* host = oGetDialogHost()) host->flashItem(d, button);
    return button;
  }
  return 0;
}

mDialogKey mDialogMenuChoice(const oOpenDialog& d, short, short item, short* hit) {
  mHiliteMenu(0);
  if (!isFocusedField(d)) return mDialogKey::Swallow;
  if (item == mEditMenuCut) return mDialogKey::Cut;
  if (item == mEditMenuCopy) return mDialogKey::Copy;
  if (item != mEditMenuPaste) return mDialogKey::Swallow;
  *hit = d.focusItem;
  return mDialogKey::Paste;
}

mDialogKey mFilterProc(oOpenDialog& d, const mEvent& e, short* item) {
  mTheEvent = e;
  if (gNeighbours.oSnoopKeystrokes) gNeighbours.oSnoopKeystrokes(static_cast<int>(e.message));
  // This comes before the other key rules so that Return, Escape and Command keys can themselves
  // be captured.
  if (d.keystrokeField > 0 && d.focusItem == d.keystrokeField) return capture(d, e, item);

  const int ch = static_cast<int>(e.message & 0xFF);
  const bool command = e.modifiers & kCommandKey;
  if (ch == 13 || ch == 3) {
    // Return and Enter fall back to Cancel when OK is not an enabled button. If neither is, the
    // key goes on to the rules below.
    if (activeButton(d, d.okItem)) return hit(item, d.okItem);
    if (activeButton(d, d.cancelItem)) return hit(item, d.cancelItem);
  } else if (ch == 27 || (ch == '.' && command)) {
    if (activeButton(d, d.cancelItem)) return hit(item, d.cancelItem);
  } else if (e.what == kKeyDown && command && (ch == 'q' || ch == 'Q') &&
             !(e.modifiers & (kShiftKey | kOptionKey | kControlKey))) {
    // Quitting answers the cancel item without the enabled test used above.
    mInitiateQuit = 1;
    oDialogStatus = 0;
    return hit(item, d.cancelItem);
  }

  const bool field = isFocusedField(d);
  if (command && field) {
    if (ch == 'x' || ch == 'X') return mDialogKey::Cut;
    if (ch == 'c' || ch == 'C') return mDialogKey::Copy;
    if (ch == 'a' || ch == 'A') return mDialogKey::SelectAll;
    if (ch == 'v' || ch == 'V') {
      *item = d.focusItem;
      return mDialogKey::Paste;
    }
  }
  // In a text field, plain keys are typing and only Command with an initial presses a button.
  // Elsewhere the initial alone is enough, and a key that matches nothing is swallowed.
  if (command || !field) {
    if (short button = KeystrokeButton(d, ch)) return hit(item, button);
    return mDialogKey::Swallow;
  }
  return mDialogKey::Pass;
}

short mDefaultDialogItem(const oOpenDialog& d) {
  // A keystroke field takes Return as a key to capture, so such a dialog names no default item.
  if (d.keystrokeField > 0) return 0;
  if (d.okItem > 0) return d.okItem;
  return d.cancelItem > 0 ? d.cancelItem : 0;
}

void mDialogOtherUpdates() {
  // Inside a yield (a repaint that yields, or the typing table being built) the repaints wait:
  // no window handler runs inside another.
  static bool running = false;
  if (mInhibitDialogRepaint || mYielding || running) return;
  running = true;
  // The destructor clears the flag on every way out, an exception included; left set, it would
  // stop all later repaints here.
  struct Done {
    ~Done() { running = false; }
  } done;
  for (oPlatformWindow* w : mThePlatform().windowsFrontToBack())
    if (w != mTheDialogWindow && w->hasPendingUpdate()) mUpdateEvent(w);
}

void mSetDialogRepaintInhibited(bool on) { mInhibitDialogRepaint = on ? 1 : 0; }

void mFlashEditMenu(bool on) { mHiliteMenu(on ? mEditMenuID : 0); }

oListBox* mListFontFamilies(short item, int) { return oListFamilies(item, FamilySelection); }
