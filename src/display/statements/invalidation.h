// Invalidation after an edit: forget the layout of what changed, lay out again, and ask for the
// repaint of the least area that moved.
#pragma once

#include "foundation/objects/obj.h"

class Notebook;

// Objects remembered on the way up; a deeper chain repaints the whole notebook.
constexpr int kMaxInvalChain = 30;

// The absolute zone of obj without disturbing tWhere.
oZone AbsoluteZone(Obj** obj);
void DisplayDeSizeObj(Obj** obj);
void DisplayDeDrawObj(Obj** obj);
void DisplayDeSizeNDraw(Obj** obj);
// Lays statement s out: at once inside a layout under way (a measuring port set); outside one, as
// part of its notebook in the notebook's view (DisplayDeSizeObj). With neither, error 13373.
void SizeStatement(Obj** s);
void LiteDeSize(Obj** obj);
void DeSizeNotebook(Notebook* nb);
void DeDrawNotebook(Notebook* nb);
void DePixNotebook(Notebook* nb);
// Every comment laid out afresh and every table's image dropped (the screen changed), then the
// notebook repainted.
void DeDrawAllComments(Notebook* nb);
void DeDrawTheory(Obj** theory, int index, bool rowOnly);
