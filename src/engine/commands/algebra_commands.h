// Start-up of the algebra commands: forward calls, matchers, drag handlers and dialog hooks (their
// replays are rows of the replay-step table).
#pragma once

void InitAlgebraCommands();
