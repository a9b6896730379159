// Take: an empty box of a statement filled by dragging a part of another statement onto it; the
// conclusion depends on the part's statement and replays when it changes.
#pragma once

#include <cstdint>

#include "foundation/interaction/selection.h"

struct oPoint;

// The drag form is enabled only while this is set (the built-in test menu sets it).
extern uint8_t sCanTake;

// Gathers the selected boxes (at most 10) and the part to take; true when no box is selected.
bool PrepTake();
// The drag: drop false tests the point (highlighting the box), drop true fills the box.
bool TryTake(oPoint* pt, bool drop);
// Replay of steps 17 and 1041: the box's path, the source's contingency index, the part's path.
void ReTake(Obj** conc, const int32_t* data, int n);
// Registers the drag handler.
void InitTake();
