// The modal dialog runner over plain item state, and the item accessors of the open dialog.
#include "foundation/interaction/dialog_runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "foundation/display_services.h"
#include "foundation/objects/errors.h"

// Holds the one open dialog as plain item state and takes it through its life: mOpenDialog copies
// a layout into fresh items, mRunDialog gets one hit at a time, and mCloseDialog wipes masked
// texts and frees the state. gOpen owns the dialog, while mTheDialog is the pointer that the
// accessors go through. An accessor finds its item by number and kind, and the ones that change it
// then tell the host through changed(). Opening leaves oDialogStatus alone, so mPrepareDialog has
// to make it negative before a driver loops on it.
oOpenDialog* mTheDialog = nullptr;
long oDialogStatus = 0;
void* mTheAnswerStruct = nullptr;

namespace {

oDialogHost* gHost = nullptr;
std::unique_ptr<oOpenDialog> gOpen;

constexpr size_t kMaxDialogText = 255;
constexpr size_t kMaxReadText = 239;

short baseKind(short kind) { return static_cast<short>(kind & ~kDialogItemDisabled); }
// The two text kinds are single bits, 8 and 16, that no other item kind sets, so one mask tests
// both. A disabled static text is 128 + 8 = 136; baseKind brings it back to 8 and it still counts
// as text.
bool isText(short kind) { return (baseKind(kind) & (kDialogStaticText | kDialogEditText)) != 0; }

// The item of the open dialog, which must exist and (when kind >= 0) be of that kind, enabled or not.
oDialogItemState& itemOf(long n, short kind, const char* accessor) {
  oDialogItemState* it = mTheDialog ? mTheDialog->item(n) : nullptr;
  // The dereference below relies on oAssertionFailure not returning. A negative kind skips the
  // kind test, which is how oEnableDItem accepts any item.
  if (!it || (kind >= 0 && baseKind(it->kind) != kind)) oAssertionFailure(accessor);
  return *it;
}

oDialogItemState& textItemOf(long n, const char* accessor) {
  oDialogItemState* it = mTheDialog ? mTheDialog->item(n) : nullptr;
  if (!it || !isText(it->kind)) oAssertionFailure(accessor);
  return *it;
}

void changed(long n) {
  if (gHost && mTheDialog) gHost->itemChanged(*mTheDialog, static_cast<short>(n));
}

// Reads the leading number that the text spells, as the C library would; empty gives 0.
long leadingLong(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }

}  // namespace

oDialogItemState* oOpenDialog::item(long n) {
  if (n < 1 || n > static_cast<long>(items.size())) return nullptr;
  return &items[static_cast<size_t>(n - 1)];
}

void oSetDialogHost(oDialogHost* host) { gHost = host; }
oDialogHost* oGetDialogHost() { return gHost; }

namespace {
long gDialogsOpened = 0;
}  // namespace

long oDialogsOpened() { return gDialogsOpened; }

void mOpenDialog(short id, short ok, short cancel, short keystrokeField, void* answers, oPoint* position) {
  const oDialogLayout* layout = oFindDialogLayout(id);
  if (!layout) oAssertionFailure("mOpenDialog");
  // Has to come before gOpen is replaced: assigning over it would free the old dialog without
  // telling the host or wiping its passwords.
  if (mTheDialog) mCloseDialog();
  if (gDisplayServices.RefreshBeforeDialog) gDisplayServices.RefreshBeforeDialog();
  gOpen = std::make_unique<oOpenDialog>();
  oOpenDialog& d = *gOpen;
  d.layout = layout;
  d.title = layout->title;
  d.okItem = ok;
  d.cancelItem = cancel;
  d.keystrokeField = keystrokeField;
  d.answers = answers;
  d.position = position;
  for (int i = 0; i < layout->itemCount; ++i) {
    const oDialogItemLayout& l = layout->items[i];
    oDialogItemState s;
    s.kind = l.kind;
    s.text = l.text ? l.text : "";
    s.rect = l.rect;
    s.enabled = (l.kind & kDialogItemDisabled) == 0;
    if (baseKind(l.kind) == kDialogEditText) {
      // An editable text starts selected whole, which oSetDText later recognises; the first one in
      // item order also gets the focus.
      s.selEnd = static_cast<int>(s.text.size());
      if (!d.focusItem) d.focusItem = static_cast<short>(i + 1);
    }
    d.items.push_back(std::move(s));
  }
  // Set only once the items are complete, so the host's opened() can already use the accessors.
  mTheDialog = &d;
  mTheAnswerStruct = answers;
  ++gDialogsOpened;
  if (gHost) gHost->opened(d);
}

void mPrepareDialog() { oDialogStatus = -1; }

void mRunDialog(short* item, oPoint* position) {
  if (!mTheDialog) oAssertionFailure("mRunDialog");
  // A null position keeps the one given on opening.
  if (position) mTheDialog->position = position;
  if (gHost) {
    *item = gHost->nextItemHit(*mTheDialog);
    return;
  }
  // Headless: nobody can answer, so the dialog is cancelled (or acknowledged).
  short fallback = mTheDialog->cancelItem > 0 ? mTheDialog->cancelItem
                   : mTheDialog->okItem > 0   ? mTheDialog->okItem
                                              : 1;
  *item = fallback;
}

void mCloseDialog() {
  if (!mTheDialog) return;
  // The host is told first, while the items, their texts and mTheDialog are still there for it to
  // read.
  if (gHost) gHost->closed(*mTheDialog);
  for (oDialogItemState& it : mTheDialog->items)
    if (it.masked) oWipe(it.text);
  mTheDialog = nullptr;
  mTheAnswerStruct = nullptr;
  gOpen.reset();
}

void mRegisterUserItem(short item, void (*proc)(short item)) {
  itemOf(item, kDialogUserItem, "mRegisterUserItem");
  // There is one procedure per dialog, not per item: a later registration replaces the earlier
  // one, and the item number is used just to check the kind.
  mTheDialog->userItemProc = proc;
}

void oSetRadio(long first, long last, int index) {
  for (long n = first; n <= last; ++n) {
    oDialogItemState& it = itemOf(n, kDialogRadio, "oSetRadio");
    // The index counts from 0 within the set: for items 4 to 6, index 1 turns on item 5 and turns
    // off 4 and 6. An index outside the set, such as -1, turns them all off.
    it.value = (n == first + index) ? 1 : 0;
    changed(n);
  }
}

long oGetRadio(long first, long last) {
  long found = -1;
  for (long n = first; n <= last; ++n) {
    oDialogItemState& it = itemOf(n, kDialogRadio, "oGetRadio");
    // Gives the offset of the first button that is on, or -1 when none is. The loop runs on after
    // a find so that the kind of the remaining items is still checked.
    if (found < 0 && it.value) found = n - first;
  }
  return found;
}

void mClickRadio(long first, long last, long hit) {
  // A hit outside the set changes nothing, so a caller may pass on a hit without testing it first.
  if (hit >= first && hit <= last) oSetRadio(first, last, static_cast<int>(hit - first));
}

void oSetCheck(long item, unsigned char on) {
  itemOf(item, kDialogCheckBox, "oSetCheck").value = on ? 1 : 0;
  changed(item);
}

unsigned char oGetCheck(long item) {
  return itemOf(item, kDialogCheckBox, "oGetCheck").value ? 1 : 0;
}

void mClickCheck(long item) { oSetCheck(item, !oGetCheck(item)); }

void oEnableDItem(long item, unsigned char on) {
  itemOf(item, -1, "oEnableDItem").enabled = on != 0;
  changed(item);
}

void oSelectDText(long item, int start, int end) {
  oDialogItemState& it = textItemOf(item, "oSelectDText");
  int size = static_cast<int>(it.text.size());
  // The keystroke field is selected whole whatever range was asked for; 32000 is cut to the text's
  // size below.
  if (item == mTheDialog->keystrokeField) start = 0, end = 32000;
  it.selStart = std::clamp(start, 0, size);
  // Clamped from selStart up, so an end before the start gives an empty selection. With 5
  // characters, 2 to 32000 becomes 2 to 5.
  it.selEnd = std::clamp(end, it.selStart, size);
  changed(item);
}

void oSetDText(long item, const char* text) {
  if (!text) return;
  oDialogItemState& it = textItemOf(item, "oSetDText");
  // A field whose whole text was selected (as every field starts), or the field typed in with its
  // caret at the end, has its new text selected whole: Tab and typing replace it, not a part of
  // it as long as the old text was.
  const int size = static_cast<int>(it.text.size());
  // Worked out before the text changes, since it compares with the old size: "abc" selected 0 to 3
  // and replaced by "hello" ends up selected 0 to 5.
  const bool whole = (it.selStart == 0 && it.selEnd == size) || (item == mTheDialog->focusItem && it.selEnd == size);
  // Assigning a shorter text over a password would leave the end of the old one in the buffer.
  if (it.masked) oWipe(it.text);
  it.text.assign(text, std::min(std::char_traits<char>::length(text), kMaxDialogText));
  if (whole) {
    it.selStart = 0;
    it.selEnd = static_cast<int>(it.text.size());
  } else {
    it.selStart = std::min(it.selStart, static_cast<int>(it.text.size()));
    it.selEnd = std::min(it.selEnd, static_cast<int>(it.text.size()));
  }
  changed(item);
}

void oMaskDText(long item) {
  textItemOf(item, "oMaskDText").masked = true;
  changed(item);
}

void oWipe(void* bytes, size_t n) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(bytes);
  while (n--) *p++ = 0;
}

void oWipe(std::string& text) {
  // Zeroed before clear(), which sets the size to 0 and would leave nothing to overwrite.
  oWipe(text.data(), text.size());
  text.clear();
}

std::string oGetDText(long item) {
  const std::string& t = textItemOf(item, "oGetDText").text;
  return t.substr(0, kMaxReadText);
}

void oSetDNum(long item, long n) {
  // Checked here as well so that a wrong item fails with this accessor's name and not with
  // oSetDText's.
  textItemOf(item, "oSetDNum");
  oSetDText(item, std::to_string(n).c_str());
}

long oGetDNum(long item) { return leadingLong(textItemOf(item, "oGetDNum").text); }

void oSetDReal(long item, double x) {
  textItemOf(item, "oSetDReal");
  char buf[64];
  // The format keeps six significant digits: 3.14159265 is shown, and read back, as 3.14159.
  std::snprintf(buf, sizeof buf, "%Lg", static_cast<long double>(x));
  oSetDText(item, buf);
}

double oGetDReal(long item) {
  const std::string& t = textItemOf(item, "oGetDReal").text;
  return static_cast<double>(std::strtold(t.c_str(), nullptr));
}
