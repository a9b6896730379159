// Qt keys to the program's key events.
#include "platform/qt_keys.h"

#include <QCursor>

#include "platform/qt_shell.h"
#include "shell/menus/key_codes.h"

namespace {

// One row of the key tables. Function keys share character 16, so only the virtual key tells them
// apart.
struct KeyOfQt {
  int qtKey, virtualKey, character;
};

// Keys that type control characters, function keys (character 16) and the keys beside them.
const KeyOfQt kSpecialKeys[] = {
    {Qt::Key_Return, 0x24, 13},   {Qt::Key_Enter, 0x4C, 3},     {Qt::Key_Tab, 0x30, 9},
    {Qt::Key_Backtab, 0x30, 9},   {Qt::Key_Space, 0x31, ' '},   {Qt::Key_Backspace, 0x33, 8},
    {Qt::Key_Escape, 0x35, 27},   {Qt::Key_Delete, 0x75, 127},  {Qt::Key_Home, 0x73, 1},
    {Qt::Key_End, 0x77, 4},       {Qt::Key_PageUp, 0x74, 11},   {Qt::Key_PageDown, 0x79, 12},
    {Qt::Key_Left, 0x7B, 28},     {Qt::Key_Right, 0x7C, 29},    {Qt::Key_Up, 0x7E, 30},
    {Qt::Key_Down, 0x7D, 31},     {Qt::Key_Help, 0x72, 5},      {Qt::Key_Insert, 0x72, 5},
    {Qt::Key_Clear, 0x47, 27},    {Qt::Key_F1, 0x7A, 16},       {Qt::Key_F2, 0x78, 16},
    {Qt::Key_F3, 0x63, 16},       {Qt::Key_F4, 0x76, 16},       {Qt::Key_F5, 0x60, 16},
    {Qt::Key_F6, 0x61, 16},       {Qt::Key_F7, 0x62, 16},       {Qt::Key_F8, 0x64, 16},
    {Qt::Key_F9, 0x65, 16},       {Qt::Key_F10, 0x6D, 16},      {Qt::Key_F11, 0x67, 16},
    {Qt::Key_F12, 0x6F, 16},      {Qt::Key_F13, 0x69, 16},      {Qt::Key_F14, 0x6B, 16},
    {Qt::Key_F15, 0x71, 16},
};

// Keys of the keypad (with Qt's keypad modifier).
const KeyOfQt kKeypadKeys[] = {
    {Qt::Key_Period, 0x41, '.'}, {Qt::Key_Asterisk, 0x43, '*'}, {Qt::Key_Plus, 0x45, '+'},
    {Qt::Key_Slash, 0x4B, '/'},  {Qt::Key_Minus, 0x4E, '-'},    {Qt::Key_Equal, 0x51, '='},
    {Qt::Key_0, 0x52, '0'},      {Qt::Key_1, 0x53, '1'},        {Qt::Key_2, 0x54, '2'},
    {Qt::Key_3, 0x55, '3'},      {Qt::Key_4, 0x56, '4'},        {Qt::Key_5, 0x57, '5'},
    {Qt::Key_6, 0x58, '6'},      {Qt::Key_7, 0x59, '7'},        {Qt::Key_8, 0x5B, '8'},
    {Qt::Key_9, 0x5C, '9'},      {Qt::Key_Enter, 0x4C, 3},      {Qt::Key_Clear, 0x47, 27},
};

// The accent key waiting for the next key (a dead-key state of the keyboard), null when none.
const void* gPendingAccent = nullptr;

// Returns the first row for the key, or null when the table has none.
const KeyOfQt* find(const KeyOfQt* table, size_t n, int key) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].qtKey == key) return &table[i];
  return nullptr;
}

const KeyOfQt* tableKey(int key, Qt::KeyboardModifiers m) {
  // The keypad table goes first so that a keypad digit gets its own virtual key. A keypad key
  // missing there, such as an arrow, falls through to the special keys.
  if (m & Qt::KeypadModifier)
    if (const KeyOfQt* k = find(kKeypadKeys, std::size(kKeypadKeys), key)) return k;
  return find(kSpecialKeys, std::size(kSpecialKeys), key);
}

}  // namespace

int mMacVirtualKey(int qtKey, Qt::KeyboardModifiers m) {
  if (const KeyOfQt* k = tableKey(qtKey, m)) return k->virtualKey;
  // Qt's letter codes are the capitals, so they are turned to lower case before the lookup.
  if (qtKey >= 'A' && qtKey <= 'Z') return mVirtualKeyOfCharacter(static_cast<unsigned char>(qtKey - 'A' + 'a'));
  if (qtKey > 0x20 && qtKey < 0x7F) return mVirtualKeyOfCharacter(static_cast<unsigned char>(qtKey));
  return kVirtualNoKey;
}

bool mKeyEventFromQt(const QKeyEvent* e, mEvent* out) {
  int qtKey = e->key();
  Qt::KeyboardModifiers m = e->modifiers();
  // Alt+Return is the keypad's Enter, for keyboards without a keypad.
  if (qtKey == Qt::Key_Return && (m & Qt::AltModifier)) {
    // Rewritten before the lookups, so that character, virtual key and modifiers all describe the
    // keypad's Enter: Alt does not reach the event, and the message becomes 0x4C03.
    qtKey = Qt::Key_Enter;
    m = (m & ~Qt::AltModifier) | Qt::KeypadModifier;
  }
  const KeyOfQt* k = tableKey(qtKey, m);
  const int ch = k ? k->character : mCharacterOfKey(qtKey, e->text(), m);
  // Leaves before out is written, so the caller's record is unchanged on false.
  if (!ch) return false;
  *out = mEvent{};
  out->what = e->isAutoRepeat() ? kAutoKey : kKeyDown;
  int key = mMacVirtualKey(qtKey, m);
  // A sign that stands for a control key (the arrow for Tab) comes from that key.
  if (key == kVirtualNoKey && ch < 32) key = mVirtualKeyOfCharacter(static_cast<unsigned char>(ch));
  // The character is in the low byte and the virtual key in the next one: Return gives 0x240D.
  // mTypedKeyEventsFromQt takes the key back out from there.
  out->message = (ch & 0xFF) | (key << 8);
  out->modifiers = mModifiersFromQt(m);
  // The mouse position is read now, in global coordinates, since a key event carries none.
  const QPoint p = QCursor::pos();
  out->where = oPoint{p.x(), p.y()};
  return true;
}

int mTypedKeyEventsFromQt(const QKeyEvent* e, mEvent out[2]) {
  mEvent ev;
  if (!mKeyEventFromQt(e, &ev)) return 0;
  const int key = static_cast<int>((ev.message >> 8) & 0xFF);
  const bool shift = ev.modifiers & kShiftKey, option = ev.modifiers & kOptionKey;
  const bool commandOrControl = ev.modifiers & (kCommandKey | kControlKey);
  // These keys bypass the accent translation and drop a waiting accent: virtual keys from 0x40 up
  // (keypad, arrows, function keys), command or control combinations, and plain typing with no
  // accent waiting. Left arrow, 0x7B, after an accent key just moves.
  if (key >= 0x40 || commandOrControl || (!option && !gPendingAccent)) {
    gPendingAccent = nullptr;
    out[0] = ev;
    return 1;
  }
  const QString text = e->text();
  // Qt reports no Caps Lock modifier, so it is inferred from a single capital typed without Shift.
  const bool capsLock = !shift && text.size() == 1 && text.at(0) >= 'A' && text.at(0) <= 'Z';
  const mKeyTranslation t = mTranslateKey(key, shift, capsLock, option, gPendingAccent);
  // Stored before the early return below, because an accent key that types nothing yet must still
  // be remembered for the next press.
  gPendingAccent = t.deadState;
  if (t.character < 0) return 0;
  int n = 0;
  // A negative code means no character. At most two events come out, which is what out has room
  // for.
  for (int ch : {t.character, t.second}) {
    if (ch < 0) continue;
    out[n] = ev;
    // Only the character byte is replaced, so both events keep the virtual key, modifiers and
    // mouse position of the one press.
    out[n].message = (ev.message & ~0xFFL) | ch;
    ++n;
  }
  return n;
}

// The waiting accent is one state for the whole program, not one per window, so without this call
// it would carry over to a key typed elsewhere.
void mResetAccentKey() { gPendingAccent = nullptr; }
