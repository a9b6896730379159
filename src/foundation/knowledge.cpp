// The current theory of knowledge queries.
#include "foundation/knowledge.h"

Obj** TheTheory = nullptr;

void ResetTheory() { TheTheory = nullptr; }
