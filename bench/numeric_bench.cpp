// The evaluator on a degree-30 polynomial of user-function calls at 100,000 points against muParser,
// and a 50 x 50 real matrix inverse on the value stack against a plain Gauss-Jordan elimination.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "foundation/active_notebook.h"
#include "foundation/constructors.h"
#include "foundation/declarations.h"
#include "foundation/knowledge.h"
#include "foundation/knowledge_compile.h"
#include "foundation/numbers.h"
#include "foundation/predefined_table.h"
#include "foundation/theories.h"
#include "foundation/tree.h"
#include "numeric/evaluator.h"
#include "numeric/stack_arith.h"
#include "numeric/stack_matrix.h"
#include "numeric/value_stack.h"
#include "ratio_reporter.h"

#ifdef ORVANTA_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace {

constexpr int kDegree = 30;
constexpr int kPoints = 100000;
constexpr int kMatrixSize = 50;

double Coefficient(int k) { return 1.0 / (k + 1); }
double Point(int i) { return -1 + 2.0 * i / kPoints; }

Obj** Declare(const char* name, int kind) {
  Obj** v = NewVarDef(NewSym(name), kind);
  InsertObj(MainTheory, FirstProp(MainTheory), v);
  return v;
}

// An assumption holding expr at the end of the main theory.
Obj** Assume(Obj** expr, bool definition) {
  Obj** a = NewObj('A', kConclusionSlots * kObjSlotSize);
  (*a)->count = 1;
  for (int i = 0; i < kConclusionSlots; ++i) Slot(a, i).ptr = nullptr;
  SetObj0(a, expr);
  InsertObj(MainTheory, (*MainTheory)->count, a);
  if (definition) StateOf(a).flags |= kConclusionDefinition;
  return a;
}

// A notebook with f(u, n) = u^n and the expression sum of c_k f(x, k), k = 0 .. 30.
struct PolynomialNotebook {
  Obj** x;
  Obj** expr;
  PolynomialNotebook() {
    InitPredefTable();
    MainTheory = NewMainTheory(nullptr);
    InitNumeric();
    Obj** f = Declare("f", kKindFunction);
    Obj** xDecl = Declare("x", kKindVariable);
    Assume(NewBin('=', nFFcall(MakeVarRef(f), nList(NewWild('u'), NewWild('n'))), nPower(NewWild('u'), NewWild('n'))),
           true);
    Obj** sum = NewNary('+', kDegree + 1);
    for (int k = 0; k <= kDegree; ++k)
      SetObj(sum, k, nTimes(NewReal(Coefficient(k)), nFFcall(MakeVarRef(f), nList(MakeVarRef(xDecl), NewInt(k)))));
    expr = SubObj(Assume(sum, false), 0);
    x = SubObj(Assume(MakeVarRef(xDecl), false), 0);
    Compile(MainTheory);
  }
  ~PolynomialNotebook() {
    ResetTheory();
    DisposeObj(MainTheory);
    MainTheory = nullptr;
    ExitNumeric();
    FreePredefTable();
  }
};

void BM_EvaluatorPolynomial(benchmark::State& state) {
  PolynomialNotebook notebook;
  double total = 0;
  short error = 0;
  for (auto _ : state) {
    error = oCatchError([&] {
      StartCalc(true);
      for (int i = 0; i < kPoints; ++i) total += CalcAtOneToReal(notebook.x, Point(i), notebook.expr);
    });
  }
  if (error) state.SkipWithError("the evaluation raised an error");
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_EvaluatorPolynomial)->Unit(benchmark::kMillisecond);

#ifdef ORVANTA_HAVE_MUPARSER
double PowerCall(double u, double n) { return std::pow(u, n); }

void BM_MuParserPolynomial(benchmark::State& state) {
  mu::Parser parser;
  double x = 0;
  parser.DefineVar("x", &x);
  parser.DefineFun("f", PowerCall, false);
  std::string text;
  for (int k = 0; k <= kDegree; ++k) {
    char term[64];
    std::snprintf(term, sizeof term, "%s%.17g*f(x,%d)", k ? "+" : "", Coefficient(k), k);
    text += term;
  }
  parser.SetExpr(text);
  double total = 0;
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) {
      x = Point(i);
      total += parser.Eval();
    }
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_MuParserPolynomial)->Unit(benchmark::kMillisecond);
#endif

// A well-conditioned test matrix: diagonally dominant with varied off-diagonal elements.
double MatrixElement(int i, int j) { return i == j ? kMatrixSize + 1.0 : std::sin(i * 7.0 + j * 3.0); }

void BM_StackMatrixInverse(benchmark::State& state) {
  InitNumStack();
  std::vector<double> m;
  for (int i = 0; i < kMatrixSize; ++i)
    for (int j = 0; j < kMatrixSize; ++j) m.push_back(MatrixElement(i, j));
  double total = 0;
  for (auto _ : state) {
    oCatchError([&] {
      StartCalc(true);
      PushMatrixEntry(kStackReal, kMatrixSize, kMatrixSize, m.data());
      RecipStack();
      total += ReadReal(EntryElement(GetEntry(0), 0));
      PopBytes();
    });
  }
  benchmark::DoNotOptimize(total);
  FreeNumStack();
}
BENCHMARK(BM_StackMatrixInverse)->Unit(benchmark::kMicrosecond);

// Gauss-Jordan elimination with partial pivoting on [A | I].
std::vector<double> PlainInverse(std::vector<double> a, int n) {
  std::vector<double> inv(static_cast<size_t>(n) * n, 0);
  for (int i = 0; i < n; ++i) inv[i * n + i] = 1;
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c])) p = r;
    for (int k = 0; k < n; ++k) {
      std::swap(a[c * n + k], a[p * n + k]);
      std::swap(inv[c * n + k], inv[p * n + k]);
    }
    const double d = 1 / a[c * n + c];
    for (int k = 0; k < n; ++k) {
      a[c * n + k] *= d;
      inv[c * n + k] *= d;
    }
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r * n + c];
      for (int k = 0; k < n; ++k) {
        a[r * n + k] -= f * a[c * n + k];
        inv[r * n + k] -= f * inv[c * n + k];
      }
    }
  }
  return inv;
}

void BM_PlainMatrixInverse(benchmark::State& state) {
  std::vector<double> m;
  for (int i = 0; i < kMatrixSize; ++i)
    for (int j = 0; j < kMatrixSize; ++j) m.push_back(MatrixElement(i, j));
  double total = 0;
  for (auto _ : state) total += PlainInverse(m, kMatrixSize)[0];
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_PlainMatrixInverse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_EvaluatorPolynomial", "BM_MuParserPolynomial",
             "Evaluator / muParser, degree-30 polynomial of user-function calls at 100,000 points");
  PrintRatio(reporter, "BM_StackMatrixInverse", "BM_PlainMatrixInverse",
             "Value-stack LU inverse / plain Gauss-Jordan, 50 x 50 real matrix");
  benchmark::Shutdown();
  return 0;
}
