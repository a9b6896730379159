// The application's entries in the service records: the shell's start-up and files, PostScript's
// preferences folder.
#include "app/install.h"

#include <filesystem>
#include <string>

#include "display/commands/commands.h"
#include "display/commands/menu_commands.h"
#include "display/commands/pref_fields.h"
#include "display/window/print_notebook.h"
#include "editor/encoding/text_catalogue.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/modes.h"
#include "foundation/interaction/undo.h"
#include "foundation/objects/active_notebook.h"
#include "graphics/ps_services.h"
#include "notebook/file/notebook.h"
#include "notebook/file/prefs.h"
#include "notebook/outline/file_view.h"
#include "notebook/outline/notebook_commands.h"
#include "shell/files/file_names.h"
#include "shell/loop/main_loop.h"
#include "shell/neighbour_services.h"
#include "shell/palette/palette.h"

namespace {

int32_t* activePaletteNumber() { return ThePrefs ? &ThePrefs->palette : nullptr; }

// The modes the palette's toggle buttons show: the comment ruler, automatic simplification and
// casing of the active notebook.
unsigned char toggleModeState(int entry) {
  switch (entry) {
    case 3: return ThePrefs ? pref::rulerMode(*ThePrefs) : 0;
    case 8: return ThePrefs ? ThePrefs->autoSimplify : AutoSimplifyMode;
    case 9: return ThePrefs ? ThePrefs->autoCasing : AutoCasingMode;
    default: return 0;
  }
}

// A notebook file in a window of its own; a file that cannot be read raises its error.
void openNotebook(const std::string& path, char) {
  OpenFileView(oFilename::fromPath(path), false);
}

// A notebook file opened in its window and printed (the print dialog asks where to).
void printNotebook(const std::string& path, char) {
  FileView* view = OpenFileView(oFilename::fromPath(path), false);
  if (!view) return;
  {
    // The window is not active yet: print its notebook as the active one.
    ActiveNotebookScope active(view->notebook);
    PrintNotebook();
  }
  // Printed from outside the program: the window goes again (reading changed nothing to save).
  oPane* window = view->parent ? view->parent : view;
  window->close();
}

// PostScript's font cache lives in the preferences folder.
std::string prefsFolder() {
  oFilename prefs;
  oGetPrefsFilename(&prefs, "Orvanta_Prefs");
  std::error_code ignored;
  std::filesystem::create_directories(prefs.path(), ignored);
  return prefs.path() + "/";
}

}  // namespace

void InstallApplication() {
  gPSServices.prefsFolder = prefsFolder;
  // The engine's tables and the equation editor's text catalogue are made at start-up; the
  // catalogue is read from the user's file on each plain-text copy.
  gNeighbours.InitManips = InitManips;
  gNeighbours.ExitManips = ExitManips;
  gNeighbours.ResetUndo = ResetUndo;
  gNeighbours.InitComments = eInitTextCatalogue;
  gNeighbours.DeleteDefaultCatalogue = eExitTextCatalogue;
  gNeighbours.genMenu = genMenu;
  gNeighbours.OpenDefaultFiles = OpenDefaultFiles;
  gNeighbours.oOpenFile = openNotebook;
  gNeighbours.oPrintFile = printNotebook;
  // The palette issues its codes through the command dispatcher and follows the active
  // notebook's preference; the quick-reference card draws its icons.
  gNeighbours.userCommand = tUserCommand;
  gNeighbours.ActivePaletteNumber = activePaletteNumber;
  gNeighbours.ToggleModeState = toggleModeState;
}
