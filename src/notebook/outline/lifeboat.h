// The lifeboat after an internal fault: each notebook with unsaved work is written as it stood
// when the main loop's last pass began, so that a command that failed half-way is not in it.
#pragma once

#include <string>

class FileView;

// Keeps, for every open notebook changed since its text was last kept, the text a save would
// write (by the rescue writer). Called as each pass of the main loop begins.
void KeepRescueTexts();
// Where a notebook is rescued: beside its file when that folder takes new files, else (untitled,
// or a folder the user may not write) in the rescue folder; the name gets " rec".
std::string RescuePath(const std::string& file, bool untitled);
// Writes the view's notebook to its recovery file, without a question, and notes the file for the
// quit's message: the text kept as the pass began, else (no pass began yet) the notebook as it
// stands. Nothing when the notebook had no unsaved work. Raises when the file cannot be written.
void RescueNotebook(FileView* view);
