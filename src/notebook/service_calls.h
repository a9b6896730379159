// Calls through the notebook's service records with their fallbacks when a record is empty.
#pragma once

// The display's answer to changed preferences (empty: nothing).
void NotebookPrefsChanged();
// The display's answer to a notebook window becoming active (empty: nothing).
void NotebookPrefsActivated();
// Types one character at every selection entry (empty: the plain typing stand-in).
void TypeNotebookChar(int ch);
