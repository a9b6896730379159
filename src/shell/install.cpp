// Start-up of the shell layer: its entries in the service records of the layers below.
#include "shell/install.h"

#include "shell/dialog_filter.h"
#include "shell/file_types.h"
#include "shell/text_catalogue_file.h"
#include "shell/ufo_click.h"

void InstallShell() {
  mInstallDialogServices();
  oInstallEmbeddedObjects();
  InstallTextCatalogueFile();
  oInstallFileServices();
}
