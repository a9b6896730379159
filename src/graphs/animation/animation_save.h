// Saving a graph's animation as an MNG file, an animated GIF or a QuickTime movie, with a small
// HTML page beside MNG and GIF files that shows the animation at the graph's size.
#pragma once

#include <string>

struct oZone;
class oPixMap;

// Kinds of animation file.
enum : int { kAnimationMNG = 1, kAnimationMovie = 2, kAnimationGIF = 3 };

// The command (menu 160: item 1 movie, 2 MNG, 3 GIF): every frame of the animating graph, or the
// one last animated, or the nearest graph with its animation row shown (none: 13310), from frame 0.
// Cancelling or an error deletes the animation file and writes no page.
void DoSaveAnimation(int kind);

// Asks for the file and starts the writer; false when cancelled or the writer refused.
bool oOpenAnimationFile(int kind, long frames, const oZone* zone, double period);
int oSaveAnimationFrame(const oPixMap* frame);
// Finishes the file, then writes its page; with cancel the file is deleted and no page written.
void oCloseAnimationFile(bool cancel);

// Frames per second for a frame period in ticks: 60 / round(period), 10 when that rounds to 0.
double AnimationFramesPerSecond(double period);
// The page of an animation file name (kind 1 or 3) at width by height pixels.
std::string AnimationPageText(int kind, const std::string& fileName, int width, int height);
// The page's file name: the animation's name cut at its last '.', then ".html".
std::string AnimationPageName(const std::string& fileName);
