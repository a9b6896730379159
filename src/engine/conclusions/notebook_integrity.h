// A whole notebook checked at once: its tree, the premises of its conclusions and graphs, its
// variable references, its outline levels, and the handles its undo journal, replay queue and
// selection hold. For tests and for a debugger (`call PrintNotebookIntegrity(MainTheory)`).
#pragma once

#include <string>
#include <vector>

#include "foundation/objects/obj.h"

// What is wrong with the notebook of main theory `main`, one readable sentence each; empty when it
// is sound:
// - every handle reachable from the notebook is live, each child's parent and index name the slot
//   that holds it, and no object is held twice (so no container holds itself);
// - every premise of a conclusion or graph is a live statement of this notebook whose container
//   holds the dependant;
// - every variable reference names a live declaration of this notebook whose container holds the
//   reference;
// - no container starts with an inline statement, and outline levels stay in range;
// - the undo journal's parents lie in the notebook or in a tree the journal keeps, its kept trees
//   are live and detached, and what they link to is live; a statement it records as moved is live
//   and in the notebook;
// - every queued replay is a conclusion of this notebook, and the selection lies in it.
// Statements are named by their number in outline order, as "statement 3 (C)".
std::vector<std::string> NotebookIntegrity(Obj** main);
// The findings on stderr, one a line; returns their count.
int PrintNotebookIntegrity(Obj** main);
