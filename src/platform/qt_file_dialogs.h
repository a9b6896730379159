// The file dialogs and desktop services on Qt: open and save dialogs, the colour picker, opening
// with the default application, PostScript names of faces.
#pragma once

#include <cstdint>
#include <string>

// Fills the file services record (and through it the animation writers' dialogs); platform/install.cpp.
void mInstallFileDialogs();

// The file services' entries (the shell's oFileDialogServices says what each does).
bool mOpenFileDialog(const std::string& prompt, const std::string& kind, std::string* path);
bool mSaveFileDialog(const std::string& prompt, const std::string& proposed, std::string* path);
bool mOpenWithDefault(const std::string& path);
bool mOpenUrl(const std::string& url);
bool mColorWheel(const std::string& prompt, uint16_t rgb[3]);
bool mPostScriptName(const std::string& family, bool bold, bool italic, std::string* name);
std::string mDesktopFolder();
// The file dialogs' filter for the kind of file proposed (by its extension), so that their list
// shows the files of that kind, then all files.
std::string mFileFilter(const std::string& proposed);
// The path a save dialog proposes for proposed (a path stays; a bare name goes in the folder last
// used for a notebook, else in the home folder).
std::string mProposedSavePath(const std::string& proposed);
