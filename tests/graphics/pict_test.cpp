// Picture port: factory metrics, the recorded opcode stream, comments, frame and baseline, and the
// player's handling of damaged pictures.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fake_ports.h"
#include "foundation/objects/errors.h"
#include "graphics/pictures/pict_format.h"
#include "graphics/pictures/pict_player.h"
#include "graphics/pictures/pict_port.h"
#include "graphics/pictures/pict_recorder.h"
#include "graphics/pictures/ufo.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the expected bytes with the same oPutWord for all tests, high byte first, so the lists
// below can be written as 16-bit words.
Bytes Words(std::initializer_list<int> words) {
  Bytes b;
  for (int w : words) oPutWord(b, w);
  return b;
}

// The opcodes after the fixed 40-byte version 2 header, without the end opcode.
Bytes Body(const Bytes& pict) { return Bytes(pict.begin() + 40, pict.end() - 2); }

TEST(PictPort, ScaleUnitAndEnlargedClipFollowResolutionAndZone) {
  const oZone z{0, 0, 400, 200, 0, 0};
  // The scale is the resolution times 16 / 72, rounded: 300 gives 66.67 and so 67. The unit is the
  // resolution over 72, where 300 gives 4. A resolution of 0 counts as 72.
  struct { int32_t res, scale, unit; } cases[] = {{0, 16, 1}, {72, 16, 1}, {300, 67, 4}, {144, 32, 2}};
  for (auto c : cases) {
    oPictPort* p = oNewPictPort(&z, 1, false, 0, c.res);
    EXPECT_EQ(p->scale, c.scale) << c.res;
    EXPECT_EQ(p->unit, c.unit) << c.res;
    // Each side moves out by a quarter of the zone's size plus 5: 400 / 4 + 5 = 105 across and 200
    // / 4 + 5 = 55 down.
    EXPECT_EQ(p->clipZone.left, -105);
    EXPECT_EQ(p->clipZone.right, 505);
    EXPECT_EQ(p->clipZone.top, -55);
    EXPECT_EQ(p->clipZone.bottom, 255);
    const Bytes pict = p->finish();
    // Header: frame, version 2, extended header with the resolution as 16.16.
    EXPECT_EQ(pict.size(), size_t(oWordAt(pict.data())));
    // Pictures store rectangles as top, left, bottom, right, so the zone 0, 0, 400, 200 appears
    // with 200 before 400.
    EXPECT_EQ(Bytes(pict.begin() + 2, pict.begin() + 16),
              Words({0, 0, 200, 400, 0x0011, 0x02FF, 0x0C00}));
    const int res = c.res ? c.res : 72;
    // Each resolution takes two words, the whole number and then a zero fraction.
    EXPECT_EQ(Bytes(pict.begin() + 16, pict.begin() + 28), Words({-2, 0, res, 0, res, 0}));
    // The first opcode is the enlarged clip.
    EXPECT_EQ(Bytes(pict.begin() + 40, pict.begin() + 52), Words({1, 10, -55, -105, 255, 505}));
    EXPECT_EQ(Bytes(pict.end() - 2, pict.end()), Words({0x00FF}));
  }
}

// Golden opcode streams of the drawing families that need no pixels.
TEST(PictPort, RecordsEachFamilyAsItsOpcodes) {
  const oZone z{0, 0, 100, 50, 0, 0};
  const oColor red{255, 0, 0, 0xFF};
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so each case builds its own
    // zones and colours.
    void (*draw)(oGraphPort*);
    Bytes want;
  } cases[] = {
      {"rectangle", [](oGraphPort* p) { const oZone r{10, 5, 30, 25, 0, 0}; const oColor c{255, 0, 0, 0xFF}; p->paintZone(&r, &c); },
       Words({kPictRGBFgCol, 0xFFFF, 0, 0, kPictPaintRect, 5, 10, 25, 30})},
      {"thin line", [](oGraphPort* p) { p->startLine(1); p->moveTo(1, 2); p->lineTo(40, 20); p->endLine(); },
       Words({kPictPnMode, kPatOr, kPictPnSize, 1, 1, kPictLine, 2, 1, 20, 40})},
      {"polygon", [](oGraphPort* p) { const oPoint t[] = {{0, 0}, {10, 0}, {5, 8}}; p->paintPolygon(3, t, &oBlack, 0, 0, 0); },
       Words({kPictPaintPoly, 22, 0, 0, 8, 10, 0, 0, 0, 10, 8, 5})},
      {"oval", [](oGraphPort* p) { const oZone r{0, 0, 20, 10, 0, 0}; p->paintCircle(&r); },
       Words({kPictPaintOval, 0, 0, 10, 20})},
  };
  // Each case gets a new port, so pen, colour and mode set by one family cannot change the opcodes
  // of the next. In the wanted words y comes before x, a colour byte of 255 widens to 0xFFFF, and
  // the polygon's 22 is 2 for the length, 8 for the box and 3 * 4 for the points.
  for (const Case& c : cases) {
    oPictPort* p = oNewPictPort(&z, 1, false, 0, 72);
    c.draw(p);
    const Bytes body = Body(p->finish());
    // After the clip opcode (12 bytes).
    EXPECT_EQ(Bytes(body.begin() + 12, body.end()), c.want) << c.name;
  }
  (void)red;
}

TEST(PictPort, TextNamesItsFontOnceAndKeepsOpacity) {
  FixedFontEngine engine(6);
  // Puts the fixed-width engine in use for the rest of this test, so the recorded text does not
  // depend on the fonts of the machine.
  FontEngineScope scope(&engine);
  const oZone z{0, 0, 100, 50, 0, 0};
  oPictPort* p = oNewPictPort(&z, 1, false, 0, 72);
  oFontID id{kTimesFamily, 12, kStyleBold};
  const int font = oGetFontIndex(&id, 12);
  p->drawDeluxeString("Hi", font, 3, 20, &oBlack, kModeOr);
  p->drawDeluxeString("Yo", font, 3, 40, &oBlack, kModeOr);
  const Bytes body = Body(p->finish());
  // The length 8 covers the font number (2 bytes), the name's length byte and the five letters.
  // The record must come straight after the clip, before the first text that uses it.
  const Bytes name = {0x00, kPictFontName, 0, 8, 0, 20, 5, 'T', 'i', 'm', 'e', 's'};
  EXPECT_EQ(std::search(body.begin(), body.end(), name.begin(), name.end()) - body.begin(), 12);
  // The position is stored as y and then x: 40, 3. The count byte 2 precedes the letters.
  const Bytes text = {0x00, kPictLongText, 0, 40, 0, 3, 2, 'Y', 'o'};
  EXPECT_NE(std::search(body.begin(), body.end(), text.begin(), text.end()), body.end());
  // This counts bytes, not opcodes. It holds because the same value turns up nowhere else in this
  // short stream, so a change to the strings or positions above could upset it.
  EXPECT_EQ(std::count(body.begin(), body.end(), uint8_t(kPictFontName)), 1);
  // A length of 0 is refused as bad input although the pointer is valid.
  EXPECT_EQ(oCheckPicture(body.data(), 0), kErrBadInput);
}

TEST(PictPort, CommentsKeepAllTheirDataAndTheBaselineIsFound) {
  const oZone z{0, 0, 60, 30, 0, 0};
  oPictPort* p = oNewPictPort(&z, 2, true, 21, 72);
  const uint8_t big[64] = {1, 2, 3};
  p->comment(64, big);
  mUFO* ufo = p->finishUFO();
  // The baseline is measured up from the bottom, so the ascent reported below is 30 - 21 = 9.
  EXPECT_EQ(ufo->baseline, 21);
  EXPECT_EQ(ufo->right, 60);
  EXPECT_EQ(ufo->bottom, 30);
  int32_t w = 0, h = 0, ascent = 0;
  bool notV1 = false;
  oGetUFOInfo(ufo, &w, &h, &ascent, &notV1);
  EXPECT_EQ(w, 60);
  EXPECT_EQ(ascent, 9);
  EXPECT_TRUE(notV1);
  // The pattern covers the opcode, the kind, the length 64 and the first four data bytes.
  const Bytes data = Words({kPictLongComment, kPictDataComment, 64, 0x0102, 0x0300});
  EXPECT_NE(std::search(ufo->picture.begin(), ufo->picture.end(), data.begin(), data.end()), ufo->picture.end());
  mUFO* copy = oDuplicateUFO(ufo);
  EXPECT_EQ(copy->picture, ufo->picture);
  EXPECT_EQ(copy->baseline, 21);
  // The copy and the original are disposed of separately; each owns its own picture.
  oDisposeUFO(copy);
  oDisposeUFO(ufo);

  // The same 21 is passed with the flag off. No baseline is then recorded, and the ascent falls
  // back to the full height of 30.
  oPictPort* plain = oNewPictPort(&z, 1, false, 21, 72);
  mUFO* none = plain->finishUFO();
  EXPECT_EQ(none->baseline, 0);
  oGetUFOInfo(none, &w, &h, &ascent, nullptr);
  EXPECT_EQ(ascent, 30);
  oDisposeUFO(none);
  // A port dropped without finish lets its picture go.
  delete oNewPictPort(&z, 1, false, 0, 72);
}

TEST(PictPlayer, ReadsWhatTheRecorderWritesAndRejectsDamage) {
  const oZone z{0, 0, 80, 40, 0, 0};
  oPictPort* p = oNewPictPort(&z, 1, true, 5, 72);
  const oZone r{1, 1, 20, 20, 0, 0};
  p->paintZone(&r, &oBlack);
  p->paintCircle(&r);
  const oPoint t[] = {{0, 0}, {10, 0}, {5, 8}};
  p->paintPolygon(3, t, &oBlack, 0, 1, 0);
  const Bytes good = p->finish();
  EXPECT_EQ(oCheckPicture(good.data(), good.size()), 0);

  // Overwrites bytes in a copy of the good picture and never changes its length, so each case
  // differs from a valid picture only in the damaged field.
  auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes b = good;
    size_t i = at;
    for (uint8_t v : bytes) b[i++] = v;
    return b;
  };
  // The first opcode is the clip, so its region length is at firstOp + 2. A region needs at least
  // 10 bytes; 4 is too few, and 0x7FFF runs past the end.
  const size_t firstOp = 40;
  // The handwritten cases break one length each. A polygon of 12 bytes has 2 left after its length
  // and box, half a point. Two row bytes hold 16 pixels, not 100. In the packed row 0xF0 means 17
  // copies of the next byte, while the row holds 8.
  struct Bad {
    const char* name;
    Bytes pict;
  } bad[] = {
      {"truncated", Bytes(good.begin(), good.begin() + long(good.size() / 2))},
      {"header only", Bytes(good.begin(), good.begin() + 12)},
      {"empty frame", with(2, {0, 0, 0, 0, 0, 0, 0, 0})},
      {"not a picture version", with(10, {0x12, 0x34})},
      {"region smaller than its box", with(firstOp + 2, {0, 4})},
      {"region past the end", with(firstOp + 2, {0x7F, 0xFF})},
      {"comment longer than the picture", Words({0, 0, 0, 10, 10, 0x0011, 0x02FF, kPictLongComment, 100, 0x7FFF})},
      {"unknown long opcode past the end", Words({0, 0, 0, 10, 10, 0x0011, 0x02FF, 0x8200, 0x7FFF, 0xFFFF})},
      {"polygon with half a point", Words({0, 0, 0, 10, 10, 0x0011, 0x02FF, kPictPaintPoly, 12, 0, 0, 1, 1, 0})},
      {"bitmap wider than its rows", Words({0, 0, 0, 10, 10, 0x0011, 0x02FF, kPictBitsRect, 2, 0, 0, 1, 100,
                                            0, 0, 1, 100, 0, 0, 1, 100, 0, 0, 0})},
      {"packbits run past its row", Words({0, 0, 0, 10, 10, 0x0011, 0x02FF, kPictPackBitsRect, 8, 0, 0, 1, 64,
                                            0, 0, 1, 64, 0, 0, 1, 64, 0, 0x03F0, 0xAA00})},
  };
  // The checker must refuse every case by its return code, without reading past the size it is
  // given.
  for (const Bad& b : bad) EXPECT_EQ(oCheckPicture(b.pict.data(), b.pict.size()), kErrBadInput) << b.name;

  // Opcodes we never write are stepped over by their lengths: reserved, long-data and header ones.
  const Bytes skipped = Words({0, 0, 0, 10, 10, 0x0011, 0x02FF, 0x0024, 2, 0xABCD, 0x00D0, 0, 2, 0x1234,
                               0x0C00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8100, 0, 0, 0x00FF});
  // The size word is 0 here and the picture still passes, so the length argument decides where it
  // ends. The skipped data is 2 bytes after 0x0024, a 32-bit length of 2 after 0x00D0, 24 fixed
  // bytes after 0x0C00 and a 32-bit length of 0 after 0x8100.
  EXPECT_EQ(oCheckPicture(skipped.data(), skipped.size()), 0);
  // A version 1 picture: byte opcodes.
  const Bytes v1 = {0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0x11, 0x01, 0x31, 0, 1, 0, 1, 0, 5, 0, 5, 0xFF};
  // Opcodes are single bytes here and nothing is padded to a word: 0x31 is followed directly by
  // its eight-byte rectangle, and 0xFF ends the picture.
  EXPECT_EQ(oCheckPicture(v1.data(), v1.size()), 0);
}

}  // namespace
