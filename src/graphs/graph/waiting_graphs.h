// Graphs that could not be drawn because a variable had no value or differential (13247): an
// edited statement may define it, so it draws them again.
#pragma once

#include "foundation/objects/obj.h"

// After a drawing of graph: error 13247 naming a variable reference makes it wait for that
// variable; any other outcome ends its wait.
void NoteGraphDrawn(Obj** graph, short error);
// A statement of the tree under root was edited: every graph of that tree that waits is drawn
// again (and waits no longer unless it fails the same way).
void RedrawWaitingGraphs(Obj** root);
// A name in the tree under root was bound to a declaration (ref): a statement that names it may
// now define it, so the graphs of that tree waiting for a variable of that name are drawn again.
void RedrawGraphsWaitingFor(Obj** root, Obj** ref);
