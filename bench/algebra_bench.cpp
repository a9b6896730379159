// Expand and Factor beside GiNaC's expand and factor: (x+y+z+1)^15, (x−2y+3z−1)^15, (x+1)^100,
// x^20 - 1, the expanded product of ten quadratics and that of ten linear factors with integer
// roots; and the derivative of a 20-term sum of quotients beside GiNaC's diff. Each iteration builds its
// expression; the expansions and the factoring of the roots are checked outside the loop against
// GiNaC's at a numeric point.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/commands/algebra_commands.h"
#include "engine/algebra/expand.h"
#include "engine/calculus/derivative.h"
#include "engine/algebra/factor.h"
#include "engine/algebra/factor_poly.h"
#include "engine/conclusions/modes.h"
#include "engine/algebra/polynomials.h"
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
#include "notebook/file/text_writer.h"
#include "numeric/evaluator/evaluator.h"
#include "bench_notebook.h"
#include "ratio_reporter.h"

#ifdef ORVANTA_HAVE_GINAC
#include <ginac/ginac.h>
#endif

namespace {

// Our benchmarks build an expression in a Notebook, hand it to Expand, Factor or the derivative
// inside oCatchError and dispose of the result; twin benchmarks give GiNaC the same mathematics.
// Where a PeerValue is set, one untimed result is first evaluated at kAt and compared with the
// peer's number, so a wrong answer shows as an error and not as a time. Without ORVANTA_HAVE_GINAC
// those pointers are null and our half runs alone. main prints a checksum of the derivative's
// tree, runs the benchmarks through a RatioReporter and then prints ratios for the paired names.
constexpr int kQuadratics = 10;
// Coefficients of the quadratics x^2 + b x + c.
constexpr int kB[kQuadratics] = {1, -2, 3, 0, 5, -1, 2, 4, -3, 1};
// Entry i belongs with kB[i]: i = 0 gives x^2 + x + 2 and i = 1 gives x^2 - 2x + 3. Both engines
// read the two arrays, so an edit here changes both workloads alike.
constexpr int kC[kQuadratics] = {2, 3, -1, 5, 7, 1, 11, 2, 4, -6};
// The integer roots of the degree-10 polynomial.
constexpr int kRoots[10] = {3, -5, 7, -8, 9, 11, -12, 6, -4, 10};

// The base constructor has the theory compiled and current before the body sets these engine-wide
// switches. x, y and z become V(0), V(1) and V(2), the order in which kAt lists their values.
struct Notebook : BenchNotebook {
  Notebook()
      : BenchNotebook({"x", "y", "z"}, {kPredefPi, kPredefE, kPredefI, kPredefD, kPredefSin, kPredefSin + 1}, true) {
    ExpandBigThings = 1;
    UseCubicFormula = UseQuarticFormula = 2;
  }
  // This body runs before the base destructor, so the polynomial variable is reset while the main
  // theory still exists.
  ~Notebook() { ResetPolynomialVar(); }
};

Obj** Int(int n) { return NewInt(n); }

// Fills one ten-slot product with the quadratics, then multiplies it out to a single polynomial of
// degree 20. The caller owns the result and must dispose of it while nb is alive.
Obj** Quadratics(const Notebook& nb) {
  Obj** p = NewNary('*', kQuadratics);
  for (int i = 0; i < kQuadratics; ++i) {
    Obj** q = nPlus(nPower(nb.V(0), Int(2)), nTimes(Int(kB[i]), nb.V(0)), Int(kC[i]));
    SetObj(p, i, q);
  }
  return Simplify(ExpandFully(p));
}

// The value of e (not consumed) at x, y, z = kAt.
constexpr double kAt[3] = {0.3, -0.7, 1.1};
// Gives fresh references to x, y and z temporary values, evaluates e numerically and keeps the
// real part. The values are taken back before returning, so that later work on the same notebook
// sees plain variables again; each reference is needed for that and is disposed of after it.
double ValueAt(const Notebook& nb, Obj** e) {
  Obj** refs[3];
  for (int i = 0; i < 3; ++i) {
    refs[i] = nb.V(i);
    SetTempValue(refs[i], kAt[i]);
  }
  const double v = CalcToComplex(e).re;
  for (Obj** r : refs) {
    ResetTempValue(r);
    DisposeObj(r);
  }
  return v;
}

// The value the peer's expansion of the same expression takes at kAt (NaN without the peer).
using PeerValue = double (*)();

// The expanded product of the x − r over kRoots.
Obj** Roots(const Notebook& nb) {
  Obj** p = NewNary('*', 10);
  for (int i = 0; i < 10; ++i) SetObj(p, i, nMinus(nb.V(0), Int(kRoots[i])));
  return Simplify(ExpandFully(p));
}

// The worker takes over the tree that build returns, which is why just the result is disposed of
// here. Without a peer the comparison is skipped and the timing starts at once.
template <class Build>
void Run(benchmark::State& state, Obj** (*worker)(Obj**), Build build, PeerValue peer = nullptr) {
  Notebook nb;
  if (peer) {
    Obj** r = nullptr;
    const short err = oCatchError([&] { r = worker(build(nb)); });
    const double ours = err ? NAN : ValueAt(nb, r), theirs = peer();
    // The test is a negated <= because a comparison with NaN is false: a failed worker, whose
    // value is NAN, is thus reported, where a plain > would let it pass. The tolerance is
    // relative, so a peer value of 1000 allows a difference of 1e-6.
    if (!(std::fabs(ours - theirs) <= 1e-9 * std::fabs(theirs))) state.SkipWithError("differs from the peer's result");
    DisposeObjSilently(r);
  }
  // Building the expression is part of the measured time, as it is in the GiNaC loops that pair
  // with the callers of Run.
  for (auto _ : state) {
    Obj** e = build(nb);
    Obj** r = nullptr;
    const short err = oCatchError([&] { r = worker(e); });
    if (err) state.SkipWithError(("error " + std::to_string(err)).c_str());
    DisposeObj(r);
  }
}

#ifdef ORVANTA_HAVE_GINAC
// GiNaC tells symbols apart by identity and not by name, so the expressions and the substitutions
// must share these objects; a second symbol("x") would be a different variable.
const GiNaC::symbol gx("x"), gy("y"), gz("z");
GiNaC::ex GinacSum4() { return GiNaC::pow(gx + gy + gz + 1, 15); }
GiNaC::ex GinacSigned4() { return GiNaC::pow(gx - 2 * gy + 3 * gz - 1, 15); }
template <GiNaC::ex (*build)()>
double GinacValue() {
  // Expanding comes before substituting, so that the number is computed from the expanded
  // polynomial. ex_to does not check the type: the list has to replace each symbol in the
  // expression, or the value is no numeric.
  const GiNaC::ex v = GiNaC::evalf(GiNaC::expand(build()).subs(GiNaC::lst{gx == kAt[0], gy == kAt[1], gz == kAt[2]}));
  return GiNaC::ex_to<GiNaC::numeric>(v).to_double();
}
constexpr PeerValue kSum4Value = GinacValue<GinacSum4>, kSigned4Value = GinacValue<GinacSigned4>;
#else
// Null tells Run to skip the comparison, and having the names in both branches lets the benchmarks
// below compile unchanged.
constexpr PeerValue kSum4Value = nullptr, kSigned4Value = nullptr;
#endif

// The result has 816 terms, the number of monomials of degree at most 15 in three variables. At
// kAt the base is 0.3 - 0.7 + 1.1 + 1 = 1.7, so both sides should come to about 2862.4.
void BM_OursExpandSum4(benchmark::State& s) {
  Run(s, ExpandFully, [](const Notebook& nb) { return nPower(nPlus(nb.V(0), nb.V(1), nb.V(2), Int(1)), Int(15)); },
      kSum4Value);
}
// At kAt the base is 0.3 + 1.4 + 3.3 - 1 = 4, so the value to match is 4^15 = 1073741824. A lost
// sign would move it far outside the tolerance.
void BM_OursExpandSigned4(benchmark::State& s) {
  Run(s, ExpandFully, [](const Notebook& nb) {
    return nPower(nPlus(nb.V(0), nNegate(nTimes(Int(2), nb.V(1))), nTimes(Int(3), nb.V(2)), Int(-1)), Int(15));
  }, kSigned4Value);
}
// The 101 coefficients grow to about 1e29 in the middle, beyond 64 bits, so big-integer arithmetic
// is part of the work. No peer value is passed, so the result is not compared.
void BM_OursExpandBinomial(benchmark::State& s) {
  Run(s, ExpandFully, [](const Notebook& nb) { return nPower(nPlus(nb.V(0), Int(1)), Int(100)); });
}
// Over the integers x^20 - 1 has six irreducible factors, one for each divisor of 20 (1, 2, 4, 5,
// 10, 20).
void BM_OursFactorX20(benchmark::State& s) {
  Run(s, Factor, [](const Notebook& nb) { return nMinus(nPower(nb.V(0), Int(20)), Int(1)); });
}
void BM_OursFactorQuadratics(benchmark::State& s) {
  Notebook nb;
  Obj** expanded = Quadratics(nb);
  for (auto _ : s) {
    Obj** r = nullptr;
    // Factor takes over its argument, so it gets a copy and the expanded polynomial survives for
    // the next iteration. The copying is timed, the expansion before the loop is not.
    if (oCatchError([&] { r = Factor(DupObj(expanded)); })) s.SkipWithError("error");
    DisposeObj(r);
  }
  DisposeObj(expanded);
}
#ifdef ORVANTA_HAVE_GINAC
GiNaC::ex GinacRoots() {
  GiNaC::ex p = 1;
  for (int r : kRoots) p *= gx - r;
  return GiNaC::expand(p);
}
// The substitution is made in the factored form, so the number depends on GiNaC's factoring as
// well as on its expansion.
double GinacRootsValue() {
  const GiNaC::ex f = GiNaC::factor(GinacRoots());
  return GiNaC::ex_to<GiNaC::numeric>(GiNaC::evalf(f.subs(GiNaC::lst{gx == kAt[0]}))).to_double();
}
constexpr PeerValue kRootsValue = GinacRootsValue;
#else
constexpr PeerValue kRootsValue = nullptr;
#endif
// The check from Run is written out here because the polynomial is prepared once, before the loop;
// Run would expand it again in each iteration and time that too.
void BM_OursFactorRoots(benchmark::State& s) {
  Notebook nb;
  Obj** expanded = Roots(nb);
  if (kRootsValue) {
    Obj** r = nullptr;
    const short err = oCatchError([&] { r = Factor(DupObj(expanded)); });
    const double ours = err ? NAN : ValueAt(nb, r), theirs = kRootsValue();
    if (!(std::fabs(ours - theirs) <= 1e-9 * std::fabs(theirs))) s.SkipWithError("differs from the peer's result");
    DisposeObjSilently(r);
  }
  for (auto _ : s) {
    Obj** r = nullptr;
    if (oCatchError([&] { r = Factor(DupObj(expanded)); })) s.SkipWithError("error");
    DisposeObj(r);
  }
  DisposeObj(expanded);
}

// The sum of x^k·sin(k·x)·e^(x/k)/(x^2 + k) for k = 1 to 20, and its derivative.
constexpr int kDerivativeTerms = 20;
// The term for k goes into slot k - 1: k = 2 fills slot 1 with x^2·sin(2·x)·e^(x/2)/(x^2 + 2). The
// caller owns the sum.
Obj** DerivativeSum(const Notebook& nb) {
  Obj** sum = NewNary('+', kDerivativeTerms);
  for (int k = 1; k <= kDerivativeTerms; ++k) {
    Obj** numerator = nTimes(nPower(nb.V(0), Int(k)), nFcall(kPredefSin, nTimes(Int(k), nb.V(0))),
                             nPower(NewPredef(kPredefE), nDiv(nb.V(0), Int(k))));
    SetObj(sum, k - 1, nDiv(numerator, nPlus(nPower(nb.V(0), Int(2)), Int(k))));
  }
  return sum;
}
// The derivative operator applied to the sum and simplified, as a notebook works it out.
Obj** SimplifiedDerivative(Obj** x, Obj** f) {
  // The derivative is a product of the operator node 'p' over x and the function. Both are copied,
  // so callers keep x and f and can call this again with the same trees.
  return Simplify(DoDerivative(nTimes(NewUn('p', DupObj(x)), DupObj(f))));
}
#ifdef ORVANTA_HAVE_GINAC
// gx / k is a symbolic division and keeps the exact fraction, so the terms match those of
// DerivativeSum.
GiNaC::ex GinacDerivativeSum() {
  GiNaC::ex sum = 0;
  for (int k = 1; k <= kDerivativeTerms; ++k)
    sum += GiNaC::pow(gx, k) * GiNaC::sin(k * gx) * GiNaC::exp(gx / k) / (GiNaC::pow(gx, 2) + k);
  return sum;
}
double GinacDerivativeValue() {
  // The derivative is taken before x is replaced; the other way round the sum would be a constant
  // and its derivative 0.
  const GiNaC::ex v = GiNaC::evalf(GinacDerivativeSum().diff(gx).subs(GiNaC::lst{gx == kAt[0]}));
  return GiNaC::ex_to<GiNaC::numeric>(v).to_double();
}
constexpr PeerValue kDerivativeValue = GinacDerivativeValue;
#else
constexpr PeerValue kDerivativeValue = nullptr;
#endif
// A fingerprint of the simplified derivative's tree, node by node: its typed text (which reads back
// to the same tree) hashed. A speed-up must not change it.
unsigned long DerivativeTreeChecksum() {
  Notebook nb;
  Obj** x = nb.V(0);
  Obj** f = DerivativeSum(nb);
  Obj** r = nullptr;
  unsigned long h = 0;
  // When the derivative raises an error, h stays 0, and that is what main prints.
  if (!oCatchError([&] { r = SimplifiedDerivative(x, f); })) {
    h = 1469598103934665603ul;
    // The bytes are mixed in order, so swapping two nodes changes the result as much as altering
    // one. The unsigned product wraps round, and the unsigned char keeps bytes above 127 from
    // being sign-extended.
    for (unsigned char c : ObjectAsText(r)) h = (h ^ c) * 1099511628211ul;
  }
  DisposeObjSilently(r);
  DisposeObj(f);
  DisposeObj(x);
  return h;
}

// x and f are made once and reused; an iteration copies both, differentiates, simplifies and
// disposes of the result. They are released before nb goes out of scope and takes the theory with
// it.
void BM_OursDerivativeSum(benchmark::State& s) {
  Notebook nb;
  Obj** x = nb.V(0);
  Obj** f = DerivativeSum(nb);
  if (kDerivativeValue) {
    Obj** r = nullptr;
    const short err = oCatchError([&] { r = SimplifiedDerivative(x, f); });
    const double ours = err ? NAN : ValueAt(nb, r), theirs = kDerivativeValue();
    if (!(std::fabs(ours - theirs) <= 1e-9 * std::fabs(theirs))) s.SkipWithError("differs from the peer's result");
    DisposeObjSilently(r);
  }
  for (auto _ : s) {
    Obj** r = nullptr;
    const short err = oCatchError([&] { r = SimplifiedDerivative(x, f); });
    if (err) s.SkipWithError(("error " + std::to_string(err)).c_str());
    DisposeObjSilently(r);
  }
  DisposeObj(f);
  DisposeObj(x);
}

BENCHMARK(BM_OursExpandSum4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursExpandSigned4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursExpandBinomial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursFactorX20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursFactorQuadratics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursFactorRoots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursDerivativeSum)->Unit(benchmark::kMicrosecond);

#ifdef ORVANTA_HAVE_GINAC
void BM_GinacExpandSum4(benchmark::State& s) {
  // Building the power is timed along with the expansion, as on our side. Passing nops() to
  // DoNotOptimize keeps the result in use at little cost.
  for (auto _ : s) benchmark::DoNotOptimize(GiNaC::expand(GinacSum4()).nops());
}
void BM_GinacExpandSigned4(benchmark::State& s) {
  for (auto _ : s) benchmark::DoNotOptimize(GiNaC::expand(GinacSigned4()).nops());
}
void BM_GinacExpandBinomial(benchmark::State& s) {
  for (auto _ : s) benchmark::DoNotOptimize(GiNaC::expand(GiNaC::pow(gx + 1, 100)).nops());
}
void BM_GinacFactorX20(benchmark::State& s) {
  for (auto _ : s) benchmark::DoNotOptimize(GiNaC::factor(GiNaC::pow(gx, 20) - 1).nops());
}
// Multiplies out the same coefficients before the loop, so that factoring alone is timed, as in
// BM_OursFactorQuadratics apart from the copy made there.
void BM_GinacFactorQuadratics(benchmark::State& s) {
  GiNaC::ex p = 1;
  for (int i = 0; i < kQuadratics; ++i) p *= GiNaC::pow(gx, 2) + kB[i] * gx + kC[i];
  const GiNaC::ex expanded = GiNaC::expand(p);
  for (auto _ : s) benchmark::DoNotOptimize(GiNaC::factor(expanded).nops());
}
BENCHMARK(BM_GinacExpandSum4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GinacExpandSigned4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GinacExpandBinomial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GinacFactorX20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GinacFactorQuadratics)->Unit(benchmark::kMillisecond);
void BM_GinacFactorRoots(benchmark::State& s) {
  const GiNaC::ex expanded = GinacRoots();
  for (auto _ : s) benchmark::DoNotOptimize(GiNaC::factor(expanded).nops());
}
BENCHMARK(BM_GinacFactorRoots)->Unit(benchmark::kMillisecond);
// The sum is built once and diff is timed by itself, with no separate simplifying step, whereas
// our side times Simplify as well.
void BM_GinacDerivativeSum(benchmark::State& s) {
  const GiNaC::ex sum = GinacDerivativeSum();
  for (auto _ : s) benchmark::DoNotOptimize(sum.diff(gx).nops());
}
BENCHMARK(BM_GinacDerivativeSum)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  // Computed in a notebook of its own before the benchmarks run, so the checksum appears whichever
  // of them are selected.
  std::printf("derivative tree checksum: %016lx\n", DerivativeTreeChecksum());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The strings have to be spelled like the registered functions, ours first and the peer second;
  // renaming a benchmark means changing its line here too.
  PrintRatio(reporter, "BM_OursExpandSum4", "BM_GinacExpandSum4", "Expand / GiNaC, (x+y+z+1)^15", 1);
  PrintRatio(reporter, "BM_OursExpandSigned4", "BM_GinacExpandSigned4", "Expand / GiNaC, (x-2y+3z-1)^15", 1);
  PrintRatio(reporter, "BM_OursExpandBinomial", "BM_GinacExpandBinomial", "Expand / GiNaC, (x+1)^100", 2);
  PrintRatio(reporter, "BM_OursFactorX20", "BM_GinacFactorX20", "Factor / GiNaC, x^20 - 1", 2);
  PrintRatio(reporter, "BM_OursFactorQuadratics", "BM_GinacFactorQuadratics", "Factor / GiNaC, ten quadratics");
  PrintRatio(reporter, "BM_OursFactorRoots", "BM_GinacFactorRoots", "Factor / GiNaC, ten integer roots", 2);
  PrintRatio(reporter, "BM_OursDerivativeSum", "BM_GinacDerivativeSum", "Derivative / GiNaC, sum of x^k sin(kx) e^(x/k)/(x^2+k), k = 1..20", 2);
  return 0;
}
