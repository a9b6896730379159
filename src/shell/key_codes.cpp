// Key codes from key events, words for key codes, the typing table and two-byte keystrokes.
#include "shell/key_codes.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "foundation/errors.h"
#include "graphics/fonts.h"
#include "shell/events.h"
#include "shell/window.h"

// Turns key events into integer key codes and key codes back into words. Characters keep their own
// value; control, navigation, keypad and function keys get codes from 0x100 up, to which the
// modifiers are added. The US keyboard table built here supplies both the characters for events
// and, through the typing table, the descriptions. Incoming events first pass the two-byte check,
// which holds a first byte in a global until its partner arrives; what remains is coded and sent
// to the active window.
const int32_t specialkeytab[32] = {
    0x185, 0x186, 0x187, 0x183, 0x188, 0x189, 0,     0x18B,  // 0x60-0x67
    0,     0x18D, 0,     0x18E, 0,     0x18A, 0,     0x18C,  // 0x68-0x6F
    0,     0x18F, 0x105, 0x101, 0x10B, 0x11A, 0x184, 0x104,  // 0x70-0x77
    0x182, 0x10C, 0x181, 0x11C, 0x11D, 0x11F, 0x11E, 0,      // 0x78-0x7F
};

// Option's effect on codes 0x100 to 0x11F, indexed by the low five bits: Return, 13, becomes 18,
// so Option-Return is 0x112.
const int8_t optionremap[32] = {24, 2,  2,  6,  7,  10, 6,  7,  14, 15, 10, 16, 17, 18, 14, 15,
                                16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 25, 19, 20, 21, 22, 23};

// The way back from optionremap for descriptions: 18 gives 13 again. -1 marks a value that is
// described without Option.
const int8_t optbackmap[32] = {-1, -1, 1,  -1, -1, -1, 3,  4,  -1, -1, 5,  -1, -1, -1, 8,  9,
                               11, 12, 13, 27, 28, 29, 30, 31, 0,  26, -1, -1, -1, -1, -1, -1};

// Characters paired with the general strings that name them. The zero entry ends the list, so
// character 0 can't have a name here.
const oKeyName ctrltab[] = {{1, 51},  {3, 43},  {4, 52},  {5, 49},  {8, 42},  {9, 41},  {11, 53}, {12, 54},
                            {13, 44}, {27, 59}, {28, 45}, {29, 46}, {30, 47}, {31, 48}, {32, 40}, {127, 50},
                            {0, 0}};

namespace {

constexpr unsigned char kNone = 255;
constexpr int kFunctionKeyCharacter = 16;

// The program's US keyboard: what each virtual key types without and with Shift.
struct KeyCaps {
  unsigned char plain, shifted;
};

constexpr std::array<KeyCaps, 128> makeKeyboard() {
  std::array<KeyCaps, 128> k{};
  for (auto& c : k) c = {kNone, kNone};
  // The position in the string is the virtual key, so both strings must stay the same length.
  // "\xFF" fills key 10 with the value of kNone; the literal is split after it because the
  // following b would be read as another hexadecimal digit.
  const char* plain = "asdfhgzxcv\xFF" "bqweryt123465=97-80]ou[ip\rlj'k;\\,/nm.\t `\b";
  const char* shifted = "ASDFHGZXCV\xFF" "BQWERYT!@#$^%+(&_*)}OU{IP\rLJ\"K:|<?NM>\t ~\b";
  for (int i = 0; plain[i]; ++i) k[i] = {static_cast<unsigned char>(plain[i]), static_cast<unsigned char>(shifted[i])};
  k[0x35] = {27, 27};
  struct Pad {
    int key;
    unsigned char ch;
  };
  const Pad pad[] = {{0x41, '.'}, {0x43, '*'}, {0x45, '+'}, {0x47, 27},  {0x4B, '/'}, {0x4C, 3},
                     {0x4E, '-'}, {0x51, '='}, {0x52, '0'}, {0x53, '1'}, {0x54, '2'}, {0x55, '3'},
                     {0x56, '4'}, {0x57, '5'}, {0x58, '6'}, {0x59, '7'}, {0x5B, '8'}, {0x5C, '9'}};
  for (const Pad& p : pad) k[p.key] = {p.ch, p.ch};
  // Function keys type the function-key character; navigation keys their control characters.
  const Pad nav[] = {{0x72, 5}, {0x73, 1}, {0x74, 11}, {0x75, 127}, {0x77, 4},
                     {0x79, 12}, {0x7B, 28}, {0x7C, 29}, {0x7D, 31}, {0x7E, 30}};
  // Function keys are those whose code in specialkeytab is 0x181 or more; the keys listed in nav
  // have lower codes.
  for (int key = 0x60; key < 0x80; ++key)
    if (specialkeytab[key - 0x60] >= 0x181) k[key] = {kFunctionKeyCharacter, kFunctionKeyCharacter};
  for (const Pad& p : nav) k[p.key] = {p.ch, p.ch};
  return k;
}

const std::array<KeyCaps, 128>& keyboard() {
  static const std::array<KeyCaps, 128> k = makeKeyboard();
  return k;
}

bool isLetter(int ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

int virtualKeyOf(const mEvent& e) { return static_cast<int>((e.message >> 8) & 0xFF); }

std::string generalString(int n) { return oGetString(n); }

void addWord(std::string& out, const std::string& word) {
  if (word.empty()) return;
  if (!out.empty()) out += ' ';
  out += word;
}

// ---- The typing table: how each character is typed, the first way found ----

bool describeKey(bool shift, bool capsLock, int key, std::string* out) {
  std::string words;
  if (shift) addWord(words, generalString(55));
  if (capsLock) addWord(words, generalString(56));
  // A key is named by its unshifted character after the words for the modifiers, so "!" is
  // described as string 55 followed by "1".
  const unsigned char ch = keyboard()[key].plain;
  if (ch == kNone) return false;
  for (const oKeyName* k = ctrltab; k->character; ++k)
    if (k->character == ch) {
      addWord(words, generalString(k->stringNumber));
      *out = words;
      return true;
    }
  // A control character without a name, such as the function keys' 16, has no description, and out
  // is left unchanged.
  if (ch <= 31 || ch == 127) return false;
  addWord(words, std::string(1, static_cast<char>(ch)));
  *out = words;
  return true;
}

// The character a key types under Shift and Caps Lock (this keyboard has no dead keys).
unsigned char translate(int key, bool shift, bool capsLock) {
  const KeyCaps& c = keyboard()[key];
  unsigned char ch = shift ? c.shifted : c.plain;
  // Caps Lock affects letters alone: "a" becomes "A" but "1" stays "1". With Shift held it changes
  // nothing.
  if (capsLock && !shift && isLetter(ch)) ch = c.shifted;
  return ch;
}

const std::array<std::string, 256>& mastertab() {
  // Built once, at the first call, so the descriptions keep the wording the general strings had
  // then.
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    std::array<bool, 256> found{};
    // Shift, Caps Lock in the order none, Shift, Caps Lock, both; Option types nothing more here.
    for (int combo = 0; combo < 4; ++combo) {
      const bool shift = combo & 1, caps = combo & 2;
      for (int key = 0; key < 128; ++key) {
        const unsigned char ch = translate(key, shift, caps);
        // The first way found wins, so the order of the loops matters: "*" is described by keypad
        // key 0x43, which types it without modifiers, rather than by Shift and 8.
        if (ch == kNone || found[ch]) continue;
        std::string words;
        if (!describeKey(shift, caps, key, &words)) continue;
        t[ch] = words;
        found[ch] = true;
      }
    }
    return t;
  }();
  return table;
}

// Zero is excluded first because strchr also matches the string's terminating null. Blank and "!"
// are in the list because the codes for Shift-space, 0x160 and 0x161, reduce to them.
bool keypadCharacter(int ch) { return ch != 0 && std::strchr(" !0123456789=/*+-.", ch) != nullptr; }

bool (*gFirstOfTwoBytes)(unsigned char) = nullptr;
unsigned char gPendingFirstByte = 0;
std::string gKeyboardFont;

}  // namespace

unsigned char mKeyCharacter(int virtualKey, bool shifted) {
  if (virtualKey < 0 || virtualKey >= 128) return kNone;
  return shifted ? keyboard()[virtualKey].shifted : keyboard()[virtualKey].plain;
}

int mVirtualKeyOfCharacter(unsigned char ch) {
  // Unshifted characters are tried first, and keys from 0x40 up are left out, so a digit gives its
  // main key and not the keypad's.
  for (int pass = 0; pass < 2; ++pass)
    for (int key = 0; key < 0x40; ++key)
      if (mKeyCharacter(key, pass == 1) == ch) return key;
  return kVirtualNoKey;
}

// Works the character out again from the key with just Shift and Caps Lock, ignoring Control,
// Option and Command: Control with key 8 gives "c" whatever character the event carried. Keys from
// 0x40 up keep the event's character.
int FixupKeystroke(const mEvent& e) {
  const int key = virtualKeyOf(e);
  const int ch = static_cast<int>(e.message & 0xFF);
  if (key >= 0x40) return ch;
  const unsigned char typed = translate(key, (e.modifiers & kShiftKey) != 0, (e.modifiers & kAlphaLock) != 0);
  return typed == kNone ? ch : typed;
}

int mGetOverKeyCode(const mEvent& e) {
  const int key = virtualKeyOf(e);
  int ch = static_cast<int>(e.message & 0xFF);
  const bool shift = e.modifiers & kShiftKey, option = e.modifiers & kOptionKey;
  const bool command = e.modifiers & kCommandKey, control = e.modifiers & kControlKey;
  int code;
  if (key >= 0x40 && key < 0x60) {
    // Keypad "5" gives 0x135, and 0x1B5 with Option. Clear gets 0x100 rather than a code from its
    // character, 27, which would make it the same as Escape.
    code = key == kVirtualKeypadClear ? 0x100 : 0x100 + ch;
    // Clear and Enter hold control characters, so they take the values optionremap has for 0 and 3
    // instead of the added 0x80.
    if (option) code = code == 0x100 ? 0x118 : code == 0x103 ? 0x106 : code + 0x80;
    if (shift) code += kKeyShift;
  } else if (key >= 0x60 && key < 0x80) {
    code = specialkeytab[key - 0x60];
    // A zero in the table means the key has no code; mKeyboardEvent then sends nothing.
    if (!code) return 0;
    // Codes up to 0x11F go through the table, so 0x11C becomes 0x114; function keys add 0x10, so
    // 0x181 becomes 0x191.
    if (option) code = code <= 0x11F ? 0x100 + optionremap[code - 0x100] : code + 0x10;
    if (shift) code += kKeyShift;
  } else if (key >= 0x80) {
    code = ch;
  } else {
    if (control) ch = FixupKeystroke(e);
    if (ch < 32) {
      if (option) ch = optionremap[ch];
      code = (shift ? 0x140 : 0x100) + ch;
    } else {
      code = ch;
    }
    // Shift-space would otherwise have the same code as a plain space, so it gets codes of its
    // own.
    if (key == kVirtualSpace && shift) code = option ? 0x161 : 0x160;
    if (!command) return control ? code + kKeyControl : code;
    // With Command and Shift together the character is taken from the keyboard table, not from the
    // event.
    if (shift && code <= 255) code = FixupKeystroke(e);
  }
  if (command) code += kKeyCommand;
  if (control) code += kKeyControl;
  return code;
}

const std::string& mTypingDescription(unsigned char ch) { return mastertab()[ch]; }

std::string oDepictKeystroke(int code) {
  std::string out;
  if (code & kKeyCommand) addWord(out, generalString(60));
  if (code & kKeyControl) addWord(out, generalString(58));
  code &= ~(kKeyCommand | kKeyControl);
  // Control characters are coded from 0x100 up, so no valid code is below 32 once Command and
  // Control are removed.
  if (code < 32) oAssertionFailure("low keycode");
  if (code < 256) {
    const std::string& how = mTypingDescription(static_cast<unsigned char>(code));
    // Without a description the whole result is empty; the modifier words gathered so far are
    // dropped.
    if (how.empty()) return "";
    addWord(out, how);
    return out;
  }
  if (code & kKeyShift) addWord(out, generalString(55));
  // Bits 0x20 and 0x80 tell the groups apart: neither for control and navigation keys, 0x20 for
  // the keypad and Shift-space, 0x80 for function keys, both for the keypad with Option.
  switch (code & 0xA0) {
    case 0x00: {
      int ch = code & 31;
      if (optbackmap[ch] >= 0) {
        addWord(out, generalString(57));
        ch = optbackmap[ch];
      }
      // Two values have no entry in the typing table: 0 ends ctrltab, and 26 is the code of key
      // 0x75, which types 127 and so shares string 50 with it.
      if (ch == 0) addWord(out, generalString(62));
      else if (ch == 26) addWord(out, generalString(50));
      else {
        const std::string& how = mTypingDescription(static_cast<unsigned char>(ch));
        if (how.empty()) return "";
        addWord(out, how);
      }
      return out;
    }
    case 0x20: {
      // The mask drops bit 0x40, so 0x160 becomes 32, a space, and 0x161 becomes 33, which stands
      // for a space with Option.
      const int ch = code & 0xBF;
      if (!keypadCharacter(ch)) return "";
      if (ch == 32) addWord(out, generalString(40));
      else if (ch == 33) {
        addWord(out, generalString(57));
        addWord(out, generalString(40));
      } else {
        addWord(out, std::string(1, static_cast<char>(ch)));
        addWord(out, generalString(61));
      }
      return out;
    }
    case 0x80: {
      if (code & 0x10) addWord(out, generalString(57));
      char f[8];
      // The number is padded to two places: 0x185 gives "F 5" and 0x18C gives "F12".
      std::snprintf(f, sizeof f, "F%2d", code & 15);
      addWord(out, f);
      return out;
    }
    default: {
      const int ch = code & 0x3F;
      if (!keypadCharacter(ch)) return "";
      addWord(out, generalString(57));
      addWord(out, std::string(1, static_cast<char>(ch)));
      addWord(out, generalString(61));
      return out;
    }
  }
}

// Passing null goes back to oFirstAsianByte for the decision.
void mSetTwoByteClassifier(bool (*firstOfTwo)(unsigned char)) { gFirstOfTwoBytes = firstOfTwo; }

void mKeyboardEvent(oWindow* active, long message, unsigned short modifiers) {
  const auto byte = static_cast<unsigned char>(message & 0xFF);
  if (gPendingFirstByte) {
    const unsigned short both = static_cast<unsigned short>((gPendingFirstByte << 8) | byte);
    // Cleared before the window is called, so an error raised there can't leave the first byte
    // waiting for the next key. Without an active window the pair is dropped.
    gPendingFirstByte = 0;
    if (active) active->asianKeystroke(both);
    return;
  }
  const bool firstOfTwo = gFirstOfTwoBytes ? gFirstOfTwoBytes(byte) : oFirstAsianByte(static_cast<char>(byte));
  if (firstOfTwo) {
    gPendingFirstByte = byte;
    return;
  }
  mEvent e;
  e.what = kKeyDown;
  e.message = message;
  e.modifiers = modifiers;
  const int code = mGetOverKeyCode(e);
  if (code && active) active->keystroke(code);
}

// Forgets a first byte still waiting, so the next key isn't taken as its second half.
void mResetKeyboard() { gPendingFirstByte = 0; }

void oSetKbdFont(const char* fontName) { gKeyboardFont = fontName ? fontName : ""; }
