// Isolate and Move Over: solving a relation for the selected part, or carrying one term or factor
// across, by command, by drag and on replay; the quadratic and absolute-value forms.
#pragma once

#include <cstdint>

#include "foundation/interaction/selection.h"

struct oPoint;

enum : short {
  kErrNoRelation = 13267,
  kErrMoveOverForm = 13434,
  kErrNonCommutingFactor = 13254,
};

// The special forms found by the last form check.
extern uint8_t quadradic;
extern uint8_t absvalueeq;

// The object to work on for the objects of the first three selection entries, or null when they
// cannot be isolated. Sets the special forms (and switches case splitting on for them).
Obj** CheckWrap(Obj** first, Obj** second, Obj** third);
// The nearest relation above obj and the side (0 left, 1 right) holding it; 13267 when a
// statement comes first.
Obj** GetEquation(Obj** obj, int* side);
// Swaps the sides of a relation and mirrors its direction.
void FlipRelational(Obj** relation);
// Brings a factor buried in products, quotients and negations up into the side's product.
bool CanRearrange(Obj*** target);
// The work on one relation: the target from sel (rewritten when a range is regrouped).
void EssentialUnWrap(Obj** obj, Sel* sel, bool isolate);
// The command: isolate (or move over) the selection; flipSides puts the isolated part on the right.
void DoUnWrap(bool flipSides, bool isolate);
void DoIsolate();
void DoMoveOver();
// Isolate (or Move Over) as the user's command: a selection it cannot act on is refused with the
// reason (13241 nothing selected, 13267 no relation around it, 13434 Move Over out of a square or
// an absolute value) instead of doing nothing. Multi-step commands call DoIsolate, which skips.
void IsolateCommand(bool isolate);
// The drag: drop false tests the point (setting the drop highlight), drop true performs.
bool TryIsolate(oPoint* pt, bool drop);
// Replays of steps 9 (Isolate) and 10 (Move Over).
void ReIsolate(Obj** conc, const int32_t* data, int n);
void ReMoveOver(Obj** conc, const int32_t* data, int n);
// Registers the drag handler.
void InitIsolate();
