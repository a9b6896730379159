// The active notebook and its main theory, kept here so that every layer can read them.
//
// The notebook layer sets both when a notebook window becomes active and clears them when the
// last one closes.
#pragma once

struct Obj;
class Notebook;

// The notebook of the active window; null when none.
extern Notebook* ActiveNotebook;
// The active notebook's main theory 'M'; null when no notebook is open.
extern Obj** MainTheory;
