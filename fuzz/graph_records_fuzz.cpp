// Fuzz target: notebook files holding graph, plot and cache records read from arbitrary bytes,
// strict and lenient; every outcome is a notebook or a numbered error, nothing crashes, and what
// reads saves to a file that reads back. (That the save reads back the same is the notebook
// reader's target's check.)
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/install.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/streams/streams.h"
#include "graphs/records/graph_records.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "notebook/file/record_fields.h"
#include "notebook_round_trip.h"

namespace {

// Whether every record of the text is one of a notebook's frame (version, window, preferences,
// end), a theory, an assumption, a declaration or a graph record: the other records (comments,
// pictures, tables) have targets of their own.
bool OnlyGraphRecords(const std::string& text) {
  static const std::string kLetters = "vwfeTtpAVGZLDOSFXYRg";
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if ((text[i] == '~' || text[i] == '\xFF') && std::isalpha(static_cast<unsigned char>(text[i + 1])) && kLetters.find(text[i + 1]) == std::string::npos)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    InitPredefTable();
    InstallEngineServices();
    InstallGraphRecords();
    return true;
  }();
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!OnlyGraphRecords(text)) return 0;
  for (bool lenient : {false, true}) {
    roundtrip::Read first = roundtrip::ReadText(text, lenient);
    if (first.code == 0 && !first.notebook->mainTheory) std::abort();
    if (first.code == 0) {
      std::string saved;
      if (const short code = roundtrip::Save(first.notebook.get(), &saved)) {
        std::fprintf(stderr, "the save fails with %d\n", code);
        std::abort();
      }
      const roundtrip::Read second = roundtrip::ReadText(saved, false);
      if (second.code) {
        std::fprintf(stderr, "the save does not read back (%d):\n%s\n", second.code, saved.c_str());
        std::abort();
      }
    }
    if (ActiveNotebook || ReadingOld150 || getstream) std::abort();
  }
  return 0;
}
