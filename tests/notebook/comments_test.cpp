// Comment statements: words, records in both forms, colours, and how pasted text is classified.
#include "editor/nodes/matrix.h"
#include "editor/embedded_object_services.h"
#include "editor/layout/paragraph.h"
#include "editor/nodes/ufo.h"
#include "editor/nodes/word.h"
#include "graphics/pictures/pict_format.h"
#include "graphics/pictures/ufo.h"
#include "notebook/comments/comment_records.h"
#include "notebook/comments/comment_styles.h"
#include "notebook/comments/comments.h"
#include "notebook/comments/text_resemblance.h"
#include "notebook/install.h"
#include "notebook_fixture.h"

namespace nbtest {
namespace {

class CommentTest : public NotebookTest {
 protected:
  void SetUp() override {
    NotebookTest::SetUp();
    InstallCommentServices();
    // A picture node frees its picture through the embedded-object services, as in the program.
    keptEmbedded_ = gEmbeddedObjectServices;
    gEmbeddedObjectServices.dispose = [](void* o) { oDisposeUFO(static_cast<mUFO*>(o)); };
    head = write();
    head.resize(head.rfind("~e"));
  }
  void TearDown() override {
    NotebookTest::TearDown();
    gEmbeddedObjectServices = keptEmbedded_;
  }
  // An empty notebook's file up to its end record.
  std::string head;
  eUFOServices keptEmbedded_{};
};

// The words of a paragraph, spaces as "_".
std::string Words(eExpr* row) {
  std::string out;
  for (int i = 0; i < row->count; ++i) {
    auto* word = dynamic_cast<eWord*>(row->get(i));
    out += word ? std::string(word->text(), word->length) + "|" : "_";
  }
  return out;
}

TEST_F(CommentTest, TextBecomesWordsOfAtMostSeventeenCharactersAndSpaces) {
  Obj** q = NewComment("abcdefghijklmnopqrstu  x", 0, 'c');
  EXPECT_EQ(Words(CommentRoot(q)), "abcdefghijklmnopq|rstu|__x|");
  EXPECT_EQ(static_cast<eDxString*>(CommentRoot(q))->columnWidth, kDefaultPageWidth);
  DisposeObj(q);
}

TEST_F(CommentTest, CommentsAndTheirStylesReadBackAsTheyWereSaved) {
  AppendProp(NewComment("plain words", 0, 'c'), MainTheory);
  Obj** styled = NewComment("with a letter", 300, 'k');
  CommentData(styled)->backColor = 0x336699;
  AppendProp(styled, MainTheory);
  Obj** copy = DupObj(styled);
  (*copy)->flags |= kObjCollapsed;
  AppendProp(copy, MainTheory);
  const std::string text = write();
  EXPECT_NE(text.find("~Q\n]"), std::string::npos) << text;
  EXPECT_NE(text.find("~Qk ? ? ?\n]"), std::string::npos) << text;
  Notebook* back = nullptr;
  ASSERT_EQ(readFile(text, &back), 0) << text;
  EXPECT_EQ(write(back), text);
  Obj** first = SubObj(back->mainTheory, FirstProp(back->mainTheory));
  EXPECT_EQ(CommentData(first)->backColor, -1);  // no background stays none
  EXPECT_EQ(CommentData(SubObj(back->mainTheory, FirstProp(back->mainTheory) + 1))->backColor, 0x336699);
  delete back;
}

// Punctuation, digits and accented bytes next to letters: the file keeps words as runs of one
// kind, so comments are made of such words and a saved comment saves again byte for byte.
TEST_F(CommentTest, MixedWordsSaveTheSameAfterReadingBack) {
  AppendProp(NewComment("hello, world. \"quoted\" 3.5x caf\xe9!", 0, 'c'), MainTheory);
  EXPECT_EQ(Words(CommentRoot(SubObj(MainTheory, FirstProp(MainTheory)))),
            "hello|,|_world|.|_\"|quoted|\"|_3|.|5|x|_caf|\xe9|!|");
  const std::string text = write();
  Notebook* back = nullptr;
  ASSERT_EQ(readFile(text, &back), 0) << text;
  EXPECT_EQ(write(back), text);
  delete back;
}

TEST_F(CommentTest, OldStyledTextSplitsIntoParagraphsWithTheColoursOfItsRuns) {
  // Two runs: "ab\n" in grey 0x8000 and "c\nd" in red; a third run claims to start far beyond
  // the text and a fourth is missing from the scrap.
  std::string scrap = std::string("\x00\x04", 2);
  auto run = [&](uint32_t start, uint16_t r, uint16_t g, uint16_t b) {
    const unsigned char bytes[20] = {static_cast<unsigned char>(start >> 24), static_cast<unsigned char>(start >> 16),
                                     static_cast<unsigned char>(start >> 8), static_cast<unsigned char>(start), 0, 12, 0, 9,
                                     0, 20, 1, 0, 0, 12, static_cast<unsigned char>(r >> 8), static_cast<unsigned char>(r),
                                     static_cast<unsigned char>(g >> 8), static_cast<unsigned char>(g),
                                     static_cast<unsigned char>(b >> 8), static_cast<unsigned char>(b)};
    scrap.append(reinterpret_cast<const char*>(bytes), 20);
  };
  run(0, 0x8000, 0x8000, 0x8000);
  run(3, 0xFFFF, 0, 0);
  run(0x10000003, 0, 0, 0);
  const std::string text = "ab\nc\nd";
  const std::string record = "~Q0 200 " + std::to_string(text.size()) + " " + std::to_string(scrap.size()) + " " +
                             text + scrap;
  Notebook* back = nullptr;
  ASSERT_EQ(readFile(head + record + "~p0\n0 ~e\n", &back), 0);
  Obj** q = SubObj(back->mainTheory, FirstProp(back->mainTheory));
  eExpr* root = CommentRoot(q);
  ASSERT_TRUE(IsGalley(root));
  auto* galley = static_cast<eMatrix*>(root->get(0));
  ASSERT_EQ(galley->rows, 3);
  EXPECT_EQ(Words(galley->get(0)), "ab|");
  EXPECT_EQ(galley->get(0)->get(0)->colour, 0x92);  // grey from the high bytes
  EXPECT_EQ(Words(galley->get(2)), "d|");
  EXPECT_EQ(galley->get(2)->get(0)->colour, 0xE0);
  // Saved, the galley reads back as the same three paragraphs, and saves the same again.
  const std::string saved = write(back);
  Notebook* again = nullptr;
  ASSERT_EQ(readFile(saved, &again), 0) << saved;
  EXPECT_EQ(write(again), saved);
  EXPECT_TRUE(IsGalley(CommentRoot(SubObj(again->mainTheory, FirstProp(again->mainTheory)))));
  delete again;
  delete back;
}

TEST_F(CommentTest, DamagedCommentRecordsAreRefused) {
  const char* records[] = {
      "~Q0 200 5 0 ab",             // text shorter than its length
      "~Q0 200 -1 0 ",              // a negative length
      "~Q0 200 2 99999999999 ab",   // a scrap beyond the largest
      "~Q]|Expr|[",                 // a broken encoding
      "~P5 abcde",                  // a picture too small to be one
      "~A(x)~p0\n0 ~`12 abcdefghijkl",  // a movie for something that is no picture comment
  };
  for (const char* record : records) {
    Notebook* back = nullptr;
    EXPECT_EQ(readFile(head + record + "~e\n", &back), kErrBadInput) << record;
    delete back;
  }
}

// Raw records hold bytes, not lines: a CR or a CR LF inside them is kept as it is, and the offsets
// of an old text's style runs count both bytes of a CR LF.
TEST_F(CommentTest, RawRecordsKeepCarriageReturnsAndLineFeeds) {
  std::vector<uint8_t> pict;
  for (int v : {0, 0, 0, 10, 20, 0x0011, 0x02FF, 0x00A1, 0x0064, 4, 0x0D0D, 0x0A41, int{kPictEnd}}) oPutWord(pict, v);
  pict[1] = static_cast<uint8_t>(pict.size());
  const std::string picture(pict.begin(), pict.end());
  const std::string movie = "\r\n\r\rmoov\n\r\n";
  const std::string file = head + "~P" + std::to_string(picture.size()) + " " + picture + "~p0\n0 ~`" +
                           std::to_string(movie.size()) + " " + movie + "~e\n";
  Notebook* back = nullptr;
  ASSERT_EQ(readFile(file, &back), 0);
  auto* node = dynamic_cast<eUFO*>(CommentRoot(SubObj(back->mainTheory, FirstProp(back->mainTheory)))->get(0));
  ASSERT_TRUE(node && node->object);
  const auto* ufo = static_cast<mUFO*>(node->object);
  EXPECT_EQ(ufo->picture, pict);
  EXPECT_EQ(std::string(ufo->movie.begin(), ufo->movie.end()), movie);
  delete back;

  // "ab" CR LF "cd" CR "e": the red run starts at "d", offset 5.
  std::string scrap("\x00\x02", 2);
  for (uint32_t start : {0u, 5u}) {
    const unsigned char bytes[20] = {0, 0, 0, static_cast<unsigned char>(start), 0, 12, 0, 9, 0, 20, 0, 0, 0, 12,
                                     static_cast<unsigned char>(start ? 0xFF : 0), 0xFF, 0, 0, 0, 0};
    scrap.append(reinterpret_cast<const char*>(bytes), 20);
  }
  const std::string text = "ab\r\ncd\re";
  ASSERT_EQ(readFile(head + "~Q0 200 " + std::to_string(text.size()) + " " + std::to_string(scrap.size()) + " " + text +
                         scrap + "~p0\n0 ~e\n",
                     &back),
            0);
  eExpr* root = CommentRoot(SubObj(back->mainTheory, FirstProp(back->mainTheory)));
  ASSERT_TRUE(IsGalley(root));
  auto* galley = static_cast<eMatrix*>(root->get(0));
  ASSERT_EQ(galley->rows, 3);
  EXPECT_EQ(Words(galley->get(0)), "ab|");
  EXPECT_EQ(Words(galley->get(1)), "c|d|");
  EXPECT_EQ(galley->get(1)->get(1)->colour, 0xE0);
  EXPECT_EQ(Words(galley->get(2)), "e|");
  delete back;
}

TEST_F(CommentTest, TheFirstDefinitionOfAnOldFontNumberWins) {
  Notebook* back = nullptr;
  ASSERT_EQ(readFile(head + "~m3 Geneva 3 Monaco 20 \"New York\" -1\n~e\n", &back), 0);
  EXPECT_EQ(CompatFontName(3), "Geneva");
  EXPECT_EQ(CompatFontName(20), "New York");
  EXPECT_EQ(CompatFontName(4), "");
  delete back;
}

TEST(CommentColors, BytesExpandAndCompress) {
  uint8_t rgb[3];
  ExpandColorByte(0xFF, rgb);
  EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 3 * 255);
  for (const CommentColor& c : kCommentColors) {
    ExpandColorByte(CommentColorByte(c.r, c.g, c.b), rgb);
    EXPECT_EQ(CommentColorByte(rgb[0], rgb[1], rgb[2]), CommentColorByte(c.r, c.g, c.b)) << c.item;
  }
  EXPECT_EQ(CommentColorByte(255, 0, 0), 0xE0);
}

// Without an edited comment, colours and styles go to the comments selected; a selection with none
// is left alone and each command says so (13329).
TEST_F(CommentTest, ColourCommandsWithoutACommentSaySo) {
  Obj** a = NewAssum(NewSym("x"));
  AppendProp(a, MainTheory);
  Select(a, kSelWhole);
  SetComColor(255, 0, 0);
  SetComStyle(3);
  SetWholeCommentText(0x6003);
  EXPECT_EQ(messages().size(), 3u);  // the error alerts
  EXPECT_EQ(oCatchError([] { SetComBGColor(255, 0, 0); }), 13329);
  EXPECT_EQ(notebook->changed, 0);
  EXPECT_EQ(SelCount(TheSelection), 1);
}

TEST(PastedText, IsClassifiedByItsCharacters) {
  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {"12\n34\n56", kTextNumbers},
      {"1.5\n2.5\n3\n", kTextPlain},  // 5 digits in 10 characters
      {"sin(x)+1", kTextMath},
      {"see http://x.org/a+b", kTextPlain},
      {"a+b (c", kTextPlain},        // unbalanced
      {"x'a+y", kTextMath},          // an odd apostrophe escape lowers the threshold
      {"don't", kTextMath},          // one escape: the threshold drops below its score
      {"Dear reader, hello", kTextPlain},
  };
  for (const Case& c : cases) EXPECT_EQ(TextResemblance(c.text, false), c.expected) << c.text;
  EXPECT_EQ(TextResemblance("\x82\xa0\x82\xa2", true), kTextTwoByte);
}

}  // namespace
}  // namespace nbtest
