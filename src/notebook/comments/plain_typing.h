// The plain typing stand-in used while no typing interpreter is installed.
#pragma once

void PlainTypingBegin();
void PlainTypingEnd();
// One typed character of a file or a paste.
void PlainNotebookChar(int ch);
