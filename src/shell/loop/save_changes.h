// The save-changes question asked before the last window of a changed notebook closes (dialog 802).
#pragma once

#include <string>

// Asks whether to save the changes of the file shown as name: 1 save, 2 do not save, 0 cancel
// (the window stays). While a quit request that said whether to save is carried out, that answer
// is given without asking.
int oSaveChangesDialog(const std::string& name);
// Set-up of dialog 802: the file's name into the question, item 5 (whose own text holds "%s").
void mSaveChangesInit();
