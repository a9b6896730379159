// The questions before a file is written: whether to save a changed notebook (dialog 802) and
// whether to replace a file that exists.
#pragma once

#include <string>

struct oFilename;

// Asks whether to save the changes of the file shown as name: 1 save, 2 do not save, 0 cancel
// (the window stays). While a quit request that said whether to save is carried out, that answer
// is given without asking.
int oSaveChangesDialog(const std::string& name);
// Set-up of dialog 802: the file's name into the question, item 5 (whose own text holds "%s").
void mSaveChangesInit();
// True when f may be written: it does not exist, or the user agrees to replace it. The question
// names the file as the system spells it (UTF-8).
bool oMayReplaceFile(const oFilename& f);
