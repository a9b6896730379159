// Registration of the graph records with the notebook's writer and reader.
#include "graphs/records/graph_records.h"

#include <utility>

#include "notebook/file/file_format.h"
#include "notebook/file/text_writer.h"

namespace {

// Fills the notebook's dispatch tables, indexed by record letter, so that graph and plot records
// find their writers and readers. The plot letters share one writer and one reader.
constexpr char kPlotLetters[] = "LDOSFXYR";

// A reader in the table receives only the Sel, so each letter gets its own instantiation, which
// passes that letter on to rdPlot.
template <char Type>
void rdPlotOf(Sel* entry) {
  rdPlot(static_cast<unsigned char>(Type), entry);
}

template <size_t... I>
void RegisterPlotReaders(std::index_sequence<I...>) {
  ((Interp1EscapeMsg[kPlotLetters[I] - kFirstEscapeLetter] = rdPlotOf<kPlotLetters[I]>), ...);
}

}  // namespace

void InstallGraphRecords() {
  TextMsg.Register('G', txGraph);
  TextMsg.Register('Z', txG3D);
  for (const char* t = kPlotLetters; *t; ++t) TextMsg.Register(static_cast<unsigned char>(*t), txPlot);
  Interp1EscapeMsg['G' - kFirstEscapeLetter] = rdGraph;
  Interp1EscapeMsg['Z' - kFirstEscapeLetter] = rdG3D;
  Interp1EscapeMsg['g' - kFirstEscapeLetter] = rdGraphicCache;
  RegisterPlotReaders(std::make_index_sequence<sizeof(kPlotLetters) - 1>{});
}
