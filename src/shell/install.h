// Start-up of the shell layer: its entries in the service records of the layers below.
#pragma once

// Dialog services and pop-ups, embedded objects, the text catalogue file and the animation
// writers' file services. The yield, beep and lifeboat entries are filled as the run starts
// (mInstallShellHooks, main_loop.h), since they need the platform's event loop.
void InstallShell();
