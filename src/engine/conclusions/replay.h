// Replay of recorded steps: conclusions whose premises changed are rebuilt at idle time, one per
// idle pass, premises first, following each recorded selection path with a tolerance.
#pragma once

#include <cstdint>

#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/replay_queue.h"
#include "foundation/interaction/selection.h"

class Notebook;

enum : short {
  kErrApplyStepShort = 13172,
  kErrPlaceNotFound = 13269,
  kErrCircular = 13273,
  kErrImplicitNotEquation = 13274,
  kErrPremiseInError = 13278,
};

// Paths scoring more than this are not followed.
constexpr int32_t kMaxFuzziness = 30;
// Depth of the walk through pending premises before cycles are looked for.
constexpr int kMaxReplayDepth = 100;

// The score of the last path followed.
extern int32_t fuzziness;
// The conclusions the idle passes have taken up (the one a pass starts from and each pending
// premise it walks through to the one it replays), counted for tests and profiles.
extern long gReplayVisits;

// Follows the recorded path words[0 .. n) in conc's expression and stores the place into out;
// returns the index of the first word after the path. 13269 when the place cannot be found with
// enough confidence or the path is malformed (it never reads beyond n words).
int GetStepSelection(Obj** conc, const int32_t* words, int n, Sel* out);
// The k-th statement of conc's contingency list: 13269 outside the list, 13278 when it is a
// conclusion in error.
Obj** GetStepContingent(Obj** conc, int k);
// Replays every step of a pending conclusion; errors are stored on it, not shown. 0 when conc was
// not pending, else 1.
int ReManipulateInstant(Obj** conc);
// What ReManipSomething returns when the conclusion it reached is not replayed yet: its last premise
// still holds an empty box the user is filling in (it stays queued and pending).
constexpr int kReplayWaits = 2;
// Replays conc after its pending premises; 0 when conc was not pending (it leaves the queue), else 1
// or kReplayWaits.
int ReManipSomething(Obj** conc, ReplayQueue* queue);
// The idle task of a notebook: at most one replay per call; 1 when it did something. Conclusions
// that wait on an empty box are passed over and are no work.
int bgmanips(Notebook* notebook);
// Queues every pending conclusion of the active notebook, and of a theory and its sub-theories.
void DoReManipulateAll();
void rma(Obj** theory);

// Replays of the steps that copy a premise: a graph's implicit equation (its right side becomes
// lhs - rhs of the premise), a premise that is no relation (wrapped as premise = premise) and a
// relation (copied whole). The data word is the premise's contingency index.
void ReImplicit(Obj** conc, const int32_t* data, int n);
void ReCopyWrapped(Obj** conc, const int32_t* data, int n);
void ReCopy(Obj** conc, const int32_t* data, int n);
