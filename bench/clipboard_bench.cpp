// Pasting 100,000 lines of numbers as a table, and copying 1,000 statements and pasting them back,
// each checked outside the timed loop.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/conclusions/conclusions.h"
#include "engine/install.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "notebook/comments/copy_paste.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "notebook/tables/table_text.h"
#include "notebook/tables/tables.h"

namespace {

// Both benchmarks check the result of each iteration with the clock paused and abort the process
// on a mismatch, so a printed time belongs to results that passed. The table benchmark turns text
// straight into a table, while the other starts the engine and gives each iteration a new active
// notebook, because pasting changes its theory.
constexpr int kLines = 100000;
constexpr int kStatements = 1000;

void StartEngine() {
  // The library may call a benchmark function several times while it settles the iteration count;
  // the static local runs the start-up just once.
  static bool ready = [] {
    InitPredefTable();
    InstallEngineServices();
    return true;
  }();
  (void)ready;
}

void BM_PasteNumbersAsTable(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < kLines; ++i) text += std::to_string(i) + "\t" + std::to_string(i * 0.5) + "\n";
  for (auto _ : state) {
    Obj** table = TableFromText(text);
    benchmark::DoNotOptimize(table);
    state.PauseTiming();
    // The last line holds 99999 and 49999.5. Exact comparison works because halves are exact in
    // binary and survive the six decimals of std::to_string.
    if (TableOf(table).count != kLines || TableReal(table, kLines - 1) != (kLines - 1) * 0.5) std::abort();
    DisposeObj(table);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PasteNumbersAsTable)->Unit(benchmark::kMillisecond);

void BM_CopyAndPasteStatements(benchmark::State& state) {
  StartEngine();
  for (auto _ : state) {
    state.PauseTiming();
    auto* notebook = new Notebook;
    SetActiveNotebook(notebook);
    // One block: the first statement and 999 outline kids, copied by selecting the first.
    for (int i = 0; i < kStatements; ++i) {
      Obj** s = NewAssum(NewInt(i));
      AppendProp(s, MainTheory);
      (*s)->level = i ? 1 : 0;
    }
    Select(SubObj(MainTheory, FirstProp(MainTheory)), kSelWhole);
    state.ResumeTiming();
    short code = oCatchError([] {
      const std::string text = CopyText();
      ZeroTheSel();
      // The old selection is cleared and the last statement selected, so the paste happens at the
      // end of the theory and not over the copied block.
      Select(SubObj(MainTheory, (*MainTheory)->count - 1), kSelWhole);
      ReadPastedText(text);
    });
    state.PauseTiming();
    if (code) {
      std::fprintf(stderr, "error %d\n", code);
      std::abort();
    }
    // The count includes the slots ahead of the first statement, hence the subtraction: 1000
    // originals and 1000 pasted copies must leave 2000.
    if ((*MainTheory)->count - FirstProp(MainTheory) != 2 * kStatements) std::abort();
    // The notebook is made inactive before it is deleted, so that the active one is not a dead
    // object.
    ResetActiveNotebook();
    delete notebook;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kStatements);
}
BENCHMARK(BM_CopyAndPasteStatements)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
