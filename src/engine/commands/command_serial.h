// The number of the user's command in progress: the dispatcher counts each command it starts, so
// a state that holds "for the rest of this command" can tell a later command apart.
#pragma once

#include <cstdint>

// The command in progress, or the last one when none is (idle work counts with it).
uint32_t CurrentCommand();
// A new command of the user begins.
void StartCommand();
