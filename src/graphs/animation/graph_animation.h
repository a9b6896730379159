// Graph animation: a parameter of a graph stepped through its animation range, one frame per
// value, each frame's image computed once and kept while the animation runs in idle time.
//
// One animation runs at a time in the whole program. The parameter gets its value from an
// assumption p = number inside the graph, rewritten for every frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

class Notebook;
class oPixMap;

enum : short {
  kErrAnimationNoSpan = 13305,     // the range's start equals its end
  kErrAnimationNoFrames = 13306,   // no frames for another reason
  kErrAnimationWickedStep = 13183, // the step is infinite or not a number
  kErrNothingToAnimate = 13310,    // no graph, or no parameter variable
  kWarnFramesDoNotFit = 13311,     // not every frame's image fits in the frame budget
  kErrTooManyAnimationFrames = 13347, // more frames than kMaxAnimationFrames
};

// The most frames an animation may have; more is error 13347, raised before anything is allocated.
constexpr int32_t kMaxAnimationFrames = 10000;
// The bytes the frame images of one animation may hold (tests lower it).
extern size_t gAnimationFrameBudget;

extern Obj** gAnimatingGraph;           // the graph being animated, or null
extern Obj** MostRecentAnimatingGraph;  // the graph whose frame images are held

// The start and stop commands (keyboard commands 0x7461 and 0x7462).
void DoStartAnimation();
// Stops the running animation, or the nearest graph's; with neither, message 13433.
void DoStopAnimation();
// Whether DoStopAnimation has an animation to stop.
bool AnimationToStop();
// StartAnimatingRisky; on an error the animation is ended, the graph redrawn and the error raised.
void StartAnimating(Obj** graph);
// Sets the frames up (errors 13305, 13183, 13306, 13347; warning 13311) and shows the current frame.
void StartAnimatingRisky(Obj** graph);
// The idle step: shows the frame the clock asks for, one a pass, late or not. True when it drew.
// A frame that fails ends the animation and the graph shows the error.
bool KeepAnimating(Notebook* nb);
// The current frame into the current port (computed when not held, then kept).
void RedrawGraph();
// Ends the animation: the parameter keeps the value of the frame last shown; its frames stay held.
void FinishAnimating();
// Ends the animation of graph and hides its animation row, deleting the parameter's definition.
void StopAnimation(Obj** graph);
// A click stops any moving graph; true when it was inside the animating graph (the click is used).
bool ClickStopMovingGraphs(oPoint* p);
// Ends every motion of graphs: the running animation and spinning.
void StopMovingGraphs();
// Drops the graph's frame images (when they are the held ones) and the swallowed start.
void InvalidateAnimatedGraph(Obj** graph);
// Around a still image of a graph with its animation row shown: the parameter is the range's
// variable (13176 when the range is not var = start .. end).
void PrepAnimated1Draw(Obj** graph);
void CleanupAnimated1Draw();
// Over a still image of the graph whose frames are held, while its parameter holds the value of
// the frame last shown: that frame's overlays (its number, the value, a black frame), as the frame
// showed them.
void DrawHeldFrameOverlays(Obj** graph);
// The parameter's definition p = number among the graph's statements (theory null: the animating
// graph, and only a definition of its parameter), or null.
Obj** FindParameterDefinition(Obj** theory);

// What the running animation holds, for drawing and saving.
int32_t AnimationFrameCount();
// The animating graph's frame (device units of its notebook's first view) when it started.
oZone AnimationFrameZone();
int32_t AnimationFrameIndex();
void SetAnimationFrameIndex(int32_t index);
// The image of frame i, or null while it is not computed.
oPixMap* AnimationFrame(int32_t i);
// Frame i shown in every view of the animating graph's notebook (computed when not held): its
// image, held or not (null when no view showed it).
oPixMap* ShowAnimationFrame(int32_t i);
// The frame period in ticks (pop-up 196's value, at least 1).
int AnimationPeriod(Obj** graph);
// The image of the animating graph's current frame, when it is held (painting uses it).
oPixMap* ShownAnimationFrame(Obj** graph);

// Frame timing: the frame index and the next frame boundary at tick now, for an animation begun
// at start with period p ticks and n frames; after a computed frame the next one follows.
struct FrameTime {
  int32_t index;
  long next;
};
FrameTime FrameAt(long now, long start, int period, int32_t frames, bool computed, int32_t previous);
// The idle step's choice for a lateness (now - next, ticks): 0 nothing, 1 one frame, other: catch up.
long IdleStepKind(long late, int period);
