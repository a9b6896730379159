// Writing and reading a notebook of 10,000 statements, per statement (also by the lifeboat's
// rescue writer); GiNaC's parser reading the
// same expressions as a yardstick when it is installed; the replay after an edit of the premise
// of a chain of dependent conclusions, and one edit and recompile in a notebook of undeclared
// names, each at two or three lengths, whose times must grow as the length does. The replay is
// also measured with each length in fresh processes of its own, with its cache misses per
// conclusion where the kernel lends the processor's counter.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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
#include "notebook/file/rescue_writer.h"
#include "notebook/file/text_writer.h"
#include "fresh_process.h"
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

// Appends n assumptions x_k + k*y = 2*z - k to theory.
void AppendStatements(Obj** theory, int n) {
  for (int k = 0; k < n; ++k) {
    Obj** lhs = NewBin('+', NewSym(("x" + std::to_string(k % 50)).c_str()), NewBin('*', NewInt(k), NewSym("y")));
    Obj** rhs = NewBin('+', NewBin('*', NewInt(2), NewSym("z")), NewUn('-', NewInt(k)));
    AppendProp(NewAssum(NewBin('=', lhs, rhs)), theory);
  }
}

Notebook* BuildNotebook() {
  StartEngine();
  auto* nb = new Notebook;
  AppendStatements(nb->mainTheory, kStatements);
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
// The rescue writer, which the main loop runs on a changed notebook as each pass begins: each
// statement written on its own so that one failing cannot stop the rest.
void BM_WriteRescueText(benchmark::State& state) {
  Notebook* nb = BuildNotebook();
  for (auto _ : state) {
    RescueChanges changes;
    benchmark::DoNotOptimize(WriteRescueText(nb, nullptr, &changes).size());
  }
  state.counters["per statement"] =
      benchmark::Counter(kStatements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  delete nb;
}
BENCHMARK(BM_WriteNotebook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRescueText)->Unit(benchmark::kMillisecond);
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

// The replay after an edit, and an edit with recompile, each at two or three lengths in one
// process. Load on a shared machine comes and goes over seconds, which would go into a ratio of
// times measured one after the other; so the lengths are measured side by side, round by round,
// and each length's time is the median of its edits over all the rounds. Each length's edits in a
// round follow an untimed one that brings its notebook back into the processor's caches after the
// others ran, as when it is edited on its own.
constexpr int kShortChain = 2000;
constexpr int kChain = 8000;
constexpr int kLongChain = 16000;
constexpr int kRounds = 12;

// A notebook whose premise y = x + 1 heads a chain of n conclusions, each the one before simplified;
// x and y declared or left undeclared (each edit's compile pass then looks them up and finds
// nothing).
struct Chain {
  explicit Chain(int n, bool declared = true) {
    ActiveNotebookScope scope(&notebook);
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
  // Gives the premise's right side a new integer and replays until the idle passes rest.
  void Edit() {
    ActiveNotebookScope scope(&notebook);
    SetObj(SubObj(premise, 0), 1, NewInt(++edits));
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
  Obj** premise = nullptr;
  std::vector<Obj**> conclusions;
  int edits = 0;
};

// A notebook of n statements of AppendStatements, whose names are all undeclared, compiled once;
// each edit changes the right side of the middle statement and recompiles, as typing does.
struct UndeclaredNotebook {
  explicit UndeclaredNotebook(int n) {
    ActiveNotebookScope scope(&notebook);
    AppendStatements(notebook.mainTheory, n);
    Compile(notebook.mainTheory);
    edited = SubObj(notebook.mainTheory, FirstProp(notebook.mainTheory) + n / 2);
  }
  void Edit() {
    ActiveNotebookScope scope(&notebook);
    SetObj(SubObj(edited, 0), 1, NewBin('+', NewSym("w"), NewInt(++edits)));
    ChangeObj(SubObj(edited, 0));
    RequestReCompile();
    CheckReCompile();
  }
  Notebook notebook;
  Obj** edited = nullptr;
  int edits = 0;
};

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One length of a side-by-side measurement: its edit, how many of them a round times, and the
// counter its median CPU milliseconds per edit go to.
struct Length {
  std::function<void()> edit;
  int perRound;
  const char* counter;
  std::vector<double> ms;
};

void RunSideBySide(benchmark::State& state, std::vector<Length> lengths) {
  for (auto _ : state)
    for (Length& l : lengths) {
      l.edit();
      for (int i = 0; i < l.perRound; ++i) {
        const double start = ProcessCpuMs();
        l.edit();
        l.ms.push_back(ProcessCpuMs() - start);
      }
    }
  for (const Length& l : lengths) state.counters[l.counter] = Median(l.ms);
}

void BM_ReplayChains(benchmark::State& state) {
  StartEngine();
  // Made shortest first, so the longer ones also meet the blocks the shorter ones left.
  Chain shortChain(kShortChain), chain(kChain), longChain(kLongChain);
  RunSideBySide(state, {{[&] { shortChain.Edit(); }, 8, "2,000 ms"},
                        {[&] { chain.Edit(); }, 2, "8,000 ms"},
                        {[&] { longChain.Edit(); }, 1, "16,000 ms"}});
  for (const Chain* c : {&shortChain, &chain, &longChain})
    if (!c->Replayed()) state.SkipWithError("a chain did not replay to its premise");
}
BENCHMARK(BM_ReplayChains)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// The replay with each length in processes of its own, as a notebook has its process to itself:
// side by side in one process each length meets a heap the others shaped. The lengths' processes
// start in turn; each prints the median of its edits (after an untimed one), and a length's time
// is the median over its processes.
constexpr char kReplayChainArg[] = "--replay-chain=";

// In the child: prints the median CPU milliseconds per edit of a chain of n conclusions and the
// cache misses per conclusion and edit (-1 without the processor's counter); 1 when it fails.
int ReplayChainInThisProcess(int n) {
  StartEngine();
  Chain chain(n);
  chain.Edit();
  const int edits = std::max(3, 2 * kLongChain / n);
  std::vector<double> ms, misses;
  const CacheMissCounter counter;
  for (int i = 0; i < edits; ++i) {
    const double missesBefore = counter.Read();
    const double start = ProcessCpuMs();
    chain.Edit();
    ms.push_back(ProcessCpuMs() - start);
    const double missesAfter = counter.Read();
    misses.push_back(missesBefore < 0 || missesAfter < 0 ? -1 : (missesAfter - missesBefore) / n);
  }
  if (!chain.Replayed()) return 1;
  std::printf("%f %f\n", Median(ms), Median(misses));
  return 0;
}

void BM_ReplayChainsFresh(benchmark::State& state) {
  struct FreshLength {
    int n;
    const char* counter;
    const char* missCounter;
    std::vector<double> ms, misses;
  } lengths[] = {{kShortChain, "2,000 ms", "2,000 misses"}, {kLongChain, "16,000 ms", "16,000 misses"}};
  for (auto _ : state)
    for (FreshLength& l : lengths) {
      const std::vector<double> figures = RunFreshProcess(kReplayChainArg + std::to_string(l.n));
      if (figures.size() != 2) {
        state.SkipWithError("a chain did not replay to its premise in a process of its own");
        return;
      }
      l.ms.push_back(figures[0]);
      l.misses.push_back(figures[1]);
    }
  for (const FreshLength& l : lengths) {
    state.counters[l.counter] = Median(l.ms);
    state.counters[l.missCounter] = Median(l.misses);
  }
}
BENCHMARK(BM_ReplayChainsFresh)->Iterations(3)->Unit(benchmark::kMillisecond);

// The cache misses per conclusion of the fresh processes, or where to find them without the counter.
void PrintReplayCacheMisses(const RatioReporter& reporter) {
  const double shortMisses = reporter.Counter("BM_ReplayChainsFresh", "2,000 misses");
  const double longMisses = reporter.Counter("BM_ReplayChainsFresh", "16,000 misses");
  if (reporter.Time("BM_ReplayChainsFresh") <= 0) return;
  if (shortMisses > 0 && longMisses > 0) {
    std::printf("Cache misses per conclusion and edit, fresh processes: %.1f (2,000), %.1f (16,000)\n", shortMisses,
                longMisses);
    return;
  }
  std::printf("Cache misses per conclusion: the kernel lends no processor counter here; run a child under\n"
              "  valgrind --tool=callgrind --cache-sim=yes <this program> %s16000 (and =2000) for the cache\n"
              "  model's misses (README, performance)\n",
              kReplayChainArg);
}

void BM_ReplayUndeclaredChains(benchmark::State& state) {
  StartEngine();
  Chain shortChain(kChain / 8, false), longChain(kChain / 2, false);
  RunSideBySide(state, {{[&] { shortChain.Edit(); }, 4, "1,000 ms"}, {[&] { longChain.Edit(); }, 1, "4,000 ms"}});
  for (const Chain* c : {&shortChain, &longChain})
    if (!c->Replayed()) state.SkipWithError("a chain did not replay to its premise");
}
BENCHMARK(BM_ReplayUndeclaredChains)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

void BM_EditRecompile(benchmark::State& state) {
  StartEngine();
  UndeclaredNotebook small(2000), large(8000);
  RunSideBySide(state, {{[&] { small.Edit(); }, 8, "2,000 ms"}, {[&] { large.Edit(); }, 2, "8,000 ms"}});
}
BENCHMARK(BM_EditRecompile)->Iterations(kRounds * 4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strncmp(argv[1], kReplayChainArg, std::strlen(kReplayChainArg)) == 0)
    return ReplayChainInThisProcess(std::atoi(argv[1] + std::strlen(kReplayChainArg)));
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_ReadNotebook", "BM_GinacParseExpressions", "Notebook reader / GiNaC parser, 10,000 statements");
  // Growing as the length is a ratio of 8 (16,000 / 2,000) or 4; as its square, 64 or 16.
  constexpr char kEachCpu[] = "medians of each length's CPU time per edit, side by side";
  PrintCounterRatio(reporter, "BM_ReplayChains", "16,000 ms", "2,000 ms",
                    "Replay after editing the premise of a chain of 16,000 conclusions / of 2,000", kEachCpu, 9.0);
  PrintCounterRatio(reporter, "BM_ReplayChainsFresh", "16,000 ms", "2,000 ms",
                    "Replay after editing the premise of a chain of 16,000 conclusions / of 2,000, fresh processes",
                    "medians over processes of their own of each one's median CPU time per edit", 9.0);
  PrintReplayCacheMisses(reporter);
  PrintCounterRatio(reporter, "BM_ReplayChains", "16,000 ms", "8,000 ms",
                    "Replay after editing the premise of a chain of 16,000 conclusions / of 8,000", kEachCpu);
  PrintCounterRatio(reporter, "BM_ReplayChains", "8,000 ms", "2,000 ms",
                    "Replay after editing the premise of a chain of 8,000 conclusions / of 2,000", kEachCpu);
  PrintCounterRatio(reporter, "BM_ReplayUndeclaredChains", "4,000 ms", "1,000 ms",
                    "Replay of a chain of 4,000 conclusions / of 1,000 with x and y undeclared", kEachCpu, 5.0);
  PrintCounterRatio(reporter, "BM_EditRecompile", "8,000 ms", "2,000 ms",
                    "One edit and recompile, undeclared names, 8,000 statements / 2,000", kEachCpu, 5.0);
  return 0;
}
