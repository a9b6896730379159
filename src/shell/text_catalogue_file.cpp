// The user's text catalogue file.
#include "shell/text_catalogue_file.h"

#include "editor/editor_services.h"
#include "editor/text_catalogue.h"
#include "foundation/streams.h"
#include "shell/file_names.h"

// Loads the user's text catalogue if its file exists, else does nothing; InstallTextCatalogueFile
// makes this the editor services' loader.
void oLoadTextCatalogue() {
  oFilename file;
  oGetVandTextCat(&file);
  if (!file.exists()) return;
  auto in = oNewIFileStream(file.path());
  loadCATFile(in.get());
}

void InstallTextCatalogueFile() { gEditorServices.loadTextCatalogue = oLoadTextCatalogue; }
