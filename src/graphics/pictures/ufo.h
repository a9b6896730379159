// Embedded pictures and movies (mUFO): the picture bytes, an optional movie, the frame and the
// baseline read from the picture; their native components in embedded-object text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class oGraphPort;
class oOStream;
struct oZone;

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
// The bytes become the object's movie, replacing any movie it had.
void mAttachQuickTime(mUFO* ufo, const uint8_t* bytes, size_t length);
mUFO* oDuplicateUFO(mUFO* ufo);
// Frees the record.
void oDisposeUFO(mUFO* ufo);
// Width, height and ascent; *notVersion1 (when asked) is true for a picture that is not version 1.
void oGetUFOInfo(const mUFO* ufo, int32_t* width, int32_t* height, int32_t* ascent,
                 bool* notVersion1);
// The 16-bit value after the first baseline comment (A1 0064 size '∑kvn' 0000), else 0. The scan
// never reads past length.
int16_t oFindPictBaseline(const uint8_t* bytes, size_t length);

// The native components: the picture as base-85 component 'p', then the movie (if any) as 'q'.
// The width and height of an embedded object, as its text form records them.
void UFOTextInfo(mUFO* ufo, int32_t* width, int32_t* height);
void oWriteUFOComponents(oOStream* s, const char* separator, mUFO* ufo);
// Reader of 'p': only the first picture counts. A picture shorter than its 12-byte header, or
// whose size word differs from its length modulo 65536, raises 13136.
void PictHandle(mUFO** target, const unsigned char* bytes, long length);
// Reader of 'q': the bytes replace the movie of the picture read before; no picture raises 13136.
void MovieHandle(mUFO** target, const unsigned char* bytes, long length);

// Plays movies in place; installed by mInstallGraphicsServices with mPlayMovie
// (platform/movies/movie_player.cpp). Without one no movie plays (mQuickTimeCapable).
struct oMoviePlayer {
  // Plays the movie in box of the pane until it is done or stop() answers true; raises its errors.
  void (*play)(const std::vector<uint8_t>& movie, oGraphPort* pane, const oZone& box,
               bool (*stop)()) = nullptr;
};
// Installs the player; the capability is decided again at the next question.
void mInstallMoviePlayer(const oMoviePlayer& player);
const oMoviePlayer& mTheMoviePlayer();
// 1 when movies can be played, decided once and cached.
int mQuickTimeCapable();

