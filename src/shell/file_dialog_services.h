// The file, colour and font dialogs and desktop services, filled by the windowing layer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// An empty entry: the dialog answers as cancelled, the open and the font name as failed.
struct oFileDialogServices {
  // The open dialog listing the files with extension kind first, then every file; false when
  // cancelled.
  // Filled by mInstallFileDialogs with mOpenFileDialog (platform/qt_file_dialogs.cpp).
  bool (*openDialog)(const std::string& prompt, const std::string& kind, std::string* path) = nullptr;
  // The save dialog proposing a name (a full path or a bare name); false when cancelled.
  // Filled by mInstallFileDialogs with mSaveFileDialog (platform/qt_file_dialogs.cpp).
  bool (*saveDialog)(const std::string& prompt, const std::string& proposed, std::string* path) = nullptr;
  // Opens a path with the desktop's default application; false when that failed.
  // Filled by mInstallFileDialogs with mOpenWithDefault (platform/qt_file_dialogs.cpp).
  bool (*openWithDefault)(const std::string& path) = nullptr;
  // Opens an https address in the desktop's browser; false when that failed.
  // Filled by mInstallFileDialogs with mOpenUrl (platform/qt_file_dialogs.cpp).
  bool (*openUrl)(const std::string& url) = nullptr;
  // The starter-notebook download window (application-modal).
  // Filled by mInstallFileDialogs with mRunStartersDialog (platform/starters_download.cpp).
  void (*downloadStarters)() = nullptr;
  // The colour picker; components 0..65535; false when cancelled.
  // Filled by mInstallFileDialogs with mColorWheel (platform/qt_file_dialogs.cpp).
  bool (*colorWheel)(const std::string& prompt, uint16_t rgb[3]) = nullptr;
  // The user's desktop folder as the desktop names it (empty: the folder "Desktop" in the home
  // folder).
  // Filled by mInstallFileDialogs with mDesktopFolder (platform/qt_file_dialogs.cpp).
  std::string (*desktopFolder)() = nullptr;
  // The PostScript name of a family's face; false when the family is unknown.
  // Filled by mInstallFileDialogs with mPostScriptName (platform/qt_file_dialogs.cpp).
  bool (*postScriptName)(const std::string& family, bool bold, bool italic, std::string* name) = nullptr;
};

extern oFileDialogServices gFileDialogServices;
