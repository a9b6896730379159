// What the animation writers need from the files layer above: file references and the save dialog.
//
// The files layer fills the record at start-up; an entry not filled raises 13373 when used.
#pragma once

#include <string>

// A file reference of the files layer; the writers only ask for its path.
struct oFilename;

struct oAnimationServices {
  // The full path of a file reference.
  // Filled by oInstallFileServices with oPathOf (shell/files/file_types.cpp).
  std::string (*pathOf)(const oFilename* file) = nullptr;
  // The save dialog: proposes name under the title prompt; false when the user cancels.
  // Filled by oInstallFileServices with oAskSavePath (shell/files/file_types.cpp).
  bool (*askSavePath)(const char* name, const char* prompt, std::string* path) = nullptr;
};

extern oAnimationServices gAnimationServices;

std::string oAnimationPath(const oFilename* file);
bool oAskAnimationPath(const char* name, const char* prompt, std::string* path);
