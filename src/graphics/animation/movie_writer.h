// Animation export to a QuickTime movie: open (with the save dialog), add frames, close.
//
// One movie at a time. The finished movie also goes on the clipboard.
#pragma once

#include <cstdint>

#include "foundation/interaction/clipboard.h"

class oPixMap;
struct oZone;

// The clipboard flavour of a movie (a whole QuickTime file; video/quicktime for other programs).
constexpr uint32_t kMovieFlavour = oFlavour('m', 'o', 'o', 'v');

// Starts a movie of frameCount frames of the zone's size, rate being the frame duration in
// sixtieths of a second. Asks for the file ("Movie.mov", "Save Movie"): 0 when the user
// cancels, else 1. Fewer than one frame raises 13154.
int mOpenAnimationFile(int kind, long frameCount, const oZone* zone, double rate);
// Adds one frame covering the zone given at open.
void mSaveAnimationFrame(const oPixMap* frame);
// Finishes the movie, or with cancel throws it away leaving no file. A movie with another
// number of frames than announced raises 13154 and leaves no file either.
void mCloseAnimationFile(bool cancel);

// The media time scale and the duration of one frame for a frame duration in sixtieths.
void oMovieTiming(double rate, uint32_t* timeScale, uint32_t* sampleDuration);
