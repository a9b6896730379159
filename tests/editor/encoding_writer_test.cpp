// The expression encoding writer: the frame, node productions, prefixes written on change, the
// family table and its fallback, cohort links, variant bits of tensors and trees, line breaks.
#include "editor/encoding/encoding_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "editor/layout/paragraph.h"
#include "editor/nodes/ufo.h"
#include "editor_fixture.h"
#include "fake_embedded_objects.h"
#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "graphics/ports/colors.h"

namespace {

// The frame's head with a transparent background, and the style prefix of a word in the zero
// type style as the first character node: family "*" (id 0, Roman mapping), size -1000, and
// every style field unspecified.
const std::string kHead = "]|Expr|[#b @`b___}";
const std::string kZeroStyle = "\" *~: ;bP8&c55*";
const std::string kEnd = "]|[";

struct Options {
  const char* lineBreak = nullptr;
  const oColor* background = nullptr;
  unsigned char transparent = 1;
  unsigned char explicitDefaults = 0;
};

// The encoding of root (which the test keeps owning), line ends as written.
std::string Encode(eExpr* root, const Options& o = {}) {
  auto stream = oNewOMemoryStream(256);
  WriteEncoding(stream.get(), root, o.lineBreak, o.background, o.transparent, 0, 0,
                o.explicitDefaults);
  std::string text = stream->finish();
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text;
}

eWord* StyledWord(const char* text, const char* family) {
  tsts style = TheZeroTypeStyle;
  std::strncpy(style.family, family, sizeof style.family - 1);
  return eNewWord(text, 0, &style, 0);
}

eWord* Coloured(eWord* w, unsigned char colour) {
  w->colour = colour;
  return w;
}

class EncodingWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { InitTypeStyles(); }
};

TEST_F(EncodingWriterTest, ASingleWordGivesTheWholeFrame) {
  std::unique_ptr<eExpr> row(Row({Word("x")}));
  EXPECT_EQ(Encode(row.get()), kHead + "^" + kZeroStyle + "x" + kEnd);
}

TEST_F(EncodingWriterTest, TheBackgroundRecordCarriesTheColour) {
  std::unique_ptr<eExpr> row(eNewBlank());
  const oColor colour{255, 0, 128, 0xFF};
  EXPECT_EQ(Encode(row.get(), {.background = &colour, .transparent = 0}),
            "]|Expr|[#b @`bb#_ b\" }_]|[");
}

TEST_F(EncodingWriterTest, RowFormsDependOnCountAndWordLength) {
  struct Case {
    const char* name;
    eString* row;
    std::string body;
  } cases[] = {
      {"empty", eNewBlank(), "_"},
      {"two words", Row({Word("a"), Word("b")}), "(\"" + kZeroStyle + "ab}"},
      {"one three-letter word", Row({Word("abc")}), "(!" + kZeroStyle + "abc}"},
      {"one space", Row({eNewPseudo('s', &TheZeroTypeStyle, 0)}), "^" + kZeroStyle + " "},
  };
  for (auto& c : cases) {
    std::unique_ptr<eExpr> owned(c.row);
    EXPECT_EQ(Encode(c.row), kHead + c.body + kEnd) << c.name;
  }
}

TEST_F(EncodingWriterTest, BytesOtherThanLettersAndDigitsTravelAsPairs) {
  struct Case {
    const char* text;
    const char* written;
  } cases[] = {{"+", ",K"}, {"\xB0", ".P"}, {" ", ",@"}, {"\xFF", "/_"}, {"aZ9", "aZ9"}};
  for (auto& c : cases) {
    std::unique_ptr<eExpr> row(Row({Word(c.text), Word("y")}));
    EXPECT_EQ(Encode(row.get()), kHead + "(\"" + kZeroStyle + c.written + "y}" + kEnd) << c.text;
    const auto byte = static_cast<unsigned char>(c.text[0]);
    char pair[2];
    EncEscapeByte(byte, pair);
    EXPECT_EQ(EncUnescapeByte(pair[0], pair[1]), byte) << "the reader's decoding of " << c.text;
  }
}

TEST_F(EncodingWriterTest, StyleWordsHoldEveryWrittenField) {
  tsts bold = TheTypeStyles[0];
  bold.bold = kFlagOn;
  bold.extend = kFlagUnspec;
  bold.setVariation(kVariationNonFunctionLettersItalic);
  bold.setInkBox(3);
  for (const tsts& t : {TheZeroTypeStyle, TheTypeStyles[0], bold}) {
    tsts back = TheAmbigTypeStyle;
    EncApplyStyleWord(&back, EncStyleWord(t));
    EXPECT_EQ(EncStyleWord(back), EncStyleWord(t));
    EXPECT_EQ(back.variation(), t.variation());
    EXPECT_EQ(back.inkBox(), t.inkBox());
    EXPECT_EQ(back.extend, t.extend);
  }
  EXPECT_EQ(EncStyleWord(bold), 1 | 4 << 2 | 2 << 13 | 3 << 15);
}

TEST_F(EncodingWriterTest, ColourAndTweakPrefixesAreWrittenOnlyWhenTheyChange) {
  eWord* a = Coloured(Word("a"), 5);
  eWord* b = Coloured(Word("b"), 5);
  eWord* c = Word("c");
  a->tweakX = b->tweakX = 2;
  a->tweakY = b->tweakY = -1;
  std::unique_ptr<eExpr> row(Row({a, b, c}));
  // '@' int(2) int(-1), colour record int(5); nothing before b; both back to 0 before c.
  EXPECT_EQ(Encode(row.get()),
            kHead + "(#@\"_`f%}" + kZeroStyle + "ab@  `f }c}" + kEnd);
}

TEST_F(EncodingWriterTest, TheScriptBlockUsesDollarOnlyWithThreeChildren) {
  std::unique_ptr<eExpr> three(Row({eNewSSScript(eNewBlank(), eNewBlank(), eNewBlank(), 3)}));
  EXPECT_EQ(Encode(three.get()), kHead + "^$___" + kEnd);
  // Code 0x5004 = 'c' and three digits; the fourth slot is empty and still stands as a row.
  std::unique_ptr<eExpr> four(Row({eNewSSScript(eNewBlank(), eNewBlank(), eNewBlank(), 4)}));
  EXPECT_EQ(Encode(four.get()), kHead + "^<c% $____}" + kEnd);
}

TEST_F(EncodingWriterTest, HighVariantBitsOfTensorsAndTreesTravelInARecord) {
  struct Case {
    const char* name;
    eTemplate* node;
    int32_t variant;
    std::string record;
  } cases[] = {
      {"tensor, bits 8 and 9", eNewTensor(eNewBlank(), 10), 0x302, "`v#}"},
      {"tree, bit 8", eNewTreeNode(eNewBlank(), 2), 0x101, "`v!}"},
      {"tensor, low bits only", eNewTensor(eNewBlank(), 3), 0x82, ""},
      {"fence, sideways bit in its class", eNewFence(eNewBlank(), 0x111), 0x111, ""},
  };
  for (auto& c : cases) {
    c.node->variant = c.variant;
    std::unique_ptr<eExpr> row(Row({c.node}));
    const std::string text = Encode(row.get());
    int code = 0;
    c.node->getTCode(&code);
    auto codeText = oNewOMemoryStream(8);
    codeText->putInt(code);
    EXPECT_NE(text.find(c.record + "<" + codeText->finish()), std::string::npos) << c.name << text;
    EXPECT_EQ(text.find("`v") != std::string::npos, !c.record.empty()) << c.name;
  }
}

TEST_F(EncodingWriterTest, MatricesWriteShapeKindCellsAndDisplaySettings) {
  std::unique_ptr<eExpr> plain(Row({EmptyMatrix(1, 2)}));
  EXPECT_EQ(Encode(plain.get()), kHead + "^[!\" __}" + kEnd);

  eDxMatrix* dx = eNewDxMatrix(1, 1, nullptr);
  dx->set(0, eNewBlank());
  dx->verticalAlign = 2;
  dx->columnAlign = 0;
  dx->edge = 1;
  dx->hRules[0] = 3;
  dx->vRules[7] = 40;
  std::unique_ptr<eExpr> display(Row({dx}));
  EXPECT_EQ(Encode(display.get()), kHead + "^[!!!_\"    !  " + "#       " + "       b H" + "}" + kEnd);
}

TEST_F(EncodingWriterTest, AParagraphWritesItsSettingsSetTabStopsAndBreaksBeforeItsEnd) {
  eDxString* p = eNewDxString(nullptr, 1);
  p->set(0, Word("abcdefghijklmnopqrstuvwxyzabcdefghijklmnop"));  // 42 letters
  p->columnWidth = 200;
  p->tabs[0] = eTabStop(kTabRight, 100);
  p->tabs[1] = eTabStop(kTabLeft, 8190);
  p->tabs[2] = kTabUnset;
  p->tabs[3] = eTabStop(kTabLeft, 50);  // after an unset stop: not written
  p->inheritRuler = 1;
  std::unique_ptr<eExpr> root(p);
  // ')' count, alignment 3, justification 0, width 200; the closing '}' comes past 37 columns.
  const std::string head = kHead + ")!# b#(" + kZeroStyle + "abcdefghijklmnopqrstuvwxyzabcdefghijklmnop";
  const std::string tail = "}\"\"b!D c!_^!WW}" + kEnd;
  EXPECT_EQ(Encode(p, {.lineBreak = "\n"}), head + "|\n|" + tail);
  EXPECT_EQ(Encode(p), head + tail);
}

TEST_F(EncodingWriterTest, LeavesWritePseudoCharactersAndTwoByteWords) {
  tsts zero = TheZeroTypeStyle;
  std::unique_ptr<eExpr> row(Row({eNewPseudo('t', &zero, 0), eNewPseudo('T', &zero, 0),
                                  eNewAsian("\x82\x60\x83\x41", 5, &zero, 0)}));
  // Thin space '!', tab '\'' int('T'), then two units: 0x8260 and 0x8341, 'B' and '}'.
  EXPECT_EQ(Encode(row.get()), kHead + "(#" + kZeroStyle + "!'b!4~\"c()@c(-!B}}" + kEnd);
}

TEST_F(EncodingWriterTest, EmbeddedObjectsWriteTheirTextFormWithTheBreakString) {
  FakeEmbeddedObjects objects;  // 10 by 10 pixels; the writer asks for no native components
  std::unique_ptr<eExpr> row(Row({eNewUFO(FakeEmbeddedObjects::make("pixels"), nullptr, 0)}));
  const bool png = oufoWritePNG, native = oufoWriteNative;
  const std::string text = Encode(row.get(), {.lineBreak = "\n  "});
  EXPECT_EQ(text.substr(0, kHead.size() + 1 + kZeroStyle.size() + 2), kHead + "^" + kZeroStyle + "`g");
  // The header (five bytes: width, height and three unset fields) between break strings.
  EXPECT_NE(text.find("`g|\n  |1%%|\n  |**___|\n  |9}" + kEnd), std::string::npos) << text;
  EXPECT_EQ(oufoWritePNG, png);
  EXPECT_EQ(oufoWriteNative, native);
}

TEST_F(EncodingWriterTest, FamilyNamesEscapeCaretAndHighCharacters) {
  std::unique_ptr<eExpr> row(Row({StyledWord("x", "A^b\xC0")}));
  // '^' is 94 ("b!>"), 0xC0 is 192 ("b#\x20"); Roman mapping ends the name with '~'.
  EXPECT_EQ(Encode(row.get()), kHead + "^\" A{b!>b{b# ~: ;bP8&c55*x" + kEnd);
}

TEST_F(EncodingWriterTest, MoreThanFiftyFamiliesFallBackToTheDefaultFamily) {
  eString* row = eNewString(61);
  for (int i = 0; i < 60; ++i) row->set(i, StyledWord("x", ("F" + std::to_string(i)).c_str()));
  row->set(60, Word("z"));
  std::unique_ptr<eExpr> owned(row);
  std::string text;
  EXPECT_EQ(oCatchError([&] { text = Encode(row); }), 0);
  ASSERT_EQ(FamilyCount(), kEncMaxFamilies);
  EXPECT_EQ(FamilyEntry(48)->name, "F48");
  EXPECT_EQ(FamilyEntry(49)->name, "*");  // the last entry is kept for the default family
  EXPECT_EQ(text.find("F49"), std::string::npos);
  // F49 defines "*" as id 49 (int 49 is "b Q") and uses it; later families only switch to it.
  EXPECT_NE(text.find("\"b Q*~:b Qx"), std::string::npos) << text;
  int definitions = 0;  // each ends with the Roman terminator and is used at once
  for (size_t at = 0; (at = text.find("~:", at)) != std::string::npos; ++at) ++definitions;
  EXPECT_EQ(definitions, kEncMaxFamilies);
  EXPECT_EQ(text.substr(text.size() - kEnd.size() - 6), ":b Qz}" + kEnd);
}

TEST_F(EncodingWriterTest, ExplicitDefaultsResolveFamilySizeAndStyleOnTheFirstStandardStyle) {
  std::unique_ptr<eExpr> row(Row({Word("a"), StyledWord("b", "Helvetica"), Word("c")}));
  const std::string text = Encode(row.get(), {.explicitDefaults = 1});
  // "*" is registered once, as Times; size 12 is ','; Times' style word is bold 0, upright,
  // flags 0, ink box 0.
  EXPECT_EQ(text, kHead + "(#\" Times~: ;,& a\"!Helvetica~:!b: c}" + kEnd);
}

TEST_F(EncodingWriterTest, LongOutputBreaksBeforeANodePastSixtyColumns) {
  eString* row = eNewString(12);
  for (int i = 0; i < 12; ++i) row->set(i, Coloured(Word("abcdefgh"), static_cast<unsigned char>(i % 2)));
  std::unique_ptr<eExpr> owned(row);
  const std::string unbroken = Encode(row);
  EXPECT_EQ(std::count(unbroken.begin(), unbroken.end(), '|'), 3);  // the markers only
  const std::string broken = Encode(row, {.lineBreak = "\n"});
  const size_t first = broken.find("|\n|");
  ASSERT_NE(first, std::string::npos);
  // The break stands before the first node that would start past column 60.
  EXPECT_GT(first, 60u);
  EXPECT_LE(first, 60u + std::strlen("`f!}abcdefgh"));
  std::string joined = broken;
  for (size_t at; (at = joined.find("|\n|")) != std::string::npos;) joined.erase(at, 3);
  EXPECT_EQ(joined, unbroken);
  size_t segmentStart = 0;
  for (size_t at; (at = broken.find("|\n|", segmentStart)) != std::string::npos; segmentStart = at + 3)
    EXPECT_LE(at - segmentStart, 72u);
}

TEST_F(EncodingWriterTest, CohortRingsBecomeLinksBetweenPaths) {
  eSimpMatrix* m = EmptyMatrix(1, 2);
  m->getMat(0, 0)->coAttach(m->getMat(0, 1));
  std::unique_ptr<eExpr> row(Row({m}));
  // Row -> matrix 0 -> cells 0 and 1: one link per row of the ring.
  EXPECT_EQ(Encode(row.get()), kHead + "^[!\" ( }( }}" + "`c  W !W}" + "`c !W  W}" + kEnd);
}

TEST_F(EncodingWriterTest, RingPartnersOutsideTheWrittenTreeAreLeftOut) {
  eSimpMatrix* inside = EmptyMatrix(1, 1);
  std::unique_ptr<eExpr> other(EmptyMatrix(1, 1));
  inside->getMat(0, 0)->coAttach(static_cast<eSimpMatrix*>(other.get())->getMat(0, 0));
  std::unique_ptr<eExpr> row(Row({inside}));
  // The cell is in a ring, so it is not written with '_'; its partner has no path here.
  EXPECT_EQ(Encode(row.get()), kHead + "^[!! ( }}" + kEnd);
}

TEST_F(EncodingWriterTest, ANullStreamWritesToThePreviousOne) {
  auto stream = oNewOMemoryStream(64);
  std::unique_ptr<eExpr> row(eNewBlank());
  WriteEncoding(stream.get(), row.get(), nullptr, nullptr, 1, 0, 0, 0);
  WriteEncoding(nullptr, row.get(), nullptr, nullptr, 1, 0, 0, 0);
  EXPECT_EQ(textstr, stream.get());
  EXPECT_EQ(stream->finish(), kHead + "_" + kEnd + kHead + "_" + kEnd);
}

}  // namespace
