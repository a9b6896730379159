// Start-up of the shell layer: its entries in the service records of the layers below.
#include "shell/install.h"

#include "editor/editor_services.h"
#include "shell/windows/dialog_filter.h"
#include "shell/files/file_types.h"
#include "shell/menus/macros.h"
#include "shell/neighbour_services.h"
#include "shell/palette/palette.h"
#include "shell/files/text_catalogue_file.h"
#include "shell/windows/ufo_click.h"

void InstallShell() {
  mInstallDialogServices();
  oInstallEmbeddedObjects();
  InstallTextCatalogueFile();
  oInstallFileServices();
  // The tool palette and its macros.
  gNeighbours.kInitFonts = kInitFonts;
  gNeighbours.StartPalette = StartPalette;
  gNeighbours.InvalidatePalette = InvalidatePalette;
  gNeighbours.NewBuiltInMacro = NewBuiltInMacro;
  gEditorServices.macroExpr = [](int code) { return FindMacroEquiv(code); };
}
