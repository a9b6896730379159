// Apply mode's pause and resume around manipulations (flags only).
#include "engine/apply_mode.h"

#include "engine/modes.h"

bool ApplyMode = false;
bool ApplyModeInterrupted = false;

void StopApplying() {
  if (!ReManipulating) ApplyMode = false;
  ApplyModeInterrupted = false;
}

void InterruptApplying() {
  if (!ApplyMode || ReManipulating) return;
  ApplyMode = false;
  ApplyModeInterrupted = true;
}

void ResumeApplying() {
  if (ApplyModeInterrupted && !ReManipulating) ApplyMode = true;
  ApplyModeInterrupted = false;
}
