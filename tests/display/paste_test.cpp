// Paste into the notebook: text pasted over part of an expression keeps its own precedence.
#include "foundation/interaction/clipboard.h"
#include "foundation/interaction/undo.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

class Paste : public TypingTest {
 protected:
  void paste(const std::string& text) {
    oTheClipboard().clear();
    oSetClipboardText(text.data(), static_cast<long>(text.size()), 0);
    RunCommandAction("PasteSel");
  }
};

TEST_F(Paste, TextPastedOverAPartLandsInAParenthesisOfItsOwn) {
  struct Case {
    const char* typed;
    int operand;  // the operand of the typed top node selected
    const char* pasted;
    const char* tree;
  } cases[] = {
      {"a*b", 1, "x+1", "*[a,+[x,1]]"},
      {"a*b", 0, "x-y", "*[+[x,-[y]],b]"},
      {"a^b", 1, "x+1", "^[a,+[x,1]]"},
  };
  for (const Case& c : cases) {
    ZeroTheSel();
    keys(c.typed);
    Obj** top = SubObj(lastStatement(), 0);
    ZeroTheSel();
    Select(SubObj(top, c.operand), kSelWhole);
    paste(c.pasted);
    EXPECT_EQ(tree(), c.tree) << c.typed << " <- " << c.pasted;
  }
}

TEST_F(Paste, ColumnsOfNumbersFillTheSelectedBlockOfAMatrix) {
  // A block position: top row, left column, bottom and right (exclusive).
  auto block = [](int top, int left, int bottom, int right) {
    return static_cast<uint32_t>(top << 24 | left << 16 | bottom << 8 | right);
  };
  struct Case {
    uint32_t position;
    const char* pasted;
    const char* tree;
  } cases[] = {
      {kSelWhole, "5\t6\n7\t8\n", "m2x2[5,6,7,8]"},
      {block(0, 0, 1, 2), "5\t6", "m2x2[5,6,3,4]"},
      {block(1, 1, 2, 2), "9", "m2x2[1,2,3,9]"},
  };
  for (const Case& c : cases) {
    ZeroTheSel();
    keys("(1,2;3,4)");
    ASSERT_EQ(tree(), "(m2x2[1,2,3,4])");
    ZeroTheSel();
    Select(SubObj(SubObj(lastStatement(), 0), 0), c.position);
    paste(c.pasted);
    EXPECT_EQ(tree(), c.tree) << c.pasted;
  }
}

}  // namespace
}  // namespace typingtest

namespace typingtest {
namespace {

// Paste is one step of the journal, as typing is: Undo takes it back.
TEST_F(Paste, UndoTakesBackAPaste) {
  nb->prefs.textTyping = 1;
  keys("a*b");
  ResetUndo();  // the statement typed earlier
  Obj** top = SubObj(lastStatement(), 0);
  ZeroTheSel();
  Select(SubObj(top, 1), kSelWhole);
  oTheClipboard().clear();
  oSetClipboardText("x+1", 3, 0);
  tUserCommand(0x6115, 1);
  ASSERT_EQ(tree(), "*[a,+[x,1]]");
  EXPECT_TRUE(CanUndo(false));
  tUserCommand(0x6111, 1);
  EXPECT_EQ(tree(), "*[a,b]");
  // A statement copied and pasted with nothing selected goes again.
  ZeroTheSel();
  Select(lastStatement(), kSelWhole);
  tUserCommand(0x6114, 1);
  ZeroTheSel();
  const int before = (*main)->count;
  tUserCommand(0x6115, 1);
  ASSERT_EQ((*main)->count, before + 1);
  tUserCommand(0x6111, 1);
  EXPECT_EQ((*main)->count, before);
  EXPECT_EQ(tree(), "*[a,b]");
}

}  // namespace
}  // namespace typingtest
