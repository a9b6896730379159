// The algebra commands (Expand, Collect, Factor and its variants) entered into the forward-call
// table and the replay of their steps.
#pragma once

void InitAlgebraCommands();
