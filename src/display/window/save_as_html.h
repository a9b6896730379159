// Save as HTML: a web copy of the notebook (".vdp"), a page that embeds it and a server file that
// declares its type, written into a folder the user chooses.
#pragma once

#include <string>

class Notebook;
struct WindowRecord;

// Lower case, keeping only letters, digits, '_' and '.'.
std::string FlattenFileName(const std::string& name);
// The web-copy name proposed for a notebook file name: flattened, its extension replaced by ".vdp".
std::string ProposedWebName(const std::string& name);
// The base name of the files written for a chosen name: flattened and cut at its last '.';
// "notebook" when nothing is left.
std::string WebBaseName(const std::string& chosen);

void DoSaveAsHTML();
// Save as HTML of a notebook whose window (its record written with the copy) shows file
// (untitled: a name, no folder).
void SaveAsHTMLFrom(Notebook* nb, const WindowRecord* window, const std::string& file, bool untitled);

void InstallSaveAsHTML();
