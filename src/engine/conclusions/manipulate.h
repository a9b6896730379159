// The manipulation framework: one command on the selection makes a conclusion per selected
// equation, runs the worker on each selected part inside an error frame, records the step, and
// removes the conclusions that came out unchanged. Also the confirmation question of a large
// result, answered again the same way on replay.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "foundation/interaction/selection.h"

// A worker takes a private copy of the selected part and returns its replacement; it reports
// failure only by raising an error.
using ManipWorker = Obj** (*)(Obj** part);

constexpr int kManipSlots = 251;
constexpr short kErrEmptySelection = 13241;
constexpr short kErrOnlyEmptyBox = 13242;
constexpr short kErrCannotExtract = 13243;
constexpr short kErrNotManipulable = 13291;
// The selected part has an empty box (the part it stands in is shown).
constexpr short kErrEmptyBoxInSelection = 13462;

// 1 when Command and Option were both held at the command: statements are changed in place.
extern uint8_t inplace;
extern int32_t sNProps;
extern Obj** sProps[kManipSlots];
extern Obj** sNewProps[kManipSlots];
extern uint8_t noDupToRHS[kManipSlots];
extern uint8_t sEliminate[kManipSlots];
extern int32_t sWhichProp[kManipSlots];
// Whether the confirmation dialog offers its third button.
extern uint8_t NumOption;

void InitManips();
void ExitManips();

void SingleManipulate(ManipWorker worker, int32_t id);
// What the single manipulations since the last reset did: how many ran, and how many of them
// changed anything (kept a conclusion, or worked in place). A command whose manipulations all
// came out unchanged can say so.
struct ManipulationTally {
  int run = 0;
  int changed = 0;
};
extern ManipulationTally gManipulationTally;
// Counts a manipulation of that many entries just made, as changed when it kept a conclusion or
// worked in place.
void TallyManipulation(int entries);
// Makes the conclusions for sel's entries and points the entries into them; extra holds objects
// whose statements become further contingencies of each new conclusion.
void MakeConclusions(Sel* sel, Obj** const* extra, int nExtra, bool keepWhole);
// Removes the conclusions whose expression came out unchanged and points sel's entries back.
void ElimConclusions(Sel* sel);
// Removes every conclusion of the current command the same way.
void ElimAllConclusions(Sel* sel);
// The object standing in `to` where x stands in `from` (same slot path); fatal "InsideObj" when x
// is not inside from.
Obj** InsideObj(Obj** from, Obj** x, Obj** to);
void do1manip(ManipWorker worker, Sel* entry, int32_t id);

// 0 while replaying, else 1 when the standing answer is 0 (ask).
int NeedConfirmation(const uint8_t* remembered);
// The answer (0, 1 or 2) to whether a large result is wanted: from the step while replaying,
// else the standing answer when set, else from dialog 820. Every answer is recorded in the step.
int AskConfirmation(Obj** shown, uint8_t* remembered, bool thirdChoice);
// Set-up of dialog 820: its third answer (item 3) only when NumOption is set.
void InitBigExpandDialog();
