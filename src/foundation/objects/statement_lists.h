// The statement-list generation: a number that changes whenever statements are placed in, taken
// from or moved within a container and whenever a container is freed, so that what was read from
// a container's statement list stays right while it holds.
#pragma once

#include <cstdint>

uint64_t StatementListGeneration();
void NoteStatementListChange();
