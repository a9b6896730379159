// The file dialogs and desktop services on Qt: open and save dialogs, the colour picker, opening
// with the default application, PostScript names of faces.
#pragma once

#include <string>

// Fills the file services record (and through it the animation writers' dialogs).
void mInstallFileDialogs();
// The path a save dialog proposes for proposed (a path stays; a bare name goes in the home folder).
std::string mProposedSavePath(const std::string& proposed);
