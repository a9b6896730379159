// Keyboard codes: a key event becomes one 11-bit key code, a key code becomes words for the user,
// and two-byte characters are put together before they reach the active window.
//
// A key event's message holds the character in its low byte and the physical key in the next
// (the virtual key numbers of the program's US keyboard: 0x00-0x3F main keys, 0x40-0x5F keypad,
// 0x60-0x7F function and navigation keys). The platform layer translates its own keys to these.
#pragma once

#include <cstdint>
#include <string>

struct mEvent;
class oWindow;

// Key code parts.
enum : int {
  kKeyShift = 0x40,
  kKeyCommand = 0x200,
  kKeyControl = 0x400,
};

// Virtual key numbers the platform layer needs by name.
enum : int {
  kVirtualReturn = 0x24,
  kVirtualTab = 0x30,
  kVirtualSpace = 0x31,
  kVirtualDelete = 0x33,
  kVirtualEscape = 0x35,
  kVirtualKeypadClear = 0x47,
  kVirtualKeypadEnter = 0x4C,
  kVirtualNoKey = 0xFF,
};

// The fixed tables: function and navigation keys (virtual keys 0x60-0x7F), control characters
// typed with Option and back, and the names of keys that type control characters.
extern const int32_t specialkeytab[32];
extern const int8_t optionremap[32];
extern const int8_t optbackmap[32];
struct oKeyName {
  unsigned char character;
  short stringNumber;  // a general string
};
extern const oKeyName ctrltab[];

// The character a virtual key types with no modifier and with Shift (255: the key types none).
unsigned char mKeyCharacter(int virtualKey, bool shifted);
// The virtual key that types ch, with or without Shift; kVirtualNoKey when none does.
int mVirtualKeyOfCharacter(unsigned char ch);

// What a key types on the program's US keyboard with the given modifiers. An accent key (Option
// with e, i, u, n or `) types nothing and leaves a dead-key state for the next key, which is then
// passed back: the accented character, the accent alone after a space, or the accent followed by
// the key's own character (second) when they do not combine.
struct mKeyTranslation {
  int character = -1;  // -1: none
  int second = -1;     // a second character, -1 when none
  const void* deadState = nullptr;
};
mKeyTranslation mTranslateKey(int virtualKey, bool shift, bool capsLock, bool option, const void* deadState);

// The character that a character from a Linux keyboard or an input method types, when it differs
// from its MacRoman byte or has none: the operator signs type the keys of their templates, the
// arrow the Tab key (9), the Greek letters the program's Greek characters. 0 when the character
// is not in the table.
int mKeyCodeOfUnicode(char32_t u);
// The number of characters in that table.
int mUnicodeKeyCount();

// The character the event's key types with its Shift, Caps Lock and Option but without Command and Control.
int FixupKeystroke(const mEvent& e);
// The key code of a key event; 0 means the key is ignored.
int mGetOverKeyCode(const mEvent& e);
// Words for a key code ("Shift Alt F 5"); empty when it cannot be described. A code below 32 is
// the internal fault "low keycode".
std::string oDepictKeystroke(int keycode);
// How character ch is typed on this keyboard ("" when it cannot be).
const std::string& mTypingDescription(unsigned char ch);

// The current key event (mTheEvent) for the active window: the first byte of a two-byte character
// waits for the second; then one asianKeystroke, or the key code to keystroke.
void mKeyboardEvent(oWindow* active, long message, unsigned short modifiers);
// The virtual key of a key event that carries the lead byte of a two-byte character from an
// input method (no key of the keyboard has it).
constexpr int kTwoByteLeadKey = 0x7F;
// Forgets a pending first byte.
void mResetKeyboard();
// The keyboard script follows the font under the caret; one script here, so this only remembers it.
void oSetKbdFont(const char* fontName);
