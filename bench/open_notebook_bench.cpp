// A notebook of 20,000 statements in the program: read (also at 5,000, for how reading grows) and
// saved headless, and opened in a window with its first page drawn, in CPU time beside an empty
// notebook opened the same way; a switch between two notebook windows and back. The notebooks
// stay in /tmp/orvanta_open_bench for trying by hand.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/started_program.h"
#include "engine/conclusions/conclusions.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"
#include "foundation/streams/streams.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "notebook/outline/file_view.h"
#include "shell/windows/window.h"
#include "ratio_reporter.h"

namespace {

constexpr int kStatements = 20000;
const std::string kFolder = "/tmp/orvanta_open_bench";
const std::string kLarge = kFolder + "/large.vdr";
const std::string kEmpty = kFolder + "/empty.vdr";
// A quarter of the statements, for how reading grows with the notebook.
const std::string kQuarter = kFolder + "/quarter.vdr";

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// x_k + k*y = 2*z - k, one assumption per statement, under the declarations of its names.
void FillNotebook(Notebook* nb, int statements) {
  ActiveNotebookScope active(nb);
  if (statements == 0) return;
  for (const std::string& name : {std::string("y"), std::string("z")})
    AppendProp(NewVarDef(NewSym(name.c_str()), kKindVariable), nb->mainTheory);
  for (int k = 0; k < 50; ++k)
    AppendProp(NewVarDef(NewSym(("x" + std::to_string(k)).c_str()), kKindVariable), nb->mainTheory);
  for (int k = 0; k < statements; ++k) {
    Obj** lhs = NewBin('+', NewSym(("x" + std::to_string(k % 50)).c_str()), NewBin('*', NewInt(k), NewSym("y")));
    Obj** rhs = NewBin('+', NewBin('*', NewInt(2), NewSym("z")), NewUn('-', NewInt(k)));
    AppendProp(NewAssum(NewBin('=', lhs, rhs)), nb->mainTheory);
  }
}

void Write(Notebook* nb, const std::string& path) {
  ActiveNotebookScope active(nb);
  std::unique_ptr<oOFileStream> out = oNewOFileStream(path);
  WriteNotebook(nb, nullptr, out.get());
  out->close();
}

void WriteFixtures() {
  std::filesystem::create_directories(kFolder);
  for (const auto& [path, n] : {std::pair{kLarge, kStatements}, std::pair{kQuarter, kStatements / 4}, std::pair{kEmpty, 0}}) {
    auto* nb = new Notebook;
    FillNotebook(nb, n);
    Write(nb, path);
    delete nb;
  }
}

void ReadHeadless(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    auto* nb = new Notebook;
    WindowRecord w;
    std::unique_ptr<oIFileStream> in = oNewIFileStream(path);
    ReadNotebook(nb, in.get(), &w);
    benchmark::DoNotOptimize((*nb->mainTheory)->count);
    state.PauseTiming();
    delete nb;
    state.ResumeTiming();
  }
}
void BM_ReadQuarterHeadless(benchmark::State& state) { ReadHeadless(state, kQuarter); }
void BM_ReadLargeHeadless(benchmark::State& state) { ReadHeadless(state, kLarge); }
BENCHMARK(BM_ReadQuarterHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLargeHeadless)->Unit(benchmark::kMillisecond);

void BM_SaveLargeHeadless(benchmark::State& state) {
  auto* nb = new Notebook;
  FillNotebook(nb, kStatements);
  for (auto _ : state) Write(nb, kFolder + "/saved.vdr");
  delete nb;
}
BENCHMARK(BM_SaveLargeHeadless)->Unit(benchmark::kMillisecond);

// Opens the file in a window and draws the first page, in CPU seconds; closing is not counted.
void TimeOpening(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    const double start = CpuSeconds();
    FileView* view = OpenNotebookFile(path);
    view->drawZone(&view->zone);
    state.SetIterationTime(CpuSeconds() - start);
    view->notebook->changed = 0;
    view->parent->close();
  }
  state.SetLabel("CPU time");
}
void BM_OpenEmptyWithFirstPage(benchmark::State& state) { TimeOpening(state, kEmpty); }
void BM_OpenLargeWithFirstPage(benchmark::State& state) { TimeOpening(state, kLarge); }
BENCHMARK(BM_OpenEmptyWithFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeWithFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);

// Two notebook windows, the large notebook laid out in one and the quarter in the other: one
// switch there and back, each window's page drawn again as it comes to the front, in CPU seconds.
void BM_SwitchWindowsAndBack(benchmark::State& state) {
  FileView* large = OpenNotebookFile(kLarge);
  large->drawZone(&large->zone);
  FileView* quarter = OpenNotebookFile(kQuarter);
  quarter->drawZone(&quarter->zone);
  for (auto _ : state) {
    const double start = CpuSeconds();
    large->parent->activate();
    large->drawZone(&large->zone);
    quarter->parent->activate();
    quarter->drawZone(&quarter->zone);
    state.SetIterationTime(CpuSeconds() - start);
  }
  for (FileView* view : {large, quarter}) {
    view->notebook->changed = 0;
    view->parent->close();
  }
  state.SetLabel("CPU time");
}
BENCHMARK(BM_SwitchWindowsAndBack)->UseManualTime()->Unit(benchmark::kMillisecond);

// "what: ours s (aim: at most aim s)" for a time in milliseconds (the benchmarks' unit).
void PrintSeconds(const char* what, double milliseconds, double aim) {
  if (milliseconds <= 0) return;
  const double s = milliseconds * 1e-3;
  std::printf("%s: %.3f s (aim: at most %.2g s%s)\n", what, s, aim, s <= aim ? "" : ", missed");
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  StartedProgram program("orvanta_open_bench_home");
  WriteFixtures();

  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSeconds("Notebook of 20,000 statements read headless", reporter.Time("BM_ReadLargeHeadless"), 0.3);
  PrintRatio(reporter, "BM_ReadLargeHeadless", "BM_ReadQuarterHeadless",
             "Notebook read headless, 20,000 statements / 5,000", 5.0);
  PrintSeconds("Notebook of 20,000 statements saved headless", reporter.Time("BM_SaveLargeHeadless"), 0.1);
  const double empty = reporter.Time("BM_OpenEmptyWithFirstPage"), large = reporter.Time("BM_OpenLargeWithFirstPage");
  if (empty > 0 && large > 0)
    PrintSeconds("Notebook of 20,000 statements opened with its first page drawn, CPU beyond an empty one",
                 large - empty, 0.5);
  PrintSeconds("Switch between two notebook windows and back, 20,000 statements in one, pages drawn",
               reporter.Time("BM_SwitchWindowsAndBack"), 0.1);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("Peak resident memory of the run: %.0f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);
  benchmark::Shutdown();
  return 0;
}
