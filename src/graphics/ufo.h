// Embedded pictures and movies (mUFO): the picture bytes, an optional movie, the frame and the
// baseline read from the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class mUFO {
 public:
  std::vector<uint8_t> picture;
  std::vector<uint8_t> movie;
  bool hasMovie = false;
  int16_t top = 0, left = 0, bottom = 0, right = 0;
  int16_t baseline = 0;
};

// Takes the picture (and movie), copies the frame and finds the baseline comment.
mUFO* mCreateUFO(std::vector<uint8_t> picture, const std::vector<uint8_t>* movie);
mUFO* mGetUFOFromBin(const uint8_t* bytes, size_t length);
mUFO* oDuplicateUFO(mUFO* ufo);
void oDisposeUFO(mUFO* ufo);
// Width, height and ascent; *notVersion1 (when asked) is true for a picture that is not version 1.
void oGetUFOInfo(const mUFO* ufo, int32_t* width, int32_t* height, int32_t* ascent,
                 bool* notVersion1);
// The 16-bit value after the first baseline comment (A1 0064 size '∑kvn' 0000), else 0.
int16_t oFindPictBaseline(const uint8_t* bytes, size_t length);
// Fills the foundation's copy and disposal hooks of picture statements.
void InstallPictures();
