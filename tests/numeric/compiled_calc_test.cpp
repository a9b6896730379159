// The compiled path of repeated evaluation against the tree walk: the same bits, the same errors.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "foundation/knowledge/predefined_table.h"
#include "numeric/evaluator/compiled_calc.h"
#include "numeric/eval_fixture.h"
#include "numeric/commands/roots.h"

namespace numerictest {
namespace {

// One evaluation's outcome: an error code, or the bits of the value.
struct Outcome {
  short error = 0;
  uint64_t bits = 0;
  // Any NaN equals any NaN: which payload a NaN carries depends on the order the compiler gives
  // the operands of a commutative operation, in the tree walk as well.
  bool operator==(const Outcome& o) const {
    // When either side failed, only the codes are compared. Otherwise the bits must match, so 0.0
    // and -0.0 count as different results.
    if (error || o.error) return error == o.error;
    return bits == o.bits || (IsNaN() && o.IsNaN());
  }
  // All exponent bits set and a nonzero fraction. Infinity has a zero fraction, so it is not taken
  // for a NaN and must match bit for bit, sign included.
  bool IsNaN() const { return (bits & 0x7FF0000000000000u) == 0x7FF0000000000000u && (bits & 0xFFFFFFFFFFFFFu); }
};

// Several points sit at integer limits: 46341 squared is 2147488281, just above the largest 32-bit
// integer 2147483647, while 46340 squared still fits. 1e-320 is subnormal.
const double kPoints[] = {0.0, -0.0, 1, -1, 2, 0.5, -2.5, 3.7, 46341, 65536, -65536, 2147483647.0, -2147483648.0,
                          2147483648.0, 1e300, -1e-300, 1e-320, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 3};

// Fixture that evaluates one expression along several paths and compares the outcomes. The path is
// chosen through the global gCompiledCalc, and gCompiledCalcRuns tells whether compiled code
// really ran.
class CompiledCalc : public EvalTest {
 public:
  static Obj** Ref(Obj** decl) { return R(decl); }
  // A call of predefined function id, declared once per notebook.
  Obj** Fn(int id, Obj** arg) {
    // A reference into the map: an id not seen before gets a null slot, which the next line fills
    // in place. The test framework builds a new fixture for each test, so the cache starts empty
    // every time.
    Obj*& decl = predefined_[id];
    if (!decl) decl = reinterpret_cast<Obj*>(GeneratePreDef(MainTheory, id));
    return nFFcall(R(reinterpret_cast<Obj**>(decl)), arg);
  }

 protected:
  void SetUp() override {
    EvalTest::SetUp();
    x = DeclareIn(MainTheory, "x");
    a = DeclareIn(MainTheory, "a");
    t = DeclareIn(MainTheory, "t");
    f = DeclareIn(MainTheory, "f", kKindFunction);
    g = DeclareIn(MainTheory, "g", kKindFunction);
    h = DeclareIn(MainTheory, "h", kKindFunction);
    // a has a fixed definition, 3/2. t is given none here, so it has a value only while a test
    // sets a temporary one.
    Define(R(a), nDiv(N(3), N(2)));
    Define(nFFcall(R(f), W('u')), nPlus(nSquare(W('u')), N(1)));
    // g(u, v) = u v - v/u, so a zero first argument brings a division by zero into the comparison.
    Define(nFFcall(R(g), nList(W('u'), W('v'))), nMinus(nTimes(W('u'), W('v')), nDiv(W('v'), W('u'))));
    // h calls both other functions. For nonzero u it reduces to 3u^2 - 1: h(2) = f(2) + g(2, 4) =
    // 5 + 6 = 11.
    Define(nFFcall(R(h), W('u')), nPlus(nFFcall(R(f), W('u')), nFFcall(R(g), nList(W('u'), nTimes(W('u'), N(2))))));
    tRef = Expr(R(t));
    xRef = Expr(R(x));
  }
  void TearDown() override {
    // The tests leave this global at whichever path they used last, so it is set back to true for
    // the tests that follow.
    gCompiledCalc = true;
    EvalTest::TearDown();
  }

  enum class Path { kTreeWalk, kCompiled, kSampler };
  // expr at every point, as one calculation (the compiled path makes its program at the second,
  // a sampler before the first).
  std::vector<Outcome> Run(Obj** point, Obj** expr, Path path) {
    gCompiledCalc = path != Path::kTreeWalk;
    std::vector<Outcome> out;
    StartCalc(true);
    // Set before the sampler exists, because the sampler makes its program on construction and t
    // needs a value by then. With a = 3/2, the term a t is -2.25 at every point.
    SetTempValue(tRef, -1.5);
    std::unique_ptr<CalcSampler> sampler;
    if (path == Path::kSampler) sampler = std::make_unique<CalcSampler>(point, expr);
    for (double p : kPoints) {
      Outcome o;
      // Starts from 0 at each point, so a failed evaluation does not carry the previous point's
      // value into its outcome.
      double y = 0;
      o.error = oCatchError([&] { y = sampler ? sampler->At(p) : CalcAtOneToReal(point, p, expr); });
      ResetErrorNObj();
      std::memcpy(&o.bits, &y, 8);
      out.push_back(o);
      // Checked at every point, after failures too, so an evaluation that leaves something on the
      // stack is caught at the point that caused it.
      EXPECT_TRUE(StackEmpty());
    }
    ResetTempValue(tRef);
    return out;
  }

  // The compiled paths agree with the tree walk on every point; true when the compiled path ran.
  bool Same(Obj** point, Obj** expr, const std::string& what) {
    const std::vector<Outcome> walk = Run(point, expr, Path::kTreeWalk);
    const long before = gCompiledCalcRuns;
    const std::vector<Outcome> fast = Run(point, expr, Path::kCompiled);
    // Taken before the sampler run, so only the kCompiled run can raise the count. One compiled
    // point is enough for true, even if others fell back to the tree walk.
    const bool ran = gCompiledCalcRuns > before;
    const std::vector<Outcome> sampled = Run(point, expr, Path::kSampler);
    for (size_t i = 0; i < walk.size(); ++i) {
      EXPECT_TRUE(walk[i] == fast[i]) << what << " at " << kPoints[i] << ": error " << walk[i].error << " / "
                                      << fast[i].error << ", bits " << std::hex << walk[i].bits << " / " << fast[i].bits;
      EXPECT_TRUE(walk[i] == sampled[i]) << what << " sampled at " << kPoints[i] << ": error " << walk[i].error
                                         << " / " << sampled[i].error << ", bits " << std::hex << walk[i].bits << " / "
                                         << sampled[i].bits;
    }
    return ran;
  }

  Obj** x = nullptr;
  Obj** a = nullptr;
  Obj** t = nullptr;
  Obj** f = nullptr;
  Obj** g = nullptr;
  Obj** h = nullptr;
  Obj** tRef = nullptr;
  Obj** xRef = nullptr;
  std::map<int, Obj*> predefined_;
};

TEST_F(CompiledCalc, GivesTheTreeWalksBitsAndErrors) {
  struct Case {
    const char* what;
    Obj** e;
    // The result expected from Same. It is true also for cases marked as complex below 0, since
    // their other points can still run compiled.
    bool compiles;
  } cases[] = {
      {"x", R(x), true},
      {"x^2 (integers stay exact, overflow to reals)", nSquare(R(x)), true},
      {"x^31", nPower(R(x), N(31)), true},
      {"x^-3", nPower(R(x), N(-3)), true},
      {"x^3 - 2x, x^1, x^-1, x^-2", nPlus(nMinus(nPower(R(x), N(3)), nTimes(N(2), R(x))), nPower(R(x), N(1)),
                                          nPower(R(x), N(-1)), nPower(R(x), N(-2))), true},
      {"x^64, x^65, x^-65 (the library's power beyond 64)", nPlus(nPower(R(x), N(64)), nPower(R(x), N(65)),
                                                                   nPower(R(x), N(-65))), true},
      {"x^0", nPower(R(x), N(0)), true},
      {"x^2.5 (complex below 0: tree walk)", nPower(R(x), NewReal(2.5)), true},
      {"x^pi (complex below 0: tree walk)", nPower(R(x), NewReal(oPi)), true},
      {"(-8)^(x/3)", nPower(N(-8), nDiv(R(x), N(3))), true},
      {"2^x", nPower(N(2), R(x)), true},
      {"x * 65535 * 65537", nTimes(R(x), N(65535), N(65537)), true},
      {"x + 2147483647", nPlus(R(x), N(2147483647)), true},
      {"-x", nNegate(R(x)), true},
      {"x / 7, 14 / x", nPlus(nDiv(R(x), N(7)), nDiv(N(14), R(x))), true},
      {"0 * x", nTimes(N(0), R(x)), true},
      {"sqrt x", nSqrt(R(x)), true},
      {"cube root of x", nRoot(R(x), N(3)), true},
      {"|x - 3|", nAbs(nMinus(R(x), N(3))), true},
      {"x < 1, x >= 2", nPlus(NewBin('<', R(x), N(1)), NewBin(']', R(x), N(2))), true},
      {"sin x + exp x", nPlus(Fn(kPredefSin, R(x)), Fn(kPredefExp, R(x))), true},
      {"ln x (complex below 0)", Fn(kPredefLn, R(x)), true},
      {"pi x + a t", nPlus(nTimes(R(GeneratePreDef(MainTheory, kPredefPi)), R(x)), nTimes(R(a), R(t))), true},
      {"f(x)", nFFcall(R(f), R(x)), true},
      {"g(x, x + 1)", nFFcall(R(g), nList(R(x), nPlus(R(x), N(1)))), true},
      {"h(f(x))", nFFcall(R(h), nFFcall(R(f), R(x))), true},
      {"x + ? ", nPlus(R(x), NewUnk()), true},
      {"x = 1 (tree walk)", nEqual(R(x), N(1)), false},
      {"[x 1] (tree walk)", nList(R(x), N(1)), false},
      {"g(x) (argument mismatch)", nFFcall(R(g), R(x)), false},
  };
  // Each case goes through all three paths at every point. The bits and errors are checked inside
  // Same, and here only whether compiled code took part.
  for (const Case& c : cases) EXPECT_EQ(Same(xRef, Expr(c.e), c.what), c.compiles) << c.what;
}

TEST_F(CompiledCalc, ASquareIsTheProductRoundedOnce) {
  // The library's pow misses x*x by one unit in the last place at these points.
  const double points[] = {0x1.6a09e94p-1, 0x1.6a09ea4p-1, -0x1.679071809fcd6p+0, 0x1.e6bc2f50867f8p+0};
  Obj** e = Expr(nSquare(R(x)));
  for (int compiled = 0; compiled < 2; ++compiled) {
    gCompiledCalc = compiled;
    StartCalc(true);
    // Three evaluations in a row at each point within one calculation. The program is made at the
    // second evaluation, so the first one and the later ones are both held to the same product.
    for (double p : points)
      for (int repeat = 0; repeat < 3; ++repeat) {
        const double y = CalcAtOneToReal(xRef, p, e);
        const double square = p * p;
        EXPECT_EQ(std::memcmp(&y, &square, 8), 0) << std::hexfloat << p;
      }
  }
}

TEST_F(CompiledCalc, ASamplerKeepsTheTreeWalksBitsOverManyPoints) {
  // Past the points where the sampler checks its knowledge and yields.
  Obj** e = Expr(nTimes(Fn(kPredefSin, R(x)), Fn(kPredefExp, nNegate(nSquare(R(x))))));
  std::vector<double> walk, sampled;
  // Three full check intervals and 7 points more, so sampling also continues after the third
  // check.
  const int n = 3 * CalcSampler::kCheckEvery + 7;
  gCompiledCalc = false;
  StartCalc(true);
  for (int i = 0; i < n; ++i) walk.push_back(CalcAtOneToReal(xRef, -3 + 0.01 * i, e));
  // Saved now, because the sampler run below works on the same variable and overwrites its
  // knowledge.
  const uint32_t walkedFlags = GetVarKnowledge(xRef)->flags;
  const double walkedValue = GetVarKnowledge(xRef)->temporary.r;
  gCompiledCalc = true;
  StartCalc(true);
  {
    // The inner scope destroys the sampler before the variable's flags and value are compared, so
    // whatever its destructor does is included.
    CalcSampler sampler(xRef, e);
    EXPECT_TRUE(sampler.compiled());
    const long before = gCompiledCalcRuns;
    for (int i = 0; i < n; ++i) sampled.push_back(sampler.At(-3 + 0.01 * i));
    // Exactly one compiled run per point: a single fallback to the tree walk would make the
    // difference smaller than n.
    EXPECT_EQ(gCompiledCalcRuns - before, n);
  }
  EXPECT_EQ(std::memcmp(walk.data(), sampled.data(), walk.size() * 8), 0);
  // The point is left as the tree walk leaves it: no temporary value, the last one stored.
  EXPECT_EQ(GetVarKnowledge(xRef)->flags, walkedFlags);
  EXPECT_EQ(GetVarKnowledge(xRef)->temporary.r, walkedValue);
}

TEST_F(CompiledCalc, FallsBackWhenKnowledgeChangesBetweenPoints) {
  // t has a temporary value when the program is made; without one it is an error, as in the walk.
  Obj** e = Expr(nPlus(R(x), R(t)));
  gCompiledCalc = true;
  StartCalc(true);
  SetTempValue(tRef, 2);
  EXPECT_EQ(CalcAtOneToReal(xRef, 1, e), 3);
  // The second evaluation makes the program while t is 2, so the changes to t below meet an
  // existing program.
  EXPECT_EQ(CalcAtOneToReal(xRef, 1, e), 3);
  SetTempValue(tRef, 2.5);
  // 1 + 2.5. A program that had kept the old value of t would still give 3.
  EXPECT_EQ(CalcAtOneToReal(xRef, 1, e), 3.5);
  ResetTempValue(tRef);
  EXPECT_EQ(oCatchError([&] { CalcAtOneToReal(xRef, 1, e); }), kErrNoVariableValue);
  ResetErrorNObj();
}

TEST_F(CompiledCalc, RootFindingGivesTheTreeWalksBits) {
  Obj** e = Expr(nMinus(nFFcall(R(f), R(x)), N(3)));  // x^2 + 1 - 3
  double roots[2], values[2];
  long runs[2];
  for (int compiled = 0; compiled < 2; ++compiled) {
    gCompiledCalc = compiled;
    StartCalc(true);
    const long before = gCompiledCalcRuns;
    // The function is x^2 - 2, which is -2 at 0 and 0.25 at 1.5, so the interval encloses one sign
    // change.
    EXPECT_EQ(FindBracketedRoot(0, 1.5, 3, xRef, e, &roots[compiled], &values[compiled]), 1);
    runs[compiled] = gCompiledCalcRuns - before;
  }
  // With the switch off the counter must not move, which shows that the reference result came from
  // the tree walk alone.
  EXPECT_EQ(runs[0], 0);
  EXPECT_GT(runs[1], 0);
  EXPECT_EQ(std::memcmp(roots, roots + 1, 8), 0);
  EXPECT_EQ(std::memcmp(values, values + 1, 8), 0);
  // Equal bits only show that both paths agree. This ties the shared result to the true root.
  EXPECT_NEAR(roots[1], std::sqrt(2.0), 1e-12);
}

// A random expression in x, a, t and the functions, of at most the given depth.
class RandomExpressions {
 public:
  RandomExpressions(CompiledCalc* test, uint32_t seed) : test_(test), rng_(seed) {}
  Obj** Make(Obj** x, Obj** a, Obj** t, Obj** f, Obj** g, int depth) {
    // At depth 0 only the leaves 0 to 5 can be drawn, which ends the recursion. Above that, 6 of
    // 20 draws are leaves, so many expressions stay shallower than the limit.
    const int leaf = depth == 0 ? Pick(6) : Pick(20);
    switch (leaf) {
      case 0: return CompiledCalc::Ref(x);
      case 1: return CompiledCalc::Ref(a);
      case 2: return CompiledCalc::Ref(t);
      case 3: return NewInt(kInts[Pick(sizeof kInts / sizeof kInts[0])]);
      case 4: return NewReal(kReals[Pick(sizeof kReals / sizeof kReals[0])]);
      case 5: return CompiledCalc::Ref(x);
      default: break;
    }
    // Each call draws afresh from the generator. C++ leaves the evaluation order of function
    // arguments open, so one seed may build different expressions under different compilers.
    auto sub = [&] { return Make(x, a, t, f, g, depth - 1); };
    switch (leaf) {
      case 6: return nPlus(sub(), sub());
      case 7: return nTimes(sub(), sub());
      case 8: return nDiv(sub(), sub());
      // Half the time the exponent is an integer from -3 to 3, otherwise a whole subexpression
      // that may depend on x.
      case 9: return nPower(sub(), Pick(2) ? NewInt(Pick(7) - 3) : sub());
      case 10: return nNegate(sub());
      case 11: return nSqrt(sub());
      case 12: return nAbs(sub());
      case 13: return NewBin("<>[]"[Pick(4)], sub(), sub());
      case 14: return test_->Fn(kFunctions[Pick(sizeof kFunctions / sizeof kFunctions[0])], sub());
      case 15: return nFFcall(CompiledCalc::Ref(f), sub());
      case 16: return nFFcall(CompiledCalc::Ref(g), nList(sub(), sub()));
      case 17: return nTimes(sub(), sub(), sub());
      case 18: return nRoot(sub(), sub());
      default: return nMinus(sub(), sub());
    }
  }

 private:
  static constexpr int32_t kInts[] = {0, 1, 2, -1, 3, 7, 255, 32767, 65536, 2147483647, -2147483647};
  static constexpr double kReals[] = {0.5, -0.25, 2.0, 1e-3, 1e200, -3.75};
  static constexpr int kFunctions[] = {256, 257, 258, 274, 291, 307, 36, 38, 304, 306, 32};
  // Gives 0 to n - 1 for positive n. The remainder is taken unsigned, before the cast, so large
  // draws cannot turn negative.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  CompiledCalc* test_;
  std::mt19937 rng_;
};

TEST_F(CompiledCalc, RandomExpressionsGiveTheSameBits) {
  // The fixed seed makes a failure repeatable, and the index in the label tells which expression
  // it was.
  RandomExpressions random(this, 20261214);
  int compiled = 0;
  for (int i = 0; i < 300; ++i) {
    Obj** e = Expr(random.Make(x, a, t, f, g, 4));
    compiled += Same(xRef, e, "random expression " + std::to_string(i));
  }
  // Guards against an empty success: if nearly everything fell back to the tree walk, the
  // comparisons would pass without testing compiled code.
  EXPECT_GT(compiled, 200);  // most of them take the compiled path
}

}  // namespace
}  // namespace numerictest
