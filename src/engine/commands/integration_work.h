// The command frame the two integration techniques share (used by their own files only).
#pragma once

#include <cstdint>

#include "foundation/interaction/selection.h"

// Rewrites a copy of the integral j (the entries of sel inside j pointed into the copy; the copy
// is consumed by rewrite), auto-simplifies the result and puts it in j's place, returning it. On an
// error j stays in place untouched.
Obj** InPlaceOfIntegral(Obj** j, Sel* sel, Obj** (*rewrite)(Obj** copy, Sel* sel));
// The start of a command: modifier keys, Apply mode stopped, highlight hidden, knowledge
// recompiled when due, the selection saved into saved.
void StartIntegralCommand(Sel* saved);
// Makes the conclusions for saved, records the paths and step id around doIt, and selects the
// result; on an error the new conclusions are removed and the error is raised again.
void RunIntegralCommand(Sel* saved, Obj** (*doIt)(Sel*), int32_t id);
