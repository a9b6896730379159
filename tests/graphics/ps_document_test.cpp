// PostScript documents: graph EPS, illustration EPS and print fragments, their matrices, the
// document-font lists and embedded fonts.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "foundation/streams/time_stamp.h"
#include "ps_fixtures.h"

namespace {

// Writes whole PostScript documents into a string and compares them line by line. The document
// helper creates a port over the stream and deletes it at once, so the output is only the frame
// around a drawing. Which kind of document comes out depends on the arguments and on globals such
// as PSOutputType, makeEPSFile, the embedding preference and the list opsDocFonts. Tests set these
// and register their fonts before calling document, because the frame is written from them.
class PSDocument : public ::testing::Test {
 protected:
  FixedFontEngine engine{6};
  FontEngineScope fonts{&engine};
  PSScope scope;
  StringStream out;

  int font(int16_t family, int16_t size, uint8_t style = 0) {
    oFontID id{family, size, style};
    return oGetFontIndex(&id, size);
  }
  // Writes a document over 100 x 50 units and returns its lines.
  std::vector<std::string> document(int32_t resolution, int32_t rotation, unsigned char flip,
                                    unsigned char full, const oPoint* point) {
    const oZone z{0, 0, 100, 50, 0, 0};
    // The stream keeps its text from one document to the next, so a test that writes several must
    // clear it in between.
    delete oNewPostScriptPort(&out, &z, nullptr, point, resolution, rotation, flip, 0, full);
    std::vector<std::string> lines;
    std::istringstream in(out.text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

const char* const kSetup[] = {
    "2 setlinecap 0 setlinejoin  2 setmiterlimit",
    "6 array currentmatrix aload pop pop pop abs exch abs add exch abs add exch abs add 2 exch "
    "div /onepx exch def"};
// Mz and Lz shift each point by half the line width, right in x and, in this flipped form, by
// subtraction in y. With width 2 the point 10 20 becomes 11 19. Without the flip, y is added to
// instead, as the print fragment test expects.
const char* const kMacros[] = {
    "/Sz /stroke load def ",
    "/Mz {currentlinewidth .5 mul  sub  exch currentlinewidth .5 mul add exch moveto} bind def ",
    "/Lz {currentlinewidth .5 mul  sub  exch currentlinewidth .5 mul add exch lineto} bind def "};

TEST_F(PSDocument, GraphEPSWithFontsNamedButNotEmbedded) {
  PSScope::nameOnlyFaces();
  opsResetDocFonts();
  opsIncludeDocFont(font(kTimesFamily, 12));
  opsIncludeDocFont(font(kTimesFamily, 14));  // the same PostScript name: one entry
  const oPoint point{0, 0};
  // The clock may tick while the document is written, so the stamps from before and after are both
  // accepted.
  const std::string before = oGetTimeStamp();
  const auto lines = document(16, 0, 1, 1, &point);
  const std::string after = oGetTimeStamp();
  ASSERT_EQ(opsDocFonts.size(), 1u);
  // Three header lines, the creation date and the 18 lines of rest; checking the count first keeps
  // the indexing below in range.
  ASSERT_EQ(lines.size(), 22u);
  const std::vector<std::string> head = {
      "%!PS-Adobe-2.0 EPSF-1.2", "%%Creator: Orvanta (R) version 3.2.0",
      "%%Title:Glyphor Printing"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), head);
  // The creation date is the program's time stamp: the long date and the time with seconds.
  EXPECT_TRUE(lines[3] == "%%CreationDate:" + before || lines[3] == "%%CreationDate:" + after) << lines[3];
  const std::vector<std::string> rest = {
      "%%Pages: 0", "%%DocumentFonts:  Times-Roman", "%%DocumentNeededFonts:  Times-Roman",
      "%%BoundingBox: 0 0 100 50 ", "%%EndComments", "save", kSetup[0], kSetup[1],
      "[ 1 0 0 1 0 0 ] concat", "%%EndProlog", "0 0  translate", "gsave", kMacros[0],
      kMacros[1], kMacros[2], "grestore", "%%Trailer", "restore"};
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), rest);
}

TEST_F(PSDocument, PrintFragmentHasNoCommentsAndTurnsItsMatrix) {
  // Rotation is in hundredths of a degree. At 9000 the matrix maps x, y to y, 100 - x, so the 100
  // by 50 zone lands in a 50 by 100 one without negative coordinates. Resolution 32 is twice the
  // base of 16, hence the factor 0.5.
  struct {
    int32_t resolution, rotation;
    const char* matrix;
  } cases[] = {{16, 0, "[ 1 0 0 1 0 0 ] concat"},
               {16, 9000, "[ 0 -1 1 0 0 100 ] concat"},
               {16, 18000, "[ -1 0 0 -1 100 50 ] concat"},  // translated back onto the page
               {16, -9000, "[ 0 1 -1 0 50 0 ] concat"},
               {32, 0, "[ 0.5 0 0 0.5 0 0 ] concat"}};
  for (const auto& c : cases) {
    // The stream appends, so without this each case would also see the documents before it.
    out.text.clear();
    const auto lines = document(c.resolution, c.rotation, 0, 0, nullptr);
    const std::vector<std::string> expected = {kSetup[0], kSetup[1], c.matrix, "gsave",
                                               "/Sz /stroke load def ",
                                               "/Mz {currentlinewidth .5 mul  add  exch currentlinewidth .5 mul add exch moveto} bind def ",
                                               "/Lz {currentlinewidth .5 mul  add  exch currentlinewidth .5 mul add exch lineto} bind def ",
                                               "grestore"};
    EXPECT_EQ(lines, expected) << c.rotation;
  }
}

TEST_F(PSDocument, AnEmbeddingPreferenceMakesAFullDocumentWithTheFontProgram) {
  PSScope::embedding() = 1;  // embed TrueType faces
  opsResetDocFonts();
  opsIncludeDocFont(font(kTimesFamily, 12));
  ASSERT_EQ(opsDocFonts.size(), 1u);
  EXPECT_EQ(opsDocFonts[0].psName, "LiberationSerif");
  const auto lines = document(16, 0, 0, 0, nullptr);
  // The arguments are those of a bare print fragment, yet embedding brings the full header with
  // it.
  EXPECT_EQ(lines[0], "%!PS-Adobe-2.0 EPSF-1.2");
  EXPECT_EQ(out.text.find("%%DocumentFonts"), std::string::npos);
  const size_t program = out.text.find("%!PS-TrueTypeFont\n");
  ASSERT_NE(program, std::string::npos);
  // The font program must stand after the header comments and before the save.
  EXPECT_LT(out.text.find("%%EndComments"), program);
  EXPECT_LT(program, out.text.find("\nsave\n"));
  EXPECT_NE(out.text.find("/FontName /LiberationSerif def"), std::string::npos);
  // Preference 2 embeds only Type 1 outline files: no TrueType program.
  out.text.clear();
  PSScope::embedding() = 2;
  document(16, 0, 0, 0, nullptr);
  EXPECT_EQ(out.text.find("%!PS-TrueTypeFont"), std::string::npos);
}

TEST_F(PSDocument, IllustrationEPSHasItsPrologEncodingAndTrailer) {
  PSScope::nameOnlyFaces();
  PSOutputType = 1;
  makeEPSFile = 1;
  opsIncludeDocFont(font(kTimesFamily, 12));
  const auto lines = document(267, 0, 1, 0, nullptr);
  EXPECT_EQ(lines[0], "%!PS-Adobe-3.0");
  EXPECT_EQ(AIUnify, 1);
  EXPECT_EQ(InAIPS, 0);
  const std::string& t = out.text;
  // At resolution 267 the zone is 100 * 16 / 267 = 5.99 by 2.996 points, so the box becomes 6 by
  // 3.
  EXPECT_NE(t.find("\n%%DocumentFonts:  Times-Roman\n%%DocumentNeededFonts:  Times-Roman\n"
                   "%%BoundingBox: 0 0 6 3 \n%%DocumentProcessColors: Black\n"),
            std::string::npos);
  // Nothing was drawn, so the u and U that enclose the artwork follow each other directly.
  EXPECT_NE(t.find("\n/hungarumlaut/ogonek/caron\nTE\n%%EndSetup\nu\nU\n%%PageTrailer\n"),
            std::string::npos);
  EXPECT_EQ(t.find("Adobe_pattern_AI3"), std::string::npos);
  // Unlike the other documents, this one sets no matrix of its own.
  EXPECT_EQ(t.find("concat"), std::string::npos);
  EXPECT_EQ(lines.back(), "%%EOF");
}

}  // namespace
