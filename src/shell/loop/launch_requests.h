// The requests the desktop makes of the program: start, open documents, print documents and quit
// (with or without saving), from the command line, the window system's close and SIGTERM.
#pragma once

#include <string>
#include <vector>

// The save-changes answer given without asking while a quit request is carried out: 1 save,
// 2 do not save, -1 ask.
extern short mPhoneySaveAnswer;

struct oLaunchRequest {
  bool print = false;            // --print: print the documents instead of opening them
  std::vector<std::string> documents;
};
// Reads the command line (without the program name): "--print" asks for printing; "--" ends the
// options; every other argument is a document.
oLaunchRequest mParseLaunchArguments(const std::vector<std::string>& arguments);
// Opens (or prints) each document; one that fails shows its error and the next is taken. No
// documents: the default files. The error of the last document, 0 when it succeeded. When one
// failed and no document window is open, the program quits (mInitiateQuit).
short mHandleLaunchRequest(const oLaunchRequest& request);
// Quit: save is 'y' (save changes), 'n' (discard them) or 0 (ask for each changed notebook).
// The answer holds only while this quit runs.
void MyQuit(char save);
