// Paragraphs of comments: a comment cut in two at a selection, two comments joined, and a root
// row folded into one galley.
#include <string>
#include <vector>

#include "editor/nodes/matrix.h"
#include "editor/layout/paragraph.h"
#include "editor/editing/selection.h"
#include "editor/nodes/word.h"
#include "notebook/comments/comment_paragraphs.h"
#include "notebook/comments/comments.h"
#include "notebook/install.h"
#include "notebook_fixture.h"

namespace nbtest {
namespace {

class CommentParagraphs : public NotebookTest {
 protected:
  void SetUp() override {
    NotebookTest::SetUp();
    InstallCommentServices();
  }
};

eDxString* Paragraph(const std::string& text) { return NewParagraph(CommentWords(text, &TheZeroTypeStyle, 0), 300); }

// One paragraph; several give a galley.
Obj** Comment(const std::vector<std::string>& paragraphs) {
  if (paragraphs.size() == 1) return NewCommentFromExpr(Paragraph(paragraphs[0]), 'c');
  eSimpMatrix* m = eNewMatrix(static_cast<int>(paragraphs.size()), 1);
  for (size_t i = 0; i < paragraphs.size(); ++i) m->set(static_cast<int>(i), Paragraph(paragraphs[i]));
  return NewCommentFromExpr(NewParagraph({m}, 300), 'c');
}

std::string Text(eExpr* row) {
  std::string out;
  for (int i = 0; i < row->count; ++i) {
    auto* word = dynamic_cast<eWord*>(row->get(i));
    out += word ? std::string(word->text(), word->length) : " ";
  }
  return out;
}

// The paragraphs, a galley's separated by '/'.
std::string Text(Obj** comment) {
  eExpr* root = CommentRoot(comment);
  if (!IsGalley(root)) return Text(root);
  auto* m = static_cast<eMatrix*>(root->get(0));
  std::string out;
  for (int r = 0; r < m->rows; ++r) out += (r ? "/" : "") + Text(m->get(r));
  return out;
}

// The paragraph of row r (-1: the root row).
eExpr* Row(Obj** comment, int r) { return r < 0 ? CommentRoot(comment) : CommentRoot(comment)->get(0)->get(r); }

TEST_F(CommentParagraphs, ASelectionCutsTheTextIntoTheCommentAboveAndTheOneBelow) {
  struct Case {
    std::vector<std::string> text;
    int row;    // the paragraph (-1 the root row)
    int word;   // -1: the selection is in the paragraph, else in its child word
    int a, b;
    const char* above;
    const char* below;
    bool belowIsGalley;
  } cases[] = {
      {{"ab cd"}, -1, -1, 0, 0, "", "ab cd", false},           // at the very start
      {{"ab cd"}, -1, -1, 3, 3, "ab cd", "", false},           // at the very end
      {{"ab cd"}, -1, 2, 1, 1, "ab c", "d", false},            // inside a word
      {{"ab cd"}, -1, 0, 2, 2, "ab", " cd", false},            // at a word's end
      {{"ab cd"}, -1, 0, 1, 2, "a", " cd", false},             // a selection in a word is dropped
      {{"ab cd"}, -1, -1, 1, 2, "ab", "cd", false},            // a selected space is dropped
      {{"one", "two three", "four"}, 1, 2, 2, 2, "one/two th", "ree/four", true},
      {{"one", "two"}, 0, -1, 1, 1, "one", "/two", true},
      {{"one", "two"}, 1, -1, 0, 0, "one/", "two", false},     // one paragraph left: no galley
  };
  for (const Case& c : cases) {
    Obj** q = Comment(c.text);
    (*q)->flags |= kObjCollapsed;
    AppendProp(q, MainTheory);
    eExpr* row = Row(q, c.row);
    const esel sel{c.word < 0 ? row : row->get(c.word), c.a, c.b, 0, 0};
    const CommentCut cut = FindCommentCut(q, sel);
    ASSERT_NE(cut.paragraph, nullptr) << c.above;
    eExpr* caret = nullptr;
    Obj** upper = SplitCommentText(q, cut, &caret);
    EXPECT_EQ(Text(upper), c.above);
    EXPECT_EQ(Text(q), c.below) << c.above;
    EXPECT_EQ(IsGalley(CommentRoot(q)), c.belowIsGalley) << c.above;
    EXPECT_EQ(caret, c.belowIsGalley ? Row(q, 0) : CommentRoot(q)) << c.above;
    EXPECT_EQ((*upper)->flags & kObjCollapsed, 0) << "the upper half is never collapsed";
    DisposeObj(upper);
  }
}

TEST_F(CommentParagraphs, ASelectionOutsideAParagraphCutsNothing) {
  Obj** q = Comment({"one", "two"});
  AppendProp(q, MainTheory);
  EXPECT_EQ(FindCommentCut(q, esel{CommentRoot(q), 0, 0, 0, 0}).paragraph, nullptr);  // the galley's own row
  EXPECT_EQ(FindCommentCut(q, esel{CommentRoot(q)->get(0), 0, 1, 0, 1}).paragraph, nullptr);
  EXPECT_EQ(Text(q), "one/two");
}

TEST_F(CommentParagraphs, JoiningKeepsParagraphsAndPutsTheCaretAtTheJunction) {
  struct Case {
    std::vector<std::string> above, below;
    const char* joined;
    const char* caretRow;  // the text of the row the caret is in
    int caret;
  } cases[] = {
      {{"ab "}, {"cd"}, "ab cd", "ab cd", 2},
      {{"a", "b"}, {"c", "d"}, "a/b/c/d", "c", 0},
      {{"a"}, {"c", "d"}, "a/c/d", "c", 0},
      {{"a", "b"}, {"c"}, "a/b/c", "c", 0},
  };
  for (const Case& c : cases) {
    Obj** previous = Comment(c.above);
    Obj** q = Comment(c.below);
    AppendProp(previous, MainTheory);
    AppendProp(q, MainTheory);
    int caret = -1;
    eExpr* at = JoinCommentText(previous, q, &caret);
    EXPECT_EQ(Text(previous), c.joined);
    EXPECT_EQ(Text(at), c.caretRow) << c.joined;
    EXPECT_EQ(caret, c.caret) << c.joined;
    EXPECT_EQ(Text(q), "") << c.joined;
  }
}

TEST_F(CommentParagraphs, WhatStandsBesideAGalleyIsFoldedIntoIt) {
  // The root holds a word, a galley whose second row holds only a nested galley, and another galley.
  eSimpMatrix* nested = eNewMatrix(2, 1);
  nested->set(0, Paragraph("b1"));
  nested->set(1, Paragraph("b2"));
  eSimpMatrix* galley = eNewMatrix(2, 1);
  galley->set(0, Paragraph("a"));
  galley->set(1, NewParagraph({nested}, 300));
  eSimpMatrix* after = eNewMatrix(1, 1);
  after->set(0, Paragraph("c"));
  Obj** q = NewCommentFromExpr(NewParagraph({CommentWords("x", &TheZeroTypeStyle, 0)[0], galley, after}, 300), 'c');
  AppendProp(q, MainTheory);
  NormaliseGalley(q);
  ASSERT_TRUE(IsGalley(CommentRoot(q)));
  EXPECT_EQ(Text(q), "x/a/b1/b2/c");
}

}  // namespace
}  // namespace nbtest
