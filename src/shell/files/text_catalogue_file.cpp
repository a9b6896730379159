// The user's text catalogue file.
#include "shell/files/text_catalogue_file.h"

#include "editor/editor_services.h"
#include "editor/encoding/text_catalogue.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "graphics/fonts/text_encodings.h"
#include "shell/files/file_names.h"

namespace {

// General string naming what failed in an error dialog, with the file's name.
constexpr long kCouldNotRead = 642;

}  // namespace

void oLoadTextCatalogue() {
  oFilename file;
  oGetVandTextCat(&file);
  if (!file.exists()) return;
  const oFailedAction reading(kCouldNotRead, oUtf8ToMacRoman(file.name));
  auto in = oNewIFileStream(file.path());
  loadCATFile(in.get());
}

