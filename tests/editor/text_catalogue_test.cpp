// Text catalogues: the default bands, catalogue files (sound and damaged), the escapes of band
// strings, the style changes of characters and the text of the node classes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "editor/encoding/catalogue_writer.h"
#include "editor/layout/paragraph.h"
#include "editor/encoding/text_catalogue.h"
#include "editor_fixture.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "platform/qt_test_app.h"

namespace {

// Assembles catalogue files as text, loads them, and compares what small trees are written as with
// the strings the files supplied. Int, BandRecord and StyleRecord produce the file's pieces, Load
// turns a failure into an error code, and Text formats a tree through the current catalogue. That
// catalogue is shared state: the fixture resets it for each test, a load replaces the bands it
// names and leaves the others, and a failed load changes nothing.
std::string Int(int32_t v) {
  auto s = oNewOMemoryStream(16);
  s->putInt(v);
  return s->finish();
}

// A "Cb" ... "Ce" record of a band: the given strings, every other one empty.
std::string BandRecord(int band, const std::map<int, std::string>& strings, int32_t size = 4000) {
  std::string t = "Cb" + Int(band) + Int(size) + "\n";
  // A band is accepted only with exactly kCatStrings strings, so an absent one is still written,
  // as a bare "Cs" line.
  for (int i = 0; i < kCatStrings; ++i) {
    const auto it = strings.find(i);
    t += "Cs" + (it == strings.end() ? std::string() : it->second) + "\n";
  }
  return t + "Ce\n";
}

// A "Cf" record: catalogue style n names the family (plain, size 12).
std::string StyleRecord(int n, const char* family) {
  std::string t = "Cf" + Int(n);
  // The last number is the size 12; the family name follows directly and runs to the line feed.
  for (int32_t v : {32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12}) t += Int(v);
  return t + family + "\n";
}

// Returns 0 on success and otherwise the error raised while reading, so tests can compare codes
// without handling exceptions.
short Load(const std::string& text) {
  auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
  return oCatchError([&] { loadCATFile(in.get()); });
}

std::string Text(eExpr* tree) {
  std::string out;
  FormatAsText(tree, &oWhite, 0, &out);
  return out;
}

tsts Family(const char* family, unsigned char bold = kFlagUnspec) {
  tsts t;
  ZeroTypeStyle(&t);
  std::strcpy(t.family, family);
  t.bold = bold;
  return t;
}

eWord* StyledWord(const char* text, const tsts& style) { return eNewWord(text, 0, &style, 0); }

class TextCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitTypeStyles();
    // The catalogue is dropped before it is set up, so strings loaded earlier cannot survive into
    // this test.
    eExitTextCatalogue();
    eInitTextCatalogue();
  }
  void TearDown() override { eExitTextCatalogue(); }

  // Loads band 0 with the given strings; string 127 writes the tree's text only.
  void Templates(std::map<int, std::string> strings) {
    // emplace keeps an existing entry, so a test that supplies its own string 127 overrides this
    // one. Without either, the default "?a?b" would append the encoding to the expected text.
    strings.emplace(127, "?a");
    ASSERT_EQ(Load(BandRecord(0, strings)), 0);
  }
};

TEST_F(TextCatalogueTest, DefaultBandsWriteCharactersAsThemselves) {
  const CatDescription& cat = *CurrentCAT;
  EXPECT_EQ(DefaultCAT, CurrentCAT);
  EXPECT_EQ(cat.bands[0].allocated, 1296);
  EXPECT_EQ(cat.bands[1].allocated, 2572);
  EXPECT_STREQ(cat.bands[0].string(127), "?a?b");
  EXPECT_STREQ(cat.bands[0].string(126), "");
  EXPECT_STREQ(cat.bands[18].string(0), "?");
  // Characters that cannot stand for themselves are stored as a question mark and three decimal
  // digits: 9 becomes "?009", and 0xA5, which is 165, becomes "?165".
  EXPECT_STREQ(cat.bands[18].string(9), "?009");
  EXPECT_STREQ(cat.bands[5].string('A'), "A");
  EXPECT_STREQ(cat.bands[5].string(0xA5), "?165");
  // There is one offset more than there are strings; the last marks the end of the used bytes.
  EXPECT_EQ(cat.bands[1].offsets[kCatStrings], cat.bands[1].used);
  ASSERT_TRUE(cat.pattern && cat.pattern->isMatrix());
  EXPECT_EQ(Describe(cat.pattern.get()), "M([?] [?])");
}

// The encoding the default catalogue appends: no line breaks, white, PNG previews only.
std::string Encoding(eExpr* row, unsigned char explicitDefaults) {
  auto out = oNewOMemoryStream(256);
  WriteEncoding(out.get(), row, "", &oWhite, 0, 1, 0, explicitDefaults);
  return out->finish();
}

TEST_F(TextCatalogueTest, DefaultCatalogueWritesTheTextThenTheEncoding) {
  eOwned row(Row({Word("ab")}));
  const std::string encoding = Encoding(row.get(), 0);
  // With an empty encoding the comparison below would hold without proving that anything was
  // appended.
  ASSERT_FALSE(encoding.empty());
  const std::string text = Text(row.get());
  EXPECT_EQ(text, "ab" + encoding);
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

TEST_F(TextCatalogueTest, TopCalloutForms) {
  mEnsureTestApp();
  eOwned row(Row({Word("a"), eNewFraction(Row({Word("x")}), Row({Word("y")}))}));
  const std::string raw = Encoding(row.get(), 1);
  // Makes sure the encoding contains characters that need escaping, or the check of "?d" would be
  // idle.
  ASSERT_NE(raw.find_first_of("<\""), std::string::npos);  // a template and a family
  std::string escaped;
  for (char c : raw) {
    if (c == '<') escaped += "&lt;";
    else if (c == '>') escaped += "&gt;";
    else if (c == '&') escaped += "&amp;";
    else if (c == '"') escaped += "&quot;";
    else escaped += c;
  }
  Templates({{127, "?d|"}});  // text after the encoding still reaches the output
  EXPECT_EQ(Text(row.get()), escaped + "|");
  EXPECT_EQ(escaped.find('<'), std::string::npos);

  Templates({{127, "?e"}});
  const std::string embedding = Text(row.get());
  EXPECT_EQ(embedding.rfind("\rMadeWith=\"Glyphor ", 0), 0u) << embedding;
  // Read after Text has run, because the test never lays the row out itself; the zones come from
  // that call. The height is twice the axis plus a quarter font size: axis 20 and size 12 give 2 *
  // (20 + 3) = 46.
  const std::string size = "\rwidth=" + std::to_string(row->zone.right) + " height=" +
                           std::to_string(2 * (row->zone.axis + row->fontSize / 4)) +
                           " align=center bgcolor=#FFFFFF ";
  EXPECT_NE(embedding.find(size), std::string::npos) << embedding;
  EXPECT_GT(row->zone.right, 0);

  Templates({{127, "?c?q"}});
  const std::string postscript = Text(row.get());
  EXPECT_EQ(postscript.rfind("%!PS", 0), 0u) << postscript.substr(0, 40);
  EXPECT_NE(postscript.find("%%Trailer"), std::string::npos);
  // "?q" has no meaning here and is written as it stands, which also shows that writing goes on
  // after the PostScript.
  EXPECT_EQ(postscript.substr(postscript.size() - 2), "?q");
}

TEST_F(TextCatalogueTest, HighCharacterComesBackThroughItsDecimalEscape) {
  Templates({});
  eOwned row(Row({Word("a\xA5"), eNewPseudo('s', &TheZeroTypeStyle, 0), Word("b")}));
  EXPECT_EQ(Text(row.get()), "a\xA5 b");
}

TEST_F(TextCatalogueTest, EscapesOfBandStrings) {
  struct Case {
    // A number takes up to three digits and keeps its low byte: "?300" gives 300 - 256 = 44, or
    // 0x2C, and "?1234" gives character 123 followed by a 4. An escape with no meaning in this
    // place stays in the text unchanged.
    const char* string;
    std::string written;
  } cases[] = {
      {"?300", "\x2C"},          {"?7a", std::string("\x07", 1) + "a"},
      {"?1234", "{4"},           {"?000x", std::string("\0x", 2)},
      {"a??b", "a?b"},           {"?.", "\r"},  // line feeds are stored as CR in memory
      {"x?,y", "x\ty"},          {"end?", "end?"},
      {"?a?Z", "?a?Z"},          {"?!?(", "?!?("},
      {"?{?}ok", "ok"},
  };
  for (const Case& c : cases) {
    Templates({{112, c.string}});
    // An empty row is written through string 112, which makes it a direct way to run one band
    // string.
    eOwned row(eNewBlank());
    EXPECT_EQ(Text(row.get()), c.written) << c.string;
  }
}

TEST_F(TextCatalogueTest, PoppingAnEmptyStyleStackFails) {
  // One push and two pops, so the second pop finds the stack empty.
  Templates({{112, "?{?}?}"}});
  eOwned row(eNewBlank());
  std::string out = "untouched";
  EXPECT_EQ(oCatchError([&] { FormatAsText(row.get(), &oWhite, 0, &out); }), kErrStyleStackEmpty);
  // The caller's string is replaced only when formatting succeeds.
  EXPECT_EQ(out, "untouched");
  Templates({{112, "r"}});
  EXPECT_EQ(Text(row.get()), "r");  // the next text starts with an empty stack
}

TEST_F(TextCatalogueTest, FractionsChooseTheirStringByVariant) {
  Templates({{0, "(?a)/(?b)?c"}, {3, "never"}});
  eOwned stacked(Row({eNewFraction(Row({Word("x")}), Row({Word("y")}))}));
  EXPECT_EQ(Text(stacked.get()), "(x)/(y)?c");
  auto* fraction = static_cast<eFraction*>(stacked->get(0));
  // Variant 3 writes nothing at all, not even string 3, which the catalogue does contain.
  fraction->variant = 3;
  EXPECT_EQ(Text(stacked.get()), "");
}

TEST_F(TextCatalogueTest, TensorWritesBaseThenEachIndexThenTheEnd) {
  // Strings 16 and 19 open and close the tensor, 17 writes a raised index and 18 a lowered one.
  // Both "?z" and "?a" stand for the index being written.
  Templates({{16, "<?a"}, {17, "^?z"}, {18, "_?a"}, {19, ">"}});
  eTensor* tensor = eNewTensor(Row({Word("T")}), 3);  // index 1 raised, index 2 lowered
  tensor->set(1, Row({Word("i")}));
  tensor->set(2, Row({Word("j")}));
  eOwned row(Row({tensor}));
  EXPECT_EQ(Text(row.get()), "<T^i_j>");
}

TEST_F(TextCatalogueTest, ScriptChainNestsItsStrings) {
  Templates({{8, "[?a|?b]"}, {11, "?a^?b"}, {12, "?a_?b^?c"}, {13, "?a_?b"}, {10, "pre(?b,?c)?a"},
             {9, "over(?a,?b,?c)"}});
  auto script = [](int32_t variant, std::initializer_list<const char*> kids) {
    eSSScript* s = eNewSSScript(nullptr, nullptr, nullptr, static_cast<int>(kids.size()));
    s->variant = variant;
    int i = 0;
    // An empty text becomes a blank row, which counts as a missing script: with "i" blank, string
    // 11 is used instead of 12.
    for (const char* k : kids) s->set(i++, *k ? Row({Word(k)}) : eNewBlank());
    return s;
  };
  struct Case {
    // The last case nests two strings: string 9 writes the operator with its limits, and the
    // result becomes "?a" of string 8, with the base as "?b".
    eSSScript* block;
    const char* written;
  } cases[] = {
      {script(0, {"x", "i", "j"}), "x_i^j"},
      {script(0, {"x", "", "j"}), "x^j"},
      {script(0, {"x", "i", ""}), "x_i"},
      {script(8, {"x"}), "x"},
      {script(9, {"x", "p", "q"}), "pre(p,q)x"},
      {script(4 | 8 | 2, {"f", "S", "u", "o"}), "[over(S,u,o)|f]"},
  };
  for (const Case& c : cases) {
    eOwned row(Row({c.block}));
    EXPECT_EQ(Text(row.get()), c.written);
  }
}

TEST_F(TextCatalogueTest, FenceOpeningStringCallsTheClosingOne) {
  // Opening strings start at 128 and closing ones at 144, each plus the delimiter kind; a sideways
  // fence adds 32. The opening string's "?a" runs the closing string, whose own "?a" writes the
  // contents, so x comes out as "(x)".
  Templates({{128 + 2, "(?a?b"}, {144 + 2, "?a)"}, {128 + 2 + 32, "<"}});
  eOwned row(Row({eNewFence(Row({Word("x")}), 0x22)}));
  EXPECT_EQ(Text(row.get()), "(x)?b");
  static_cast<eFence*>(row->get(0))->variant |= 256;
  EXPECT_EQ(Text(row.get()), "<");
}

TEST_F(TextCatalogueTest, MatricesWriteTheirShapeAndCells) {
  // String 120 opens a matrix with its shape, 121 goes between cells, 122 between rows and 123 at
  // the end; 114 and 115 surround a comment paragraph.
  Templates({{120, "M?a,?b["}, {121, ","}, {122, ";"}, {123, "]"}, {114, "<"}, {115, ">"}});
  eSimpMatrix* grid = eNewMatrix(2, 2);
  const char* cells[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; ++i) grid->set(i, Row({Word(cells[i])}));
  eOwned row(Row({grid}));
  EXPECT_EQ(Text(row.get()), "M2,2[a,b;c,d]");

  // One column of comment paragraphs: the paragraphs' texts on lines of their own.
  eSimpMatrix* galley = eNewMatrix(2, 1);
  for (int i = 0; i < 2; ++i) {
    eDxString* p = eNewDxString(nullptr, 1);
    p->set(0, Word(cells[i]));
    galley->set(i, p);
  }
  eOwned text(Row({galley}));
  EXPECT_EQ(Text(text.get()), "<a>\r<b>");
}

TEST_F(TextCatalogueTest, StyleChangesAndFamilyBands) {
  Templates({{98, "{S}"}, {99, "{T}"}, {96, "{F}"}, {104, "{B}"}, {105, "{b}"}});
  // Style n uses band n + 2, so Symbol reads band 2 and Courier band 3. This second load leaves
  // band 0 with the change strings given above.
  ASSERT_EQ(Load(StyleRecord(0, "Symbol") + StyleRecord(1, "Courier") +
                 BandRecord(2, {{'a', "alpha"}}) + BandRecord(3, {{'x', "X?."}})),
            0);
  // Trace: a plain a, then {S} and band 2's alpha, then {T} with {B} for bold and band 3's X and
  // line break. Helvetica has no style of its own, so {F} is written, {b} ends bold, and its
  // letter comes from band 1.
  eOwned row(Row({Word("a"), StyledWord("a", Family("Symbol")), StyledWord("x", Family("Courier", 1)),
                  StyledWord("a", Family("Helvetica"))}));
  EXPECT_EQ(Text(row.get()), "a{S}alpha{T}{B}X\r{F}{b}a");
  EXPECT_EQ(fontno, 1);
}

TEST_F(TextCatalogueTest, FamiliesOfLateStylesUseBandOne) {
  Templates({});
  // Style 17 would lead to band 19, which does not exist, so its family falls back to band 1.
  ASSERT_EQ(Load(StyleRecord(17, "Courier") + BandRecord(1, {{'q', "one"}})), 0);
  eOwned row(Row({StyledWord("q", Family("Courier"))}));
  EXPECT_EQ(Text(row.get()), "one");
}

TEST_F(TextCatalogueTest, FunctionBandStartsAfterTheName) {
  ASSERT_EQ(Load(BandRecord(18, {{1, "sin::<?a>"}, {2, "no name?."}})), 0);
  eOwned word(Word("ab"));
  auto out = oNewOMemoryStream(64);
  // WriteBandString writes to this shared stream, so it must be set before the calls; it is
  // cleared again before the stream is finished.
  textstr = out.get();
  fontno = 5;
  // Text up to the double colon is the function's name and is not written; a string without one is
  // written whole. "?a" calls the function passed in.
  WriteBandString(18, 1, WriteWordText, word.get());
  WriteBandString(18, 2, nullptr, nullptr);
  textstr = nullptr;
  EXPECT_EQ(out->finish(), "<ab>no name\r");
}

TEST_F(TextCatalogueTest, RecopyResolvesOnlyPlainEscapesAndStaysInItsBuffer) {
  Templates({{119, "?.?,??a?b?{?065?"}, {118, std::string(1000, 'x')}});
  char buffer[kLineBreakRoom];
  RecopyBandString(0, 119, buffer, sizeof buffer);
  // Line break, tab, doubled question mark and number are resolved, while "?a", "?b" and "?{" are
  // copied as they stand. The break is a line feed here, whereas formatted text gets a CR.
  EXPECT_STREQ(buffer, "\n\t?a?b?{A?");
  RecopyBandString(0, 118, buffer, sizeof buffer);
  // A string of 1000 characters is cut to leave room for the terminating zero.
  EXPECT_EQ(std::strlen(buffer), kLineBreakRoom - 1);
}

TEST_F(TextCatalogueTest, StringRecordsKeepEveryByte) {
  Templates({{112, " lead"}, {113, ""}});
  EXPECT_STREQ(CurrentCAT->bands[0].string(112), " lead");
  EXPECT_STREQ(CurrentCAT->bands[0].string(113), "");
  EXPECT_STREQ(CurrentCAT->bands[7].string('z'), "z");  // bands the file leaves alone keep theirs
  EXPECT_EQ(CurrentCAT->pattern, nullptr);              // no "Cp" record: no pattern
}

TEST_F(TextCatalogueTest, DamagedFilesLeaveThePreviousCatalogue) {
  Templates({{112, "kept"}});
  const std::string sound = BandRecord(0, {{112, "new"}});
  std::string strings257 = sound;
  // Adds one bare string just before the end record, giving 257; the erase below removes the last
  // empty one instead, giving 255.
  strings257.insert(strings257.rfind("Ce"), "Cs\n");
  std::string strings255 = sound;
  strings255.erase(strings255.rfind("Cs\n"), 3);
  const struct Case {
    // Names the kind of damage, so a failing case can be told from the others in the message.
    const char* what;
    std::string file;
  } cases[] = {
      {"band 19", BandRecord(19, {})},
      {"band -1", BandRecord(-1, {})},
      {"negative size", BandRecord(0, {}, -1)},
      {"strings beyond size + 518", BandRecord(0, {{3, std::string(600, 'x')}}, 0)},
      {"257 strings", strings257},
      {"255 strings", strings255},
      {"string outside a band", "Csstray\n"},
      {"band inside a band", "Cb" + Int(0) + Int(10) + "\nCsone\n" + sound},
      {"end outside a band", "Ce\n"},
      {"file ends inside a band", "Cb" + Int(0) + Int(10) + "\nCsone\n"},
      {"last string without line feed", "Cb" + Int(0) + Int(10) + "\nCsone"},
      {"NUL inside a string", "Cb" + Int(0) + Int(10) + "\nCso" + std::string(1, '\0') + "e\n"},
      {"style 40", StyleRecord(40, "Times")},
      {"malformed integer", "Cb!~\n"},
      {"sound band, then damage", sound + "Csstray\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.file), kErrBadInput) << c.what;
    // Even the last case, a sound band followed by a stray string, must change nothing: the new
    // band takes effect only when the whole file has been read.
    EXPECT_STREQ(CurrentCAT->bands[0].string(112), "kept") << c.what;
    eOwned row(eNewBlank());
    EXPECT_EQ(Text(row.get()), "kept") << c.what;
  }
}

TEST_F(TextCatalogueTest, PatternRecordReplacesThePattern) {
  eOwned row(Row({EmptyMatrix(2, 3)}));
  // The encoding is followed by extra text on the same line, which the loader must skip to find
  // the band record after it.
  ASSERT_EQ(Load("Cp" + Encoding(row.get(), 0) + " rest of the line\n" + BandRecord(0, {{127, "p"}})), 0);
  ASSERT_TRUE(CurrentCAT->pattern && CurrentCAT->pattern->isMatrix());
  // The encoding describes a row, but the pattern is the matrix itself, detached from that row.
  EXPECT_EQ(CurrentCAT->pattern->parent, nullptr);
  EXPECT_EQ(static_cast<eMatrix*>(CurrentCAT->pattern.get())->columns, 3);
  EXPECT_STREQ(CurrentCAT->bands[0].string(127), "p");  // the line after it was read as usual

  eOwned other(Row({EmptyMatrix(1, 1)}));
  // Four characters are too few for an encoding, so the load fails and the three-column pattern
  // stays in place.
  EXPECT_EQ(Load("Cp" + Encoding(other.get(), 0).substr(0, 4) + "\n"), kErrBadInput);
  EXPECT_EQ(static_cast<eMatrix*>(CurrentCAT->pattern.get())->columns, 3);
}

}  // namespace
