// The orvanta executable: the Qt application, the shell on the Qt window system, and the run.
#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/demo_document.h"
#include "display/display_services.h"
#include "display/menu_commands.h"
#include "display/notebook_view.h"
#include "display/print_notebook.h"
#include "editor/install.h"
#include "editor/text_catalogue.h"
#include "engine/manipulate.h"
#include "foundation/errors.h"
#include "graphics/ps_services.h"
#include "integrals/integrate.h"
#include "notebook/file_view.h"
#include "notebook/install.h"
#include "notebook/notebook.h"
#include "notebook/notebook_commands.h"
#include "platform/display_probe.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_dialog.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qt_shell.h"
#include "platform/quit_signal.h"
#include "shell/dialog_filter.h"
#include "shell/file_names.h"
#include "shell/main_loop.h"
#include "shell/menu_resources.h"
#include "shell/neighbours.h"
#include "shell/text_catalogue_file.h"
#include "shell/ufo_click.h"
#include "shell/window.h"

namespace {

constexpr short kErrNoDisplayFound = 13089;

// A notebook file in a window of its own; a file that cannot be read raises its error.
void openNotebook(const std::string& path, char) { OpenFileView(oFilename::fromPath(path), false); }

// A notebook file opened in its window and printed (the print dialog asks where to).
void printNotebook(const std::string& path, char) {
  FileView* view = OpenFileView(oFilename::fromPath(path), false);
  if (!view) return;
  // The window is not active yet: print its notebook as the active one.
  ActiveNotebookScope active(view->notebook);
  PrintNotebook();
}

void openDefaultFiles() {
  OpenDefaultFiles();
  OpenStandInPalette();
}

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
  mInstallDialogServices();
  mInstallFileDialogs();
  oResourcesFolder = ORVANTA_RESOURCE_DIR;
  InstallEditorServices();
  InstallDisplay();
  InstallNotebookDisplay();
  oInstallEmbeddedObjects();
  // PostScript's font cache lives in the preferences folder.
  gPSServices.prefsFolder = []() -> std::string {
    oFilename prefs;
    oGetPrefsFilename(&prefs, "Orvanta_Prefs");
    std::error_code ignored;
    std::filesystem::create_directories(prefs.path(), ignored);
    return prefs.path() + "/";
  };
  // The engine starts with the integrator's entries filled in.
  gNeighbours.InitManips = [] {
    InitManips();
    InstallIntegrator();
  };
  gNeighbours.ExitManips = ExitManips;
  // The equation editor's text catalogue is made at start-up and read from the user's file on
  // each plain-text copy.
  gNeighbours.InitComments = eInitTextCatalogue;
  gNeighbours.DeleteDefaultCatalogue = eExitTextCatalogue;
  InstallTextCatalogueFile();
  gNeighbours.genMenu = genMenu;
  gNeighbours.OpenDefaultFiles = openDefaultFiles;
  gNeighbours.oOpenFile = openNotebook;
  gNeighbours.oPrintFile = printNotebook;
  InstallNotebookServices();

  std::vector<std::string> documents(argv + 1, argv + argc);
  const int status = mRunProgram(documents);
  oSetClipboardHost(nullptr);
  oSetDialogHost(nullptr);
  mInstallPlatform(nullptr);
  return status;
}
