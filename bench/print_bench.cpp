// Printing a notebook of 2,000 statements to PDF (pages drawn natively at 300 dpi) and by the
// PostScript path to a file; prints the time per page of each.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/install.h"
#include "display/window/notebook_view.h"
#include "display/window/print_notebook.h"
#include "engine/conclusions/conclusions.h"
#include "engine/install.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/print/print_session.h"
#include "notebook/file/notebook.h"
#include "platform/native_port.h"
#include "platform/qt_print.h"

namespace {

constexpr int kStatements = 2000;

// Seconds per page of printing the active notebook to file.
double PerPage(const std::string& file) {
  // The two benchmarks differ only in this path, so its ending, .pdf or .ps, is what tells the two
  // outputs apart.
  mSetPrintToFile(file);
  const auto start = std::chrono::steady_clock::now();
  PrintNotebook();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The page count is read after printing, for the job just done, and outside the timed span.
  const int pages = NotebookPages().totalPages;
  // With no pages the result is 0 instead of a division by zero.
  return pages ? seconds / pages : 0;
}

void BM_PrintToPdf(benchmark::State& state) {
  for (auto _ : state) state.counters["s/page"] = PerPage("/tmp/orvanta-print-bench.pdf");
}
// One iteration prints the whole notebook once. The counter is in seconds per page, though the
// benchmark's own time is shown in milliseconds.
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PrintPostScript(benchmark::State& state) {
  for (auto _ : state) state.counters["s/page"] = PerPage("/tmp/orvanta-print-bench.ps");
}
BENCHMARK(BM_PrintPostScript)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  mInitGraphics();
  InstallEngineServices();
  InstallDisplay();
  auto* nb = new Notebook;
  // PrintNotebook takes no argument and prints the active notebook, so this must come before any
  // benchmark runs.
  SetActiveNotebook(nb);
  // Statement i is y = i·x + z, so i = 3 gives y = 3·x + z. Inserting at the current count puts
  // each one after the last.
  for (int i = 0; i < kStatements; ++i) {
    Obj** a = NewAssum(nEqual(NewSym("y"), nPlus(nTimes(NewInt(i), NewSym("x")), NewSym("z"))));
    InsertObj(nb->mainTheory, (*nb->mainTheory)->count, a);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // These are two further printings, not the benchmarks' figures. C++ leaves the order of the two
  // calls open, which does not matter because each sets its own file first.
  std::printf("time per page: PDF %.2f ms, PostScript %.2f ms\n", PerPage("/tmp/orvanta-print-bench.pdf") * 1e3,
              PerPage("/tmp/orvanta-print-bench.ps") * 1e3);
  return 0;
}
