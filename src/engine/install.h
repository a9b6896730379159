// Installs what the engine provides to the foundation's hooks: conclusion copies and disposal,
// equivalence, assumptions and dependencies, and the undo journal's calls into propagation.
#pragma once

void InstallEngineServices();
