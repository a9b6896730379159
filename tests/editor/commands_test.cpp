// Keystroke scripts through eUserCommand: typing, Return and fields, insertions, undo runs, 0x8000.
#include <vector>

#include "editor/editing/commands.h"
#include "editor/editor_services.h"
#include "editor/install.h"
#include "editor/editing/undo.h"
#include "editor_fixture.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/undo.h"
#include "foundation/undo_journal_services.h"

namespace {

// One keystroke script with the tree and selections it must leave. In a selection such as "ab 2 2"
// the node's description comes first, then the start and end positions; equal positions are a
// caret.
struct Script {
  const char* name;
  std::vector<int> codes;  // 0x0Fcc types cc; other codes are commands
  const char* tree;
  const char* selection;
};

// The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the 0x0F
// marker. For example, 'a' gives 0x0F61.
std::vector<int> typed(const char* text) {
  std::vector<int> out;
  for (const char* p = text; *p; ++p) out.push_back(0x0F00 | static_cast<unsigned char>(*p));
  return out;
}

// Takes the first list by value and extends that copy, so typed text and command codes can be
// chained within a table entry.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Drives eUserCommand with lists of codes and compares descriptions of the tree and the
// selections. Undo state and service hooks are global, so SetUp resets both for each run.
class CommandsTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    eResetUndo();
    gEditorServices = eEditorServices{};
  }
  void TearDown() override {
    eResetUndo();
    root = static_cast<eHeader*>(ctx.root);  // an Undo swaps the root
    EditorFixture::TearDown();
  }
  void run(const std::vector<int>& codes) {
    for (int code : codes) {
      // The high byte decides: 0x0F61 masks to 0x0F00 and is typing, while 0x6603 masks to 0x6600
      // and is a command.
      const bool isTyping = (code & 0xFF00) == 0x0F00;
      eUserCommand(code, isTyping ? 1 : 0);
    }
  }
  // Reads the tree through ctx.root, because the fixture's own root is out of date once an Undo
  // has swapped it.
  std::string tree() const { return Describe(ctx.root->get(0)); }
};

TEST_F(CommandsTest, KeystrokeScripts) {
  // In the second script two 0x6310 codes take the caret from 4 back to 2, so Return splits "abcd"
  // into "ab" and "cd". A second 0x6111 reverses the first, which is why two of them bring "abc"
  // back.
  const Script scripts[] = {
      {"typing", typed("ab"), "[ab]", "ab 2 2"},
      {"return splits a word into two lines", typed("abcd") + std::vector<int>{0x6310, 0x6310, 0x6603},
       "[M([ab] [cd])]", "[cd] 0 0"},
      {"field splits into two fields", typed("ab") + std::vector<int>{0x6310, 0x6604},
       "[M([a] [b])]", "[b] 0 0"},
      {"return then return adds a third line", typed("ab") + std::vector<int>{0x6603, 0x6603},
       "[M([ab] [] [])]", "[] 0 0"},
      {"fraction wraps nothing and selects the first ?", {0x4301}, "[frac([?] [?])]", "? 0 1"},
      {"superscript after 12 wraps the number", typed("x+12") + std::vector<int>{0xC202},
       "[x + T([12] [] [?])]", "? 0 1"},
      {"undo after a typing run removes it all", typed("abc") + std::vector<int>{0x6111}, "[]", "[] 0 0"},
      {"undo twice restores the run", typed("abc") + std::vector<int>{0x6111, 0x6111}, "[abc]",
       "abc 3 3"},
      {"undo after backspace undoes the backspace only", typed("abc") + std::vector<int>{0x6602, 0x6111},
       "[abc]", "abc 3 3"},
      {"unknown editing code beeps and changes nothing", typed("a") + std::vector<int>{0x66EE}, "[a]",
       "a 1 1"},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    // The test starts with SetUp already done, so each round tears down first and sets up again.
    // The last SetUp is left for the TearDown that ends the test.
    TearDown();
    SetUp();
    run(s.codes);
    EXPECT_EQ(tree(), s.tree);
    EXPECT_EQ(selections(), s.selection);
  }
}

TEST_F(CommandsTest, UndoWithoutSnapshotChangesNothing) {
  build({Word("xy")});
  eSelect(row(), 1, 1);
  eDoUndo();
  EXPECT_EQ(tree(), "[xy]");
}

TEST_F(CommandsTest, UndoRestoresPositionsInsideWords) {
  build({Word("hello")});
  eSelect(row()->get(0), 2, 4);
  run({0x6602});  // deletes "ll"
  EXPECT_EQ(tree(), "[heo]");
  run({0x6111});
  EXPECT_EQ(tree(), "[hello]");
  EXPECT_EQ(selections(), "hello 2 4");
}

TEST_F(CommandsTest, DisposingTheCommentOrNotebookDropsTheSnapshot) {
  // Static, so that the lambdas below can use them without a capture. Only their addresses matter,
  // as identities of the comment and the notebook.
  static int comment, notebook;
  gEditorServices.editedComment = [] { return static_cast<const void*>(&comment); };
  gEditorServices.activeNotebook = [] { return static_cast<const void*>(&notebook); };
  run(typed("ab"));
  ASSERT_NE(undoTree, nullptr);
  eForgetUndoOf(nullptr, &comment);  // another notebook at that address is not ours
  EXPECT_NE(undoTree, nullptr);
  eForgetUndoOf(&comment, nullptr);
  EXPECT_EQ(undoTree, nullptr);
  EXPECT_FALSE(DoCommentUndo());
  // The snapshot went with the comment, so typing takes a new one for the notebook half of the
  // test.
  run(typed("c"));
  eForgetUndoOf(nullptr, &notebook);
  EXPECT_EQ(undoTree, nullptr);
  EXPECT_EQ(undoCommentObj, nullptr);
}

TEST_F(CommandsTest, EmptyingTheNotebooksJournalDropsTheSnapshot) {
  // InstallEditorServices changes these global hooks, and SetUp does not reset them, so they are
  // put back at the end for later tests.
  const oUndoHooks saved = gUndoHooks;
  InstallEditorServices();
  run(typed("ab"));
  ASSERT_NE(undoTree, nullptr);
  // This empties the foundation's journal, unlike eResetUndo, which works on the editor's own
  // state; the editor's snapshot must go with it.
  ResetUndo();
  EXPECT_EQ(undoTree, nullptr);
  run({0x6111});  // nothing left to undo
  EXPECT_EQ(tree(), "[ab]");
  gUndoHooks = saved;
}

TEST_F(CommandsTest, InsertionWrapsTheSelectionIntoTheFirstPlaceholder) {
  build({Word("ab")});
  eSelect(row(), 0, 1);
  // The selected word fills the first slot, the second stays empty, and the third gets the
  // placeholder that ends up selected.
  run({0x4202});
  EXPECT_EQ(tree(), "[T([ab] [] [?])]");
  EXPECT_EQ(selections(), "? 0 1");
}

TEST_F(CommandsTest, IndexWordOutsideAMatrixIsError13170) {
  build({Word("a")});
  eSelect(row(), 1, 1);
  // DoInsertIJ is called directly here, not through eUserCommand, so the test sets the current
  // selection itself. It points into ctx and is cleared again before the fixture goes.
  TheSel = &ctx.list[0];
  EXPECT_EQ(oCatchError([] { DoInsertIJ(); }), 13170);
  TheSel = nullptr;
}

TEST_F(CommandsTest, UnmarkRemovesTheEnclosingTemplate) {
  build({Word("a"), eNewFraction(Row({Word("x")}), Row({Word("y")}))});
  eSelect(row()->get(1)->get(0), 0, 1);
  // Only the content of the selected slot comes back: "x" takes the fraction's place, and the
  // unselected "y" goes with the template.
  run({0x6611});
  EXPECT_EQ(tree(), "[ax]");  // the spliced word merges with its neighbour
  EXPECT_EQ(selections(), "[ax] 1 1");
}

// Selections that share one template remove it once and each content comes back, in tree order,
// whichever of them was selected first.
TEST_F(CommandsTest, UnmarkSplicesBackEverySelectionOfOneTemplate) {
  for (const bool denominatorFirst : {false, true}) {
    SCOPED_TRACE(denominatorFirst ? "denominator selected first" : "numerator selected first");
    TearDown();
    SetUp();
    build({Word("a"), eNewFraction(Row({Word("x")}), Row({Word("y")})), Word("b")});
    eExpr* fraction = row()->get(1);
    eSelect(fraction->get(denominatorFirst ? 1 : 0), 0, 1);
    // The second eSelect adds to the first, so both slots are selected when the command runs.
    // Either order must give x before y, merged with "a" and "b" into one word.
    eSelect(fraction->get(denominatorFirst ? 0 : 1), 0, 1);
    run({0x6611});
    EXPECT_EQ(tree(), "[axyb]");
  }
}

}  // namespace
