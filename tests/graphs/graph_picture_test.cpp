// The graph picture: its PostScript comment sequence under each option set, the calibration and
// scaling texts, the 1024-byte pieces, and drawing errors reported.
#include <string>
#include <vector>

#include "foundation/objects/errors.h"
#include "graph_fixture.h"
#include "graphics/pictures/pict_format.h"
#include "graphics/pictures/pict_player.h"
#include "graphics/pictures/pict_port.h"
#include "graphics/pictures/ufo.h"
#include "graphs/graph/graph_export.h"
#include "graphs/graph/graph_picture.h"
#include "graphs/plots/grid_plot.h"

namespace graphtest {
namespace {

// Exports graphs as pictures and reads the embedded comments back to check their order, kinds and
// text under each option set. PictureComments makes the picture, validates its bytes and has them
// parsed; Kinds and Body then reduce the list to a sequence of kinds and to the joined PostScript
// text. The opsBefore count of a comment places it relative to the drawing. The last two tests
// look at the cutting of text through a bare picture port, and at an error raised while the
// picture is made.
std::vector<oPictComment> Comments(const std::vector<uint8_t>& picture) {
  std::vector<oPictComment> comments;
  EXPECT_EQ(oPictureComments(picture.data(), picture.size(), &comments), 0);
  return comments;
}

// In the sequences expected below, 190 opens a PostScript bracket, 192 carries its text and 191
// closes it.
std::vector<uint16_t> Kinds(const std::vector<oPictComment>& comments) {
  std::vector<uint16_t> kinds;
  for (const oPictComment& c : comments) kinds.push_back(c.kind);
  return kinds;
}

class GraphPicture : public GraphTest {
 protected:
  // The frame's width and height matter to callers, as they reappear as divisors in the scaling
  // texts.
  Obj** Sample(const oZone& frame) {
    Obj** g = Graph(0, 1, 0, 1);
    SetGraphFrame(g, frame);
    Curve(g, Ref(x), nTimes(Ref(x), Ref(x)), Range(x, 0, 1));
    return g;
  }
  static std::vector<oPictComment> PictureComments(Obj** g, const GraphPictOptions& o) {
    mUFO* ufo = mGraphPictWith(g, o);
    // The bytes are copied out because the UFO is disposed of before they are checked and parsed.
    std::vector<uint8_t> picture = ufo->picture;
    oDisposeUFO(ufo);
    EXPECT_EQ(oCheckPicture(picture.data(), picture.size()), 0);
    return Comments(picture);
  }
  // The handle comments from .. to - 1 joined; each a full piece but the last.
  static std::string Body(const std::vector<oPictComment>& c, size_t from, size_t to) {
    std::string text;
    for (size_t k = from; k < to; ++k) {
      EXPECT_EQ(c[k].kind, kPictPostScriptHandle) << k;
      EXPECT_LE(c[k].data.size(), kPictPostScriptChunk);
      if (k + 1 < to) {
        EXPECT_EQ(c[k].data.size(), kPictPostScriptChunk) << "only the last piece is short";
      }
      text += c[k].data;
    }
    return text;
  }
};

TEST_F(GraphPicture, WithoutPostScriptThePictureHasNoComments) {
  Obj** g = Sample({0, 0, 200, 120, 0, 0});
  EXPECT_TRUE(PictureComments(g, {}).empty());
  GraphPictOptions bitmap;
  bitmap.bitmap = true;
  EXPECT_TRUE(PictureComments(g, bitmap).empty());
}

// Normal resolution: stroke; 190, "currentpoint ", 191; stroke; 190, the calibration text, the
// body in pieces, the drawing, 191. A 400 by 60 frame writes "400" and "60 ".
TEST_F(GraphPicture, NormalResolutionFramesTheDrawingWithCalibration) {
  Obj** g = Sample({0, 0, 400, 60, 0, 0});
  GraphPictOptions o;
  o.postScript = true;
  const std::vector<oPictComment> c = PictureComments(g, o);
  // Five fixed comments, at least one piece of body and the closing 191 make seven; stopping here
  // keeps the indexing below in range.
  ASSERT_GE(c.size(), 7u);
  const std::vector<uint16_t> kinds = Kinds(c);
  EXPECT_EQ(std::vector<uint16_t>(kinds.begin(), kinds.begin() + 5), (std::vector<uint16_t>{190, 192, 191, 190, 192}));
  EXPECT_EQ(c[1].data, "currentpoint ");
  EXPECT_EQ(c[4].data,
            "currentpoint /gphtop exch def /gphright exch def /gphbottom exch def /gphleft exch def "
            "gphleft gphbottom translate gphright gphleft sub 400 div gphbottom gphtop sub 60  div scale  "
            "0 -60  translate ");
  EXPECT_EQ(c.back().kind, kPictPostScriptEnd);
  // The body starts after the calibration text at index 4 and ends before the closing 191, all
  // within the second bracket.
  const std::string body = Body(c, 5, c.size() - 1);
  EXPECT_NE(body.find("%!PS-Adobe"), std::string::npos);
  // opsBefore counts the drawing operations ahead of a comment, so a rise between two comments
  // means something was drawn there.
  EXPECT_GT(c[0].opsBefore, 0u) << "the first calibration stroke comes first";
  EXPECT_GT(c[3].opsBefore, c[2].opsBefore) << "the second stroke between the two";
  EXPECT_GT(c.back().opsBefore, c[c.size() - 2].opsBefore) << "the drawing inside the last bracket";
}

// High resolution: prolog, scaling, body and epilogue each bracketed, all before the drawing; the
// frame's size is counted in the picture's units, 8 to a point.
TEST_F(GraphPicture, HighResolutionBracketsPrologBodyAndEpilogue) {
  Obj** g = Sample({0, 0, 400, 60, 0, 0});
  GraphPictOptions o;
  o.postScript = o.high = true;
  const std::vector<oPictComment> c = PictureComments(g, o);
  ASSERT_GE(c.size(), 10u);
  const std::vector<uint16_t> kinds = Kinds(c);
  // Indexes 0 to 2 hold the prolog's bracket, 3 to 5 the scaling's, and 6 opens the body's. From
  // the end, the body's 191 comes fourth from last, followed by the three comments of the
  // epilogue.
  EXPECT_EQ(std::vector<uint16_t>(kinds.begin(), kinds.begin() + 7), (std::vector<uint16_t>{190, 192, 191, 190, 192, 191, 190}));
  EXPECT_EQ(std::vector<uint16_t>(kinds.end() - 4, kinds.end()), (std::vector<uint16_t>{191, 190, 192, 191}));
  EXPECT_EQ(c[1].data, kGraphPictProlog);
  // At 8 units to a point the 400 by 60 frame becomes 3200 by 480.
  EXPECT_EQ(c[4].data, " /exy [ currentpoint ] def\n exy 0 get cxy 0 get sub 3200 div exy 1 get cxy 1 get sub 480 div scale\n"
                       " 0 -480 translate\n");
  EXPECT_EQ(c[c.size() - 2].data, kGraphPictEpilogue);
  // The joined text is not needed; the call is made for Body's checks on the kind and size of each
  // piece.
  Body(c, 7, c.size() - 4);
  for (const oPictComment& k : c) EXPECT_EQ(k.opsBefore, c[0].opsBefore) << "nothing drawn between the comments";
}

TEST_F(GraphPicture, TextIsCutIntoPiecesOf1024Bytes) {
  struct Row {
    // Covers no text, which writes no comment, and both sides of the limit: 1024 bytes fill one
    // piece, 1025 spill a single byte into a second. 3000 leaves 3000 - 2048 = 952 for the last.
    size_t length;
    std::vector<size_t> pieces;
  } rows[] = {{0, {}}, {1, {1}}, {1024, {1024}}, {1025, {1024, 1}}, {3000, {1024, 1024, 952}}};
  const oZone z{0, 0, 10, 10, 0, 0};
  for (const Row& row : rows) {
    oPictPort* port = oNewPictPort(&z, 1, false, 0, 72);
    std::string text(row.length, 'a');
    // The cycling alphabet makes lost or swapped pieces show in the joined text: 1024 % 26 is 10,
    // so the second piece starts with k and not a.
    for (size_t k = 0; k < text.size(); ++k) text[k] = char('a' + k % 26);
    port->postScriptText(text);
    const std::vector<oPictComment> c = Comments(port->finish());
    std::vector<size_t> pieces;
    std::string joined;
    for (const oPictComment& k : c) {
      EXPECT_EQ(k.kind, kPictPostScriptHandle);
      pieces.push_back(k.data.size());
      joined += k.data;
    }
    EXPECT_EQ(pieces, row.pieces) << row.length;
    EXPECT_EQ(joined, text);
  }
}

TEST_F(GraphPicture, ADrawingErrorFailsThePictureWithItsCode) {
  Obj** g = Graph(0, 10, 0, 10);
  // A step of 0.001 over 0 .. 10 asks for about 10,000 lines along an axis, which is more than the
  // grid allows.
  Obj** grid = NewGrid(nList(Ref(x), Ref(y)), Range(y, 0, 10), Range(x, 0, 10), NewReal(0.001));
  InsertObj(g, (*g)->count, grid);
  Compile(g);
  for (const bool postScript : {false, true}) {
    GraphPictOptions o;
    o.postScript = postScript;
    // The error leaves mGraphPictWith before there is a picture to dispose of; the disposal only
    // matters if no error comes and the check fails.
    EXPECT_EQ(oCatchError([&] { oDisposeUFO(mGraphPictWith(g, o)); }), kErrTooManyGridLines) << postScript;
  }
}

}  // namespace
}  // namespace graphtest
