// Keeping a graph's animation range p = start .. end, step and frame count consistent: editing one
// recomputes another, as the end pop-up (197) says whether the end value is a frame.
#pragma once

#include "foundation/objects/obj.h"

// After an edit of edited inside the graph (null: the range): with the end not a frame (u = 1) a
// new step gives the frame count and a new range or count gives the step; with the end a frame
// (u = 0) a new step or count gives the end and a new range gives the step. A name typed alone
// into the range becomes name = ? .. ?.
void FixAniParms(Obj** graph, Obj** edited);

// (e - s) / (round(frames) - (u == 1 ? 0 : 1)), expanded and simplified; '?' on an error.
Obj** UpdateInc(Obj** s, Obj** e, Obj** frames, int u);
// (e - s) / step + extra; '?' for a step of value 0 or an error.
Obj** UpdateNumSteps(Obj** s, Obj** e, Obj** step, int extra);
// s + (round(frames) - less) * step.
Obj** UpdateEnd(Obj** s, Obj** step, Obj** frames, int less);
// A copy of x with its names encoded; a real becomes the integer below it.
Obj** DupNRound(Obj** x);
