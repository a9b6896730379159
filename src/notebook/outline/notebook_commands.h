// The File menu's notebook commands: New, Open, Save, Save As, Close, Revert and auto-save.
#pragma once

#include "shell/files/file_names.h"

class FileView;
class Notebook;

constexpr short kErrRevertFailed = 13356;

// New: a window on the template notebook, untitled; the built-in default notebook when the
// template cannot be read.
void DoNewNotebook();
// Start-up without documents.
void OpenDefaultFiles();
// Open: the open dialog, then OpenFileView.
void DoOpenNotebook();
// Opens a file: an open window on it comes forward; a stationery notebook opens untitled; a text
// catalogue opens nothing; any other kind is read as a notebook. Raises the reading error.
FileView* OpenFileView(const oFilename& file, bool untitled);
// Save: through Save As for an untitled window; false on failure (its error shown).
bool DoSaveNotebook();
// Save As: the save dialog, then a save under the chosen name; false when cancelled or failed.
bool DoSaveAsNotebook();
// Close: the active window's close (which asks to save); true with no active window.
long DoCloseNotebook();
// Revert: after confirmation, the saved file (or the template of an untitled window) is read
// into a new window; only when that succeeded does the old one close.
void DoRevert();
// Toggles the active notebook's auto-save switch.
void DoAutoSave();
// A user action: n edits (0 for clicks, keys and window changes).
void AutoSaveUserAction(int n);
// Fills the default notebook: declarations, predefined entries and a final placeholder assumption.
void DefaultProps(Notebook* notebook);
