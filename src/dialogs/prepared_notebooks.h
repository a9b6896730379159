// The small notebooks that step dialogs show: main theories of a few statements that belong to
// no notebook, drawn in a step dialog's drawn item.
#pragma once

#include <string>

struct Obj;

// A new prepared notebook by its name in the scripts ("C2", "G3a", ...); null for a name not known.
// Curve plots come from the graphs through oCallService (kErrNotAvailable while they are not there).
Obj** NewPreparedNotebook(const std::string& name);
// Whether a prepared notebook of that name exists (for checking the scripts).
bool IsPreparedNotebook(const std::string& name);

// Makes notebook (taken over) the one the next step dialog shows; the one shown before, when an
// example made it, is disposed of. Null shows nothing.
void ShowPreparedNotebook(Obj** notebook);
// The prepared notebook shown now (null when none).
Obj** PreparedNotebookShown();
