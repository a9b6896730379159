// The number of the user's command in progress.
#include "engine/commands/command_serial.h"

namespace {
uint32_t gCommand = 0;
}  // namespace

uint32_t CurrentCommand() { return gCommand; }

void StartCommand() { ++gCommand; }
