// The orvanta executable: the Qt application, the shell on the Qt window system, and the run.
#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/demo_document.h"
#include "display/display_services.h"
#include "engine/manipulate.h"
#include "foundation/errors.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_dialog.h"
#include "platform/qt_shell.h"
#include "platform/quit_signal.h"
#include "shell/dialog_filter.h"
#include "shell/main_loop.h"
#include "shell/menu_resources.h"
#include "shell/neighbours.h"
#include "shell/window.h"

namespace {

constexpr short kErrNoDisplayFound = 13089;

// Menu commands the running program already has; the full command table comes with the menus.
long standInMenu(short menu, short item) {
  if (menu == 128) mDoAppleMenu(item);
  else if (menu == 129 && item == 3) OpenStandInDocument();
  else if (menu == 129 && item == 11 && oActiveWindow) oActiveWindow->close();
  else if (menu == 129 && item == 17) oDoQuit(0);
  return 0;
}

void openDefaultFiles() {
  OpenStandInDocument();
  OpenStandInPalette();
}

}  // namespace

// Qt aborts when its platform cannot start; say why with our own message instead.
bool displayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

int main(int argc, char** argv) {
  if (!displayAvailable()) {
    std::fprintf(stderr, "Orvanta error %d: %s\n", kErrNoDisplayFound, oErrorString(kErrNoDisplayFound).c_str());
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Orvanta");
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt sets the locale from the environment; numbers are read and written the C way.
  std::setlocale(LC_NUMERIC, "C");

  mQtPlatform platform;
  mInstallPlatform(&platform);
  mQuitOnSigterm();
  mQtDialogHost dialogs;
  oSetDialogHost(&dialogs);
  mQtClipboard clipboard;
  oSetClipboardHost(&clipboard);
  mInstallDialogServices();
  InstallDisplay();
  gNeighbours.InitManips = InitManips;
  gNeighbours.ExitManips = ExitManips;
  gNeighbours.genMenu = standInMenu;
  gNeighbours.OpenDefaultFiles = openDefaultFiles;
  gNeighbours.oOpenFile = [](const std::string&, char) { OpenStandInDocument(); };

  std::vector<std::string> documents(argv + 1, argv + argc);
  const int status = mRunProgram(documents);
  oSetClipboardHost(nullptr);
  oSetDialogHost(nullptr);
  mInstallPlatform(nullptr);
  return status;
}
