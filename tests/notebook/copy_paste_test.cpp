// Copy and Paste of notebook text: blocks and levels, premises left behind, several parts, and
// pasted text from outside that must not change the notebook's frame.
#include "foundation/interaction/clipboard.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "notebook/comments/copy_paste.h"
#include "notebook/file/text_writer.h"
#include "notebook/tables/tables.h"
#include "notebook_fixture.h"

namespace nbtest {
namespace {

class CopyPaste : public NotebookTest {
 protected:
  Obj** add(const char* name, int level) {
    Obj** s = NewAssum(NewSym(name));
    AppendProp(s, MainTheory);
    (*s)->level = static_cast<uint8_t>(level);
    return s;
  }
  void put(const std::string& text) {
    oTheClipboard().clear();
    oSetClipboardText(text.data(), static_cast<long>(text.size()), 0);
  }
};

TEST_F(CopyPaste, ABlockIsCopiedWithLevelsFromItsFirstStatementAndPastesBack) {
  add("p", 0);
  Obj** top = add("a", 1);
  add("b", 2);
  add("c", 3);
  add("q", 1);
  Select(top, kSelWhole);
  const std::string text = CopyText();
  ZeroTheSel();
  Select(statement(4), kSelWhole);
  ASSERT_EQ(oCatchError([&] { ReadPastedText(text); }), 0) << text;
  ASSERT_EQ(statements(), 8);
  // Pasted after q (level 1) the block keeps its shape: a at q's level, b and c deeper.
  std::string levels;
  for (int i = 5; i < 8; ++i) levels += std::to_string((*statement(i))->level);
  EXPECT_EQ(levels, "123");
}

TEST_F(CopyPaste, AConclusionWhosePremiseStaysBehindPastesAsAnAssumption) {
  Obj** premise = add("a", 0);
  Obj** conclusion = add("b", 0);
  TxConclusion(conclusion, premise);
  Select(conclusion, kSelWhole);
  const std::string alone = Lf(CopyText());
  EXPECT_EQ(alone.find("~c"), std::string::npos) << alone;
  ZeroTheSel();
  Select(premise, kSelWhole);
  Select(conclusion, kSelWhole);
  const std::string both = Lf(CopyText());
  EXPECT_NE(both.find("~c1\n"), std::string::npos) << both;
}

// Copies write reals with the digits the notebook shows when its copy-digits switch is on, and in
// full otherwise; whole statements and parts alike.
TEST_F(CopyPaste, RealsAreCopiedWithTheDisplayedDigitsWhenTheSwitchIsOn) {
  struct Case {
    uint8_t copyDigits;
    int32_t digits;
    bool whole;
    const char* written;
  };
  const Case cases[] = {
      {1, 3, true, "0.667"},  {1, 3, false, "0.667"}, {1, 10, true, "0.6666666667"},
      {0, 3, true, "0.66666666666666663"}, {0, 3, false, "0.66666666666666663"},
  };
  Obj** s = NewAssum(NewReal(2.0 / 3));
  AppendProp(s, MainTheory);
  for (const Case& c : cases) {
    notebook->prefs.switch8 = c.copyDigits;
    notebook->prefs.digits = c.digits;
    ZeroTheSel();
    Select(c.whole ? s : SubObj(s, 0), kSelWhole);
    const std::string text = CopyText();
    EXPECT_NE(text.find(c.written), std::string::npos) << text;
    EXPECT_EQ(text.find(std::string(c.written) + "6"), std::string::npos) << text;
  }
  EXPECT_FALSE(CopyDisplayedDigits);  // files are written in full again
}

// Statements clicked from the bottom up are copied, as text and as records, top down.
TEST_F(CopyPaste, StatementsAreCopiedInNotebookOrderNotInClickOrder) {
  Obj** a = add("a", 0);
  add("b", 0);
  Obj** c = add("c", 0);
  Select(c, kSelWhole);
  Select(a, kSelWhole);
  oTheClipboard().clear();
  CopySelAsExpr();
  EXPECT_EQ(ClipboardText(0), "a\rc");
  oTheClipboard().clear();
  CopySel();
  EXPECT_EQ(ClipboardText(0), "a\rc");
  const std::string records = Lf(ClipboardText(2));
  ASSERT_NE(records.find('a'), std::string::npos) << records;
  EXPECT_LT(records.find('a'), records.find('c')) << records;
}

TEST_F(CopyPaste, TwoPartsCopyAsOneRowOfAMatrixWithoutTheExpressionFlavour) {
  Obj** s = NewAssum(NewBin('+', NewSym("x"), NewSym("y")));
  AppendProp(s, MainTheory);
  Obj** sum = SubObj(s, 0);
  Select(SubObj(sum, 0), kSelWhole);
  Select(SubObj(sum, 1), kSelWhole);
  oTheClipboard().clear();
  CopySel();
  EXPECT_EQ(ClipboardText(0), "(x,y)");
  EXPECT_EQ(ClipboardText(1), "");
  EXPECT_EQ(oCatchError([] { CopySelAsExpr(); }), kErrOnePartOnly);
}

TEST_F(CopyPaste, PastedTextNeverLocksRekeysOrRebindsTheNotebook) {
  add("a", 0);
  Select(statement(0), kSelWhole);
  const Prefs before = notebook->prefs;
  std::snprintf(notebook->authorName, 32, "%s", "me");
  // A key record anywhere refuses the whole text before any of it is read.
  EXPECT_EQ(oCatchError([] { ReadPastedText("~A(b)~p0\n0 ~k77 ?\n"); }), kErrBadInput);
  EXPECT_EQ(statements(), 1);
  EXPECT_EQ(notebook->locked, 0);
  // Preferences and author fields of pasted text are read and dropped.
  std::string saved = write();
  const std::string frame = saved.substr(saved.find("~f"), saved.find("~A") - saved.find("~f"));
  std::string pasted = "~v320 200 #Xyzzy\n" + frame;
  for (char& c : pasted)
    if (c == '\r') c = '\n';
  ThePrefs->normalSize = 31;
  EXPECT_EQ(oCatchError([&] { ReadPastedText(pasted + "~A(c)~p0\n0 "); }), 0);
  EXPECT_EQ(ThePrefs->normalSize, 31);
  EXPECT_STREQ(notebook->authorName, "me");
  EXPECT_EQ(statements(), 2);
  // Nor when the author fields fail half way: the name was read before the damaged address.
  EXPECT_EQ(oCatchError([] { ReadPastedText("~v320 200 #Xyzzy $!!\n~A(d)~p0\n0 "); }), kErrBadInput);
  EXPECT_STREQ(notebook->authorName, "me");
  EXPECT_EQ(notebook->locked, 0);
  (void)before;
}

TEST_F(CopyPaste, ColumnsOfNumbersPasteAsATable) {
  add("a", 0);
  Select(statement(0), kSelWhole);
  put("12\n34\n56\n");
  PasteSel();
  ASSERT_EQ(statements(), 2);
  Obj** table = statement(1);
  ASSERT_EQ((*table)->type, 'N');
  EXPECT_EQ(TableOf(table).count, 3);
  EXPECT_EQ(TableReal(table, 2), 56);
}

}  // namespace
}  // namespace nbtest
