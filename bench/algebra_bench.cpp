// Expand and Factor beside GiNaC's expand and factor: (x+y+z+1)^15, (x+1)^100, x^20 - 1 and the
// expanded product of ten quadratics. Each iteration builds its expression.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/algebra_commands.h"
#include "engine/expand.h"
#include "engine/factor.h"
#include "engine/factor_poly.h"
#include "engine/modes.h"
#include "engine/polynomials.h"
#include "engine/simplify.h"
#include "foundation/active_notebook.h"
#include "foundation/constructors.h"
#include "foundation/declarations.h"
#include "foundation/knowledge.h"
#include "foundation/knowledge_compile.h"
#include "foundation/numbers.h"
#include "foundation/predefined.h"
#include "foundation/predefined_table.h"
#include "foundation/theories.h"
#include "foundation/tree.h"
#include "numeric/evaluator.h"
#include "bench_notebook.h"
#include "ratio_reporter.h"

#ifdef ORVANTA_HAVE_GINAC
#include <ginac/ginac.h>
#endif

namespace {

constexpr int kQuadratics = 10;
// Coefficients of the quadratics x^2 + b x + c.
constexpr int kB[kQuadratics] = {1, -2, 3, 0, 5, -1, 2, 4, -3, 1};
constexpr int kC[kQuadratics] = {2, 3, -1, 5, 7, 1, 11, 2, 4, -6};

struct Notebook : BenchNotebook {
  Notebook() : BenchNotebook({"x", "y", "z"}, {kPredefPi, kPredefE, kPredefI}, true) {
    ExpandBigThings = 1;
    UseCubicFormula = UseQuarticFormula = 2;
  }
  ~Notebook() { ResetPolynomialVar(); }
};

Obj** Int(int n) { return NewInt(n); }

Obj** Quadratics(const Notebook& nb) {
  Obj** p = NewNary('*', kQuadratics);
  for (int i = 0; i < kQuadratics; ++i) {
    Obj** q = nPlus(nPower(nb.V(0), Int(2)), nTimes(Int(kB[i]), nb.V(0)), Int(kC[i]));
    SetObj(p, i, q);
  }
  return Simplify(ExpandFully(p));
}

template <class Build>
void Run(benchmark::State& state, Obj** (*worker)(Obj**), Build build) {
  Notebook nb;
  for (auto _ : state) {
    Obj** e = build(nb);
    Obj** r = nullptr;
    const short err = oCatchError([&] { r = worker(e); });
    if (err) state.SkipWithError(("error " + std::to_string(err)).c_str());
    DisposeObj(r);
  }
}

void BM_OursExpandSum4(benchmark::State& s) {
  Run(s, ExpandFully, [](const Notebook& nb) { return nPower(nPlus(nb.V(0), nb.V(1), nb.V(2), Int(1)), Int(15)); });
}
void BM_OursExpandBinomial(benchmark::State& s) {
  Run(s, ExpandFully, [](const Notebook& nb) { return nPower(nPlus(nb.V(0), Int(1)), Int(100)); });
}
void BM_OursFactorX20(benchmark::State& s) {
  Run(s, Factor, [](const Notebook& nb) { return nMinus(nPower(nb.V(0), Int(20)), Int(1)); });
}
void BM_OursFactorQuadratics(benchmark::State& s) {
  Notebook nb;
  Obj** expanded = Quadratics(nb);
  for (auto _ : s) {
    Obj** r = nullptr;
    if (oCatchError([&] { r = Factor(DupObj(expanded)); })) s.SkipWithError("error");
    DisposeObj(r);
  }
  DisposeObj(expanded);
}
BENCHMARK(BM_OursExpandSum4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursExpandBinomial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursFactorX20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursFactorQuadratics)->Unit(benchmark::kMillisecond);

#ifdef ORVANTA_HAVE_GINAC
const GiNaC::symbol gx("x"), gy("y"), gz("z");
void BM_GinacExpandSum4(benchmark::State& s) {
  for (auto _ : s) benchmark::DoNotOptimize(GiNaC::expand(GiNaC::pow(gx + gy + gz + 1, 15)).nops());
}
void BM_GinacExpandBinomial(benchmark::State& s) {
  for (auto _ : s) benchmark::DoNotOptimize(GiNaC::expand(GiNaC::pow(gx + 1, 100)).nops());
}
void BM_GinacFactorX20(benchmark::State& s) {
  for (auto _ : s) benchmark::DoNotOptimize(GiNaC::factor(GiNaC::pow(gx, 20) - 1).nops());
}
void BM_GinacFactorQuadratics(benchmark::State& s) {
  GiNaC::ex p = 1;
  for (int i = 0; i < kQuadratics; ++i) p *= GiNaC::pow(gx, 2) + kB[i] * gx + kC[i];
  const GiNaC::ex expanded = GiNaC::expand(p);
  for (auto _ : s) benchmark::DoNotOptimize(GiNaC::factor(expanded).nops());
}
BENCHMARK(BM_GinacExpandSum4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GinacExpandBinomial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GinacFactorX20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GinacFactorQuadratics)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_OursExpandSum4", "BM_GinacExpandSum4", "Expand / GiNaC, (x+y+z+1)^15");
  PrintRatio(reporter, "BM_OursExpandBinomial", "BM_GinacExpandBinomial", "Expand / GiNaC, (x+1)^100");
  PrintRatio(reporter, "BM_OursFactorX20", "BM_GinacFactorX20", "Factor / GiNaC, x^20 - 1");
  PrintRatio(reporter, "BM_OursFactorQuadratics", "BM_GinacFactorQuadratics", "Factor / GiNaC, ten quadratics");
  return 0;
}
