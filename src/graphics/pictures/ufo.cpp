// Embedded-object records: made from picture bytes, copied, disposed of, measured, and written and
// read as native components.
#include "graphics/pictures/ufo.h"

#include <cstring>
#include <utility>

#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/errors.h"
#include "foundation/ufo_services.h"
#include "foundation/ufo_text_services.h"
#include "graphics/pictures/pict_format.h"
#include "graphics/pictures/ufo_drawing.h"

namespace {

// Size word, frame and the version word or opcode that follows.
constexpr size_t kPictHeaderBytes = 12;

oMoviePlayer gMoviePlayer;
// Set to 0 or 1 by the first mQuickTimeCapable call and put back to -1 whenever a player is
// installed.
int gQuickTimeCapable = -1;  // undecided

}  // namespace

void UFOTextInfo(mUFO* ufo, int32_t* width, int32_t* height) {
  int32_t ascent = 0;
  oGetUFOInfo(ufo, width, height, &ascent, nullptr);
}

int16_t oFindPictBaseline(const uint8_t* p, size_t n) {
  // A1 | 00 64 | 00 size | '∑kvn' 00 00 | baseline
  for (size_t i = 0; i + 14 <= n; ++i) {
    if (p[i] != 0xA1 || p[i + 1] != 0x00 || p[i + 2] != 0x64 || p[i + 3] != 0x00) continue;
    if (std::memcmp(p + i + 5, kBaselineTag, 4) != 0 || p[i + 9] != 0 || p[i + 10] != 0) continue;
    return oWordAt(p + i + 11);
  }
  return 0;
}

mUFO* mCreateUFO(std::vector<uint8_t> picture, const std::vector<uint8_t>* movie) {
  auto* u = new mUFO;
  u->picture = std::move(picture);
  if (movie) {
    u->movie = *movie;
    u->hasMovie = true;
  }
  // The size word takes 2 bytes and the frame 8; with fewer than 10 the frame stays all zero.
  if (u->picture.size() >= 10) {
    const uint8_t* f = u->picture.data() + 2;
    u->top = oWordAt(f);
    u->left = oWordAt(f + 2);
    u->bottom = oWordAt(f + 4);
    u->right = oWordAt(f + 6);
  }
  u->baseline = oFindPictBaseline(u->picture.data(), u->picture.size());
  return u;
}

mUFO* mGetUFOFromBin(const uint8_t* bytes, size_t length) {
  return mCreateUFO(std::vector<uint8_t>(bytes, bytes + length), nullptr);
}

void mAttachQuickTime(mUFO* ufo, const uint8_t* bytes, size_t length) {
  ufo->movie.assign(bytes, bytes + length);
  ufo->hasMovie = true;
}

mUFO* oDuplicateUFO(mUFO* ufo) {
  if (!ufo) return nullptr;
  // Frame and baseline are not copied but derived again from the picture bytes, so changes made to
  // those fields alone are lost in the duplicate.
  return mCreateUFO(ufo->picture, ufo->hasMovie ? &ufo->movie : nullptr);
}

void oDisposeUFO(mUFO* ufo) {
  if (!ufo) return;
  delete ufo;
}

// The baseline counts up from the bottom edge: top 10, bottom 110 and baseline 20 give height 100
// and ascent 80.
void oGetUFOInfo(const mUFO* ufo, int32_t* width, int32_t* height, int32_t* ascent,
                 bool* notVersion1) {
  *width = int32_t(ufo->right) - ufo->left;
  *height = int32_t(ufo->bottom) - ufo->top;
  *ascent = *height - ufo->baseline;
  // A picture too short to hold the word at offset 10 also counts as not version 1.
  if (notVersion1)
    *notVersion1 = !(ufo->picture.size() >= 12 && uint16_t(oWordAt(ufo->picture.data() + 10)) == 0x1101);
}

void oWriteUFOComponents(oOStream* s, const char* separator, mUFO* ufo) {
  // 'p' must precede 'q', since MovieHandle needs a picture to attach to.
  oWriteUFOBinary(s, separator, 'p', ufo->picture.data(), long(ufo->picture.size()));
  if (ufo->hasMovie) oWriteUFOBinary(s, separator, 'q', ufo->movie.data(), long(ufo->movie.size()));
}

void PictHandle(mUFO** target, const unsigned char* bytes, long length) {
  // Later pictures are skipped before any check, so even a malformed one raises nothing.
  if (*target) return;
  if (length < long(kPictHeaderBytes)) oError(kErrBadInput);
  // A 70000-byte picture must carry 4464 in its size word.
  if (uint16_t(oWordAt(bytes)) != uint16_t(length & 0xFFFF)) oError(kErrBadInput);
  *target = mGetUFOFromBin(bytes, size_t(length));
}

void MovieHandle(mUFO** target, const unsigned char* bytes, long length) {
  if (!*target) oError(kErrBadInput);
  mAttachQuickTime(*target, bytes, size_t(length));
}

void mInstallMoviePlayer(const oMoviePlayer& player) {
  gMoviePlayer = player;
  gQuickTimeCapable = -1;
}

const oMoviePlayer& mTheMoviePlayer() { return gMoviePlayer; }

int mQuickTimeCapable() {
  if (gQuickTimeCapable < 0) gQuickTimeCapable = gMoviePlayer.play ? 1 : 0;
  return gQuickTimeCapable;
}
