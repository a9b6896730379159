// Determinants and inverses of n x n symbolic matrices (n = 4 to 7), by cofactors and by
// elimination, beside GiNaC's determinant and inverse of the same matrices; and the determinant
// expanded (n = 4, 5) beside GiNaC's determinant and expand; and the determinant by elimination of
// matrices of n² distinct names (n = 4 to 6) beside GiNaC's. Determinants are checked outside the
// loop at a numeric point.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench_notebook.h"
#include "engine/commands/algebra_commands.h"
#include "engine/algebra/expand.h"
#include "engine/manip_host_services.h"
#include "engine/algebra/matrices.h"
#include "engine/conclusions/modes.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "numeric/evaluator/evaluator.h"
#include "ratio_reporter.h"

#ifdef ORVANTA_HAVE_GINAC
#include <ginac/ginac.h>
#endif

namespace {

// Element (i, j): p·x + q·y + r with small integers that make every minor non-zero.
int P(int i, int j) { return (i * 3 + j * 5) % 7 + 1; }
int Q(int i, int j) { return (i * 2 + j * j) % 5 - 2; }
int R(int i, int j) { return (i == j ? 9 : (i + 2 * j) % 4); }

// The names of the generic matrix's elements: m11 .. m77.
std::vector<std::string> ElementNames() {
  std::vector<std::string> names{"x", "y"};
  for (int i = 1; i <= 7; ++i)
    for (int j = 1; j <= 7; ++j) names.push_back("m" + std::to_string(i) + std::to_string(j));
  return names;
}

struct Notebook : BenchNotebook {
  Notebook() : BenchNotebook(ElementNames(), {}, true) {}
  // The n x n matrix whose elements are n² distinct names.
  Obj** Generic(int n) const {
    Obj** m = NewMatrix(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) SetObj(m, i * n + j, V(2 + i * 7 + j));
    return m;
  }
  Obj** Matrix(int n) const {
    Obj** m = NewMatrix(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        SetObj(m, i * n + j,
               nPlus(nTimes(NewInt(P(i, j)), V(0)), nTimes(NewInt(Q(i, j)), V(1)),
                     NewInt(R(i, j))));
    return m;
  }
};

// The Option key, held for the elimination method.
bool gOption = false;

// The value of e (not consumed) at x, y = kAt.
constexpr double kAt[2] = {0.35, -1.2};
double ValueAt(const Notebook& nb, Obj** e) {
  Obj** refs[2] = {nb.V(0), nb.V(1)};
  for (int i = 0; i < 2; ++i) SetTempValue(refs[i], kAt[i]);
  const double v = CalcToComplex(e).re;
  for (Obj** r : refs) {
    ResetTempValue(r);
    DisposeObj(r);
  }
  return v;
}

Obj** ExpandedDeterminant(const Notebook& nb, int n) { return ExpandFully(Determinant(nb.Matrix(n))); }

double PeerExpandedValue(int n);

// A determinant worked out once outside the timed loop: the benchmark is skipped when its value
// differs from the peer's.
template <class Compute>
void CheckAgainstPeer(benchmark::State& state, const Notebook& nb, int n, Compute compute) {
  Obj** check = nullptr;
  const short err = oCatchError([&] { check = compute(); });
  const double ours = err ? NAN : ValueAt(nb, check), theirs = PeerExpandedValue(n);
  if (!std::isnan(theirs) && !(std::fabs(ours - theirs) <= 1e-9 * std::fabs(theirs)))
    state.SkipWithError("differs from the peer's determinant");
  DisposeObjSilently(check);
}

void Run(benchmark::State& state, bool elimination, bool inverse) {
  Notebook nb;
  gOption = elimination;
  gManipHostServices.OptionHeld = [] { return gOption; };
  const int n = static_cast<int>(state.range(0));
  if (!inverse) CheckAgainstPeer(state, nb, n, [&] { return Determinant(nb.Matrix(n)); });
  for (auto _ : state) {
    Obj** r = nullptr;
    const short err = oCatchError([&] { r = inverse ? InvertMatrix(nb.Matrix(n)) : Determinant(nb.Matrix(n)); });
    if (err) state.SkipWithError(("error " + std::to_string(err)).c_str());
    DisposeObj(r);
  }
  gManipHostServices.OptionHeld = nullptr;
}

// The determinant of the generic matrix by elimination; the Large Result questions are left to
// ask, so that one asked inside the elimination shows as an error.
void RunGeneric(benchmark::State& state) {
  Notebook nb;
  gManipHostServices.OptionHeld = [] { return true; };
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Obj** r = nullptr;
    const short err = oCatchError([&] { r = Determinant(nb.Generic(n)); });
    if (err) state.SkipWithError(("error " + std::to_string(err)).c_str());
    DisposeObjSilently(r);
  }
  gManipHostServices.OptionHeld = nullptr;
}

void RunExpanded(benchmark::State& state) {
  Notebook nb;
  ExpandBigThings = 1;
  const int n = static_cast<int>(state.range(0));
  CheckAgainstPeer(state, nb, n, [&] { return ExpandedDeterminant(nb, n); });
  for (auto _ : state) {
    Obj** r = nullptr;
    if (oCatchError([&] { r = ExpandedDeterminant(nb, n); })) state.SkipWithError("error");
    DisposeObjSilently(r);
  }
  ExpandBigThings = 0;
}

#ifdef ORVANTA_HAVE_GINAC
const GiNaC::symbol gx("x"), gy("y");
GiNaC::matrix GinacMatrix(int n) {
  GiNaC::matrix m(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m(i, j) = P(i, j) * gx + Q(i, j) * gy + R(i, j);
  return m;
}
double PeerExpandedValue(int n) {
  const GiNaC::ex d = GiNaC::expand(GinacMatrix(n).determinant());
  return GiNaC::ex_to<GiNaC::numeric>(GiNaC::evalf(d.subs(GiNaC::lst{gx == kAt[0], gy == kAt[1]}))).to_double();
}
void GinacGeneric(benchmark::State& s) {
  const int n = static_cast<int>(s.range(0));
  std::vector<GiNaC::symbol> names;
  for (int k = 0; k < n * n; ++k) names.emplace_back("m" + std::to_string(k));
  GiNaC::matrix m(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m(i, j) = names[static_cast<size_t>(i * n + j)];
  for (auto _ : s) benchmark::DoNotOptimize(m.determinant().nops());
}
void GinacExpanded(benchmark::State& s) {
  const int n = static_cast<int>(s.range(0));
  for (auto _ : s) benchmark::DoNotOptimize(GiNaC::expand(GinacMatrix(n).determinant()).nops());
}
void GinacRun(benchmark::State& s, bool inverse) {
  const int n = static_cast<int>(s.range(0));
  for (auto _ : s) benchmark::DoNotOptimize((inverse ? GinacMatrix(n).inverse() : GinacMatrix(n).determinant()).nops());
}
#else
double PeerExpandedValue(int) { return NAN; }
#endif

// Each size is a benchmark of its own name, so that the reporter keeps its time.
std::string Name(const char* what, int n) { return std::string(what) + "_" + std::to_string(n); }

void Register() {
  for (int n = 4; n <= 7; ++n) {
    const auto add = [n](const char* what, auto fn) {
      benchmark::RegisterBenchmark(Name(what, n).c_str(), fn)->Arg(n)->Unit(benchmark::kMillisecond);
    };
    add("Det_Cofactors", [](benchmark::State& s) { Run(s, false, false); });
    add("Det_Elimination", [](benchmark::State& s) { Run(s, true, false); });
    add("Inv_Cofactors", [](benchmark::State& s) { Run(s, false, true); });
    add("Inv_Elimination", [](benchmark::State& s) { Run(s, true, true); });
    if (n <= 5) add("DetExpanded_Ours", RunExpanded);
    if (n <= 6) add("DetGeneric_Elimination", RunGeneric);
#ifdef ORVANTA_HAVE_GINAC
    if (n <= 5) add("DetExpanded_Ginac", GinacExpanded);
    if (n <= 6) add("DetGeneric_Ginac", GinacGeneric);
    add("Det_Ginac", [](benchmark::State& s) { GinacRun(s, false); });
    add("Inv_Ginac", [](benchmark::State& s) { GinacRun(s, true); });
#endif
  }
}

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  Register();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int n = 4; n <= 5; ++n) {
    const std::string size = ", " + std::to_string(n) + " x " + std::to_string(n);
    PrintRatio(reporter, Name("DetExpanded_Ours", n).c_str(), Name("DetExpanded_Ginac", n).c_str(),
               ("Determinant expanded / GiNaC determinant + expand" + size).c_str(), 1);
    // Elimination of polynomial elements gives the determinant expanded into monomials at once.
    PrintRatio(reporter, Name("Det_Elimination", n).c_str(), Name("DetExpanded_Ginac", n).c_str(),
               ("Det_Elimination / GiNaC determinant + expand" + size).c_str());
    PrintRatio(reporter, Name("Det_Elimination", n).c_str(), Name("Det_Cofactors", n).c_str(),
               ("Det_Elimination / Det_Cofactors" + size).c_str());
  }
  // n² distinct names: at most 10x GiNaC's determinant at 5 x 5, and a 6 x 6 under a second.
  PrintRatio(reporter, Name("DetGeneric_Elimination", 5).c_str(), Name("DetGeneric_Ginac", 5).c_str(),
             "Det_Elimination / GiNaC determinant, 5 x 5 distinct names", 10);
  if (const double t = reporter.Time(Name("DetGeneric_Elimination", 6)); t > 0)
    std::printf("Det_Elimination, 6 x 6 distinct names: %.1f ms (aim: under 1000 ms%s)\n", t,
                t < 1000 ? "" : ", missed");
  for (int n = 4; n <= 7; ++n) {
    const std::string size = ", " + std::to_string(n) + " x " + std::to_string(n);
    for (const char* what : {"Det_Cofactors", "Det_Elimination", "Inv_Cofactors", "Inv_Elimination"}) {
      const std::string peer = std::string(what).substr(0, 4) + "Ginac";
      PrintRatio(reporter, Name(what, n).c_str(), Name(peer.c_str(), n).c_str(),
                 (std::string(what) + " / GiNaC" + size).c_str());
    }
  }
  return 0;
}
