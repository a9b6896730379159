// Installs what the engine provides to the foundation's hooks: conclusion copies and disposal,
// equivalence, assumptions and dependencies, the simplifier and derivatives, the undo journal's
// calls into propagation, and the hooks of the engine's dialogs (called by InitManips).
#pragma once

void InstallEngineServices();
