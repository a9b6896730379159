// Fuzz target: the notebook reader on arbitrary file text, strict and lenient; every outcome is a
// notebook or a numbered error, the reader's globals are put back, nothing crashes, and what
// reads saves to a file that reads back the same and saves again byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/install.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/streams/streams.h"
#include "graphics/install.h"
#include "notebook/file/file_format.h"
#include "notebook/install.h"
#include "notebook/file/notebook.h"
#include "notebook/file/record_fields.h"
#include "shell/install.h"
#include "notebook_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    InitPredefTable();
    InstallEngineServices();
    // Pictures are copied and freed as in the program (their nodes free them through the shell).
    InstallGraphics();
    InstallShell();
    InstallNotebookServices();  // comment, table and statement-info records read for real
    return true;
  }();
  (void)ready;
  for (bool lenient : {false, true}) {
    LenientReading = lenient;
    auto* notebook = new Notebook;
    WindowRecord window;
    auto in = oNewIMemoryStream(reinterpret_cast<const char*>(data), static_cast<long>(size));
    const short code = oCatchError([&] { ReadNotebook(notebook, in.get(), &window); });
    if (code == 0 && !notebook->mainTheory) std::abort();
    if (ActiveNotebook || ReadingOld150 || getstream) std::abort();
    delete notebook;
    const std::string problem =
        roundtrip::Problem(std::string(reinterpret_cast<const char*>(data), size), lenient);
    if (!problem.empty()) {
      std::fprintf(stderr, "%s reading: %s\n", lenient ? "lenient" : "strict", problem.c_str());
      std::abort();
    }
    if (ActiveNotebook || ReadingOld150 || getstream) std::abort();
  }
  LenientReading = false;
  return 0;
}
