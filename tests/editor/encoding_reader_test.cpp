// The expression encoding reader on hand-written encodings: the grammar's pins, the older
// forms, the wrappers of pasted text, and damaged input that must end in 13136 or null.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "base64_text.h"
#include "editor/encoding/encoding_format.h"
#include "editor/encoding/encoding_reader.h"
#include "editor/nodes/matrix.h"
#include "editor/layout/paragraph.h"
#include "editor/nodes/pseudo.h"
#include "editor/nodes/row.h"
#include "editor/nodes/template.h"
#include "editor/nodes/ufo.h"
#include "editor/nodes/word.h"
#include "editor_fixture.h"
#include "fake_embedded_objects.h"
#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"

namespace {

std::string Int(int32_t v) {
  auto s = oNewOMemoryStream(8);
  s->putInt(v);
  return s->finish();
}

// A whole encoding around body: current grammar with the version, or the old one without.
std::string Enc(const std::string& body, bool current = true) {
  return std::string(kEncStartMarker) + (current ? "#" + Int(kEncVersion) : "") + body + kEncEndMarker;
}

eOwned Read(const std::string& encoding) {
  return eOwned(EncodingToTree(encoding.data(), static_cast<long>(encoding.size())));
}

// The error reading raises, 0 when it read a tree.
short ErrorOf(const std::string& encoding) {
  return oCatchError([&] { Read(encoding); });
}

eOwned FromText(const std::string& text) {
  return eOwned(TextToTree(text.data(), static_cast<long>(text.size())));
}

tsts StyleOf(const eExpr* node) {
  tsts t;
  UnpackTypeStyle(&t, &static_cast<const eChar*>(node)->style);
  return t;
}

// A row of the given body nodes, in the current grammar.
std::string Row(const std::string& nodes) { return "(" + Int(1) + nodes + "}"; }

class EncodingReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { InitTypeStyles(); }
};

TEST_F(EncodingReaderTest, OldGrammarReadsOneCharacterWordsAndExactCounts) {
  eOwned tree = Read(Enc("(" + Int(2) + "ab", false));
  EXPECT_EQ(Describe(tree.get()), "[a b]");
  // The old template and matrix forms close with '>' and ']'.
  tree = Read(Enc("(" + Int(2) + "<" + Int(0x7001) + "^x>" + "[" + Int(1) + Int(2) + "^1^2]", false));
  EXPECT_EQ(Describe(tree.get()), "[T([x]) M([1] [2])]");
  EXPECT_EQ(ErrorOf(Enc("(" + Int(1) + "<" + Int(0x7001) + "^x}", false)), kErrBadInput);
  // A newer version than the reader knows is read after a note.
  const std::string newer = std::string(kEncStartMarker) + "#" + Int(kEncNewestReadable + 1) + "^x" + kEncEndMarker;
  EXPECT_EQ(Describe(Read(newer).get()), "[x]");
}

TEST_F(EncodingReaderTest, RunsOfLettersAndDigitsSplitByClassAndLength) {
  const std::string forty(40, 'q'), digits(95, '7');
  eOwned tree = Read(Enc(Row("abc12" + forty + digits)));
  ASSERT_EQ(tree->count, 5);
  EXPECT_STREQ(static_cast<eWord*>(tree->get(0))->text(), "abc");
  EXPECT_STREQ(static_cast<eWord*>(tree->get(1))->text(), "12");
  EXPECT_EQ(static_cast<eWord*>(tree->get(2))->length, 32);
  EXPECT_EQ(static_cast<eWord*>(tree->get(3))->length, 8);
  EXPECT_EQ(static_cast<eWord*>(tree->get(4))->length, 95);
  // After '^' a letter is a word of its own, the next one a further node.
  EXPECT_EQ(ErrorOf(Enc("^ab")), kErrBadInput);
  EXPECT_EQ(Describe(Read(Enc("^a")).get()), "[a]");
}

TEST_F(EncodingReaderTest, LeavesEscapedBytesAndPseudoCharacters) {
  eOwned tree = Read(Enc(Row(",K.P !'" + Int('-'))));
  ASSERT_EQ(tree->count, 5);
  EXPECT_STREQ(static_cast<eWord*>(tree->get(0))->text(), "+");
  EXPECT_EQ(static_cast<unsigned char>(static_cast<eWord*>(tree->get(1))->text()[0]), 0xB0);
  EXPECT_EQ(static_cast<ePseudo*>(tree->get(2))->code, 's');
  EXPECT_EQ(static_cast<ePseudo*>(tree->get(3))->code, 't');
  EXPECT_EQ(static_cast<ePseudo*>(tree->get(4))->code, '-');
  // In a family of mapping 'i' an upper-half byte is translated from Latin-1.
  tree = Read(Enc("\"" + Int(0) + "Foo|:" + Int(0) + Row(".P")));
  EXPECT_EQ(static_cast<eWord*>(tree->get(0))->text()[0], TranslateForeignChar(static_cast<char>(0xB0)));
}

TEST_F(EncodingReaderTest, UnknownCharactersAndRecordsSkipToTheirEnd) {
  EXPECT_EQ(Describe(Read(Enc(Row("%junk (<}x"))).get()), "[x]");
  EXPECT_EQ(Describe(Read(Enc(Row("`qold record}x`}y"))).get()), "[x y]");
  EXPECT_EQ(Describe(Read(Enc(Row("x|\n  |y"))).get()), "[x y]");
}

TEST_F(EncodingReaderTest, StateRecordsSetStyleTweakAndColour) {
  const std::string longName(50, 'N');
  eOwned tree = Read(Enc("`f" + Int(0x1C) + "}@" + Int(3) + Int(-4) + "\"" + Int(0) + longName +
                         "~:" + Int(0) + ";" + Int(14) + "&" + Int(1 | 1 << 2 | 1 << 5) + "(" + Int(2) +
                         "ab 12}"));
  ASSERT_EQ(tree->count, 3);
  for (int i = 0; i < 3; ++i) {
    // The tweak and colour persist from node to node.
    EXPECT_EQ(tree->get(i)->tweakX, 3);
    EXPECT_EQ(tree->get(i)->tweakY, -4);
    EXPECT_EQ(tree->get(i)->colour, 0x1C);
  }
  const tsts t = StyleOf(tree->get(0));
  EXPECT_EQ(std::string(t.family), std::string(kEncMaxFamilyName, 'N'));  // cut at 35
  EXPECT_EQ(t.size, 14);
  EXPECT_EQ(t.bold, 1);
  EXPECT_EQ(t.variation(), 1u);
  EXPECT_EQ(t.underline, 1);
  EXPECT_EQ(t.outline, 0);
  // The older style word: one bit per flag, variation 0.
  const tsts old = StyleOf(Read(Enc("=" + Int(1 | 1 << 3) + "^x")).get()->get(0));
  EXPECT_EQ(old.bold, 1);
  EXPECT_EQ(old.underline, 0);
  EXPECT_EQ(old.outline, 1);
  EXPECT_EQ(old.variation(), 0u);
}

TEST_F(EncodingReaderTest, FamilyUseResolvesTheDefaultAndIdsOutsideTheTable) {
  const std::string defs = "\"" + Int(0) + TheTypeStyles[0].family + "^\"" + Int(1) + "Courier^";
  struct Case {
    int32_t id;
    const char* family;
  } cases[] = {{0, "*"}, {1, "Courier"}, {2, ""}, {-5, ""}};
  for (const Case& c : cases) {
    eOwned tree = Read(Enc(defs + ":" + Int(c.id) + "^x"));
    EXPECT_STREQ(StyleOf(tree->get(0)).family, c.family) << c.id;
  }
  // A definition must take the next free id.
  EXPECT_EQ(ErrorOf(Enc("\"" + Int(1) + "Times^^x")), kErrBadInput);
  EXPECT_EQ(ErrorOf(Enc(defs + "\"" + Int(1) + "Again^^x")), kErrBadInput);
  // A name character may be escaped; a code outside a byte is damage.
  EXPECT_STREQ(StyleOf(Read(Enc("\"" + Int(0) + "A{" + Int('^') + "B^:" + Int(0) + "^x")).get()->get(0)).family,
               "A^B");
  EXPECT_EQ(ErrorOf(Enc("\"" + Int(0) + "A{" + Int(0) + "^^x")), kErrBadInput);
}

TEST_F(EncodingReaderTest, AFiftyFirstFamilyRaises13160) {
  std::string defs;
  for (int i = 0; i < 51; ++i) defs += "\"" + Int(i) + "F" + std::to_string(i) + "^";
  EXPECT_EQ(ErrorOf(Enc(defs + "^x")), 13160);
}

TEST_F(EncodingReaderTest, TwoByteWordsKeepOrSwapTheirUnits) {
  const std::string units = "~" + Int(2) + Int(0x4142) + Int(0x4344);
  struct Case {
    std::string end;
    const char* text;
  } cases[] = {{"B}", "ABCD"}, {"}", "ABCD"}, {"L}", "BADC"}, {"Lextra}", "BADC"}};
  for (const Case& c : cases) {
    eOwned tree = Read(Enc("^" + units + c.end));
    ASSERT_TRUE(static_cast<eWord*>(tree->get(0))->isAsian());
    EXPECT_STREQ(static_cast<eWord*>(tree->get(0))->text(), c.text) << c.end;
  }
}

TEST_F(EncodingReaderTest, BackgroundRecordIsDecoded) {
  Read(Enc("`b" + Int(10) + Int(20) + Int(30) + "}_"));
  EXPECT_EQ(DecodedBackTransparent, 0);
  EXPECT_EQ(DecodedBackColor[0], 10);
  EXPECT_EQ(DecodedBackColor[2], 30);
  Read(Enc("`b___}_"));
  EXPECT_EQ(DecodedBackTransparent, 1);
  EXPECT_EQ(DecodedBackColor[1], 255);
}

TEST_F(EncodingReaderTest, TemplatesAndMatricesHoldRowsInEverySlot) {
  // A script block of bare words: each slot is wrapped in a row.
  eOwned tree = Read(Enc("^$a1b"));
  EXPECT_EQ(Describe(tree.get()), "[T([a] [1] [b])]");
  // A long division whose second child is not a row.
  tree = Read(Enc("^<" + Int(0x84) + "_x__}"));
  auto* division = tree->get(0);
  ASSERT_NE(dynamic_cast<eLongDivision*>(division), nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(division->get(i)->isString()) << i;
  // A code that names no template reads its children into a one-row matrix.
  tree = Read(Enc("^<" + Int(0xF002) + "^1^2}"));
  EXPECT_EQ(Describe(tree.get()), "[M([1] [2])]");
  // A matrix cell that is a template is wrapped too.
  tree = Read(Enc("^[" + Int(1) + Int(2) + Int(0) + "^x$a1b}"));
  EXPECT_TRUE(static_cast<eMatrix*>(tree->get(0))->getMat(0, 1)->isString());
}

TEST_F(EncodingReaderTest, VariantRecordRestoresTheHighBitsOfTheNextTemplate) {
  const int code = 0x6000 | (0x05 << 4) | 3;  // a tensor of three children
  eOwned tree = Read(Enc("^`v" + Int(0x41) + "}<" + Int(code) + "^a^b^c}"));
  auto* tensor = dynamic_cast<eTensor*>(tree->get(0));
  ASSERT_NE(tensor, nullptr);
  EXPECT_EQ(tensor->variant, 0x4105);
  // A record consumed by one template does not reach the next.
  tree = Read(Enc("(" + Int(2) + "`v" + Int(1) + "}<" + Int(code) + "^a^b^c}<" + Int(code) + "^a^b^c}}"));
  EXPECT_EQ(static_cast<eTemplate*>(tree->get(0))->variant, 0x105);
  EXPECT_EQ(static_cast<eTemplate*>(tree->get(1))->variant, 0x05);
}

TEST_F(EncodingReaderTest, DisplayMatricesColumnsAndParagraphs) {
  std::string rules;
  for (int i = 0; i < 16; ++i) rules += Int(i + 1);
  eOwned tree = Read(Enc("^[" + Int(1) + Int(1) + Int(1) + "^x" + Int(2) + Int('=') + Int(1) + Int(0) +
                         Int(0) + Int(1) + Int(0) + Int(0) + rules + "}"));
  auto* m = dynamic_cast<eDxMatrix*>(tree->get(0));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->verticalAlign, 2);
  EXPECT_EQ(m->columnAlign, '=');
  EXPECT_EQ(m->rowSizing, 1);
  EXPECT_EQ(m->edge, 1);
  EXPECT_EQ(m->hRules[0], 1);
  EXPECT_EQ(m->vRules[7], 16);
  // '{': kind 1 a plain column, another kind a display column aligned on it.
  tree = Read(Enc("^{" + Int(2) + Int(1) + "^a^b}"));
  EXPECT_FALSE(tree->get(0)->isDxMatrix());
  EXPECT_EQ(static_cast<eMatrix*>(tree->get(0))->rows, 2);
  tree = Read(Enc("^{" + Int(1) + Int(2) + "^a}"));
  EXPECT_EQ(static_cast<eDxMatrix*>(tree->get(0))->columnAlign, 2);
  // A paragraph: settings, children, two tab stops, ruler inheritance.
  tree = Read(Enc("^[" + Int(1) + Int(1) + Int(0) + ")" + Int(2) + Int(1) + Int(2) + Int(400) + "ab}" +
                  Int(2) + Int(1) + Int(100) + Int(3) + Int(200) + Int(1) + "WW}}"));
  auto* p = dynamic_cast<eDxString*>(static_cast<eMatrix*>(tree->get(0))->getMat(0, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Describe(p), "[ab]");
  EXPECT_EQ(p->verticalAlign, 1);
  EXPECT_EQ(p->justification, 2);
  EXPECT_EQ(p->columnWidth, 400);
  EXPECT_EQ(p->tabs[0], eTabStop(1, 100));
  EXPECT_EQ(p->tabs[1], eTabStop(3, 200));
  EXPECT_EQ(p->tabs[2], kTabUnset);
  EXPECT_EQ(p->inheritRuler, 1);
  // Ten stops: position 7808 stands for unset.
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += Int(0) + Int(i == 9 ? 7808 : 10 * (i + 1));
  tree = Read(Enc(")" + Int(0) + Int(0) + Int(0) + Int(300) + "}" + Int(10) + ten + Int(0) + "WW}"));
  EXPECT_EQ(static_cast<eDxString*>(tree.get())->tabs[8], eTabStop(0, 90));
  EXPECT_EQ(static_cast<eDxString*>(tree.get())->tabs[9], kTabUnset);
}

TEST_F(EncodingReaderTest, OlderFenceRecordHoldsItsNode) {
  for (const std::string& label : {Int(0) + Int(5), Int(1) + "label{" + Int('~') + "~"}) {
    eOwned tree = Read(Enc("^`h" + label + "x}"));
    auto* fence = dynamic_cast<eFence*>(tree->get(0));
    ASSERT_NE(fence, nullptr);
    EXPECT_EQ(fence->variant, 17);
    EXPECT_EQ(Describe(fence), "T([x])");
  }
}

// Rows of a matrix joined by cohort records; paths into rows that contain each other are not.
TEST_F(EncodingReaderTest, CohortRecordsJoinOnlyUnrelatedRows) {
  const std::string matrix = "^[" + Int(1) + Int(2) + Int(0) + "^x^<" + Int(0x7001) + "^y}}";
  auto link = [](const std::string& a, const std::string& b) { return "`c" + a + "W" + b + "W}"; };
  const std::string cell0 = Int(0) + Int(0), cell1 = Int(0) + Int(1);
  const std::string inner = cell1 + Int(0) + Int(0);  // the row inside the box in cell 1
  eOwned tree = Read(Enc(matrix + link(cell0, cell1) + link(cell1, inner) + link("", cell0) +
                         link(cell0 + Int(7), cell1) + link(Int(-1), cell1) + link(cell0 + Int(0), cell1)));
  auto* m = static_cast<eMatrix*>(tree->get(0));
  eString* a = m->getMat(0, 0);
  eString* b = m->getMat(0, 1);
  EXPECT_EQ(a->cohort, b);
  EXPECT_EQ(b->cohort, a);
  EXPECT_EQ(tree->get(0)->get(1)->get(0)->get(0)->isString(), true);
  auto* innerRow = static_cast<eString*>(b->get(0)->get(0));
  EXPECT_EQ(innerRow->cohort, innerRow);
  EXPECT_EQ(static_cast<eString*>(tree.get())->cohort, tree.get());
  // A path cut short by '}' is void and reading goes on.
  EXPECT_EQ(ErrorOf(Enc(matrix + "`c" + Int(0) + "}")), 0);
  EXPECT_EQ(ErrorOf(Enc(matrix + "`x}")), kErrBadInput);
}

TEST_F(EncodingReaderTest, RootIsAlwaysARow) {
  eOwned tree = Read(Enc("x"));
  EXPECT_EQ(Describe(tree.get()), "[x]");
}

// Damaged encodings end in 13136, with everything read so far freed (the sanitizer build and the
// fuzz target check the freeing).
TEST_F(EncodingReaderTest, DamagedEncodingsRaise13136) {
  std::string deep, deepEnd;
  for (int i = 0; i < kEncMaxDepth; ++i) {
    deep += "<" + Int(0x7001);
    deepEnd += "}";
  }
  std::string elevenStops;
  for (int i = 0; i < 11; ++i) elevenStops += Int(0) + Int(10);
  const std::string tooManyUnits = "^~" + Int(128) + std::string(128, '!') + "B}";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"nesting past 256", Enc(deep + "_" + deepEnd)},
      {"rows x columns overflow", Enc("^[" + Int(1 << 20) + Int(1 << 20) + Int(0) + "}")},
      {"zero columns", Enc("^[" + Int(3) + Int(0) + Int(0) + "}")},
      {"negative rows", Enc("^[" + Int(-1) + Int(-1) + Int(0) + "}")},
      {"cells past the limit", Enc("^[" + Int(kEncMaxMatrixCells) + Int(2) + Int(0) + "}")},
      {"empty column", Enc("^{" + Int(0) + Int(1) + "}")},
      {"no template, no children", Enc("^<" + Int(0xF000) + "}")},
      {"128 two-byte units", Enc(tooManyUnits)},
      {"negative unit count", Enc("^~" + Int(-1) + "B}")},
      {"NUL byte in a two-byte word", Enc("^~" + Int(1) + Int(0x4100) + "B}")},
      {"11 tab stops", Enc(")" + Int(0) + Int(0) + Int(0) + Int(300) + "}" + Int(11) + elevenStops + "_WW}")},
      {"huge row count", Enc("(" + Int(1 << 30) + "x}")},
      {"negative row count", Enc("(" + Int(-2) + "x}")},
      {"huge old row count", Enc("(" + Int(1 << 30) + "x", false)},
      {"row inside a row", Enc("(" + Int(1) + "_}")},
      {"row after '^'", Enc("^_")},
      {"'}' outside a list", Enc("}")},
      {"control character", Enc(Row("x\ty"))},
      {"byte above 126", Enc(Row("x\xC3y"))},
      {"end of input inside a row", std::string(kEncStartMarker) + "#" + Int(32) + "(" + Int(1) + "xy"},
      {"end of input inside a record", std::string(kEncStartMarker) + "#" + Int(32) + "`f" + Int(1)},
      {"NUL from an escape", Enc(Row(", "))},
      {"bad start marker", "]|Expr|(#" + Int(32) + "_]|["},
      {"bad end marker", Enc("_").substr(0, Enc("_").size() - 1) + "]"},
      {"bad integer", Enc(Row("'z"))},
      {"cohort record not 'c'", Enc("_`d}")},
  };
  for (const auto& [name, encoding] : cases) EXPECT_EQ(ErrorOf(encoding), kErrBadInput) << name;
  // One level less than the limit reads.
  EXPECT_EQ(ErrorOf(Enc(deep.substr(("<" + Int(0x7001)).size()) + "_" + deepEnd.substr(1))), 0);
  // In the plain form of pasted text the same damage gives null.
  for (const auto& [name, encoding] : cases) {
    if (encoding.find(kEncEndMarker, std::strlen(kEncStartMarker)) == std::string::npos) continue;
    EXPECT_EQ(FromText("pasted: " + encoding).get(), nullptr) << name;
  }
}

// ---- Text forms ----

TEST_F(EncodingReaderTest, TextFormsFindTheEncoding) {
  const std::string encoding = Enc(Row("ab"));
  EXPECT_EQ(Describe(FromText("some text before " + encoding + " and after").get()), "[ab]");
  EXPECT_EQ(FromText("no encoding here").get(), nullptr);
  EXPECT_EQ(FromText("cut " + encoding.substr(0, encoding.size() - 3)).get(), nullptr);
  EXPECT_EQ(TextToTree(nullptr, 0), nullptr);
  // HTML attribute text: entities decoded, line ends and backslashes dropped.
  const std::string html = "<img exprcode=\"" + std::string(kEncStartMarker) + "#" + Int(32) + "&lt;" +
                           Int(0x7001) + "\n^x\\}&gt;&amp;&quot;&apos;" + kEncEndMarker + "\">";
  // The copy stops at "&apos;", before the end marker: the HTML form raises to the caller.
  EXPECT_EQ(oCatchError([&] { FromText(html); }), kErrBadInput);
  const std::string goodHTML = "<p exprcode=\"" + std::string(kEncStartMarker) + "#" + Int(32) + "&lt;" +
                               Int(0x7001) + "\r\n^x}" + kEncEndMarker + "\">";
  EXPECT_EQ(Describe(FromText(goodHTML).get()), "[T([x])]");
}

// HTML is told by its structure, the encoding as a tag's quoted attribute value; the attribute's
// name and words in plain text decide nothing.
TEST_F(EncodingReaderTest, OnlyAnAttributeValueInATagIsReadAsHTML) {
  const std::string plain = Enc(Row("exprcode,\\"));  // ",\" is an escaped '<'
  const std::string html = std::string(kEncStartMarker) + "#" + Int(32) + "&lt;" + Int(0x7001) + "^x}" + kEncEndMarker;
  const char* kPlain = "[exprcode <]";
  struct Case {
    std::string text;
    const char* tree;
  } cases[] = {
      {plain, kPlain},
      {"exprcode: " + plain + " & exprcode=\"", kPlain},
      {"<p>exprcode</p> " + plain, kPlain},
      {"<img alt=\"x\" data-expr = '" + html + "'>", "[T([x])]"},
      {"<span\ntitle=\"" + html + "\">", "[T([x])]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(FromText(c.text).get()), c.tree) << c.text;
}

TEST_F(EncodingReaderTest, Base64FormReadsSlashAndAtAs63AndSkipsLineWrapping) {
  // Pad with a skipped line break until the Base64 text holds the digit 63.
  std::string encoding, standard;
  for (int pad = 0; pad < 3 && standard.find('/') == std::string::npos; ++pad) {
    encoding = Enc("(" + Int(1) + "|" + std::string(pad, ' ') + "|?}x}");
    standard = Base64Of(encoding, '/');
  }
  ASSERT_NE(standard.find('/'), std::string::npos);
  const std::string at = Base64Of(encoding, '@');
  for (const std::string& payload : {standard, at}) {
    EXPECT_EQ(Describe(FromText(std::string(kEncStartMarker) + "B64" + payload + kEncEndMarker).get()), "[x]");
  }
  std::string wrapped;
  for (size_t i = 0; i < at.size(); i += 8) wrapped += at.substr(i, 8) + "\r\n ";
  EXPECT_EQ(Describe(FromText(std::string(kEncStartMarker) + "B64" + wrapped + kEncEndMarker).get()), "[x]");
  // Damage inside the payload gives null.
  EXPECT_EQ(FromText(std::string(kEncStartMarker) + "B64" + Base64Of(Enc("}"), '@') + kEncEndMarker).get(),
            nullptr);
}

// ---- Embedded objects ----

class EncodingReaderObjectsTest : public EncodingReaderTest {
 protected:
  FakeEmbeddedObjects objects;

  void TearDown() override { EXPECT_EQ(FakeEmbeddedObjects::live, 0); }

  static std::string objectText(const std::string& payload) {
    auto s = oNewOMemoryStream(64);
    oWriteUFOBinary(s.get(), "||", 'p', reinterpret_cast<const unsigned char*>(payload.data()),
                    static_cast<long>(payload.size()));
    s->putString("||9");
    return s->finish();
  }
};

TEST_F(EncodingReaderObjectsTest, EmbeddedObjectRecordMakesANodeOfItsOwnStyle) {
  eOwned tree = Read(Enc("`f" + Int(3) + "}@" + Int(1) + Int(1) + "(" + Int(2) + "`g" + objectText("pixels") +
                         "}x}"));
  ASSERT_TRUE(tree->get(0)->isUFO());
  auto* node = static_cast<eUFO*>(tree->get(0));
  EXPECT_EQ(FakeEmbeddedObjects::payloadOf(node->object), "pixels");
  EXPECT_EQ(node->colour, 255);
  EXPECT_EQ(node->tweakX, 0);
  EXPECT_EQ(tree->get(1)->colour, 3);
  tree.reset();
  // An error after the object was read frees it.
  EXPECT_EQ(ErrorOf(Enc("(" + Int(1) + "`g" + objectText("pixels") + "}\x01}")), kErrBadInput);
  EXPECT_EQ(ErrorOf(Enc("^`g||9}")), kErrBadInput);
}

}  // namespace
