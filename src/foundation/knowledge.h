// The current theory of knowledge queries.
#pragma once

struct Obj;

// The theory whose knowledge the current series of questions reads; null when none.
extern Obj** TheTheory;
// Clears the current theory.
void ResetTheory();
