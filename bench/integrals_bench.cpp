// The integrator: loading the rule table (aim: under a quarter of a second), a scan that misses,
// and the integrands of the handlers and of rules 401-900 and 1301-1354 beside SymPy's integrate
// (Debian python3-sympy), which is timed on the same integrands in one run of
// bench/integrals_sympy.py; then the seeded integrands of the end-to-end test, worked out the
// user's way (Simplify, then Expand), beside SymPy on the same text. Both sides' answers are
// counted as solved only when they differentiate back to the integrand (ours by the engine's
// derivative at x = 0.7, or at 2.3 where the integrand is not real at 0.7). Last, the slowest of
// the generated integrands and of a power of a quadratic with letters for coefficients.
#include <benchmark/benchmark.h>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/commands/algebra_commands.h"
#include "engine/rules/equivalence.h"
#include "engine/algebra/expand.h"
#include "engine/conclusions/modes.h"
#include "engine/install.h"
#include "engine/simplify/simplify.h"
#include "engine/commands/transform.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "integrals/generated_integrands.h"
#include "integrals/integral_table.h"
#include "integrals/integrate.h"
#include "integrals/install.h"
#include "numeric/evaluator/evaluator.h"
#include "ratio_reporter.h"

namespace {

// The integrands, in the rule notation with a = 2, b = 3, n = 4, m = 5; SymPy reads the same text.
constexpr const char* kIntegrands[] = {
    "x^2", "3", "2*x/(x^2 + 1)", "sin(2*x)", "sqrt(x + 3)", "1/sqrt(x + 3)", "e^(2*x)",
    "x/(x^2 - 2)^4", "1/((x^2 - 2)^4*x)", "x^5/(x^2 - 2)^4", "x^2/(2 - x^2)", "x^3/(2 - x^2)",
    "1/((2 - x^2)*x)", "1/((2 - x^2)*x^2)", "1/((2 - x^2)*x^3)", "x/(2 - x^2)^2", "x^2/(2 - x^2)^2",
    "x^3/(2 - x^2)^2", "1/((2 - x^2)^2*x)", "1/((2 - x^2)^2*x^2)", "1/((2 - x^2)^2*x^3)",
    "x^3/sqrt(x^2 + 2)", "1/(sqrt(x^2 + 2)*x^3)", "sqrt(x^2 + 2)/x^2", "1/(x^2 + 2)^(3/2)",
    "x/(x^2 + 2)^(3/2)", "x^2/(x^2 + 2)^(3/2)", "x^3/(x^2 + 2)^(3/2)", "(x^2 + 2)^(3/2)/x",
    "1/(x^3 + 2)", "x/(x^3 + 2)", "1/((x^3 + 2)*x)", "1/((x^3 + 2)*x^2)", "1/(x^3 + 2)^2",
    "x/(x^3 + 2)^2", "x^2/(x^3 + 2)^2", "x^3/(x^2 - 2)^2", "x^2/(x^2 - 2)", "x^3/(x^2 - 2)",
    "e^(2*x)*sinh(3*x)", "e^(2*x)*cosh(3*x)",
    // One or more of each family of rules 1 to 400.
    "1/(3 + 5*e^(2*x))", "e^(-x^2)*x", "ln(x)^4/x", "x^2*sinh(2*x)", "1/(cosh(2*x) + 1)", "sinh(2*x)*cosh(2*x)",
    "1/(2*x^2 + 3*x + 5)", "x/(2*x^2 + 3*x + 5)", "1/(x*(x^2 + 3*x + 5))", "1/sqrt(2*x^2 + 3*x + 5)", "1/(x^4 + 2)",
    "x^2/sqrt(2 - x^2)", "1/(1 + sin(x))", "1/(3 + 5*cos(2*x))", "1/(sin(2*x)*cos(2*x))", "sin(5*x)*cos(3*x)",
    "1/(3 + 5*tan(2*x))",
    // Rules 401 to 900, one or more per family.
    "cos(5*x)^2/(3*sin(5*x)^2 + 2)", "x*arcsin(x/2)", "x^2*arctan(x/2)", "sin(x)/(sin(x) + 1)",
    "x*csc(x)^2", "x*sqrt(2*x + 3)", "arccos(x)/x^2", "1/(x*sqrt(x + 3))", "e^(2*x)*sin(3*x)",
    "x^4*ln(x)", "x*2^x", "(2 + 3*x)^2*e^(5*x)", "x*cos(2*x)", "1/(e^x + 2)", "1/(3*e^(-x) + 2*e^x)",
    "sqrt(e^x + 2)*e^x", "e^(3*x)*sin(2*x + 1)", "e^x/sqrt(3*e^x + 2)", "e^(2*x)*cos(3*x)^2",
    "e^x*sin(x)^3", "x*sinh(3*x)", "sinh(2*x + 3)*sinh(2*x + 5)", "x^2*sinh(x)^2", "(2 + 3*x)*cosh(5*x)",
    "sinh(2*x + 3)*cosh(5*x + 7)", "1/(3*sinh(x) + 2)", "1/(2*cosh(x) + 3*sinh(x))", "x*artanh(x/2)",
    "x^2*sqrt(x + 3)", "sqrt(2*x^2 + 5)", "x*arctan(2*x)",
    // Rules 901 to 1300.
    "sqrt(x^2 - 3*x)", "x*sqrt(x^2 + 2)", "1/sqrt(2 + 3*x^2)", "(2 + 3*x)^(3/2)*x",
    "ln(x^2 + 2)", "ln(x)^3", "x*ln(x + 2)", "sqrt(sqrt(x) + 5)",
    "x^2*ln(x)", "tan(x)^4", "1/(cos(x) + 2)", "x/(2*x + 3)",
    "1/(sqrt(3*x^2 - 2)*x)", "sec(x)^2*tan(x)^4", "sin(sqrt(x))/sqrt(x)", "1/((2*x + 3)^2*x)",
    "1/((x + 1)*(x + 2))", "sqrt(2*x + 3)/(x + 5)", "x^2/(x^2 + 2)^2",
};

struct Notebook {
  Obj** x;
  Notebook() {
    InitPredefTable();
    MainTheory = NewMainTheory(nullptr);
    InitNumeric();
    InstallEngineServices();
    InitSimplifier();
    InitAlgebraCommands();
    InstallIntegrator();
    for (int id : {1, 2, 3, 4, 16, 32, 256, 257, 258, 260, 261, 262, 272, 273, 274, 276, 277, 278, 288, 289, 290,
                   292, 293, 294, 304, 305, 306, 307, 308, 309, 310})
      GeneratePreDef(MainTheory, id);
    x = NewVarDef(NewSym("x"), kKindVariable);
    InsertObj(MainTheory, FirstProp(MainTheory), x);
    Compile(MainTheory);
    SetTheory(MainTheory);
    AutoSimplifyMode = 1;
    AutoCasingMode = 0;
    LoadIntegralTables();
    BuildWorkingCopy();
  }
  ~Notebook() {
    FreeIntegralTables();
    ResetTheory();
    DisposeObj(MainTheory);
    MainTheory = nullptr;
    ExitNumeric();
    FreePredefTable();
  }
};

Notebook& Nb() {
  static Notebook nb;
  return nb;
}

// The integral of an integrand in the notation, as the user would have it.
Obj** IntegralOf(const char* text) {
  RuleLine line;
  ParseRuleLine(std::string("- 1: ∫ ") + text + " dx -> C", MinusReading::FirstFactor, &line, nullptr);
  Obj** j = LocalizeLetters(BuildRuleExpr(line.pattern));
  SetObj(j, 0, RemoveParensObj(TakeObj(j, 0)));
  Obj** xref = MakeVarRef(Nb().x);
  j = SubstAll(j, NewWild('x'), xref);
  DisposeObj(xref);
  return j;
}

bool HasIntegral(Obj** h) {
  if ((*h)->type == 'j' && !((*h)->count == 1 && IsZero(SubObj(h, 0)))) return true;
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i) && HasIntegral(SubObj(h, i))) return true;
  return false;
}

// Whether r differentiates back to the integrand of j at x = 0.7, or at x = 2.3 where the
// integrand is not real at 0.7 (neither consumed).
bool DifferentiatesBack(Obj** r, Obj** j) {
  Obj** xref = MakeVarRef(Nb().x);
  Obj** integrand = DupObj(SubObj(j, 0));
  DeleteObj(integrand, (*integrand)->count - 2, (*integrand)->count);
  integrand = SmoothObj(integrand);
  Obj** derivative = DoAutoSimplify(nTimes(NewUn('p', DupObj(xref)), DupObj(r)));
  bool same = false;
  for (double x0 : {0.7, 2.3}) {
    SetTempValue(xref, x0);
    cx a{NAN, NAN}, b{NAN, NAN};
    oCatchError([&] {
      a = CalcToComplex(derivative);
      b = CalcToComplex(integrand);
    });
    ResetTempValue(xref);
    if (!std::isfinite(b.re) || b.im != 0) continue;
    same = std::hypot(a.re - b.re, a.im - b.im) <= 1e-9 * (1 + std::hypot(b.re, b.im));
    break;
  }
  DisposeObj(derivative);
  DisposeObj(integrand);
  DisposeObj(xref);
  return same;
}

// The seeded integrands of the end-to-end test, 60 of each kind (fewer than the test's: SymPy
// takes seconds on some).
const std::vector<std::string>& Generated() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    integrands::Generator generate(20261215);
    for (integrands::Kind kind : {integrands::Kind::Rational, integrands::Kind::TableForms,
                                  integrands::Kind::PolynomialTimesForm})
      for (int k = 0; k < 60; ++k) out.push_back(generate.Next(kind));
    return out;
  }();
  return texts;
}

// The integral of an integrand read as an expression in the notation (as the end-to-end test reads
// it), over x.
Obj** GeneratedIntegral(const std::string& text) {
  RuleExpr e;
  std::string error;
  if (!ParseRuleExpr(text, MinusReading::FirstFactor, &e, &error)) {
    std::fprintf(stderr, "unreadable: %s (%s)\n", text.c_str(), error.c_str());
    std::abort();
  }
  Obj** f = RemoveParensObj(LocalizeLetters(BuildRuleExpr(e)));
  Obj** xref = MakeVarRef(Nb().x);
  f = SubstAll(f, NewWild('x'), xref);
  Obj** product = NewNary('*', 3);
  SetObj(product, 0, f);
  SetObj(product, 1, NewPredef(kPredefD));
  SetObj(product, 2, xref);
  return NewUn('j', product);
}

// Simplify, then Expand and Simplify when an integral is left (j consumed).
Obj** UsersPath(Obj** j) {
  Obj** r = DoAutoSimplify(j);
  return HasIntegral(r) ? DoAutoSimplify(ExpandFully(r)) : r;
}

void BM_LoadTable(benchmark::State& state) {
  Nb();
  for (auto _ : state) {
    LoadIntegralTables();
    BuildWorkingCopy();
  }
}
BENCHMARK(BM_LoadTable)->Unit(benchmark::kMillisecond);

void BM_ScanThatMisses(benchmark::State& state) {
  Nb();
  Obj** j = IntegralOf("e^(x^2)");
  for (auto _ : state) {
    Obj** r = MatchIntegralTable(j);
    benchmark::DoNotOptimize(r);
  }
  DisposeObj(j);
}
BENCHMARK(BM_ScanThatMisses)->Unit(benchmark::kMicrosecond);

void BM_OrvantaIntegrate(benchmark::State& state) {
  Nb();
  for (auto _ : state)
    for (const char* text : kIntegrands) DisposeObj(DoAutoSimplify(IntegralOf(text)));
  int solved = 0;
  for (const char* text : kIntegrands) {
    Obj** j = IntegralOf(text);
    Obj** r = DoAutoSimplify(DupObj(j));
    const bool ok = !HasIntegral(r) && DifferentiatesBack(r, j);
    if (!ok) std::printf("not solved: %s\n", text);
    solved += ok;
    DisposeObj(r);
    DisposeObj(j);
  }
  state.counters["solved"] = solved;
  state.counters["of"] = static_cast<double>(std::size(kIntegrands));
}
BENCHMARK(BM_OrvantaIntegrate)->Unit(benchmark::kMillisecond);

void BM_OrvantaGenerated(benchmark::State& state) {
  Nb();
  for (auto _ : state)
    for (const std::string& text : Generated()) DisposeObj(UsersPath(GeneratedIntegral(text)));
  int solved = 0;
  for (const std::string& text : Generated()) {
    Obj** j = GeneratedIntegral(text);
    Obj** r = UsersPath(DupObj(j));
    solved += !HasIntegral(r) && DifferentiatesBack(r, j);
    DisposeObj(r);
    DisposeObj(j);
  }
  state.counters["solved"] = solved;
  state.counters["of"] = static_cast<double>(Generated().size());
  state.counters["s each"] = benchmark::Counter(static_cast<double>(Generated().size()),
                                                 benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OrvantaGenerated)->Unit(benchmark::kMillisecond);

// (u + w·x)/(a + 2·b·x + c·x²)^4 with the letters declared constants.
Obj** ParametricIntegral() {
  Nb();
  static const bool declared = [] {
    for (const char* name : {"a", "b", "c", "u", "w"})
      InsertObj(MainTheory, FirstProp(MainTheory), NewVarDef(NewSym(name), kKindConstant));
    Compile(MainTheory);
    return true;
  }();
  (void)declared;
  const auto ref = [](const char* name) { return MakeVarRef(NameLookup(MainTheory, name)); };
  Obj** x = MakeVarRef(Nb().x);
  Obj** quadratic = NewNary('+', 3);
  SetObj(quadratic, 0, ref("a"));
  SetObj(quadratic, 1, NewBin('*', NewBin('*', NewInt(2), ref("b")), DupObj(x)));
  SetObj(quadratic, 2, NewBin('*', ref("c"), NewBin('^', DupObj(x), NewInt(2))));
  Obj** f = NewBin('/', NewBin('+', ref("u"), NewBin('*', ref("w"), DupObj(x))), NewBin('^', quadratic, NewInt(4)));
  Obj** product = NewNary('*', 3);
  SetObj(product, 0, f);
  SetObj(product, 1, NewPredef(kPredefD));
  SetObj(product, 2, x);
  return NewUn('j', product);
}

// Every generated integrand and the parametric one worked out the user's way, one at a time: the
// slowest one's processor time (aim: each finishes or gives up within 2 s).
double gSlowest = 0;
void BM_SlowestIntegrand(benchmark::State& state) {
  Nb();
  std::vector<Obj**> integrals;
  for (const std::string& text : Generated()) integrals.push_back(GeneratedIntegral(text));
  integrals.push_back(ParametricIntegral());
  for (auto _ : state) {
    gSlowest = 0;
    for (Obj** j : integrals) {
      const std::clock_t start = std::clock();
      Obj** r = nullptr;
      if (oCatchError([&] { r = UsersPath(DupObj(j)); })) ResetErrorNObj();
      DisposeObjSilently(r);
      gSlowest = std::max(gSlowest, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
  }
  for (Obj** j : integrals) DisposeObj(j);
  state.counters["slowest s"] = gSlowest;
}
BENCHMARK(BM_SlowestIntegrand)->Iterations(1)->Unit(benchmark::kMillisecond);

// SymPy on the given integrands, its processor time measured by its own script (without Python's
// start-up); its solved count is printed by it.
void SymPyOn(benchmark::State& state, const std::vector<std::string>& texts) {
  std::string command = "python3 " ORVANTA_BENCH_DIR "/integrals_sympy.py";
  for (const std::string& text : texts) command += " '" + text + "'";
  double seconds = 0;
  for (auto _ : state) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
      state.SkipWithError("python3 not available");
      return;
    }
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
      if (std::sscanf(line, "seconds %lf", &seconds) == 1) continue;
      std::fputs(line, stdout);
    }
    if (pclose(p) != 0) {
      state.SkipWithError("SymPy (python3-sympy) not available");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.SetLabel("SymPy's CPU time");
  state.counters["s each"] = seconds / static_cast<double>(texts.size());
}

void BM_SymPyIntegrate(benchmark::State& state) {
  SymPyOn(state, std::vector<std::string>(std::begin(kIntegrands), std::end(kIntegrands)));
}
BENCHMARK(BM_SymPyIntegrate)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SymPyGenerated(benchmark::State& state) { SymPyOn(state, Generated()); }
BENCHMARK(BM_SymPyGenerated)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_SymPyIntegrate/iterations:1/manual_time", "BM_OrvantaIntegrate", "SymPy time / ours (aim 10)");
  PrintRatio(reporter, "BM_SymPyGenerated/iterations:1/manual_time", "BM_OrvantaGenerated",
             "SymPy time / ours, generated integrands (aim 10)");
  if (gSlowest > 0)
    std::printf("Slowest integrand, generated or parametric: %.2f s (aim: at most 2 s%s)\n", gSlowest,
                gSlowest <= 2 ? "" : ", missed");
  benchmark::Shutdown();
  return 0;
}
