// Apply mode's switches as the manipulation framework sees them: a manipulation pauses the mode
// and resumes (or ends) it afterwards.
//
// Stand-in until Apply to both sides is built: only the two flags; no step is recorded.
#pragma once

extern bool ApplyMode;
extern bool ApplyModeInterrupted;

// Ends Apply mode; ApplyModeInterrupted is cleared in every case.
void StopApplying();
// Pauses Apply mode for a manipulation.
void InterruptApplying();
// Resumes a paused Apply mode; ApplyModeInterrupted is cleared in every case.
void ResumeApplying();
