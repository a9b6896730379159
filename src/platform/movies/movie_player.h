// Playing embedded QuickTime movies in place: the frames decoded by the FFmpeg libraries and drawn
// through the pane's port, each at its time.
#pragma once

#include <cstdint>
#include <vector>

class oGraphPort;
struct oZone;

// Plays the movie stretched over box of the pane until its last frame has been shown or stop()
// answers true (asked before every frame and while waiting for one). Bytes the libraries cannot
// read as a movie with a video track, or a frame they cannot decode, raise 13136.
void mPlayMovie(const std::vector<uint8_t>& movie, oGraphPort* pane, const oZone& box, bool (*stop)());
