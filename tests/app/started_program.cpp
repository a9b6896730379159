// Starting the program for the tests that need every layer's tables and records filled.
#include "app/started_program.h"

#include <cstdlib>

#include "app/startup.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/interaction/dialog_runner.h"
#include "shell/files/file_names.h"
#include "shell/loop/main_loop.h"

namespace {

// QApplication holds on to argc by reference and to argv, so these need static storage to outlive
// it.
int gArgc = 1;
char gName[] = "orvanta";
char* gArgv[] = {gName, nullptr};

}  // namespace

StartedProgram::FreshHome::FreshHome(const char* name) : path(std::filesystem::temp_directory_path() / name) {
  // Clears what an interrupted run may have left under the same name.
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  setenv("HOME", path.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (path / ".config").c_str(), 1);
  setenv("XDG_DATA_HOME", (path / ".local/share").c_str(), 1);
}

StartedProgram::FreshHome::~FreshHome() { std::filesystem::remove_all(path); }

StartedProgram::StartedProgram(const char* home) : home_(home), app_(gArgc, gArgv) {
  // The program is given the addresses of members, so this object must stay where it is until the
  // destructor withdraws them.
  mInstallPlatform(&platform_);
  oSetDialogHost(&dialogs_);
  oSetClipboardHost(&clipboard_);
  oResourcesFolder = ORVANTA_RESOURCE_DIR;
  InstallServices();
  mStartUp({});
}

StartedProgram::~StartedProgram() {
  // Runs before the members are destroyed; home_, made first, goes last.
  oSetClipboardHost(nullptr);
  oSetDialogHost(nullptr);
  mInstallPlatform(nullptr);
}
