// The simplifier on three normalisations, beside GiNaC's automatic evaluation of the same
// expressions: a 2,000-term sum of monomials in 5 variables with like terms, ((x+1)^10 - 1)/x with
// exact rationals, and a 200-term sum of nested fractions. Each iteration builds its expression.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/conclusions/modes.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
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

// Five variables with exponents 0..2 allow only 3^5 = 243 different monomials, so 2,000 of them
// must contain like terms. GiNaC's symbols in Var are listed by hand, so a change to kVariables
// needs a change there too.
constexpr int kMonomials = 2000;
constexpr int kVariables = 5;
constexpr int kFractions = 200;

// A monomial: coefficient 1..9 and exponents 0..2 of each variable, from a fixed sequence.
struct Monomial {
  int coefficient;
  int exponents[kVariables];
};

std::vector<Monomial> Monomials() {
  std::vector<Monomial> out;
  // The fixed seed gives the simplifier and GiNaC the same monomials on every run.
  uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The first draw is
    // 21468, and 21468 % 9 + 1 makes the first coefficient 4.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int i = 0; i < kMonomials; ++i) {
    Monomial m{static_cast<int>(next() % 9) + 1, {}};
    // Each monomial takes six draws, the coefficient and then the exponents in order; another
    // order of draws would give a different sum.
    for (int& e : m.exponents) e = static_cast<int>(next() % 3);
    out.push_back(m);
  }
  return out;
}

// A notebook declaring x1 .. x5 with the simplifier started.
std::vector<std::string> VariableNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kVariables; ++i) names.push_back("x" + std::to_string(i + 1));
  return names;
}

struct Notebook : BenchNotebook {
  Notebook() : BenchNotebook(VariableNames(), {}, false) {}
};

Obj** MonomialSum(const Notebook& nb, const std::vector<Monomial>& monomials) {
  // The sum is built with its full number of slots and filled by index, so every slot from 0 to
  // kMonomials - 1 has to be set.
  Obj** sum = NewNary('+', kMonomials);
  for (int i = 0; i < kMonomials; ++i) {
    const Monomial& m = monomials[i];
    // Slot 0 holds the coefficient and slot v + 1 the power of variable v. Exponents 0 and 1 are
    // written out as well, so coefficient 4 with exponents 1, 0, 2, 0, 0 becomes
    // 4·x1^1·x2^0·x3^2·x4^0·x5^0, and tidying that is part of the work measured.
    Obj** p = NewNary('*', kVariables + 1);
    SetObj(p, 0, NewInt(m.coefficient));
    for (int v = 0; v < kVariables; ++v) SetObj(p, v + 1, nPower(nb.V(v), NewInt(m.exponents[v])));
    SetObj(sum, i, p);
  }
  return sum;
}

Obj** PowerQuotient(const Notebook& nb) {
  return nDiv(nMinus(nPower(nPlus(nb.V(0), NewInt(1)), NewInt(10)), NewInt(1)), nb.V(0));
}

// The sum over k of 1/(k + 1/(x1 + k/(k + 1))).
Obj** NestedFractions(const Notebook& nb) {
  Obj** sum = NewNary('+', kFractions);
  // k starts at 1 and fills slot k - 1. The first term is 1/(1 + 1/(x1 + 1/2)).
  for (int k = 1; k <= kFractions; ++k) {
    Obj** inner = nPlus(nb.V(0), nDiv(NewInt(k), NewInt(k + 1)));
    SetObj(sum, k - 1, nDiv(NewInt(1), nPlus(NewInt(k), nDiv(NewInt(1), inner))));
  }
  return sum;
}

// The number of distinct monomials: the terms of the simplified sum (no coefficient cancels).
int DistinctMonomials(const std::vector<Monomial>& monomials) {
  std::set<std::vector<int>> seen;
  // Coefficients are left out of the key: 4·x1 and 5·x1 count once, as they merge into 9·x1. All
  // coefficients are positive, so no merged term can vanish and lower the count.
  for (const Monomial& m : monomials) seen.insert(std::vector<int>(m.exponents, m.exponents + kVariables));
  return static_cast<int>(seen.size());
}

// Runs the simplifier on what build makes; terms, when not 0, is the count of terms of the result.
template <class Build>
void RunOurs(benchmark::State& state, Build build, int terms = 0) {
  // The notebook is made once, before the loop, so its set-up is not timed.
  Notebook nb;
  int count = -1;
  for (auto _ : state) {
    Obj** r = nullptr;
    // Building and simplifying both run under the catch and both are timed. After an error r is
    // still null, which turns count into -1.
    if (oCatchError([&] { r = DoAutoSimplify(build(nb)); })) state.SkipWithError("the simplifier raised an error");
    count = r ? (*r)->count : -1;
    DisposeObj(r);
  }
  // The count of the last iteration is checked after the loop. With terms at 0 only the existence
  // of a result is required, because the form of the quotient and of the fractions is not fixed
  // here.
  if (count < 0 || (terms && count != terms)) state.SkipWithError("wrong simplified result");
}

void BM_OursMonomialSum(benchmark::State& state) {
  const std::vector<Monomial> monomials = Monomials();
  // The expected number of terms is worked out before RunOurs starts its loop, so it costs no
  // measured time.
  RunOurs(state, [&](const Notebook& nb) { return MonomialSum(nb, monomials); }, DistinctMonomials(monomials));
}
void BM_OursPowerQuotient(benchmark::State& state) { RunOurs(state, PowerQuotient); }
void BM_OursNestedFractions(benchmark::State& state) { RunOurs(state, NestedFractions); }
BENCHMARK(BM_OursMonomialSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursPowerQuotient)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursNestedFractions)->Unit(benchmark::kMillisecond);

#ifdef ORVANTA_HAVE_GINAC
const GiNaC::symbol& Var(int i) {
  // GiNaC tells symbols apart by identity, not by name. The static array gives every call the same
  // five; fresh symbols named x1 would not combine as like terms.
  static const GiNaC::symbol vars[kVariables] = {GiNaC::symbol("x1"), GiNaC::symbol("x2"), GiNaC::symbol("x3"),
                                                 GiNaC::symbol("x4"), GiNaC::symbol("x5")};
  return vars[i];
}

// Each product is built in one step, as the simplifier gets it.
void BM_GinacMonomialSum(benchmark::State& state) {
  const std::vector<Monomial> monomials = Monomials();
  size_t terms = 0;
  for (auto _ : state) {
    GiNaC::exvector sumTerms;
    sumTerms.reserve(kMonomials);
    for (const Monomial& m : monomials) {
      GiNaC::exvector factors;
      factors.reserve(kVariables + 1);
      factors.push_back(m.coefficient);
      // GiNaC evaluates powers as they are made, so an exponent of 0 enters the product as 1.
      for (int v = 0; v < kVariables; ++v) factors.push_back(GiNaC::pow(Var(v), m.exponents[v]));
      sumTerms.push_back(GiNaC::mul(factors));
    }
    // Like terms are collected when the sum becomes an ex, so its operand count can be compared
    // with the number of distinct monomials.
    GiNaC::ex sum = GiNaC::add(sumTerms);
    terms = sum.nops();
  }
  if (terms != static_cast<size_t>(DistinctMonomials(monomials))) state.SkipWithError("wrong GiNaC sum");
}
void BM_GinacPowerQuotient(benchmark::State& state) {
  size_t terms = 0;
  for (auto _ : state) {
    // Automatic evaluation does not expand the tenth power, so there is no term count to compare
    // and the check below asks only for a non-empty result.
    GiNaC::ex e = (GiNaC::pow(Var(0) + 1, 10) - 1) / Var(0);
    terms = e.nops();
  }
  if (terms == 0) state.SkipWithError("wrong GiNaC quotient");
}
void BM_GinacNestedFractions(benchmark::State& state) {
  size_t terms = 0;
  for (auto _ : state) {
    GiNaC::exvector sumTerms;
    // numeric(k, k + 1) is an exact rational; plain k / (k + 1) would be integer division and give
    // 0. The other divisions involve a GiNaC expression and so are exact too.
    for (int k = 1; k <= kFractions; ++k)
      sumTerms.push_back(1 / (k + 1 / (Var(0) + GiNaC::numeric(k, k + 1))));
    GiNaC::ex sum = GiNaC::add(sumTerms);
    terms = sum.nops();
  }
  if (terms == 0) state.SkipWithError("wrong GiNaC sum");
}
BENCHMARK(BM_GinacMonomialSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GinacPowerQuotient)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GinacNestedFractions)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // In a build without GiNaC its benchmarks are not registered, their time reads as 0 and
  // PrintRatio prints nothing. The same happens when a command-line filter leaves out either side.
  PrintRatio(reporter, "BM_OursMonomialSum", "BM_GinacMonomialSum", "Simplifier / GiNaC, 2,000 monomials in 5 variables", 1.0);
  PrintRatio(reporter, "BM_OursPowerQuotient", "BM_GinacPowerQuotient", "Simplifier / GiNaC, ((x+1)^10 - 1)/x", 1.0);
  PrintRatio(reporter, "BM_OursNestedFractions", "BM_GinacNestedFractions", "Simplifier / GiNaC, 200 nested fractions", 1.0);
  return 0;
}
