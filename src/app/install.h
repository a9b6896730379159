// The application's entries in the service records of the layers below (called last by
// InstallServices).
#pragma once

// The run's start and end (the engine's tables, the text catalogue, menus, default files), the
// files opened or printed at launch, the palette's commands and modes, and PostScript's
// preferences folder.
void InstallApplication();
