// Fuzz target: notebook files holding graph, plot and cache records read from arbitrary bytes,
// strict and lenient; every outcome is a notebook or a numbered error, nothing crashes, and what
// reads saves to a file that reads back the same and saves again byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/install.h"
#include "foundation/errors.h"
#include "foundation/predefined_table.h"
#include "foundation/streams.h"
#include "graphs/graph_records.h"
#include "notebook/file_format.h"
#include "notebook/notebook.h"
#include "notebook/notebook_host_services.h"
#include "notebook/record_fields.h"
#include "notebook_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    InitPredefTable();
    InstallEngineServices();
    InstallGraphRecords();
    gNotebookHostServices.ShowMessage = [](short, Obj**) {};
    return true;
  }();
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (bool lenient : {false, true}) {
    const std::string problem = roundtrip::Problem(text, lenient);
    if (!problem.empty()) {
      std::fprintf(stderr, "%s reading: %s\n", lenient ? "lenient" : "strict", problem.c_str());
      std::abort();
    }
    if (ActiveNotebook || ReadingOld150 || getstream) std::abort();
  }
  return 0;
}
