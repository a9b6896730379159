// Apply to both sides: what the user types goes into both sides of a relation (or into a pair of
// cancelling boxes) and is recorded as one step, replayed when the premise changes; a manipulation
// pauses the mode and resumes it afterwards.
#pragma once

#include <cstdint>

struct Obj;

enum : short {
  // Apply needs one selected relation statement, sum, product, negation or quotient.
  kErrApplyNothing = 13262,
};

// Start words of a recorded Apply step.
enum : int32_t { kApplyBegun = 0x8001, kApplyResumed = 0x8002 };

extern bool ApplyMode;
extern bool ReApplyingMode;
extern bool ApplyModeInterrupted;
// The conclusion receiving the step, and the object selected when Apply began.
extern Obj** ApplyProp;
extern Obj** OrigEq;

// The command: ends Apply mode when it is on, else begins it on the selection.
void DoApply();
// Selects both places that typing will change (both sides, or two new cancelling boxes).
void BeginApply(Obj** obj);
// Ends Apply mode, closing its step (a beep; an inequality is queued for its sign check).
// ApplyModeInterrupted is cleared in every case.
void StopApplying();
// Pauses Apply mode for a manipulation, closing its step.
void InterruptApplying();
// Resumes a paused Apply mode on the conclusion now selected, opening a new step.
void ResumeApplying();
// The dispatcher's look at each command code: some end the mode, typing codes are recorded.
void ApplyCommand(int code);
// True for the typing and editing codes an Apply step may hold.
bool IsApplyTypingCode(int code);
// Ends Apply mode (running or paused) when its conclusion is s or lies inside s, which is about to
// go away (deleted, undone, eliminated, its notebook closed): the mode never keeps a handle to a
// disposed statement.
void ForgetApplyStatement(Obj** s);
// Replay of step 13: the start word and its paths, then the recorded codes up to 0 (13172 for
// fewer than two words).
void ReApply(Obj** conc, const int32_t* data, int n);
