// Fills every service record as the program starts: each layer's install, from the bottom up.
#pragma once

// The installs of the layers in their order, then what only the application knows (its start and
// end of the engine, its documents at launch, the menus' one route). The platform and its hosts
// are installed before, by main.
void InstallServices();
