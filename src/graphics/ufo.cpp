// Embedded-object records: made from picture bytes, copied, disposed of and measured.
#include "graphics/ufo.h"

#include <cstring>
#include <utility>

#include "foundation/object_services.h"
#include "graphics/pict_format.h"

// Builds mUFO records from raw picture bytes, reading the frame and baseline out of the data.
// Duplicates and records made from binary both go through mCreateUFO, so these values are derived
// again instead of copied. The baseline scan takes the first matching comment, whatever its size
// byte holds, and gives 0 when there is none.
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
  // The frame follows a two-byte field as top, left, bottom, right, two bytes each; a picture
  // under ten bytes keeps a zero frame.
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

mUFO* oDuplicateUFO(mUFO* ufo) {
  if (!ufo) return nullptr;
  // hasMovie decides, not the movie's length, so an empty movie is still a movie in the copy.
  return mCreateUFO(ufo->picture, ufo->hasMovie ? &ufo->movie : nullptr);
}

void oDisposeUFO(mUFO* ufo) { delete ufo; }

// Widening to 32 bits lets a frame from -32768 to 32767 measure 65535. A height of 40 with
// baseline 10 gives ascent 30.
void oGetUFOInfo(const mUFO* ufo, int32_t* width, int32_t* height, int32_t* ascent,
                 bool* notVersion1) {
  *width = int32_t(ufo->right) - ufo->left;
  *height = int32_t(ufo->bottom) - ufo->top;
  *ascent = *height - ufo->baseline;
  // A picture too short to hold the version word counts as not version 1.
  if (notVersion1)
    *notVersion1 = !(ufo->picture.size() >= 12 && uint16_t(oWordAt(ufo->picture.data() + 10)) == 0x1101);
}

void InstallPictures() {
  gUFOServices.oDuplicateUFO = oDuplicateUFO;
  gUFOServices.oDisposeUFO = oDisposeUFO;
}
