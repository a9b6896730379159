// Writing and reading a notebook of 10,000 statements, per statement; GiNaC's parser reading the
// same expressions as a yardstick when it is installed.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "engine/conclusions.h"
#include "engine/install.h"
#include "foundation/constructors.h"
#include "foundation/numbers.h"
#include "foundation/predefined_table.h"
#include "foundation/streams.h"
#include "foundation/theories.h"
#include "notebook/file_format.h"
#include "notebook/notebook.h"
#include "notebook/text_writer.h"
#include "ratio_reporter.h"

#ifdef ORVANTA_HAVE_GINAC
#include <ginac/ginac.h>
#endif

namespace {

constexpr int kStatements = 10000;

// x_k + k*y = 2*z - k, one assumption per statement.
Notebook* BuildNotebook() {
  static bool ready = [] {
    InitPredefTable();
    InstallEngineServices();
    return true;
  }();
  (void)ready;
  auto* nb = new Notebook;
  for (int k = 0; k < kStatements; ++k) {
    Obj** lhs = NewBin('+', NewSym(("x" + std::to_string(k % 50)).c_str()), NewBin('*', NewInt(k), NewSym("y")));
    Obj** rhs = NewBin('+', NewBin('*', NewInt(2), NewSym("z")), NewUn('-', NewInt(k)));
    AppendProp(NewAssum(NewBin('=', lhs, rhs)), nb->mainTheory);
  }
  return nb;
}

std::string WriteText(Notebook* nb) {
  auto out = oNewOMemoryStream(1 << 20);
  WriteNotebook(nb, nullptr, out.get());
  return out->finish();
}

void BM_WriteNotebook(benchmark::State& state) {
  Notebook* nb = BuildNotebook();
  for (auto _ : state) benchmark::DoNotOptimize(WriteText(nb).size());
  state.counters["per statement"] =
      benchmark::Counter(kStatements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  delete nb;
}

void BM_ReadNotebook(benchmark::State& state) {
  Notebook* nb = BuildNotebook();
  const std::string text = WriteText(nb);
  delete nb;
  for (auto _ : state) {
    auto* copy = new Notebook;
    WindowRecord w;
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    ReadNotebook(copy, in.get(), &w);
    benchmark::DoNotOptimize((*copy->mainTheory)->count);
    delete copy;
  }
  state.counters["per statement"] =
      benchmark::Counter(kStatements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WriteNotebook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNotebook)->Unit(benchmark::kMillisecond);

#ifdef ORVANTA_HAVE_GINAC
// The same expressions as text (both sides, GiNaC has no relation in its parser), parsed.
void BM_GinacParseExpressions(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int k = 0; k < kStatements; ++k)
    texts.push_back("x" + std::to_string(k % 50) + "+" + std::to_string(k) + "*y-(2*z-" + std::to_string(k) + ")");
  GiNaC::parser reader;
  for (auto _ : state)
    for (const std::string& t : texts) benchmark::DoNotOptimize(reader(t).nops());
}
BENCHMARK(BM_GinacParseExpressions)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_ReadNotebook", "BM_GinacParseExpressions", "Notebook reader / GiNaC parser, 10,000 statements");
  return 0;
}
