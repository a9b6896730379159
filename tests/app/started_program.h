// The program started as main starts it (Qt offscreen, every layer installed, no documents), in a
// fresh home of its own so that nothing of the person running the tests is read.
#pragma once

#include <QApplication>
#include <filesystem>

#include "platform/qt_clipboard.h"
#include "platform/qt_dialog.h"
#include "platform/qt_shell.h"

class StartedProgram {
 public:
  // home: the name of the temporary folder that stands in for the home folder.
  explicit StartedProgram(const char* home);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

 private:
  // Made first: the environment must name the fresh home before Qt starts.
  struct FreshHome {
    explicit FreshHome(const char* name);
    ~FreshHome();
    std::filesystem::path path;
  } home_;
  QApplication app_;
  mQtPlatform platform_;
  mQtDialogHost dialogs_;
  mQtClipboard clipboard_;
};
