// Calls through the notebook's service records with their fallbacks when a record is empty.
#pragma once

// The display's answer to changed preferences (empty: nothing).
void NotebookPrefsChanged();
// Types one character at every selection entry (empty: the plain typing stand-in).
void TypeNotebookChar(int ch);
