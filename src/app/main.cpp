// The orvanta executable: the Qt application, the shell on the Qt window system, and the run.
#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "foundation/objects/errors.h"
#include "platform/display_probe.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_dialog.h"
#include "platform/qt_shell.h"
#include "platform/quit_signal.h"
#include "shell/files/file_names.h"
#include "shell/loop/main_loop.h"

namespace {

constexpr short kErrNoDisplayFound = 13089;

}  // namespace

int main(int argc, char** argv) {
  // Qt aborts when its platform cannot start; say why with our own message instead.
  const std::string platformName = mReachablePlatform();
  if (platformName.empty()) {
    std::fprintf(stderr, "Orvanta error %d: %s\n", kErrNoDisplayFound, oErrorString(kErrNoDisplayFound).c_str());
    return 1;
  }
  setenv("QT_QPA_PLATFORM", platformName.c_str(), 1);
  QApplication app(argc, argv);
  // Qt holds its own connection now: the server is never left without a client in between.
  mReleaseDisplayProbe();
  QApplication::setApplicationName("Orvanta");
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt sets the locale from the environment; numbers are read and written the C way.
  std::setlocale(LC_NUMERIC, "C");

  mQtPlatform platform;
  mInstallPlatform(&platform);
  mQuitOnSignals();
  mQtDialogHost dialogs;
  oSetDialogHost(&dialogs);
  mQtClipboard clipboard;
  oSetClipboardHost(&clipboard);
  oResourcesFolder = ORVANTA_RESOURCE_DIR;
  InstallServices();

  std::vector<std::string> documents(argv + 1, argv + argc);
  const int status = mRunProgram(documents);
  oSetClipboardHost(nullptr);
  oSetDialogHost(nullptr);
  mInstallPlatform(nullptr);
  return status;
}
