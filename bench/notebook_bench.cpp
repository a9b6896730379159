// Writing and reading a notebook of 10,000 statements, per statement; GiNaC's parser reading the
// same expressions as a yardstick when it is installed; the replay after an edit of the premise
// of a chain of dependent conclusions, and one edit and recompile in a notebook of undeclared
// names, each at two or three lengths, whose times must grow as the length does.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "engine/conclusions/conclusions.h"
#include "engine/rules/equivalence.h"
#include "engine/install.h"
#include "engine/conclusions/propagation.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/steps.h"
#include "foundation/objects/tree.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/streams/streams.h"
#include "foundation/knowledge/theories.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "notebook/file/text_writer.h"
#include "ratio_reporter.h"

#ifdef ORVANTA_HAVE_GINAC
#include <ginac/ginac.h>
#endif

namespace {

constexpr int kStatements = 10000;

void StartEngine() {
  static bool ready = [] {
    InitPredefTable();
    InstallEngineServices();
    return true;
  }();
  (void)ready;
}

// x_k + k*y = 2*z - k, one assumption per statement.
Notebook* BuildNotebook() {
  StartEngine();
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

// The chain is replayed at three lengths in one process, shortest first, so the longer ones also
// meet the blocks the shorter ones left; the undeclared pair at a quarter of the middle length.
constexpr int kShortChain = 2000;
constexpr int kChain = 8000;
constexpr int kLongChain = 16000;

// A notebook whose premise y = x + 1 heads a chain of n conclusions, each the one before simplified;
// x and y declared or left undeclared (each edit's compile pass then looks them up and finds
// nothing).
struct Chain {
  explicit Chain(int n, bool declared = true) : scope(&notebook) {
    if (declared)
      for (const char* name : {"x", "y"}) AppendProp(NewVarDef(NewSym(name), kKindVariable), notebook.mainTheory);
    premise = NewAssum(NewBin('=', NewSym("y"), NewBin('+', NewSym("x"), NewInt(1))));
    AppendProp(premise, notebook.mainTheory);
    Obj** previous = premise;
    for (int k = 0; k < n; ++k) {
      Obj** c = NewAssum(DupObj(SubObj(previous, 0)));
      AppendProp(c, notebook.mainTheory);
      TxConclusion(c, previous);
      // Its step: a Simplify of the whole expression, replayed after each edit.
      RememberStepSelection(c, SubObj(c, 0), kSelWhole);
      RememberStep(1, c);
      conclusions.push_back(c);
      previous = c;
    }
  }
  // Gives the premise's right side the integer k and replays until the idle passes rest.
  void EditAndReplay(int k) {
    SetObj(SubObj(premise, 0), 1, NewInt(k));
    ChangeObj(SubObj(premise, 0));
    while (bgmanips(&notebook)) {
    }
  }
  // Every conclusion holds the premise's equation, replayed without error.
  bool Replayed() const {
    for (Obj** c : conclusions)
      if (IsPendingConclusion(c) || StateOf(c).errorNumber || !Equivalent(SubObj(c, 0), SubObj(premise, 0))) return false;
    return true;
  }
  Notebook notebook;
  ActiveNotebookScope scope;
  Obj** premise = nullptr;
  std::vector<Obj**> conclusions;
};

void RunReplay(benchmark::State& state, int n, bool declared = true) {
  StartEngine();
  Chain chain(n, declared);
  int k = 0;
  for (auto _ : state) chain.EditAndReplay(++k);
  if (!chain.Replayed()) state.SkipWithError("the chain did not replay to its premise");
}
void BM_ReplayShortChain(benchmark::State& state) { RunReplay(state, kShortChain); }
void BM_ReplayChain(benchmark::State& state) { RunReplay(state, kChain); }
void BM_ReplayLongChain(benchmark::State& state) { RunReplay(state, kLongChain); }
void BM_ReplayUndeclaredChain(benchmark::State& state) { RunReplay(state, kChain / 2, false); }
void BM_ReplayUndeclaredQuarterChain(benchmark::State& state) { RunReplay(state, kChain / 8, false); }
BENCHMARK(BM_ReplayShortChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayLongChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayUndeclaredChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayUndeclaredQuarterChain)->Unit(benchmark::kMillisecond);

// A notebook of n statements x_k + k*y = 2*z - k whose names are all undeclared, compiled once;
// each iteration edits the right side of the middle statement and recompiles, as typing does.
void RunEditAndRecompile(benchmark::State& state) {
  StartEngine();
  const int n = static_cast<int>(state.range(0));
  Notebook notebook;
  ActiveNotebookScope scope(&notebook);
  for (int k = 0; k < n; ++k) {
    Obj** lhs = NewBin('+', NewSym(("x" + std::to_string(k % 50)).c_str()), NewBin('*', NewInt(k), NewSym("y")));
    Obj** rhs = NewBin('+', NewBin('*', NewInt(2), NewSym("z")), NewUn('-', NewInt(k)));
    AppendProp(NewAssum(NewBin('=', lhs, rhs)), notebook.mainTheory);
  }
  Compile(notebook.mainTheory);
  Obj** edited = SubObj(notebook.mainTheory, FirstProp(notebook.mainTheory) + n / 2);
  int k = 0;
  for (auto _ : state) {
    SetObj(SubObj(edited, 0), 1, NewBin('+', NewSym("w"), NewInt(++k)));
    ChangeObj(SubObj(edited, 0));
    RequestReCompile();
    CheckReCompile();
  }
}
constexpr int kEdited = 8000;
void BM_EditRecompile(benchmark::State& state) { RunEditAndRecompile(state); }
void BM_EditRecompileQuarter(benchmark::State& state) { RunEditAndRecompile(state); }
BENCHMARK(BM_EditRecompile)->Arg(kEdited)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditRecompileQuarter)->Arg(kEdited / 4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_ReadNotebook", "BM_GinacParseExpressions", "Notebook reader / GiNaC parser, 10,000 statements");
  // Growing as the length is a ratio of 8 (16,000 / 2,000) or 4; as its square, 64 or 16.
  PrintRatio(reporter, "BM_ReplayLongChain", "BM_ReplayShortChain",
             "Replay after editing the premise of a chain of 16,000 conclusions / of 2,000", 9.0);
  PrintRatio(reporter, "BM_ReplayLongChain", "BM_ReplayChain",
             "Replay after editing the premise of a chain of 16,000 conclusions / of 8,000");
  PrintRatio(reporter, "BM_ReplayChain", "BM_ReplayShortChain",
             "Replay after editing the premise of a chain of 8,000 conclusions / of 2,000");
  PrintRatio(reporter, "BM_ReplayUndeclaredChain", "BM_ReplayUndeclaredQuarterChain",
             "Replay of a chain of 4,000 conclusions / of 1,000 with x and y undeclared", 5.0);
  PrintRatio(reporter, "BM_EditRecompile", "BM_EditRecompileQuarter",
             "One edit and recompile, undeclared names, 8,000 statements / 2,000", 5.0);
  return 0;
}
