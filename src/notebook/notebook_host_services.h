// What the notebook windows need of the application around them: the Save As dialog, messages.
#pragma once

#include <cstdint>
#include <string>

struct Obj;

// The application around the windows.
// Empty: Save As asks through the shell's save dialog, and messages show as the error dialog.
struct oNotebookHostServices {
  // The Save As dialog: the chosen path (false: cancelled).
  bool (*ChooseSavePath)(const std::string& proposed, std::string* path) = nullptr;
  // A message shown while reading or writing goes on (null: the error dialog).
  void (*ShowMessage)(short code, Obj** obj) = nullptr;
};

extern oNotebookHostServices gNotebookHostServices;
