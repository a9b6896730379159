// The zone a selection entry covers: per-type handlers over the object's absolute zone and the
// position code, and the partial widths that place boundaries between operands and characters
// (shared with the click handlers, so a click and its highlight agree to the unit).
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

// The x offset of boundary i of obj from its left edge: 0 at 0, the full width at n.
int32_t partNaryWidth(Obj** obj, int i);
int32_t partStrWidth(Obj** leaf, int i);
int32_t partVarWidth(Obj** ref, int i);
int32_t numWidth(const char* text, Obj** obj, int i);
int32_t partNumWidth(Obj** obj, int i);
int32_t partIntWidth(Obj** obj, int i);
int32_t partRealWidth(Obj** obj, int i);

// The special codes -8..-1 of any object (tWhere set to its zone); false for other codes.
bool hrAnyExpr(Obj** obj, uint32_t where, oZone* zone);
// The zone one entry highlights, absolute (sets tWhere to obj's zone first).
void OneSelZone(Obj** obj, uint32_t where, oZone* zone);
