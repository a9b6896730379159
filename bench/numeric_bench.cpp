// The evaluator at 100,000 points against muParser, on a degree-30 polynomial of user-function calls
// and on the same polynomial in plain powers; sin(x)*exp(-x^2), cos(x)/(x^2+1) + x^3 - 2x and a
// quintic sampled at 10^6 points as graphs sample (one compiled program) against muParser's
// bytecode; and a 50 x 50 real matrix inverse on
// the value stack against an in-place Gauss-Jordan elimination. Each result is checked after the
// timed loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/knowledge/predefined.h"
#include "numeric/evaluator/compiled_calc.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/evaluator/stack_matrix.h"
#include "numeric/evaluator/value_stack.h"
#include "ratio_reporter.h"

#ifdef ORVANTA_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace {

constexpr int kDegree = 30;
constexpr int kPoints = 100000;
constexpr int kMatrixSize = 50;

// Shared by the notebook, the muParser text and the plain C++ check, so the three sum the same
// terms: 1 for k = 0, 0.5 for k = 1, down to 1/31 for k = 30.
double Coefficient(int k) { return 1.0 / (k + 1); }
// Runs from -1 up to but not including 1: i = 0 gives -1, i = 99,999 gives 0.99998. At i = 50,000
// the point is exactly 0, so the k = 0 term there is 0^0, which must count as 1, as std::pow has
// it.
double Point(int i) { return -1 + 2.0 * i / kPoints; }

// Needs MainTheory set. Goes in at the position FirstProp gives, whereas Assume appends at the
// count. The result is the declaration itself; expressions refer to it through MakeVarRef.
Obj** Declare(const char* name, int kind) {
  Obj** v = NewVarDef(NewSym(name), kind);
  InsertObj(MainTheory, FirstProp(MainTheory), v);
  return v;
}

// An assumption holding expr at the end of the main theory.
Obj** Assume(Obj** expr, bool definition) {
  // The object has room for kConclusionSlots slots, but its count is 1: only slot 0, the
  // expression, is counted.
  Obj** a = NewObj('A', kConclusionSlots * kObjSlotSize);
  (*a)->count = 1;
  // Slots past 0 get nothing here, so they are nulled to read as empty.
  for (int i = 0; i < kConclusionSlots; ++i) Slot(a, i).ptr = nullptr;
  SetObj0(a, expr);
  InsertObj(MainTheory, (*MainTheory)->count, a);
  if (definition) StateOf(a).flags |= kConclusionDefinition;
  return a;
}

// A notebook with f(u, n) = u^n, the expression sum of c_k f(x, k), k = 0 .. 30, and the same sum
// of c_k x^k.
struct PolynomialNotebook {
  // These three handles point into assumptions of the main theory, which owns them; they are dead
  // once the destructor has disposed of it.
  Obj** x;
  Obj** expr;
  Obj** plain;
  PolynomialNotebook() {
    InitPredefTable();
    MainTheory = NewMainTheory(nullptr);
    InitNumeric();
    Obj** f = Declare("f", kKindFunction);
    Obj** xDecl = Declare("x", kKindVariable);
    // The wildcards u and n stand for whatever arguments a call has, so f(x, 3) evaluates as x^3.
    // The definition flag sets this assumption apart from the plain ones below.
    Assume(NewBin('=', nFFcall(MakeVarRef(f), nList(NewWild('u'), NewWild('n'))), nPower(NewWild('u'), NewWild('n'))),
           true);
    Obj** sum = NewNary('+', kDegree + 1);
    for (int k = 0; k <= kDegree; ++k)
      SetObj(sum, k, nTimes(NewReal(Coefficient(k)), nFFcall(MakeVarRef(f), nList(MakeVarRef(xDecl), NewInt(k)))));
    // Slot 0 of the assumption is read back, so that expr is the expression as it sits in the
    // theory.
    expr = SubObj(Assume(sum, false), 0);
    Obj** powers = NewNary('+', kDegree + 1);
    for (int k = 0; k <= kDegree; ++k)
      SetObj(powers, k, nTimes(NewReal(Coefficient(k)), nPower(MakeVarRef(xDecl), NewInt(k))));
    plain = SubObj(Assume(powers, false), 0);
    // x gets an assumption of its own, giving the evaluator a reference to x that stands apart
    // from both sums.
    x = SubObj(Assume(MakeVarRef(xDecl), false), 0);
    // Comes last, when all declarations and assumptions are in place.
    Compile(MainTheory);
  }
  // MainTheory is shared by the whole program, so only one notebook of this kind may live at a
  // time. The theory is reset and disposed of while the numeric part and the predefined table
  // still exist.
  ~PolynomialNotebook() {
    ResetTheory();
    DisposeObj(MainTheory);
    MainTheory = nullptr;
    ExitNumeric();
    FreePredefTable();
  }
};

// The sum over the points of the polynomial, in plain C++, for checking.
double ExpectedTotal() {
  double total = 0;
  for (int i = 0; i < kPoints; ++i) {
    double y = 0;
    for (int k = 0; k <= kDegree; ++k) y += Coefficient(k) * std::pow(Point(i), k);
    total += y;
  }
  return total;
}

void CheckTotal(benchmark::State& state, double total) {
  // Computed on the first call only and kept for later ones: it takes 3.1 million calls of pow,
  // all outside the timed loops.
  static const double expected = ExpectedTotal();
  // Written as a negated <= so that a NaN total, for which every comparison is false, also counts
  // as wrong.
  if (!(std::fabs(total - expected) <= 1e-9 * std::fabs(expected))) state.SkipWithError("wrong polynomial values");
}

void RunEvaluator(benchmark::State& state, bool userFunctions) {
  PolynomialNotebook notebook;
  Obj** expr = userFunctions ? notebook.expr : notebook.plain;
  double total = 0;
  short error = 0;
  for (auto _ : state) {
    // Starts over in each iteration, so the total checked at the end covers one pass over the
    // points, not all the passes.
    total = 0;
    // An error raised while calculating ends the pass and comes back as a nonzero code, reported
    // after the loop.
    error = oCatchError([&] {
      StartCalc(true);
      for (int i = 0; i < kPoints; ++i) total += CalcAtOneToReal(notebook.x, Point(i), expr);
    });
  }
  if (error) state.SkipWithError("the evaluation raised an error");
  CheckTotal(state, total);
}
void BM_EvaluatorPolynomial(benchmark::State& state) { RunEvaluator(state, true); }
void BM_EvaluatorPlainPowers(benchmark::State& state) { RunEvaluator(state, false); }
BENCHMARK(BM_EvaluatorPolynomial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluatorPlainPowers)->Unit(benchmark::kMillisecond);

#ifdef ORVANTA_HAVE_MUPARSER
// std::pow is overloaded; this gives muParser one function of two doubles to take the address of.
double PowerCall(double u, double n) { return std::pow(u, n); }

// Times the parser's sum of values at point(0 .. n - 1) for x; the last sum.
double TimeMuParser(benchmark::State& state, mu::Parser& parser, double* x, int n, double (*point)(int)) {
  // x must be the variable bound to the parser by DefineVar: muParser reads it through that
  // pointer, so storing a new value is all a new point needs. The text is parsed at the first
  // Eval, and later ones run the bytecode.
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < n; ++i) {
      *x = point(i);
      total += parser.Eval();
    }
  }
  return total;
}

void RunMuParser(benchmark::State& state, bool userFunctions) {
  mu::Parser parser;
  double x = 0;
  parser.DefineVar("x", &x);
  // The false keeps muParser from evaluating f ahead of time for constant arguments.
  parser.DefineFun("f", PowerCall, false);
  std::string text;
  for (int k = 0; k <= kDegree; ++k) {
    char term[64];
    // Seventeen significant digits give back the same double when parsed, so the coefficients
    // match the notebook's exactly. With user functions the text starts "1*f(x,0)+0.5*f(x,1)",
    // without them "1*x^0+0.5*x^1". A term takes about 30 characters at most, well within the
    // buffer.
    std::snprintf(term, sizeof term, userFunctions ? "%s%.17g*f(x,%d)" : "%s%.17g*x^%d", k ? "+" : "", Coefficient(k), k);
    text += term;
  }
  parser.SetExpr(text);
  CheckTotal(state, TimeMuParser(state, parser, &x, kPoints, Point));
}
void BM_MuParserPolynomial(benchmark::State& state) { RunMuParser(state, true); }
void BM_MuParserPlainPowers(benchmark::State& state) { RunMuParser(state, false); }
BENCHMARK(BM_MuParserPolynomial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MuParserPlainPowers)->Unit(benchmark::kMillisecond);
#endif

constexpr int kSamples = 1000000;
// From -3 up to but not including 5 in steps of 0.000008; i = 375,000 gives 0.
double SamplePoint(int i) { return -3 + 8.0 * i / kSamples; }

// Expressions sampled as graphs sample them, each with the muParser text and plain C++ of it.
constexpr int kPredefCos = 257;

// The text, the built tree and the plain function must be the same expression, since the checks
// compare the first two with the third.
struct SampledCase {
  const char* muParserText;
  Obj** (*build)(Obj** x, Obj** const* functions);  // over x's declaration and those of `predefined`
  double (*plain)(double x);
  // The order matters: build gets the declaration of predefined[i] as functions[i].
  std::vector<int> predefined;
};

// Called once for each occurrence, so that every place in a tree gets its own reference.
Obj** X(Obj** decl) { return MakeVarRef(decl); }

const SampledCase kBell = {
    "sin(x)*exp(-x^2)",
    [](Obj** x, Obj** const* f) {
      // f[0] is sin and f[1] is exp, after the list below. The minus stands outside the power: x =
      // 2 gives exp(-4), not exp(4).
      return nTimes(nFFcall(X(f[0]), X(x)), nFFcall(X(f[1]), NewUn('-', nPower(X(x), NewInt(2)))));
    },
    [](double x) { return std::sin(x) * std::exp(-(x * x)); },
    {kPredefSin, kPredefExp}};

const SampledCase kMix = {
    "cos(x)/(x^2+1)+x^3-2*x",
    [](Obj** x, Obj** const* f) {
      // The subtraction is built as a sum with a negated last term. At x = 0 the value is 1/1 + 0
      // - 0 = 1.
      return nPlus(nDiv(nFFcall(X(f[0]), X(x)), nPlus(nPower(X(x), NewInt(2)), NewInt(1))), nPower(X(x), NewInt(3)),
                   nNegate(nTimes(NewInt(2), X(x))));
    },
    [](double x) { return std::cos(x) / (x * x + 1) + x * x * x - 2 * x; },
    {kPredefCos}};

const SampledCase kQuintic = {
    "3*x^5-2*x^4+x^3-7*x^2+x-1",
    [](Obj** x, Obj** const*) {
      // Six slots for six terms, each filled below; subtracted terms go in negated. At x = 1 they
      // add up to 3 - 2 + 1 - 7 + 1 - 1 = -5.
      Obj** sum = NewNary('+', 6);
      SetObj(sum, 0, nTimes(NewInt(3), nPower(X(x), NewInt(5))));
      SetObj(sum, 1, nNegate(nTimes(NewInt(2), nPower(X(x), NewInt(4)))));
      SetObj(sum, 2, nPower(X(x), NewInt(3)));
      SetObj(sum, 3, nNegate(nTimes(NewInt(7), nPower(X(x), NewInt(2)))));
      SetObj(sum, 4, X(x));
      SetObj(sum, 5, NewInt(-1));
      return sum;
    },
    [](double x) { return 3 * std::pow(x, 5) - 2 * std::pow(x, 4) + std::pow(x, 3) - 7 * x * x + x - 1; },
    {}};

// A notebook holding a sampled case's expression, with x and its functions declared.
struct SampledNotebook {
  Obj** x;
  Obj** expr;
  explicit SampledNotebook(const SampledCase& c) {
    InitPredefTable();
    MainTheory = NewMainTheory(nullptr);
    InitNumeric();
    std::vector<Obj**> functions;
    // Declared before the expression is built, because build refers to these declarations, and in
    // the order of c.predefined.
    for (int id : c.predefined) functions.push_back(GeneratePreDef(MainTheory, id));
    Obj** xDecl = Declare("x", kKindVariable);
    expr = SubObj(Assume(c.build(xDecl, functions.data()), false), 0);
    x = SubObj(Assume(MakeVarRef(xDecl), false), 0);
    Compile(MainTheory);
  }
  // The same order of teardown as in PolynomialNotebook, for the same shared MainTheory.
  ~SampledNotebook() {
    ResetTheory();
    DisposeObj(MainTheory);
    MainTheory = nullptr;
    ExitNumeric();
    FreePredefTable();
  }
};

// The sums over the samples, ours and muParser's, compared once both have run.
double gOurBellTotal = 0, gMuParserBellTotal = 0;

// The tolerance is absolute, unlike in CheckSampled: the function is odd, so samples on either
// side of 0 cancel and the sum is tiny beside the million terms behind it. A relative bound would
// ask for more than rounding allows.
void CheckBell(benchmark::State& state, double total) {
  double expected = 0;
  for (int i = 0; i < kSamples; ++i) {
    const double x = SamplePoint(i);
    expected += std::sin(x) * std::exp(-(x * x));
  }
  if (!(std::fabs(total - expected) <= 1e-9)) state.SkipWithError("wrong values of sin(x)*exp(-x^2)");
}

void BM_SamplerBell(benchmark::State& state) {
  SampledNotebook notebook(kBell);
  double total = 0;
  short error = 0;
  for (auto _ : state) {
    error = oCatchError([&] {
      StartCalc(true);
      // Made inside the timed loop, so each iteration also pays for preparing the expression once,
      // spread over a million samples.
      CalcSampler sampler(notebook.x, notebook.expr);
      total = 0;
      for (int i = 0; i < kSamples; ++i) total += sampler.At(SamplePoint(i));
    });
  }
  if (error) state.SkipWithError("the evaluation raised an error");
  CheckBell(state, total);
  gOurBellTotal = total;
}
BENCHMARK(BM_SamplerBell)->Unit(benchmark::kMillisecond);

#ifdef ORVANTA_HAVE_MUPARSER
void BM_MuParserBell(benchmark::State& state) {
  mu::Parser parser;
  double x = 0;
  parser.DefineVar("x", &x);
  parser.SetExpr(kBell.muParserText);
  const double total = TimeMuParser(state, parser, &x, kSamples, SamplePoint);
  CheckBell(state, total);
  gMuParserBellTotal = total;
}
BENCHMARK(BM_MuParserBell)->Unit(benchmark::kMillisecond);
#endif

// The samples' sum agrees with plain C++ to 1e-9 relative.
void CheckSampled(benchmark::State& state, const SampledCase& c, double total) {
  double expected = 0;
  for (int i = 0; i < kSamples; ++i) expected += c.plain(SamplePoint(i));
  if (!(std::fabs(total - expected) <= 1e-9 * std::fabs(expected))) state.SkipWithError("wrong sampled values");
}

void RunSampler(benchmark::State& state, const SampledCase& c) {
  SampledNotebook notebook(c);
  double total = 0;
  short error = 0;
  bool compiled = false;
  for (auto _ : state) {
    error = oCatchError([&] {
      StartCalc(true);
      CalcSampler sampler(notebook.x, notebook.expr);
      // Noted so that a time without a compiled program is reported as an error and not taken for
      // one of compiled sampling.
      compiled = sampler.compiled();
      total = 0;
      for (int i = 0; i < kSamples; ++i) total += sampler.At(SamplePoint(i));
    });
  }
  // Tested before compiled, which is still false if the error came before the sampler was made.
  if (error) return state.SkipWithError("the evaluation raised an error");
  if (!compiled) return state.SkipWithError("the expression did not compile");
  CheckSampled(state, c, total);
}
void BM_SamplerMix(benchmark::State& state) { RunSampler(state, kMix); }
void BM_SamplerQuintic(benchmark::State& state) { RunSampler(state, kQuintic); }
BENCHMARK(BM_SamplerMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SamplerQuintic)->Unit(benchmark::kMillisecond);

#ifdef ORVANTA_HAVE_MUPARSER
void RunMuParserSampled(benchmark::State& state, const SampledCase& c) {
  mu::Parser parser;
  double x = 0;
  parser.DefineVar("x", &x);
  parser.SetExpr(c.muParserText);
  CheckSampled(state, c, TimeMuParser(state, parser, &x, kSamples, SamplePoint));
}
void BM_MuParserMix(benchmark::State& state) { RunMuParserSampled(state, kMix); }
void BM_MuParserQuintic(benchmark::State& state) { RunMuParserSampled(state, kQuintic); }
BENCHMARK(BM_MuParserMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MuParserQuintic)->Unit(benchmark::kMillisecond);
#endif

// A well-conditioned test matrix: diagonally dominant with varied off-diagonal elements.
double MatrixElement(int i, int j) { return i == j ? kMatrixSize + 1.0 : std::sin(i * 7.0 + j * 3.0); }

// Row by row: element (i, j) is at i * 50 + j. The diagonal is 51 and the 49 others in a row add
// up to at most 49 in size, so an inverse exists.
std::vector<double> TestMatrix() {
  std::vector<double> m;
  for (int i = 0; i < kMatrixSize; ++i)
    for (int j = 0; j < kMatrixSize; ++j) m.push_back(MatrixElement(i, j));
  return m;
}

// Skips with an error unless inverse x matrix is the identity to 1e-12.
void CheckInverse(benchmark::State& state, const std::vector<double>& inverse) {
  const std::vector<double> m = TestMatrix();
  const int n = kMatrixSize;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += inverse[i * n + k] * m[k * n + j];
      // The comparison i == j counts as 1 on the diagonal and 0 elsewhere. The negated test also
      // catches NaN, and the first wrong element ends the check.
      if (!(std::fabs(s - (i == j)) < 1e-12)) return state.SkipWithError("wrong inverse");
    }
}

void BM_StackMatrixInverse(benchmark::State& state) {
  InitNumStack();
  const std::vector<double> m = TestMatrix();
  std::vector<double> inverse(m.size());
  short error = 0;
  for (auto _ : state) {
    error = oCatchError([&] {
      StartCalc(true);
      PushMatrixEntry(kStackReal, kMatrixSize, kMatrixSize, m.data());
      RecipStack();
      // The inverse now stands on top of the stack in place of the matrix; it is copied out before
      // PopBytes removes it, which leaves the stack as the iteration found it.
      std::memcpy(inverse.data(), EntryElement(GetEntry(0), 0), inverse.size() * sizeof(double));
      PopBytes();
    });
  }
  // Ahead of the checks, so that the early return on an error frees the stack too.
  FreeNumStack();
  if (error) return state.SkipWithError("the inverse raised an error");
  CheckInverse(state, inverse);
}
BENCHMARK(BM_StackMatrixInverse)->Unit(benchmark::kMicrosecond);

// In-place Gauss-Jordan inversion with partial pivoting: the row swaps are undone on the columns.
void PlainInverse(std::vector<double>& a, int n) {
  // pivots[c] is the row swapped with row c at step c, kept for the column swaps at the end. The
  // matrix must be invertible, or a step finds no nonzero pivot.
  std::vector<int> pivots(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c])) p = r;
    pivots[c] = p;
    if (p != c)
      for (int k = 0; k < n; ++k) std::swap(a[c * n + k], a[p * n + k]);
    const double d = 1 / a[c * n + c];
    // The cell takes the identity's 1 before the row is scaled, so it ends as 1/pivot: the inverse
    // grows in the cells that elimination has finished with.
    a[c * n + c] = 1;
    for (int k = 0; k < n; ++k) a[c * n + k] *= d;
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      // Saved first, because the next line clears the cell. From 0 the subtraction leaves -f/pivot
      // there, the inverse's element.
      const double f = a[r * n + c];
      a[r * n + c] = 0;
      for (int k = 0; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
    }
  }
  // Last swap first. For rows (0, 2) and (4, 0), step 0 swaps the rows and elimination leaves 0.25
  // and 0.5 on the diagonal; swapping columns 0 and 1 back gives (0, 0.25) and (0.5, 0), the
  // inverse.
  for (int c = n - 1; c >= 0; --c)
    if (pivots[c] != c)
      for (int r = 0; r < n; ++r) std::swap(a[r * n + c], a[r * n + pivots[c]]);
}

void BM_PlainMatrixInverse(benchmark::State& state) {
  const std::vector<double> m = TestMatrix();
  std::vector<double> a;
  for (auto _ : state) {
    // The inversion overwrites its input, so each iteration starts from a new copy; the copying is
    // part of the time.
    a = m;
    PlainInverse(a, kMatrixSize);
  }
  CheckInverse(state, a);
}
BENCHMARK(BM_PlainMatrixInverse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_EvaluatorPolynomial", "BM_MuParserPolynomial",
             "Evaluator / muParser, degree-30 polynomial of user-function calls at 100,000 points", 2.0);
  PrintRatio(reporter, "BM_EvaluatorPlainPowers", "BM_MuParserPlainPowers",
             "Evaluator / muParser, degree-30 polynomial of plain powers at 100,000 points", 1.5);
  // A zero total means that muParser's benchmark did not run or is not built in, which leaves
  // nothing to compare. Each sum has been held to 1e-9 of plain C++, so the two could still be
  // 2e-9 apart; this bound is tighter.
  if (gMuParserBellTotal != 0 && !(std::fabs(gOurBellTotal - gMuParserBellTotal) <= 1e-9))
    std::printf("sin(x)*exp(-x^2): our samples and muParser's differ\n");
  PrintRatio(reporter, "BM_SamplerBell", "BM_MuParserBell",
             "Compiled sampling / muParser bytecode, sin(x)*exp(-x^2) at 10^6 points", 1.0);
  PrintRatio(reporter, "BM_SamplerMix", "BM_MuParserMix",
             "Compiled sampling / muParser bytecode, cos(x)/(x^2+1) + x^3 - 2x at 10^6 points", 1.0);
  PrintRatio(reporter, "BM_SamplerQuintic", "BM_MuParserQuintic",
             "Compiled sampling / muParser bytecode, 3x^5 - 2x^4 + x^3 - 7x^2 + x - 1 at 10^6 points", 1.0);
  PrintRatio(reporter, "BM_StackMatrixInverse", "BM_PlainMatrixInverse",
             "Value-stack LU inverse / in-place Gauss-Jordan, 50 x 50 real matrix", 1.5);
  benchmark::Shutdown();
  return 0;
}
