// Key codes of key events, their descriptions, and two-byte characters.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "foundation/interaction/resource_strings.h"
#include "graphics/fonts/text_encodings.h"
#include "shell/menus/key_codes.h"

namespace {

// The character goes in the low byte of the message and the virtual key in the byte above it:
// Return, key 0x24 with character 13, becomes 0x240D. The mask keeps a character from spilling
// into the key bits.
mEvent keyOf(int virtualKey, int ch, unsigned short modifiers = 0) {
  mEvent e;
  e.what = kKeyDown;
  e.message = (ch & 0xFF) | (virtualKey << 8);
  e.modifiers = modifiers;
  return e;
}

constexpr unsigned short kCmd = kCommandKey, kShift = kShiftKey, kAlt = kOptionKey, kCtl = kControlKey;

}  // namespace

TEST(KeyCodes, EventsGiveTheirCodes) {
  struct Case {
    const char* what;
    // The character alone is not enough. F1 and F5 both send 16, and keypad Clear and Escape both
    // send 27, so only the virtual key tells them apart.
    int virtualKey, ch;
    unsigned short modifiers;
    // Special keys lie from 0x100 up and Shift adds 0x40 to Return, 0x10D to 0x14D. Command adds
    // 0x200 to the character typed, so Command-Shift-2 is 0x200 plus '@' (0x40), though the event
    // carries '2'. Control adds 0x400 to the letter: character 1 comes back as 'a' and gives
    // 0x461. Option-Return is 0x112, a remapped code and not a fixed offset. 0 means no code.
    int code;
  } cases[] = {
      {"Return", 0x24, 13, 0, 0x10D},
      {"Shift-Return", 0x24, 13, kShift, 0x14D},
      {"Enter", 0x4C, 3, 0, 0x103},
      {"Shift-Enter", 0x4C, 3, kShift, 0x143},
      {"Option-Enter", 0x4C, 3, kAlt, 0x106},
      {"Command-Shift-2 types the at sign", 0x13, '2', kCmd | kShift, 0x240},
      {"Command-a", 0x00, 'a', kCmd, 0x261},
      {"Control-a is the letter", 0x00, 1, kCtl, 0x461},
      {"Option-Return", 0x24, 13, kAlt, 0x112},
      {"F5", 0x60, 16, 0, 0x185},
      {"Option-Shift-F5", 0x60, 16, kAlt | kShift, 0x1D5},
      {"F1", 0x7A, 16, 0, 0x181},
      {"keypad Clear", 0x47, 27, 0, 0x100},
      {"Option keypad Clear", 0x47, 27, kAlt, 0x118},
      {"keypad 0", 0x52, '0', 0, 0x130},
      {"keypad =", 0x51, '=', 0, 0x13D},
      {"Option keypad 5", 0x57, '5', kAlt, 0x1B5},
      {"Shift-Space", 0x31, ' ', kShift, 0x160},
      {"Option-Shift-Space", 0x31, ' ', kShift | kAlt, 0x161},
      {"Option-left arrow", 0x7B, 28, kAlt, 0x114},
      {"forward delete", 0x75, 127, 0, 0x11A},
      {"a key that means nothing", 0x66, 0, 0, 0},
      {"a", 0x00, 'a', 0, 'a'},
      {"Shift-a", 0x00, 'A', kShift, 'A'},
      {"Escape", 0x35, 27, 0, 0x11B},
  };
  for (const Case& c : cases) EXPECT_EQ(mGetOverKeyCode(keyOf(c.virtualKey, c.ch, c.modifiers)), c.code) << c.what;
}

TEST(KeyCodes, CodesAreDepictedInWords) {
  struct Case {
    // These are the codes the test above gets from events, and characters as well. The 0x200 flag
    // reads as Ctrl and the 0x400 flag as Meta, and a character that needs Shift is shown by its
    // unshifted key, so 'A' is "Shift a".
    int code;
    const char* words;
  } cases[] = {
      {0x10D, "Return"},
      {0x14D, "Shift Return"},
      {0x112, "Alt Return"},
      {0x185, "F 5"},
      {0x18C, "F12"},
      {0x1D5, "Shift Alt F 5"},
      {0x100, "Clear"},
      {0x118, "Alt Clear"},
      {0x11A, "Forward Delete"},
      {0x110, "Alt Page Up"},  // the option back map
      {0x130, "0 (keypad)"},
      {0x1B5, "Alt 5 (keypad)"},
      {0x160, "Shift Space"},
      {0x161, "Shift Alt Space"},
      {0x240, "Ctrl Shift 2"},
      {0x461, "Meta a"},
      {'A', "Shift a"},
      {'~', "Shift `"},
      {0x8E, "Alt e, e"},         // an accent key, then the letter
      {0x83, "Alt e, Shift e"},
      {0xB9, "Alt p"},            // the Option layer
      {0xFF, "Alt Shift t"},      // a caron, not "no key"
      {0xAB, "Alt Shift e"},      // the accent alone is typed directly before it is reached by a space
      {0xD9, "Alt u, Shift y"},
      {0x13A, ""},  // no keypad key types a colon
  };
  for (const Case& c : cases) EXPECT_EQ(oDepictKeystroke(c.code), c.words) << std::hex << c.code;
  // The low part, 5, is no printable character, so the call stops the program instead of returning
  // words. The death test runs it in a child process.
  EXPECT_DEATH(oDepictKeystroke(kKeyCommand | 5), "low keycode");
}

TEST(KeyCodes, TheUSKeyboardsOptionLayerAndAccentKeys) {
  // A character of -1 means that nothing was typed. It is passed through as it is, so that it
  // never reaches the MacRoman conversion.
  auto unicodeOf = [](const mKeyTranslation& t) { return t.character < 0 ? -1 : int(oMacRomanToUnicode(t.character)); };
  const int a = 0x00, e = 0x0E, p = 0x23, t = 0x11, space = 0x31, x = 0x07;
  // The three flags are Shift, Caps Lock and Option in that order, and the last argument is the
  // accent state left by an earlier key, null when there is none.
  EXPECT_EQ(unicodeOf(mTranslateKey(p, false, false, true, nullptr)), 0x03C0);       // π
  EXPECT_EQ(unicodeOf(mTranslateKey(t, true, false, true, nullptr)), 0x02C7);        // ˇ
  EXPECT_EQ(unicodeOf(mTranslateKey(a, false, true, false, nullptr)), 'A');          // Caps Lock
  const mKeyTranslation acute = mTranslateKey(e, false, false, true, nullptr);
  // The calls below hand this state back to finish the accented letter. A null would mean no
  // accent is waiting and they would test plain keys, so the test stops here.
  ASSERT_NE(acute.deadState, nullptr);
  EXPECT_EQ(acute.character, -1);  // the accent key types nothing yet
  EXPECT_EQ(unicodeOf(mTranslateKey(e, false, false, false, acute.deadState)), 0x00E9);  // é
  EXPECT_EQ(unicodeOf(mTranslateKey(a, false, true, false, acute.deadState)), 0x00C1);   // Á
  EXPECT_EQ(unicodeOf(mTranslateKey(space, false, false, false, acute.deadState)), 0x00B4);
  // x takes no acute accent, so one key press gives two characters: the accent in character and
  // the x in second.
  const mKeyTranslation apart = mTranslateKey(x, false, false, false, acute.deadState);
  EXPECT_EQ(unicodeOf(apart), 0x00B4);  // the accent, then the x
  EXPECT_EQ(apart.second, 'x');
  for (int c = 32; c < 256; ++c) EXPECT_NE(mTypingDescription(static_cast<unsigned char>(c)), "") << std::hex << c;
}

TEST(KeyCodes, TablesAsTranscribed) {
  // The table starts at virtual key 0x60, so F1, key 0x7A, is entry 26 and key 0x7F is entry 31. A
  // 0 entry has no code.
  EXPECT_EQ(specialkeytab[0x60 - 0x60], 0x185);
  EXPECT_EQ(specialkeytab[0x7A - 0x60], 0x181);
  EXPECT_EQ(specialkeytab[0x7F - 0x60], 0);
  int remapSum = 0, backEntries = 0;
  for (int i = 0; i < 32; ++i) {
    remapSum += optionremap[i];
    if (optbackmap[i] >= 0) {
      ++backEntries;
      // A negative back entry marks a code that no Option key leads to. For the others, going back
      // and then forward has to return to i, or oDepictKeystroke would name a different key from
      // the one pressed.
      EXPECT_EQ(optionremap[optbackmap[i]], i) << "back map inverts the remap at " << i;
    }
  }
  // The sum catches one altered entry but not two that are swapped.
  EXPECT_EQ(remapSum, 518);
  EXPECT_EQ(backEntries, 16);
  int names = 0;
  // An entry with character 0 ends the table, so one has to stay last when names are added.
  for (const oKeyName* k = ctrltab; k->character; ++k) ++names;
  EXPECT_EQ(names, 16);
  // '@' shares key 0x13 with '2', which is how Command-Shift-2 can become '@' above.
  EXPECT_EQ(mVirtualKeyOfCharacter('@'), 0x13);
  EXPECT_EQ(mVirtualKeyOfCharacter('0'), 0x1D);
  EXPECT_EQ(mKeyCharacter(0x1D, true), ')');
  // The characters from outside: the signs type the keys of their operators, Greek letters the
  // program's own (not the MacRoman byte of the sign: the integral sign there is beta).
  EXPECT_EQ(mUnicodeKeyCount(), 72);
  EXPECT_EQ(mKeyCodeOfUnicode(U'\u222B'), '$');
  EXPECT_EQ(mKeyCodeOfUnicode(U'\u2202'), 0xA4);
  EXPECT_EQ(mKeyCodeOfUnicode(U'\u2211'), '@');
  EXPECT_EQ(mKeyCodeOfUnicode(U'\u03B2'), 0xBA);
  EXPECT_EQ(mKeyCodeOfUnicode(U'\u03A9'), 0xE3);
  EXPECT_EQ(mKeyCodeOfUnicode(U'\u03B9'), 0);
  // 0 only says that the character is not in this table; a plain 'x' is typed without it.
  EXPECT_EQ(mKeyCodeOfUnicode('x'), 0);
}

namespace {

// Ordinary codes and two-byte characters arrive through different methods, and separate lists show
// which one was called.
class KeyWindow : public oWindow {
 public:
  long keystroke(int code) override {
    keys.push_back(code);
    return 1;
  }
  long asianKeystroke(unsigned short c) override {
    asian.push_back(c);
    return 1;
  }
  std::vector<int> keys;
  std::vector<unsigned short> asian;
};

class Keyboard : public ShellTest {};

}  // namespace

TEST_F(Keyboard, TwoByteCharactersWaitForTheirSecondByte) {
  auto* window = new KeyWindow;  // freed with the desktop
  KeyWindow& w = *window;
  oZone z{40, 60, 440, 360, 0, 0};
  w.initWindow("Keys", &z, kDocumentWindowFlags);
  // The input method marks the lead byte with its own virtual key.
  mKeyboardEvent(&w, kTwoByteLeadKey << 8 | 0x82, 0);
  EXPECT_TRUE(w.keys.empty());
  EXPECT_TRUE(w.asian.empty());
  mKeyboardEvent(&w, 0xA0, 0);
  // The lead byte 0x82 becomes the high half and 0xA0 the low half, giving one character, 0x82A0,
  // and no ordinary keystroke.
  EXPECT_EQ(w.asian, (std::vector<unsigned short>{0x82A0}));
  // A Return straight after the pair has to arrive as a normal key, which shows that no lead byte
  // is still waiting.
  mKeyboardEvent(&w, 0x24 << 8 | 13, 0);
  EXPECT_EQ(w.keys, (std::vector<int>{0x10D}));
  mResetKeyboard();
}
