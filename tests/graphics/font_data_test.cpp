// Font data: the 5-3-3 and file-name rules, names by both methods, outline-file text, and the
// font cache with its size thresholds and safe file names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "graphics/postscript/font_data.h"
#include "graphics/postscript/ps_names.h"
#include "graphics/postscript/type42.h"
#include "ps_fixtures.h"

namespace {

// Adds one installed family beyond the standard ones, so a test can ask for a font that is known
// by name yet has no face behind it.
class NewCenturyEngine : public FixedFontEngine {
 public:
  NewCenturyEngine() : FixedFontEngine(6) {}
  bool hasFamily(const std::string& name) override {
    return name == "New Century" || FixedFontEngine::hasFamily(name);
  }
};

class FontData : public ::testing::Test {
 protected:
  // The engine is declared before the scope that takes its address. Members are destroyed in
  // reverse, so the global engine pointer is restored before this engine goes away.
  NewCenturyEngine engine;
  FontEngineScope fonts{&engine};
  PSScope scope;
  int font(const char* family, uint8_t style = 0) {
    oFontID id{int16_t(GetFontNum(family)), 12, style};
    // A family number of 0 is replaced by the one mFamilyNumber gives before the font table is
    // asked for an index.
    if (id.family == 0) id.family = mFamilyNumber(family);
    return oGetFontIndex(&id, 12);
  }
  const char* serif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
};

TEST_F(FontData, OutlineFileNamesAndSafeCacheNames) {
  // A capital starts a new word; the first word keeps up to five characters, later ones up to
  // three. Helvetica-BoldOblique gives Helve + Bol + Obl. In AB-Cd_e9 the words are A, B and Cd_,
  // so the hyphen is dropped while the underscore counts as a character.
  const std::pair<const char*, const char*> lwfn[] = {
      {"Helvetica-BoldOblique", "HelveBolObl"}, {"Times-Roman", "TimesRom"},
      {"Palatino", "Palat"}, {"AB-Cd_e9", "ABCd_"}, {"", ""}};
  for (const auto& [in, want] : lwfn) EXPECT_EQ(create_lwfn_name(in), want) << in;
  // Slashes, backslashes and spaces are dropped, as are leading dots, while a dot further in
  // stays. A name of dots alone ends up empty, which callers must expect.
  const std::pair<const char*, const char*> cache[] = {
      {"../../etc/passwd", "etcpasswd"}, {".hidden", "hidden"}, {"Ok-Name_1.x", "Ok-Name_1.x"},
      {"a b/c\\d", "abcd"}, {"...", ""}};
  for (const auto& [in, want] : cache) EXPECT_EQ(oCacheFileName(in), want) << in;
  // Spaces, brackets, slashes and percent signs would end or change a PostScript name token, so
  // they are left out.
  EXPECT_EQ(oPSNameToken("Bad (name)/x%y z"), "Badnamexyz");
}

TEST_F(FontData, NamesFallBackToTheFileNameRule) {
  // An empty face stands for a font that was not found; the name then comes from the family, with
  // its space turned into a hyphen.
  gPSServices.findFace = [](const std::string&, bool, bool) { return oFontFace{}; };
  oDocFont e;
  e.font = font("New Century");
  unsigned char bold = 1, italic = 0;
  oGetPSName(&e, kPSNameRequest, nullptr, nullptr, nullptr, &bold, &italic);
  EXPECT_EQ(e.psName, "New-Century");
  EXPECT_EQ(e.kind, kFontNoData);
  EXPECT_EQ(bold, 1);  // no face: bold is imitated
  // A name already there is kept.
  e.psName = "Kept-Name";
  oGetPSName(&e, kPSNameRequest, nullptr, nullptr, nullptr, &bold, &italic);
  EXPECT_EQ(e.psName, "Kept-Name");
}

TEST_F(FontData, BothNameMethodsNameTheFaceFound) {
  // The face reports a name that differs from its file's, so the result shows which source each
  // method used.
  gPSServices.findFace = [](const std::string&, bool, bool) {
    oFontFace f;
    f.path = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf";
    f.psName = "Platform-Bold";
    f.exact = true;
    return f;
  };
  for (int method : {0, 1}) {
    FontNameMethod = method;
    oDocFont e;
    e.font = font("Times", 1);
    unsigned char bold = 1, italic = 0;
    oGetPSName(&e, kPSNameRequest, nullptr, nullptr, nullptr, &bold, &italic);
    EXPECT_EQ(e.psName, method ? "LiberationSerif-Bold" : "Platform-Bold");
    EXPECT_EQ(e.kind, kFontPlainFile);
    // The face found is already bold, so the flag is cleared; left set, it would ask for bold to
    // be imitated on top.
    EXPECT_EQ(bold, 0);
    EXPECT_EQ(e.letter, 'm');
  }
}

TEST_F(FontData, OutlineFileTextPutsBinarySegmentsInHexLines) {
  // A segment starts with 0x80 and a type (1 text, 2 binary, 3 end), then a four-byte length, low
  // byte first: 05 is 5 and C8 is 200. The explicit string lengths are needed because the headers
  // contain zero bytes.
  std::string pfb = std::string("\x80\x01\x05\0\0\0", 6) + "%!PS\n";
  pfb += std::string("\x80\x02\xC8\0\0\0", 6) + std::string(200, '\xAB');
  pfb += std::string("\x80\x03", 2);
  const std::string text = read_lwfn2(pfb);
  const std::string hex = text.substr(5);
  const size_t first = hex.find('\n'), second = hex.find('\n', first + 1);
  EXPECT_EQ(text.substr(0, 5), "%!PS\n");
  // The 200 binary bytes become 400 hex digits. The first line has 124, the second 128, and the
  // remaining 148 complete the 400, so no further line break follows.
  EXPECT_EQ(first, 124u);
  EXPECT_EQ(second - first - 1, 128u);
  EXPECT_EQ(hex.size() - second - 1, 148u);
  EXPECT_EQ(hex.substr(0, 4), "abab");
  // A segment longer than the file ends the text.
  EXPECT_EQ(read_lwfn2(std::string("\x80\x01\xFF\0\0\0abc", 9)), "");
  EXPECT_EQ(oFontNameInType1("/FontName /Foo-Bar def"), "Foo-Bar");
  // A name of a single letter is answered with an empty string.
  EXPECT_EQ(oFontNameInType1("/FontName /X def"), "");
}

TEST_F(FontData, CacheKeepsLargeConversionsAndRedoesSmallOnes) {
  const std::string folder = oFontCacheFolder();
  EXPECT_EQ(folder, scope.folder + "Orvanta_Fonts/");
  // A cached program above 9000 bytes is taken as it is.
  ASSERT_TRUE(oWriteFileAtomically(folder + "Big.pfa", std::string(9001, 'x')));
  // The cached file holds only x characters, so a length of 9001 proves it was used and the
  // TrueType file was not converted.
  EXPECT_EQ(oGetPSNameViaTTF(serif, "Big", false, nullptr), 9001);
  // One of 9000 bytes or less is converted again.
  ASSERT_TRUE(oWriteFileAtomically(folder + "Small.pfa", std::string(9000, 'x')));
  const int32_t length = oGetPSNameViaTTF(serif, "Small", false, nullptr);
  EXPECT_GT(length, 100000);
  std::string data;
  // The program is now well over the threshold, and asking for its data must report the same
  // length as the call without it.
  EXPECT_EQ(oGetPSNameViaTTF(serif, "Small", true, &data), length);
  EXPECT_EQ(data.rfind("%!PS-TrueTypeFont\n", 0), 0u);
  EXPECT_NE(data.find("/FontName /Small def"), std::string::npos);
  // Names from fonts become safe file names inside the cache; an empty one gives nothing.
  EXPECT_GT(oGetPSNameViaTTF(serif, "../Escape", false, nullptr), 0);
  struct stat st {};
  EXPECT_EQ(stat((folder + "Escape.pfa").c_str(), &st), 0);
  // The slash and leading dots are gone from ../Escape, so the file lands inside the cache folder
  // and not in its parent.
  EXPECT_NE(stat((scope.folder + "Escape.pfa").c_str(), &st), 0);
  EXPECT_EQ(oGetPSNameViaTTF(serif, "/..", false, nullptr), 0);
}

TEST_F(FontData, EmbeddingChoiceDecidesWhetherTrueTypeIsProvided) {
  oDocFont e;
  e.font = font("Times");
  unsigned char bold = 0, italic = 0;
  // The name request fills in e, which each length request below then uses again.
  oGetPSName(&e, kPSNameRequest, nullptr, nullptr, nullptr, &bold, &italic);
  for (int embed : {0, 1, 3}) {
    EmbedFonts = embed;
    // Starting at -1 tells a length that was never written from a real answer of 0.
    int32_t length = -1;
    int fromOutline = 0;
    oGetPSName(&e, kPSLengthRequest, nullptr, &length, &fromOutline, &bold, &italic);
    if (embed == 1)
      EXPECT_EQ(length, 0);
    else
      EXPECT_GT(length, kCachedMinimum) << embed;
    EXPECT_EQ(fromOutline, 0);
  }
}

}  // namespace
