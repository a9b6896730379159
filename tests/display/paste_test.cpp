// Paste into the notebook: text pasted over part of an expression keeps its own precedence.
#include "foundation/clipboard.h"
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

}  // namespace
}  // namespace typingtest
