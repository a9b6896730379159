// The program started inside a test process as main starts it (every layer installed, off-screen
// windows) in a fresh home, on the test's dialog host; new notebooks and the active one's text.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/startup.h"
#include "display/commands/commands.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/streams/streams.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "notebook/outline/file_view.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_shell.h"
#include "platform/qt_test_app.h"
#include "shell/files/file_names.h"
#include "shell/loop/main_loop.h"

// Starts the program once for a whole test run; the windows go while the application still runs
// (it is a static that exit destroys first).
class ProgramInProcess : public ::testing::Environment {
 public:
  ProgramInProcess(const char* home, oDialogHost* host) : home_(home), host_(host) {}
  void SetUp() override {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / home_;
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    mEnsureTestApp();
    platform_.emplace();
    mInstallPlatform(&*platform_);
    oSetDialogHost(host_);
    oSetClipboardHost(&clipboard_);
    oResourcesFolder = ORVANTA_RESOURCE_DIR;
    InstallServices();
    mStartUp({});
  }
  void TearDown() override { platform_.reset(); }

 private:
  const char* home_;
  oDialogHost* host_;
  std::optional<mQtPlatform> platform_;
  mQtClipboard clipboard_;
};

// File > New, and the new window made active as the window system would.
inline void NewActiveNotebook() {
  RunCommandAction("DoNewNotebook");
  ASSERT_NE(FileViewList, nullptr);
  FileViewList->activate();
  ASSERT_EQ(ActiveNotebook, FileViewList->notebook);
}

// The active notebook as its file's text.
inline std::string NotebookText() {
  auto out = oNewOMemoryStream(512);
  WriteNotebook(ActiveNotebook, nullptr, out.get());
  std::string text = out->finish();
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}
