// The starter-notebook chooser: the starter folder listed in three levels, the entries chosen last
// remembered at each level; and opening the editable starter folder.
#pragma once

#include <string>
#include <vector>

#include "shell/files/file_names.h"

class oListBox;

// How a starter entry is shown: a grouping prefix "a) " hidden, a known document extension
// dropped, underscores shown as blanks.
std::string StarterDisplayName(const std::string& name);
// True when the entry starts a new group: it has a grouping prefix and its first two characters
// differ from those of the entry above it (none: "").
bool StarterStartsGroup(const std::string& name, const std::string& above);
// Every entry of a folder (no hidden ones), sorted by name without regard to case.
std::vector<oFilename> ListStarterFolder(const oFilename& folder);

void DoStarterNotebook();
void DoEditStarters();

void InstallStarterNotebooks();
// The starter dialog's hooks: its list of starters, its set-up, and a click in the list.
oListBox* InitStarterListBox(short item, int k);
void InitStarterDlg();
void ClickStarterListBox(short, int, int k);
