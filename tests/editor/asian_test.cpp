// Two-byte words: typing joins or splits by style and capacity, Backspace, clicks on boundaries.
#include "editor/editing/edit_hooks.h"
#include "editor/editing/undo.h"
#include "editor_fixture.h"

namespace {

// Types two-byte characters through ProcessAsianKeystroke or builds rows by hand, then reads the
// stored words back as raw bytes. TearDown clears the undo state and takes the root from ctx
// before the base fixture finishes, because an Undo can swap the root.
class AsianTest : public EditorFixture {
 protected:
  void TearDown() override {
    eResetUndo();
    root = static_cast<eHeader*>(ctx.root);
    EditorFixture::TearDown();
  }
  // Takes the length from the word instead of stopping at a terminator. The cast is unchecked, so
  // the node must be an eWord.
  static std::string bytes(const eExpr* n) {
    const auto* w = static_cast<const eWord*>(n);
    return std::string(w->text(), w->length);
  }
};

TEST_F(AsianTest, CharactersOfOneStyleShareAWordAndAStyleChangeStartsANewOne) {
  ProcessAsianKeystroke(0x8260);
  ProcessAsianKeystroke(0x8261);
  ASSERT_EQ(row()->count, 1);
  EXPECT_TRUE(static_cast<eWord*>(row()->get(0))->isAsian());
  EXPECT_EQ(bytes(row()->get(0)), "\x82\x60\x82\x61");
  ctx.typingStyle.bold = 1;
  ProcessAsianKeystroke(0x8262);
  EXPECT_EQ(row()->count, 2);
  EXPECT_EQ(bytes(row()->get(1)), "\x82\x62");
}

TEST_F(AsianTest, AFullWordPutsTheCharacterAndItsTailIntoANewWord) {
  std::string text;
  for (int i = 0; i < 125; ++i) text += "\x82\x60";  // 250 bytes
  tsts style;
  unsigned char colour;
  // A word in the style typing takes, caret at byte 248.
  ProcessAsianKeystroke(0x8260);
  eCommandStyle(&style, &colour);
  eWord* first = static_cast<eWord*>(row()->get(0));
  eWord* full = first->replace(0, first->length, text.c_str());
  // eSelect adds to the selections already there, so the caret left by typing is cleared first.
  ctx.list[0] = esel{};
  eSelect(full, 248, 248);
  // With 250 bytes and the caret at 248, the first 248 stay and the last pair moves behind the new
  // character, giving a second word of 4 bytes.
  ProcessAsianKeystroke(0x8341);
  ASSERT_EQ(row()->count, 2);
  EXPECT_EQ(static_cast<eWord*>(row()->get(0))->length, 248);
  EXPECT_EQ(bytes(row()->get(1)), "\x83\x41\x82\x60");
}

TEST_F(AsianTest, BackspaceRemovesWholeCharactersAndContinuesInTheRow) {
  build({Word("a"), eNewAsian("\x82\x60\x82\x61", 0, &TheZeroTypeStyle, 0)});
  eSelect(row()->get(1), 4, 4);
  backspace();
  EXPECT_EQ(bytes(row()->get(1)), "\x82\x60");
  ctx.list[0] = esel{};
  eSelect(row()->get(1), 0, 0);
  backspace();  // at the start: the row deletes the word before
  EXPECT_EQ(Describe(row()), "[\x82\x60]");
}

TEST_F(AsianTest, ReplacingKeepsBytePairsAndCapsTheCapacity) {
  eAsian* w = eNewAsian("\x82\x60", 0, &TheZeroTypeStyle, 0);
  build({w});
  std::string text;
  for (int i = 0; i < 127; ++i) text += "\x82\x61";  // 254 bytes: a capacity of 255
  // Bytes 0 to 2 are the one pair stored so far, so it is replaced whole. At 254 bytes one byte of
  // capacity is left, too little for another pair.
  eWord* grown = w->replace(0, 2, text.c_str());
  EXPECT_EQ(grown->length, 254);
  EXPECT_EQ(grown->capacity, 255);
}

}  // namespace
