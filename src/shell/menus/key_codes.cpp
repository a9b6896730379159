// Key codes from key events, words for key codes, the typing table and two-byte keystrokes.
#include "shell/menus/key_codes.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "graphics/fonts/fonts.h"
#include "shell/loop/events.h"
#include "shell/windows/window.h"

// Turns key events into the program's key codes and key codes back into words. mKeyboardEvent
// joins two-byte characters or asks mGetOverKeyCode for a code, which goes to the active window;
// mGetOverKeyCode works from the virtual key, the modifiers and the tables here. The other way,
// oDepictKeystroke takes a code apart and looks characters up in mastertab, which is built once by
// trying keys through mTranslateKey. Codes below 256 are characters; from 0x100 up they stand for
// special, keypad and function keys with their modifiers.
const int32_t specialkeytab[32] = {
    0x185, 0x186, 0x187, 0x183, 0x188, 0x189, 0,     0x18B,  // 0x60-0x67
    0,     0x18D, 0,     0x18E, 0,     0x18A, 0,     0x18C,  // 0x68-0x6F
    0,     0x18F, 0x105, 0x101, 0x10B, 0x11A, 0x184, 0x104,  // 0x70-0x77
    0x182, 0x10C, 0x181, 0x11C, 0x11D, 0x11F, 0x11E, 0,      // 0x78-0x7F
};

// Gives the Option form of a control character: Tab, 9, becomes 15. Values that are already Option
// forms map to themselves, so applying the table twice changes nothing.
const int8_t optionremap[32] = {24, 2,  2,  6,  7,  10, 6,  7,  14, 15, 10, 16, 17, 18, 14, 15,
                                16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 25, 19, 20, 21, 22, 23};

// The way back from optionremap: 15 gives 9 again, and -1 marks a value that is not an Option
// form. Change the two tables together, or oDepictKeystroke names the wrong key.
const int8_t optbackmap[32] = {-1, -1, 1,  -1, -1, -1, 3,  4,  -1, -1, 5,  -1, -1, -1, 8,  9,
                               11, 12, 13, 27, 28, 29, 30, 31, 0,  26, -1, -1, -1, -1, -1, -1};

// Pairs a character that has no visible form with the number of the string that names it. The zero
// character ends the table, so it cannot have a name here.
const oKeyName ctrltab[] = {{1, 51},  {3, 43},  {4, 52},  {5, 49},  {8, 42},  {9, 41},  {11, 53}, {12, 54},
                            {13, 44}, {27, 59}, {28, 45}, {29, 46}, {30, 47}, {31, 48}, {32, 40}, {127, 50},
                            {0, 0}};

namespace {

// Marks a key that types nothing. The same byte is also a real character on the Option layer,
// which is why mTranslateKey tests for both.
constexpr unsigned char kNone = 255;
constexpr int kFunctionKeyCharacter = 16;

// The program's US keyboard: what each virtual key types without and with Shift.
struct KeyCaps {
  unsigned char plain, shifted;
};

constexpr std::array<KeyCaps, 128> makeKeyboard() {
  std::array<KeyCaps, 128> k{};
  for (auto& c : k) c = {kNone, kNone};
  // The position in the string is the virtual key: 'a' is key 0 and '1' is key 0x12. Both strings
  // must keep the same length. The literal is split after \xFF because the 'b' that follows would
  // otherwise be read as part of the hex number.
  const char* plain = "asdfhgzxcv\xFF" "bqweryt123465=97-80]ou[ip\rlj'k;\\,/nm.\t `\b";
  const char* shifted = "ASDFHGZXCV\xFF" "BQWERYT!@#$^%+(&_*)}OU{IP\rLJ\"K:|<?NM>\t ~\b";
  for (int i = 0; plain[i]; ++i) k[i] = {static_cast<unsigned char>(plain[i]), static_cast<unsigned char>(shifted[i])};
  k[0x35] = {27, 27};
  struct Pad {
    int key;
    unsigned char ch;
  };
  // Keypad keys type the same with and without Shift.
  const Pad pad[] = {{0x41, '.'}, {0x43, '*'}, {0x45, '+'}, {0x47, 27},  {0x4B, '/'}, {0x4C, 3},
                     {0x4E, '-'}, {0x51, '='}, {0x52, '0'}, {0x53, '1'}, {0x54, '2'}, {0x55, '3'},
                     {0x56, '4'}, {0x57, '5'}, {0x58, '6'}, {0x59, '7'}, {0x5B, '8'}, {0x5C, '9'}};
  for (const Pad& p : pad) k[p.key] = {p.ch, p.ch};
  // Function keys type the function-key character; navigation keys their control characters.
  const Pad nav[] = {{0x72, 5}, {0x73, 1}, {0x74, 11}, {0x75, 127}, {0x77, 4},
                     {0x79, 12}, {0x7B, 28}, {0x7C, 29}, {0x7D, 31}, {0x7E, 30}};
  // Codes from 0x181 up in specialkeytab are the function keys; the navigation keys have codes
  // below 0x120 and get their characters from nav.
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
  // An empty word adds no space either, so missing strings leave no gaps.
  if (word.empty()) return;
  if (!out.empty()) out += ' ';
  out += word;
}

// ---- The typing table: how each character is typed, the first way found ----

// The Option layer of the main keys: what a key types with Option and with Option-Shift, by the
// character it types plainly. kDead marks the keys that only set an accent for the next key.
constexpr unsigned char kDead = 0;
struct OptionCaps {
  unsigned char plain, option, optionShift;
};
constexpr OptionCaps kOptionLayer[] = {
    {'a', 0x8C, 0x81},  {'b', 0xBA, 0xF5}, {'c', 0x8D, 0x82}, {'d', 0xB6, 0xEB}, {'e', kDead, 0xAB},
    {'f', 0xC4, 0xEC},  {'g', 0xA9, 0xFD}, {'h', 0xFA, 0xEE}, {'i', kDead, 0xF6}, {'j', 0xC6, 0xEF},
    {'k', 0xFB, 0xF0},  {'l', 0xC2, 0xF1}, {'m', 0xB5, 0xE5}, {'n', kDead, 0xF7}, {'o', 0xBF, 0xAF},
    {'p', 0xB9, 0xB8},  {'q', 0xCF, 0xCE}, {'r', 0xA8, 0xE4}, {'s', 0xA7, 0xEA}, {'t', 0xA0, 0xFF},
    {'u', kDead, 0xAC}, {'v', 0xC3, 0xD7}, {'w', 0xB7, 0xE3}, {'x', 0xC5, 0xFE}, {'y', 0xB4, 0xE7},
    {'z', 0xBD, 0xFC},  {'1', 0xC1, 0xDA}, {'2', 0xAA, 0xDB}, {'3', 0xA3, 0xDC}, {'4', 0xA2, 0xDD},
    {'5', 0xB0, 0xDE},  {'6', 0xA4, 0xDF}, {'7', 0xA6, 0xE0}, {'8', 0xA5, 0xA1}, {'9', 0xBB, 0xE1},
    {'0', 0xBC, 0xE2},  {'-', 0xD0, 0xD1}, {'=', 0xAD, 0xB1}, {'[', 0xD2, 0xD3}, {']', 0xD4, 0xD5},
    {'\\', 0xC7, 0xC8}, {';', 0xC9, 0xF2}, {'\'', 0xBE, 0xAE}, {',', 0xB2, 0xF8}, {'.', 0xB3, 0xF9},
    {'/', 0xD6, 0xC0},  {'`', kDead, '`'}, {' ', 0xCA, 0xCA},
};

// The accents the dead keys set: the key (by its plain character), the accent alone (typed by a
// space, or before a character it does not combine with), and the characters it combines with.
struct DeadKey {
  unsigned char key, accent;
  const char* from;
  const char* to;
};
constexpr DeadKey kDeadKeys[] = {
    {'e', 0xAB, "aeiouAEIOU", "\x87\x8E\x92\x97\x9C\xE7\x83\xEA\xEE\xF2"},
    {'`', '`', "aeiouAEIOU", "\x88\x8F\x93\x98\x9D\xCB\xE9\xED\xF1\xF4"},
    {'i', 0xF6, "aeiouAEIOU", "\x89\x90\x94\x99\x9E\xE5\xE6\xEB\xEF\xF3"},
    {'u', 0xAC, "aeiouyAEIOUY", "\x8A\x91\x95\x9A\x9F\xD8\x80\xE8\xEC\x85\x86\xD9"},
    {'n', 0xF7, "anoANO", "\x8B\x96\x9B\xCC\x84\xCD"},
};

const OptionCaps* optionCapsOf(int key) {
  // Keys from 0x40 up are left out because the keypad's '1' would otherwise match the main key's
  // entry by its character.
  if (key < 0 || key >= 0x40) return nullptr;
  const unsigned char plain = keyboard()[key].plain;
  for (const OptionCaps& o : kOptionLayer)
    if (o.plain == plain) return &o;
  return nullptr;
}

const DeadKey* deadKeyOf(int key) {
  const unsigned char plain = key >= 0 && key < 128 ? keyboard()[key].plain : kNone;
  for (const DeadKey& d : kDeadKeys)
    if (d.key == plain) return &d;
  return nullptr;
}

// The modifiers of one translation: bit 0 Shift, bit 1 Caps Lock, bit 2 Option, in the order the
// typing table tries them (none, Shift, Caps Lock, both, then the same with Option).
constexpr int kComboShift = 1, kComboCaps = 2, kComboOption = 4, kCombos = 8;

// Names the key by its plain character, with the modifiers in front: Shift and key 0 give the
// Shift word and "a", not "A". When it answers false, out is left as it was; that happens for keys
// that type nothing and for control characters without a name, such as the function keys' 16.
bool describeKey(int combo, int key, std::string* out) {
  std::string words;
  if (combo & kComboOption) addWord(words, generalString(57));
  if (combo & kComboShift) addWord(words, generalString(55));
  if (combo & kComboCaps) addWord(words, generalString(56));
  const unsigned char ch = keyboard()[key].plain;
  if (ch == kNone) return false;
  for (const oKeyName* k = ctrltab; k->character; ++k)
    if (k->character == ch) {
      addWord(words, generalString(k->stringNumber));
      *out = words;
      return true;
    }
  if (ch <= 31 || ch == 127) return false;
  addWord(words, std::string(1, static_cast<char>(ch)));
  *out = words;
  return true;
}

}  // namespace

mKeyTranslation mTranslateKey(int key, bool shift, bool capsLock, bool option, const void* deadState) {
  mKeyTranslation t;
  if (key < 0 || key >= 128) return t;
  const KeyCaps& c = keyboard()[key];
  unsigned char ch = shift ? c.shifted : c.plain;
  // Caps Lock works on letters alone, and Shift adds nothing to it: Caps Lock with '1' stays '1',
  // and with Shift and 'a' the result is still 'A'.
  if (capsLock && !shift && isLetter(ch)) ch = c.shifted;
  if (option)
    if (const OptionCaps* o = optionCapsOf(key)) ch = shift ? o->optionShift : o->option;
  if (ch == kNone && !(option && optionCapsOf(key))) return t;  // no such key (0xFF with Option is a caron)
  const auto* pending = static_cast<const DeadKey*>(deadState);
  // This test must come before the strchr below, which would find a zero character at the end of
  // the string.
  if (ch == kDead) {
    if (pending) t.character = pending->accent;  // a second accent: the first stands alone
    t.deadState = deadKeyOf(key);
    return t;
  }
  t.character = ch;
  if (!pending) return t;
  if (ch == ' ') {
    t.character = pending->accent;
    return t;
  }
  // from and to run in parallel, so the position in one picks the character in the other: the
  // accent of 'e' followed by 'a' is position 0 and gives 0x87.
  if (const char* at = std::strchr(pending->from, ch)) {
    t.character = static_cast<unsigned char>(pending->to[at - pending->from]);
    return t;
  }
  // No combination exists, so two characters come out: the accent of 'e' and then 'x' gives 0xAB
  // in character and 'x' in second.
  t.character = pending->accent;
  t.second = ch;
  return t;
}

namespace {

// The typing table: each character gets the first way found to type it, keys alone first, then an
// accent key followed by a second key.
const std::array<std::string, 256>& mastertab() {
  // Built on first use. If a yield throws while it is being built, the static stays uninitialised
  // and the next call starts over.
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    std::array<bool, 256> found{};
    auto translate = [](int combo, int key, const void* dead) {
      // The second pass tries ten accent strokes with 1024 second strokes each, so the build
      // yields as it goes.
      oTakeABreath();
      return mTranslateKey(key, combo & kComboShift, combo & kComboCaps, combo & kComboOption, dead);
    };
    for (int combo = 0; combo < kCombos; ++combo)
      for (int key = 0; key < 128; ++key) {
        const mKeyTranslation k = translate(combo, key, nullptr);
        std::string words;
        // Combinations and keys are tried in rising order and the first one stays: 'A' is
        // described with Shift rather than Caps Lock, and '1' by main key 0x12 rather than keypad
        // key 0x53. The description comes last in the test because it is needed just for new
        // characters.
        if (k.deadState || k.character < 0 || found[k.character] || !describeKey(combo, key, &words)) continue;
        t[k.character] = words;
        found[k.character] = true;
      }
    for (int combo = 0; combo < kCombos; ++combo)
      for (int key = 0; key < 128; ++key) {
        const mKeyTranslation accent = translate(combo, key, nullptr);
        std::string first;
        // Dead keys alone begin a sequence, so all other strokes are skipped here.
        if (!accent.deadState || !describeKey(combo, key, &first)) continue;
        first += ", ";
        for (int combo2 = 0; combo2 < kCombos; ++combo2)
          for (int key2 = 0; key2 < 128; ++key2) {
            const mKeyTranslation k = translate(combo2, key2, accent.deadState);
            std::string second;
            // The second character of an uncombined pair needs no check: the first one is then the
            // bare accent, which the pass above has already found.
            if (k.character < 0 || found[k.character] || !describeKey(combo2, key2, &second)) continue;
            t[k.character] = first + second;
            found[k.character] = true;
          }
      }
    return t;
  }();
  return table;
}

// The zero test is needed because strchr also finds the string's closing zero.
bool keypadCharacter(int ch) { return ch != 0 && std::strchr(" !0123456789=/*+-.", ch) != nullptr; }

// The first byte of a two-byte character waiting for its second; zero means that none is waiting.
unsigned char gPendingFirstByte = 0;
std::string gKeyboardFont;

}  // namespace

unsigned char mKeyCharacter(int virtualKey, bool shifted) {
  if (virtualKey < 0 || virtualKey >= 128) return kNone;
  return shifted ? keyboard()[virtualKey].shifted : keyboard()[virtualKey].plain;
}

int mVirtualKeyOfCharacter(unsigned char ch) {
  // Plain characters are searched before shifted ones, and main keys alone: '1' gives 0x12, and
  // 'A' is found as key 0 in the second pass.
  for (int pass = 0; pass < 2; ++pass)
    for (int key = 0; key < 0x40; ++key)
      if (mKeyCharacter(key, pass == 1) == ch) return key;
  return kVirtualNoKey;
}

// For main keys the character is worked out again from the virtual key, Shift, Caps Lock and
// Option, so what Control or Command did to the event's own character does not count. Keys from
// 0x40 up keep the event's character.
int FixupKeystroke(const mEvent& e) {
  const int key = virtualKeyOf(e);
  const int ch = static_cast<int>(e.message & 0xFF);
  if (key >= 0x40) return ch;
  const mKeyTranslation t = mTranslateKey(key, (e.modifiers & kShiftKey) != 0, (e.modifiers & kAlphaLock) != 0,
                                          (e.modifiers & kOptionKey) != 0, nullptr);
  if (t.deadState) return static_cast<const DeadKey*>(t.deadState)->accent;  // the accent on its own
  return t.character < 0 ? ch : t.character;
}

int mGetOverKeyCode(const mEvent& e) {
  const int key = virtualKeyOf(e);
  int ch = static_cast<int>(e.message & 0xFF);
  const bool shift = e.modifiers & kShiftKey, option = e.modifiers & kOptionKey;
  const bool command = e.modifiers & kCommandKey, control = e.modifiers & kControlKey;
  int code;
  if (key >= 0x40 && key < 0x60) {
    // The keypad's clear key gets 0x100 whatever character it brings, which keeps it apart from
    // Escape's 0x11B.
    code = key == kVirtualKeypadClear ? 0x100 : 0x100 + ch;
    // The two special cases agree with optionremap, 0 to 24 and 3 to 6. The other keys add 0x80:
    // '1' goes from 0x131 to 0x1B1.
    if (option) code = code == 0x100 ? 0x118 : code == 0x103 ? 0x106 : code + 0x80;
    if (shift) code += kKeyShift;
  } else if (key >= 0x60 && key < 0x80) {
    code = specialkeytab[key - 0x60];
    // Zero means a key without a code, whatever the modifiers; mKeyboardEvent then drops the
    // event.
    if (!code) return 0;
    // Navigation codes go through optionremap, so 0x11C becomes 0x114; function keys add 0x10, so
    // 0x181 becomes 0x191.
    if (option) code = code <= 0x11F ? 0x100 + optionremap[code - 0x100] : code + 0x10;
    if (shift) code += kKeyShift;
  } else if (key >= 0x80) {
    code = ch;
  } else {
    // Control may have changed the event's character, so it is taken from the key again before the
    // test for control characters.
    if (control) ch = FixupKeystroke(e);
    if (ch < 32) {
      if (option) ch = optionremap[ch];
      // Control characters move up to 0x100 and beyond: Tab is 0x109, with Shift 0x149 and with
      // Option 0x10F.
      code = (shift ? 0x140 : 0x100) + ch;
    } else {
      code = ch;
    }
    // Shift would otherwise be lost on the space, whose character is the same with and without it.
    if (key == kVirtualSpace && shift) code = option ? 0x161 : 0x160;
    if (!command) return control ? code + kKeyControl : code;
    // Just character codes are worked out again; codes above 255 already carry Shift.
    if (shift && code <= 255) code = FixupKeystroke(e);
  }
  if (command) code += kKeyCommand;
  if (control) code += kKeyControl;
  return code;
}

namespace {

// What a character from outside stands for in the program: the mathematical signs type the keys
// of their operators ($ integral, section sign derivative, backslash root, @ sum, # product, the
// relations, times, dot and division), the arrow is Tab (on to the next placeholder: from x to 0
// in a limit), and the Greek letters type the program's own Greek characters (the bytes the
// Option key types for them).
struct UnicodeKey {
  char32_t unicode;
  unsigned char code;
};
// The codes are bytes of the program's own character set or plain keys. No entry may have code 0,
// since mKeyCodeOfUnicode answers 0 when it finds nothing.
constexpr UnicodeKey kUnicodeKeys[] = {
    // Operators and templates.
    {U'\u222B', '$'}, {U'\u2202', 0xA4}, {U'\u221A', '\\'}, {U'\u2211', '@'}, {U'\u220F', '#'},
    {U'\u2264', 0xB2}, {U'\u2265', 0xB3}, {U'\u2260', 0xAD}, {U'\u2192', '\t'}, {U'\u221E', 0xB0},
    {U'\u2212', '-'}, {U'\u00D7', '*'}, {U'\u00B7', '*'}, {U'\u22C5', '*'}, {U'\u00F7', '/'},
    {U'\u2207', 0xF3}, {U'\u2135', 0x81}, {U'\u0127', 0xEE},
    // Small Greek letters (iota has no character of its own; omicron is the Latin o).
    {U'\u03B1', 0x8C}, {U'\u03B2', 0xBA}, {U'\u03B3', 0xA9}, {U'\u03B4', 0xB6}, {U'\u03B5', 0xE4},
    {U'\u03F5', 0xE4}, {U'\u03B6', 0xBD}, {U'\u03B7', 0xFA}, {U'\u03B8', 0xCF}, {U'\u03D1', 0xEF},
    {U'\u03BA', 0xFB}, {U'\u03BB', 0xC2}, {U'\u03BC', 0xB5}, {U'\u00B5', 0xB5}, {U'\u03BD', 0xF6},
    {U'\u03BE', 0xC5}, {U'\u03BF', 'o'},  {U'\u03C0', 0xB9}, {U'\u03C1', 0xA8}, {U'\u03C2', 0xA7},
    {U'\u03C3', 0xA7}, {U'\u03C4', 0xA0}, {U'\u03C5', 0xC3}, {U'\u03C6', 0xC4}, {U'\u03D5', 0xC6},
    {U'\u03C7', 0x8D}, {U'\u03C8', 0xB4}, {U'\u03C9', 0xB7},
    // Capital Greek letters; those drawn as Latin capitals type the Latin letter.
    {U'\u0391', 'A'},  {U'\u0392', 'B'},  {U'\u0393', 0xED}, {U'\u0394', 0xEB}, {U'\u2206', 0xEB},
    {U'\u0395', 'E'},  {U'\u0396', 'Z'},  {U'\u0397', 'H'},  {U'\u0398', 0xCE}, {U'\u0399', 'I'},
    {U'\u039A', 'K'},  {U'\u039B', 0xF1}, {U'\u039C', 'M'},  {U'\u039D', 'N'},  {U'\u039E', 0xF4},
    {U'\u039F', 'O'},  {U'\u03A0', 0xB8}, {U'\u03A1', 'P'},  {U'\u03A3', 0xEA}, {U'\u03A4', 'T'},
    {U'\u03A5', 0xD7}, {U'\u03A6', 0xEC}, {U'\u03A7', 'X'},  {U'\u03A8', 0xE7}, {U'\u03A9', 0xE3},
    {U'\u2126', 0xE3},
};

}  // namespace

int mKeyCodeOfUnicode(char32_t u) {
  for (const UnicodeKey& k : kUnicodeKeys)
    if (k.unicode == u) return k.code;
  return 0;
}

int mUnicodeKeyCount() { return static_cast<int>(std::size(kUnicodeKeys)); }

const std::string& mTypingDescription(unsigned char ch) { return mastertab()[ch]; }

// Puts the words together in a fixed order, Command and Control first. An empty answer means that
// no way to type the code is known, even if modifier words were already gathered.
std::string oDepictKeystroke(int code) {
  std::string out;
  if (code & kKeyCommand) addWord(out, generalString(60));
  if (code & kKeyControl) addWord(out, generalString(58));
  code &= ~(kKeyCommand | kKeyControl);
  // Checked once Command and Control are taken off: control characters must arrive in their 0x100
  // form, so Tab is 0x109, not 9.
  if (code < 32) oAssertionFailure("low keycode");
  if (code < 256) {
    const std::string& how = mTypingDescription(static_cast<unsigned char>(code));
    if (how.empty()) return "";
    addWord(out, how);
    return out;
  }
  if (code & kKeyShift) addWord(out, generalString(55));
  // Two bits tell the kinds apart: neither is a control character, 0x20 the keypad or the space,
  // 0x80 a function key, and both the keypad with Option.
  switch (code & 0xA0) {
    case 0x00: {
      int ch = code & 31;
      // An Option form is named by the key it came from: 0x10F holds 15, which gives the Option
      // word and then Tab, 9.
      if (optbackmap[ch] >= 0) {
        addWord(out, generalString(57));
        ch = optbackmap[ch];
      }
      // Codes 0 and 26 are named directly because the typing table has no entry for them; 26
      // shares its string with character 127.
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
      // The mask drops 0x100 and 0x40, so the shifted space 0x160 gives 32, and 0x161 gives 33,
      // the space with Option.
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
      // The number sits in the low four bits and Option in 0x10: 0x191 is Option with function key
      // 1.
      if (code & 0x10) addWord(out, generalString(57));
      char f[8];
      std::snprintf(f, sizeof f, "F%2d", code & 15);
      addWord(out, f);
      return out;
    }
    default: {
      // Keeps the character's low six bits: 0x1B1 gives 0x31, the keypad's '1'.
      const int ch = code & 0x3F;
      if (!keypadCharacter(ch)) return "";
      addWord(out, generalString(57));
      addWord(out, std::string(1, static_cast<char>(ch)));
      addWord(out, generalString(61));
      return out;
    }
  }
}

void mKeyboardEvent(oWindow* active, long message, unsigned short modifiers) {
  const auto byte = static_cast<unsigned char>(message & 0xFF);
  if (gPendingFirstByte) {
    const unsigned short both = static_cast<unsigned short>((gPendingFirstByte << 8) | byte);
    // Cleared before the window is called, so a handler that throws leaves no stale byte for the
    // next key. The pair is used up even when there is no active window.
    gPendingFirstByte = 0;
    if (active) active->asianKeystroke(both);
    return;
  }
  // Either the marker in the key byte or the character itself can announce a pair. Nothing is sent
  // until the second byte comes: 0x88 and then 0x9F arrive as 0x889F.
  const bool firstOfTwo = ((message >> 8) & 0xFF) == kTwoByteLeadKey ||
                          oFirstAsianByte(static_cast<char>(byte));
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

// Forgets a waiting first byte; otherwise the next key would be joined to it.
void mResetKeyboard() { gPendingFirstByte = 0; }

void oSetKbdFont(const char* fontName) { gKeyboardFont = fontName ? fontName : ""; }
