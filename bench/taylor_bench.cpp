// Taylor polynomials about 0 beside GiNaC's series: e^(sin x), tan x and 1/(1 − x − x²) to order
// 20. Each iteration builds its expression; outside the loop the result is checked against the
// function's value and, coefficient by coefficient, against GiNaC's series.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <vector>
#include <string>

#include "engine/commands/algebra_commands.h"
#include "engine/commands/calculate.h"
#include "engine/conclusions/modes.h"
#include "engine/simplify/simplify.h"
#include "engine/commands/taylor.h"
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
#include "bench_notebook.h"
#include "ratio_reporter.h"

#ifdef ORVANTA_HAVE_GINAC
#include <ginac/ginac.h>
#endif

namespace {

// Orders are the highest power kept. The series calls below take order + 1, so order 20 means the
// 21 coefficients of x^0 to x^20.
constexpr int kExpSinOrder = 20, kTanOrder = 20, kFibonacciOrder = 20;
// This index and kSec count from sin in the predefined table, so they hold only while the table
// keeps that order.
constexpr int kTan = kPredefSin + 2;
// The derivative of tan is sec²: the notebook declares sec, as it would ask the user to.
constexpr int kSec = kPredefSin + 5;

struct Notebook : BenchNotebook {
  Notebook()
      : BenchNotebook({"x"}, {kPredefPi, kPredefE, kPredefI, kPredefD, kPredefSin, kPredefSin + 1, kTan, kSec,
                              kPredefExp},
                      true) {}
  // A reference that does not go into a larger expression is disposed of by the caller, as Series
  // and Agrees do.
  Obj** X() const { return V(0); }
};

using Builder = Obj** (*)(const Notebook&);
// Each builder makes a new tree per call, so the same function can be built again for the series,
// the check by value and the coefficients.
Obj** ExpSin(const Notebook& nb) { return nFcall(kPredefExp, nFcall(kPredefSin, nb.X())); }
Obj** Tan(const Notebook& nb) { return nFcall(kTan, nb.X()); }
Obj** Fibonacci(const Notebook& nb) {
  // The tree is 1/((1 - x) - x^2). Its coefficients are the Fibonacci numbers 1, 1, 2, 3, 5 and so
  // on, up to 10946 at x^20.
  return nDiv(NewInt(1), nMinus(nMinus(NewInt(1), nb.X()), nPower(nb.X(), NewInt(2))));
}

// The series of an order about 0, simplified as the command simplifies it.
Obj** Series(const Notebook& nb, Builder build, int order) {
  // DeriveTaylor is not passed the variable or the point of expansion; both are set in these
  // globals before the call.
  variable = nb.X();
  exppnt = NewInt(0);
  Obj** r = nullptr;
  // Catching the error here lets the clean-up below run in either case; the caller then sees a
  // null result.
  const short err = oCatchError([&] { r = DoAutoSimplify(DeriveTaylor(build(nb), order + 1, 0)); });
  DisposeObj(variable);
  DisposeObj(exppnt);
  // The globals are cleared so that they do not keep pointing at disposed objects.
  variable = exppnt = nullptr;
  return err ? nullptr : r;
}

// The series's value at x = 0.01 against the function's (both computed by the evaluator).
bool Agrees(const Notebook& nb, Obj** series, Builder build) {
  Obj** ref = nb.X();
  // The value is set before either side is evaluated and taken back before ref is disposed of. At
  // 0.01 the terms cut off start at x^21, about 1e-42, far below the tolerance. Terms from x^6 on
  // weigh only 1e-12 times their coefficient, so the high coefficients are left to SameAsGinac.
  SetTempValue(ref, 0.01);
  Obj** f = build(nb);
  const cx a = CalcToComplex(series), b = CalcToComplex(f);
  ResetTempValue(ref);
  DisposeObj(ref);
  DisposeObj(f);
  return std::fabs(a.re - b.re) < 1e-10;
}

// The coefficients before simplification (the terms c·(x − 0)^k in order), as numbers.
std::vector<double> Coefficients(const Notebook& nb, Builder build, int order) {
  variable = nb.X();
  exppnt = NewInt(0);
  std::vector<double> c;
  // If an error interrupts this, c is left short or empty, and the length test in SameAsGinac
  // rejects it.
  oCatchError([&] {
    Obj** s = DeriveTaylor(build(nb), order + 1, 0);
    // Child 0 of term k is its coefficient. This depends on the series not being simplified: tan x
    // has zero coefficients at even powers, and dropping those terms would shift the later ones.
    for (int k = 0; k < (*s)->count; ++k) c.push_back(CalcToComplex(SubObj(SubObj(s, k), 0)).re);
    DisposeObj(s);
  });
  DisposeObj(variable);
  DisposeObj(exppnt);
  variable = exppnt = nullptr;
  return c;
}

#ifdef ORVANTA_HAVE_GINAC
// One symbol serves the builders, the expansion and the coefficient lookup, since GiNaC would
// treat a second x as another variable.
const GiNaC::symbol gx("x");
using Peer = GiNaC::ex (*)();
GiNaC::ex GinacExpSin() { return GiNaC::exp(GiNaC::sin(gx)); }
GiNaC::ex GinacTan() { return GiNaC::tan(gx); }
GiNaC::ex GinacFibonacci() { return 1 / (1 - gx - GiNaC::pow(gx, 2)); }

// GiNaC's series of the same function: its coefficients agree with ours to 12 digits.
bool SameAsGinac(const std::vector<double>& ours, Peer peer, int order) {
  // gx == 0 forms a relation naming the point, not a comparison. GiNaC cuts off at the order
  // given, so order + 1 keeps x^20, and series_to_poly drops the remainder term.
  const GiNaC::ex s = GiNaC::series_to_poly(peer().series(gx == 0, order + 1));
  if (static_cast<int>(ours.size()) != order + 1) return false;
  for (int k = 0; k <= order; ++k) {
    const double theirs = GiNaC::ex_to<GiNaC::numeric>(GiNaC::evalf(s.coeff(gx, k))).to_double();
    // The tolerance is relative above 1 and absolute below: 10946 may be off by about 1.1e-8,
    // while a coefficient of 0 may be off by 1e-12.
    if (std::fabs(ours[k] - theirs) > 1e-12 * std::max(1.0, std::fabs(theirs))) return false;
  }
  return true;
}
#else
using Peer = void*;
// Null peers let the three benchmarks below compile unchanged without GiNaC, where RunOurs does
// not use them.
constexpr Peer GinacExpSin = nullptr, GinacTan = nullptr, GinacFibonacci = nullptr;
#endif

void RunOurs(benchmark::State& state, Builder build, int order, [[maybe_unused]] Peer peer) {
  Notebook nb;
  Obj** check = Series(nb, build, order);
  // The null test comes first, so a failed series is not evaluated. An error reported before the
  // loop keeps the loop from running.
  if (!check || !Agrees(nb, check, build)) state.SkipWithError("series does not agree with the function");
  DisposeObjSilently(check);
#ifdef ORVANTA_HAVE_GINAC
  if (!SameAsGinac(Coefficients(nb, build, order), peer, order)) state.SkipWithError("coefficients differ from GiNaC's");
#endif
  for (auto _ : state) {
    // Each iteration covers building, deriving and simplifying, and the disposal below is timed
    // too.
    Obj** r = Series(nb, build, order);
    if (!r) state.SkipWithError("error");
    DisposeObjSilently(r);
  }
}

void BM_OursExpSin(benchmark::State& s) { RunOurs(s, ExpSin, kExpSinOrder, GinacExpSin); }
void BM_OursTan(benchmark::State& s) { RunOurs(s, Tan, kTanOrder, GinacTan); }
void BM_OursFibonacci(benchmark::State& s) { RunOurs(s, Fibonacci, kFibonacciOrder, GinacFibonacci); }
BENCHMARK(BM_OursExpSin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursTan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursFibonacci)->Unit(benchmark::kMillisecond);

#ifdef ORVANTA_HAVE_GINAC
void RunGinac(benchmark::State& state, Peer build, int order) {
  // Asking for the operand count and passing it to DoNotOptimize keeps the series in use, so the
  // compiler cannot drop the work.
  for (auto _ : state) benchmark::DoNotOptimize(build().series(gx == 0, order + 1).nops());
}
void BM_GinacExpSin(benchmark::State& s) { RunGinac(s, GinacExpSin, kExpSinOrder); }
void BM_GinacTan(benchmark::State& s) { RunGinac(s, GinacTan, kTanOrder); }
void BM_GinacFibonacci(benchmark::State& s) { RunGinac(s, GinacFibonacci, kFibonacciOrder); }
BENCHMARK(BM_GinacExpSin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GinacTan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GinacFibonacci)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_OursExpSin", "BM_GinacExpSin", "Taylor / GiNaC series, e^(sin x) to order 20", 2);
  // No aim is passed for tan x, so its ratio is printed without one; the other two aim for at most
  // 2.
  PrintRatio(reporter, "BM_OursTan", "BM_GinacTan", "Taylor / GiNaC series, tan x to order 20");
  PrintRatio(reporter, "BM_OursFibonacci", "BM_GinacFibonacci", "Taylor / GiNaC series, 1/(1 - x - x^2) to order 20", 2);
  return 0;
}
