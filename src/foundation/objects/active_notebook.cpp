// The active notebook and its main theory.
#include "foundation/objects/active_notebook.h"

Notebook* ActiveNotebook = nullptr;
Obj** MainTheory = nullptr;
