// Start-up of the shell layer: its entries in the service records of the layers below.
#pragma once

// Dialog services and pop-ups, embedded objects, the text catalogue file, the animation writers'
// file services, the tool palette and its macros. The yield, beep and lifeboat entries are filled
// as the run starts (mInstallShellHooks), since they need the platform's event loop.
void InstallShell();
// The pop-ups, drawing areas and centred text of dialogs in the dialog drivers' services and the
// error alert (called by InstallShell).
void mInstallDialogItemServices();
// The animation writers' file services (called by InstallShell).
void oInstallFileServices();
// The yield, the beep, the lifeboat quit, menu titles, the list boxes and the save-changes
// question's set-up (called by mStartUp).
void mInstallShellHooks();
// The list-box services that the foundation's variable lists use (called by mInstallShellHooks).
void mInstallListBoxServices();
