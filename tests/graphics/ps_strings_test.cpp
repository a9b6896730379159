// PostScript strings: the Tz and tz macros, runs, Symbol characters, glyph names, escapes, and the
// illustration dialect's text objects.
#include <gtest/gtest.h>

#include <memory>

#include "ps_fixtures.h"

namespace {

const char* const kTz =
    "/Tz {/fsize exch def /funder exch 0 ne def /fital exch fsize mul 4 div def /fbold exch 0 ne "
    "def\n/fmat [ fsize 0 fital fsize 0 0 ] def findfont fmat makefont setfont moveto} bind def\n"
    "/tz {funder {currentpoint 0 fsize 12 div rmoveto 2 index stringwidth rlineto fsize 24 div "
    "setlinewidth stroke moveto} if\nfbold {currentpoint fsize 24 div 0 rmoveto 2 index show "
    "moveto} if show} bind def\n";
const char* const kTs =
    "/ts {currentfont exch /Symbol findfont fmat makefont setfont show setfont} bind def\n";
const char* const kReencode =
    "currentfont dup length dict /over_fdic exch def\n"
    "{1 index /FID ne {over_fdic 3 1 roll put} {pop pop} ifelse } forall\n"
    "/over_enc 256 array def over_fdic /Encoding get over_enc copy\n"
    "200 /%s put\nover_fdic /Encoding over_enc put /over_font over_fdic definefont\n"
    "currentfont exch setfont (\\310) show setfont\n";

std::string reencode(const char* glyph) {
  char text[600];
  std::snprintf(text, sizeof text, kReencode, glyph);
  return text;
}

class PSStrings : public ::testing::Test {
 protected:
  FixedFontEngine engine{6};
  FontEngineScope fonts{&engine};
  PSScope scope;
  StringStream out;
  std::unique_ptr<oPostScriptPort> port;
  size_t mark = 0;

  void open(int dialect, unsigned char flip = 1) {
    PSScope::nameOnlyFaces();
    PSOutputType = dialect;
    const oZone z{0, 0, 100, 50, 0, 0};
    port.reset(oNewPostScriptPort(&out, &z, nullptr, nullptr, 16, 0, flip, 0, 0));
    mark = out.text.size();
  }
  std::string draw(const char* s, int16_t family = kTimesFamily, uint8_t style = 0) {
    oFontID id{family, 12, style};
    port->drawDeluxeString(s, oGetFontIndex(&id, 12), 10, 20, &oBlack, 0);
    std::string text = out.text.substr(mark);
    mark = out.text.size();
    return text;
  }
};

TEST_F(PSStrings, IntegerDialectWritesRunsSymbolsAndNamedGlyphs) {
  open(0);
  const std::string placed = "10 30 /Times-Roman 0 0 0 12 Tz\n";
  EXPECT_EQ(draw("ab"), kTz + placed + "(ab) tz ");
  struct {
    const char* text;
    std::string expected;
  } cases[] = {
      {"a\xB7" "b", placed + "(a) tz " + kTs + "(\\345) ts\n(b) tz "},
      {"\xB7", placed + "(\\345) ts\n"},
      {"\x80", placed + reencode("Adieresis")},
      {"it's", placed + "(it) tz " + reencode("quotesingle") + "(s) tz "},
      {"\xD0\xD1", placed + reencode("endash") + reencode("emdash")},
      {"(\\)\t", placed + "(\\(\\\\\\)\\011) tz "},
      {"\xA5\xCA\xD5", placed + "(\\267 ') tz "},  // bullet, no-break space, quoteright
  };
  for (const auto& c : cases) EXPECT_EQ(draw(c.text), c.expected) << c.text;
}

TEST_F(PSStrings, StylesOfTheFontTableEntryAreImitatedAndUnderlined) {
  open(0, 0);
  // Faces are exact here, so bold is the face's; underline is always drawn.
  const std::string s = draw("x", kTimesFamily, 1 | 4);
  EXPECT_NE(s.find("fital fsize neg 0 0 ]"), std::string::npos);
  EXPECT_NE(s.find("10 20 /Times-Roman 0 0 1 12 Tz\n(x) tz "), std::string::npos) << s;
  // A family without the face: bold and italic are imitated.
  gPSServices.findFace = [](const std::string&, bool, bool) {
    oFontFace f;
    f.psName = "Plain";
    return f;
  };
  EXPECT_EQ(draw("x", kHelveticaFamily, 3), "10 20 /Plain 1 1 0 12 Tz\n(x) tz ");
}

TEST_F(PSStrings, SymbolFamilyIsWrittenByteForByte) {
  open(0);
  const std::string s = draw("a\xB7(", kSymbolFamily);
  EXPECT_EQ(s.substr(s.find("Tz\n")), "Tz\n(a\\267\\() tz\n");
}

TEST_F(PSStrings, IllustrationDialectWritesTextObjectsWithBytesAndTheSymbolFont) {
  open(1);
  const std::string k =
      "0.000000 0.000000 0.000000 1.000000 K\n0.000000 0.000000 0.000000 1.000000 k\n";
  const std::string head = k + "0 To\n1.000 0.000 0.000 1.000\n10.500000 30.500000 0 Tp\nTP\n"
                               "0 Tr\n0 O\n" + k + "/_Times-Roman 13 Tf\n";
  EXPECT_EQ(draw("a\x80'b\xB7"),
            head + "(a\\200'b) Tx\n/_Symbol 13 Tf\n(\\345) Tx\n/_Times-Roman 13 Tf\nTO\n");
}

}  // namespace
