// The movie export's three steps over the process-wide state of the one movie being written.
#include "graphics/animation/movie_writer.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "foundation/objects/errors.h"
#include "foundation/objects/zone.h"
#include "graphics/animation_services.h"
#include "graphics/animation/frame_pixels.h"
#include "graphics/animation/movie_file.h"
#include "graphics/pictures/png_memory.h"

namespace {

// The one movie in progress, filled by mOpenAnimationFile and emptied by mCloseAnimationFile. A
// null movie means that none is open.
struct oMovieState {
  double speed = 0;
  oZone bounds{};
  long nframes = 0;
  long frameno = 0;
  std::string filename;
  std::unique_ptr<oMovieFile> movie;
};
oMovieState gMovie;

[[noreturn]] void fail(const std::string& detail) {
  oErrorAuxString(detail.c_str());
  oError(kErrPNG);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buffer[1 << 14];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

}  // namespace

// A rate of 4 sixtieths gives scale 15 and duration 1; 90 gives scale 60 and duration 90, one and
// a half seconds. Rates below 1 and NaN count as one sixtieth.
void oMovieTiming(double rate, uint32_t* timeScale, uint32_t* sampleDuration) {
  // Whole sixtieths; a frame longer than a second keeps scale 60 and lasts that many units.
  const uint32_t t = rate >= 1 ? uint32_t(std::trunc(std::fmin(rate, 216000.0))) : 0;
  *timeScale = t == 0 ? 60 : t <= 60 ? 60 / t : 60;
  *sampleDuration = t <= 60 ? 1 : t;
}

int mOpenAnimationFile(int, long frameCount, const oZone* zone, double rate) {
  if (frameCount < 1) fail("no frames in movie");
  std::string path;
  // The question comes before the old movie is closed, so a cancelled dialog leaves a movie in
  // progress untouched.
  if (!oAskAnimationPath("Movie.mov", "Save Movie", &path)) return 0;
  mCloseAnimationFile(true);
  oMovieFormat format;
  format.width = zone->right - zone->left;
  format.height = zone->bottom - zone->top;
  oMovieTiming(rate, &format.timeScale, &format.sampleDuration);
  // Made before the state is filled in: if the file cannot be created, no movie is left open.
  gMovie.movie = std::make_unique<oMovieFile>(path, format);
  gMovie.speed = rate;
  gMovie.bounds = *zone;
  gMovie.nframes = frameCount;
  gMovie.frameno = 0;
  gMovie.filename = path;
  return 1;
}

void mSaveAnimationFrame(const oPixMap* frame) {
  if (!gMovie.movie) fail("no movie is open");
  ++gMovie.frameno;
  const oFramePixels pixels = oGetFramePixels(frame);
  // The encoder reads the rows at the movie's size, so a smaller frame would be read past its end.
  oCheckFrameSize(pixels, gMovie.bounds.right - gMovie.bounds.left, gMovie.bounds.bottom - gMovie.bounds.top);
  gMovie.movie->addFrame(pixels.bytes.data(), pixels.rowBytes);
}

void mCloseAnimationFile(bool cancel) {
  // The state is taken over and reset before anything can raise, so after an error a new movie can
  // be opened. The local pointer destroys the movie on every way out, and one that is not finished
  // leaves no file.
  std::unique_ptr<oMovieFile> movie = std::move(gMovie.movie);
  const std::string path = gMovie.filename;
  const long announced = gMovie.nframes;
  gMovie = oMovieState{};
  if (!movie || cancel) return;
  if (movie->frames() != announced)
    fail("the movie has " + std::to_string(movie->frames()) + " frames, not the " +
         std::to_string(announced) + " announced");
  // Only after finish does the file exist under its name, so reading it back for the clipboard has
  // to follow.
  movie->finish();
  oClipboardHost& clip = oTheClipboard();
  clip.clear();
  clip.put(kMovieFlavour, readFile(path));
}
