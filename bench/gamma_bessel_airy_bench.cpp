// Gamma, J0 and Ai at 10^6 points each and 1,000 numeric integrals of smooth integrands, side by
// side with GSL; prints the time ratios and the largest relative difference of each pair.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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
#include "numeric/functions/bessel.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/functions/gamma.h"
#include "numeric/evaluator/value_stack.h"
#include "ratio_reporter.h"

#ifdef ORVANTA_HAVE_GSL
#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>
#include <gsl/gsl_sf_airy.h>
#include <gsl/gsl_sf_bessel.h>
#include <gsl/gsl_sf_gamma.h>
#endif

namespace {

constexpr int kPoints = 1000000;
constexpr int kIntegrals = 1000;

// Grids that avoid the poles of Gamma and stay where GSL and the series are both finite.
double GammaPoint(int i) { return 0.05 + 30.0 * i / kPoints; }
// 60.0 * i is taken in double before the division, so the step is not cut to an integer: i =
// 500,000 gives 30.001. The offset keeps the first point off zero, and the last lies just below
// 60.001.
double BesselPoint(int i) { return 0.001 + 60.0 * i / kPoints; }
// Runs from the oscillating side at -20 to just below 10 on the decaying side; i = 500,000 gives
// -5.
double AiryPoint(int i) { return -20 + 30.0 * i / kPoints; }
// The integrand's parameter for integral k: exp(-a x^2) cos(x) over [0, 2].
double IntegralParameter(int k) { return 0.1 + 5.0 * k / kIntegrals; }

// Ties both implementations to one grid, so the timing and the accuracy check use the same
// arguments for each.
struct Kernel {
  double (*ours)(double);
  double (*theirs)(double);
  double (*point)(int);
};

// Fixes the order at 0 so that the two-argument routine fits Kernel's one-argument pointer.
double OurJ0(double x) { return GenBesselJ(0, x); }

#ifdef ORVANTA_HAVE_GSL
double GslGamma(double x) { return gsl_sf_gamma(x); }
double GslJ0(double x) { return gsl_sf_bessel_J0(x); }
double GslAi(double x) { return gsl_sf_airy_Ai(x, GSL_PREC_DOUBLE); }
#else
double GslGamma(double) { return 0; }
double GslJ0(double) { return 0; }
double GslAi(double) { return 0; }
#endif

const Kernel kGamma = {Gamma, GslGamma, GammaPoint};
const Kernel kJ0 = {OurJ0, GslJ0, BesselPoint};
const Kernel kAi = {AiryAi, GslAi, AiryPoint};

// Both sides compute the grid point and go through a function pointer inside the timed loop, so
// that overhead weighs equally on each.
void RunKernel(benchmark::State& state, const Kernel& k, bool ours) {
  double total = 0;
  for (auto _ : state)
    for (int i = 0; i < kPoints; ++i) total += (ours ? k.ours : k.theirs)(k.point(i));
  // Keeps the sum in use; otherwise the optimiser could drop calls whose results nobody reads.
  benchmark::DoNotOptimize(total);
}

void BM_OursGamma(benchmark::State& s) { RunKernel(s, kGamma, true); }
void BM_OursJ0(benchmark::State& s) { RunKernel(s, kJ0, true); }
void BM_OursAi(benchmark::State& s) { RunKernel(s, kAi, true); }
BENCHMARK(BM_OursGamma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursJ0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursAi)->Unit(benchmark::kMillisecond);

// A notebook holding the integral of exp(-a x^2) cos(x) dx over [0, 2] with a declared a.
struct IntegralNotebook {
  // Both point into wrappers held by MainTheory, so they are usable only while this notebook
  // lives. MainTheory is global, so notebooks must not overlap.
  Obj** a;
  Obj** integral;
  // Inserts at the front of the theory, whereas Keep appends, so the variables stand ahead of the
  // expressions that refer to them.
  static Obj** Declare(const char* name) {
    Obj** v = NewVarDef(NewSym(name), kKindVariable);
    InsertObj(MainTheory, FirstProp(MainTheory), v);
    return v;
  }
  IntegralNotebook() {
    InitPredefTable();
    MainTheory = NewMainTheory(nullptr);
    InitNumeric();
    Obj** x = Declare("x");
    Obj** aDecl = Declare("a");
    Obj** d = GeneratePreDef(MainTheory, kPredefD);
    Obj** exp = GeneratePreDef(MainTheory, kPredefExp);
    // Cosine is reached as the entry right after sine, so this depends on the order of the
    // predefined table.
    Obj** cos = GeneratePreDef(MainTheory, kPredefSin + 1);
    // Slot 0 takes the integrand, slots 1 and 2 the lower and upper limits. The d and x of dx are
    // ordinary factors of the integrand's product.
    Obj** j = NewNary('j', 3);
    Obj** gauss = nFFcall(MakeVarRef(exp), nNegate(nTimes(MakeVarRef(aDecl), nSquare(MakeVarRef(x)))));
    SetObj(j, 0, nTimes(gauss, nFFcall(MakeVarRef(cos), MakeVarRef(x)), MakeVarRef(d), MakeVarRef(x)));
    SetObj(j, 1, NewInt(0));
    SetObj(j, 2, NewInt(2));
    integral = SubObj(Keep(j), 0);
    a = SubObj(Keep(MakeVarRef(aDecl)), 0);
    // Comes last, once the declarations and both kept expressions are in the theory.
    Compile(MainTheory);
  }
  // Wraps the expression in an 'A' node at the end of the theory and returns the wrapper; the
  // caller gets the expression back through SubObj(s, 0).
  static Obj** Keep(Obj** expr) {
    Obj** s = NewObj('A', kConclusionSlots * kObjSlotSize);
    (*s)->count = 1;
    // Clears every slot before the first is filled, so no unused one holds a stray pointer.
    for (int i = 0; i < kConclusionSlots; ++i) Slot(s, i).ptr = nullptr;
    SetObj0(s, expr);
    InsertObj(MainTheory, (*MainTheory)->count, s);
    return s;
  }
  ~IntegralNotebook() {
    ResetTheory();
    DisposeObj(MainTheory);
    MainTheory = nullptr;
    ExitNumeric();
    FreePredefTable();
  }
  // Gives the integral with a set to the k-th parameter, such as 2.6 for k = 500. The result stays
  // NaN if the calculation is abandoned before the assignment.
  double Value(int k) {
    double v = std::nan("");
    oCatchError([&] {
      StartCalc(true);
      v = CalcAtOneToReal(a, IntegralParameter(k), integral);
    });
    return v;
  }
};

// The notebook is built and compiled before the loop, so only the evaluations are timed.
void BM_OursIntegrals(benchmark::State& state) {
  IntegralNotebook notebook;
  double total = 0;
  for (auto _ : state)
    for (int k = 0; k < kIntegrals; ++k) total += notebook.Value(k);
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_OursIntegrals)->Unit(benchmark::kMillisecond);

#ifdef ORVANTA_HAVE_GSL
double GslIntegrand(double x, void* p) { return std::exp(-*static_cast<double*>(p) * x * x) * std::cos(x); }

// The absolute tolerance is 0, so the relative 1e-8 alone decides when to stop. The limit of 1000
// subintervals must not exceed the size the workspace was allocated with. f holds the address of
// the local a, which outlives the call.
double GslIntegral(gsl_integration_workspace* w, int k) {
  double a = IntegralParameter(k), result = 0, error = 0;
  gsl_function f = {GslIntegrand, &a};
  gsl_integration_qag(&f, 0, 2, 0, 1e-8, 1000, GSL_INTEG_GAUSS21, w, &result, &error);
  return result;
}

void BM_GslGamma(benchmark::State& s) { RunKernel(s, kGamma, false); }
void BM_GslJ0(benchmark::State& s) { RunKernel(s, kJ0, false); }
void BM_GslAi(benchmark::State& s) { RunKernel(s, kAi, false); }
BENCHMARK(BM_GslGamma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GslJ0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GslAi)->Unit(benchmark::kMillisecond);

void BM_GslIntegrals(benchmark::State& state) {
  gsl_integration_workspace* w = gsl_integration_workspace_alloc(1000);
  double total = 0;
  for (auto _ : state)
    for (int k = 0; k < kIntegrals; ++k) total += GslIntegral(w, k);
  gsl_integration_workspace_free(w);
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_GslIntegrals)->Unit(benchmark::kMillisecond);

// GSL's value is the reference: 2.002 against 2 gives 0.001. The floor avoids dividing by zero
// when the reference is 0.
double RelativeDifference(double ours, double theirs) {
  return std::fabs(ours - theirs) / std::max(std::fabs(theirs), 1e-300);
}

// Largest relative difference, where GSL's value is not tiny beside the function's scale (near
// the zeros of J0 and Ai a relative difference says nothing).
void PrintDifference(const char* what, const Kernel& k) {
  double worst = 0;
  // A stride of 97 compares 10,310 of the million points.
  for (int i = 0; i < kPoints; i += 97) {
    const double theirs = k.theirs(k.point(i));
    // This also leaves out Ai's tail: Ai(4) is about 0.00095, so points from there up to 10 are
    // not compared.
    if (std::fabs(theirs) < 1e-3) continue;
    worst = std::max(worst, RelativeDifference(k.ours(k.point(i)), theirs));
  }
  std::printf("%s largest relative difference: %.3g\n", what, worst);
}

void PrintIntegralDifference() {
  // GSL's default handler aborts the program on an error; with it off, the call returns a status
  // instead.
  gsl_set_error_handler_off();
  gsl_integration_workspace* w = gsl_integration_workspace_alloc(1000);
  IntegralNotebook notebook;
  double worst = 0;
  for (int k = 0; k < kIntegrals; ++k) worst = std::max(worst, RelativeDifference(notebook.Value(k), GslIntegral(w, k)));
  gsl_integration_workspace_free(w);
  std::printf("integrals largest relative difference: %.3g\n", worst);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
#ifdef ORVANTA_HAVE_GSL
  // The ratios need the run above to have filled the reporter, and the names must match the
  // registered functions.
  PrintRatio(reporter, "BM_OursGamma", "BM_GslGamma", "Gamma, ours / GSL");
  PrintRatio(reporter, "BM_OursJ0", "BM_GslJ0", "J0, ours / GSL");
  PrintRatio(reporter, "BM_OursAi", "BM_GslAi", "Ai, ours / GSL");
  PrintRatio(reporter, "BM_OursIntegrals", "BM_GslIntegrals", "1,000 integrals, ours / GSL");
  // The differences are computed after the benchmarks, outside any timed loop.
  PrintDifference("Gamma", kGamma);
  PrintDifference("J0", kJ0);
  PrintDifference("Ai", kAi);
  PrintIntegralDifference();
#endif
  return 0;
}
