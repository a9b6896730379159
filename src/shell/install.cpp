// Start-up of the shell layer: its entries in the service records of the layers below.
#include "shell/install.h"

#include "editor/editor_services.h"
#include "shell/dialog_filter.h"
#include "shell/file_types.h"
#include "shell/macros.h"
#include "shell/neighbour_services.h"
#include "shell/palette.h"
#include "shell/text_catalogue_file.h"
#include "shell/ufo_click.h"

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
