// Fuzz target: arbitrary text pasted into a notebook. Every outcome is statements read or a
// numbered error; a paste never locks the notebook, changes its preferences or its author, and
// the reader's globals are put back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/conclusions/conclusions.h"
#include "engine/install.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/knowledge/theories.h"
#include "graphics/install.h"
#include "notebook/comments/comments.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "notebook/install.h"
#include "notebook/file/record_fields.h"
#include "shell/install.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    InitPredefTable();
    InstallEngineServices();
    // Pictures are copied and freed as in the program (their nodes free them through the shell).
    InstallGraphics();
    InstallShell();
    InstallCommentServices();
    return true;
  }();
  (void)ready;
  auto* notebook = new Notebook;
  {
    ActiveNotebookScope active(notebook);
    AppendProp(NewAssum(NewSym("x")), MainTheory);
    Select(SubObj(MainTheory, FirstProp(MainTheory)), kSelWhole);
    const Prefs before = notebook->prefs;
    std::strcpy(notebook->authorName, "author");
    const short code = oCatchError([&] { ReadPastedText(std::string(reinterpret_cast<const char*>(data), size)); });
    if (code) oDropError();
    if (notebook->locked || std::strcmp(notebook->authorName, "author") != 0) std::abort();
    const Prefs& after = notebook->prefs;
    if (after.normalSize != before.normalSize || after.pageWidth != before.pageWidth ||
        std::memcmp(after.keyBindings, before.keyBindings, sizeof before.keyBindings) != 0 ||
        std::strcmp(after.fontName, before.fontName) != 0)
      std::abort();
    if (ReadingPastedText() || getstream) std::abort();
  }
  delete notebook;
  return 0;
}
