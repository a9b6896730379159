// Start-up of the dialogs layer.
#pragma once

// Registers the examples, tips, legends, about boxes and the quick-reference card as named
// commands, and fills the about box slots of the shell and the help-page hook of the drivers.
void InstallDialogs();
