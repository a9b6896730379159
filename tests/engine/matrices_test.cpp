// Symbolic matrices: row, column and block edits, products, the norm, determinants both ways, the
// adjugate inverse and row reduction, checked on cases and on random symbolic matrices.
#include <cstdint>
#include <vector>

#include "algebra_fixture.h"
#include "engine/algebra/expand.h"
#include "engine/manip_host_services.h"
#include "engine/algebra/matrices.h"
#include "engine/algebra/polynomials.h"
#include "engine/simplify/modular_value.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/steps.h"
#include "numeric/evaluator/evaluator.h"

namespace enginetest {
namespace {

using Matrices = AlgebraTest;

Obj** Mat(int rows, int cols, std::initializer_list<Obj**> cells) {
  Obj** m = NewMatrix(rows, cols);
  int i = 0;
  for (Obj** c : cells) SetObj(m, i++, c);
  return m;
}
Obj** IntMat(int rows, int cols, std::initializer_list<int> cells) {
  Obj** m = NewMatrix(rows, cols);
  int i = 0;
  for (int c : cells) SetObj(m, i++, I(c));
  return m;
}
std::string Dims(Obj** m) {
  int r = 0, c = 0;
  GetDimensions(m, &r, &c);
  return std::to_string(r) + "x" + std::to_string(c);
}

// Held Option key for a scope (the elimination method).
struct OptionKey {
  explicit OptionKey(bool on) {
    held = on;
    gManipHostServices.OptionHeld = [] { return held; };
  }
  ~OptionKey() { gManipHostServices.OptionHeld = nullptr; }
  static inline bool held = false;
};

TEST_F(Matrices, RowAndColumnEditsKeepTheShapeWord) {
  Obj** m = IntMat(2, 2, {1, 2, 3, 4});
  InsertCol(m, 1);
  EXPECT_EQ(Dims(m), "2x3");
  EXPECT_EQ(SubObj(m, 1), nullptr);
  EXPECT_EQ(Show(SubObj(m, 2)), "2");
  DeleteCol(m, 1);
  InsertRow(m, 0);
  EXPECT_EQ(Dims(m), "3x2");
  DeleteRow(m, 0);
  NewCol(m);
  NewRow(m);
  EXPECT_EQ(Show(m), "[1,2,?;3,4,?;?,?,?]");
  DeleteRow(m, 2);
  DeleteCol(m, 2);
  DeleteCol(m, 7);  // outside: nothing
  EXPECT_EQ(Show(m), "[1,2;3,4]");
  // The block of a selection, clamped to the matrix; an empty block is null.
  Obj** block = ExtrMatrix(m, 0x00000202u | (1u << 16) | (0u << 24));  // rows 0..2, column 1..2
  EXPECT_EQ(Show(block), "[2;4]");
  DisposeObj(block);
  EXPECT_EQ(ExtrMatrix(m, 0x00000201u | (1u << 16)), nullptr);
  DisposeObj(m);
}

TEST_F(Matrices, InsertMatrixTilesAndGrowsZonesWithoutWidth) {
  Obj** m = NewMatrix(2, 3);
  SelBlock all{0, 0, 3, 2};
  InsertMatrix(m, &all, V("x"));
  EXPECT_EQ(Show(m), "[x,x,x;x,x,x]");
  SelBlock column{1, 0, 1, 2};
  InsertMatrix(m, &column, IntMat(2, 2, {1, 2, 3, 4}));
  EXPECT_EQ(Dims(m), "2x5");
  EXPECT_EQ(column.right, 3);
  EXPECT_EQ(Show(m), "[x,1,2,x,x;x,3,4,x,x]");
  SelBlock row{0, 2, 5, 2};
  InsertMatrix(m, &row, IntMat(1, 2, {7, 8}));
  EXPECT_EQ(Show(m), "[x,1,2,x,x;x,3,4,x,x;7,8,7,8,7]");
  DisposeObj(m);
}

TEST_F(Matrices, ProductsNormAndShapes) {
  // A row times a column is one sum of products.
  EXPECT_EQ(Outcome([] { return ExpMatrix(Mat(1, 3, {V("a"), V("b"), V("c")}), Mat(3, 1, {X(), V("y"), V("z")})); }),
            "a*x + b*y + c*z");
  EXPECT_EQ(Outcome([] { return ExpMatrix(IntMat(2, 3, {1, 2, 3, 4, 5, 6}), IntMat(2, 3, {1, 2, 3, 4, 5, 6})); }),
            "[1,2,3;4,5,6]*[1,2,3;4,5,6]");
  EXPECT_EQ(Outcome([] { return ExpMatrix(X(), IntMat(1, 2, {1, 2})); }), "[x*1,x*2]");
  EXPECT_EQ(Outcome([] { return ExpMatrix(V("A"), IntMat(1, 2, {1, 2})); }), "A*[1,2]");
  // The norm takes the modulus, so a complex vector (1, i) has norm sqrt(2).
  Obj** norm = VectorNorm(Mat(2, 1, {I(1), P(kPredefI)}));
  EXPECT_EQ(Show(norm), "sqrt(|1|^2 + |i|^2)");
  EXPECT_NEAR(CalcToReal(norm), std::sqrt(2.0), 1e-12);
  DisposeObj(norm);
  EXPECT_EQ(Outcome([] { return VectorNorm(IntMat(2, 2, {1, 2, 3, 4})); }), "error 13301");
  EXPECT_EQ(Outcome([] { return Determinant(IntMat(2, 3, {1, 2, 3, 4, 5, 6})); }), "error 13234");
  EXPECT_EQ(Outcome([] { return InvertMatrix(IntMat(2, 3, {1, 2, 3, 4, 5, 6})); }), "error 13234");
}

TEST_F(Matrices, InverseIsTheAdjugateOverTheDeterminant) {
  const uint8_t saved = AutoSimplifyMode;
  AutoSimplifyMode = 0;
  EXPECT_EQ(Outcome([] { return InvertMatrix(Mat(2, 2, {V("a"), V("b"), V("c"), V("g")})); }),
            "(1/(a*g - (c*b)))*[g,-b;-c,a]");
  AutoSimplifyMode = saved;
  // A determinant that simplifies to 0 is refused, never (1/0)·adj.
  EXPECT_EQ(Outcome([] { return InvertMatrix(Mat(2, 2, {X(), V("y"), Prod({I(2), X()}), Prod({I(2), V("y")})})); }),
            "error 13236");
  EXPECT_EQ(Outcome([] { return ExpandFully(Pow(IntMat(2, 2, {1, 2, 2, 4}), Neg(I(1)))); }), "error 13236");
}

TEST_F(Matrices, DeterminantBothWaysAndZeroColumn) {
  const auto m3 = [] {
    return Mat(3, 3, {X(), I(2), V("a"), I(1), V("y"), I(0), V("b"), I(3), Sum({X(), I(1)})});
  };
  Obj** byCofactors = CofactorDeterminant(m3());
  Obj** byElimination = UpperTriangulateDeterminant(m3());
  EXPECT_TRUE(SameValue(byCofactors, byElimination)) << Show(byCofactors) << " vs " << Show(byElimination);
  DisposeObj(byCofactors);
  DisposeObj(byElimination);
  {
    OptionKey option(true);
    Obj** d = Determinant(m3());
    Obj** c = CofactorDeterminant(m3());
    EXPECT_TRUE(SameValue(d, c));
    DisposeObj(d);
    DisposeObj(c);
  }
  EXPECT_EQ(Outcome([] { return UpperTriangulateDeterminant(Mat(3, 3, {I(0), X(), I(1), I(0), I(2), V("y"), I(0), I(5), I(7)})); }),
            "0");
}

TEST_F(Matrices, RowReductionCases) {
  const struct {
    int rows, cols;
    std::initializer_list<int> cells;
    const char* expected;
  } cases[] = {
      {2, 2, {1, 2, 3, 4}, "[1,2;0,-2]"},
      // The pivot row waits until a column has a pivot.
      {2, 2, {0, 1, 0, 2}, "[0,1;0,0]"},
      {2, 2, {0, 3, 1, 4}, "[1,4;0,3]"},
      // Three rows, two columns: done after the second column.
      {3, 2, {1, 2, 2, 5, 3, 7}, "[1,2;0,1;0,0]"},
  };
  for (const auto& c : cases) {
    Obj** m = IntMat(c.rows, c.cols, c.cells);
    EXPECT_EQ(Outcome([&] { return MatrixRowReduce(m); }), c.expected);
    DisposeObj(m);
  }
}

// Random symbolic matrices: entries are small integer combinations of x, y, a and b.
class RandomMatrices {
 public:
  explicit RandomMatrices(uint32_t seed) : state_(seed) {}
  Obj** Entry() {
    const char* names[] = {"x", "y", "a", "b"};
    const int k = Next(6);
    const int c = Next(7) - 3;
    Obj** n = c < 0 ? Neg(I(-c)) : I(c);
    if (k >= 4) return n;
    return Sum({Prod({I(Next(3) + 1), MakeVarRef(NameLookup(MainTheory, names[k]))}), n});
  }
  Obj** Square(int n) {
    Obj** m = NewMatrix(n, n);
    for (int i = 0; i < n * n; ++i) SetObj(m, i, Entry());
    return m;
  }

 private:
  int Next(int bound) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 16) % static_cast<uint32_t>(bound));
  }
  uint32_t state_;
};

TEST_F(Matrices, RandomSymbolicMatricesKeepTheirIdentities) {
  RandomMatrices random(2027);
  for (int round = 0; round < 4; ++round) {
    const int n = 2 + round % 2;
    Obj** a = random.Square(n);
    Obj** b = random.Square(n);
    // det(A·B) = det A · det B
    Obj** ab = ExpMatrix(DupObj(a), DupObj(b));
    Obj** lhs = Determinant(ab);
    Obj** rhs = nTimes(Determinant(DupObj(a)), Determinant(DupObj(b)));
    EXPECT_TRUE(SameValue(lhs, rhs)) << Show(lhs);
    DisposeObj(lhs);
    DisposeObj(rhs);
    // cofactors = elimination
    Obj** c = CofactorDeterminant(DupObj(a));
    Obj** e = UpperTriangulateDeterminant(DupObj(a));
    EXPECT_TRUE(SameValue(c, e)) << Show(c) << " vs " << Show(e);
    DisposeObj(c);
    DisposeObj(e);
    // A · inv(A) = I, element by element
    Obj** inverse = nullptr;
    if (oCatchError([&] { inverse = InvertMatrix(DupObj(a)); }) == 0) {
      Obj** scaled = ExpMatrix(TakeObj(inverse, 0), TakeObj(inverse, 1));
      DisposeObj(inverse);
      Obj** product = ExpMatrix(DupObj(a), scaled);
      for (int i = 0; i < n * n; ++i) {
        Obj** want = I(i / n == i % n ? 1 : 0);
        EXPECT_TRUE(SameValue(SubObj(product, i), want)) << Show(SubObj(product, i));
        DisposeObj(want);
      }
      DisposeObj(product);
    }
    DisposeObj(a);
    DisposeObj(b);
  }
}

TEST_F(Matrices, LargerEliminationsEqualCofactors) {
  RandomMatrices random(91);
  for (int n : {4, 5}) {
    Obj** a = random.Square(n);
    Obj** c = CofactorDeterminant(DupObj(a));
    Obj** e = UpperTriangulateDeterminant(a);
    EXPECT_TRUE(SameValue(c, e)) << n;
    DisposeObj(c);
    DisposeObj(e);
  }
}

// Elements that are polynomials are eliminated without fractions: the determinant comes out as
// one expanded sum, a zero pivot exchanges rows, and elements of any other kind or coefficients
// past 2^53 take the general elimination, which gives the same value.
TEST_F(Matrices, PolynomialEliminationIsExpandedAndFallsBack) {
  OptionKey option(true);
  EXPECT_EQ(Outcome([] { return Determinant(Mat(3, 3, {I(0), I(1), X(), I(1), I(0), V("y"), X(), V("y"), I(0)})); }),
            "2*x*y");
  EXPECT_EQ(Outcome([] { return Determinant(Mat(3, 3, {I(0), X(), I(1), I(0), I(2), V("y"), I(0), I(5), I(7)})); }), "0");
  EXPECT_EQ(Outcome([] { return Determinant(Mat(3, 3, {Sum({X(), I(1)}), I(0), I(0), I(0), Sum({X(), Neg(I(1))}), I(0), I(0), I(0), X()})); }),
            "x^3 - x");
  const auto big = [](int i) { return Sum({Prod({I(60000 + i * 7919 % 5003), X()}), I(70000 - i * 104729 % 6007)}); };
  Obj** cases[] = {
      Mat(3, 3, {nFcall(kPredefSin, X()), I(2), V("a"), I(1), V("y"), I(0), V("b"), I(3), Sum({X(), I(1)})}),
      Mat(4, 4, {big(0), big(1), big(2), big(3), big(4), big(5), big(6), big(7), big(8), big(9), big(10), big(11),
                 big(12), big(13), big(14), big(15)}),
  };
  for (Obj** m : cases) {
    Obj** c = CofactorDeterminant(DupObj(m));
    Obj** e = Determinant(m);
    EXPECT_TRUE(SameValue(c, e)) << Show(c) << " vs " << Show(e);
    DisposeObj(c);
    DisposeObj(e);
  }
}

// Elimination of elements outside the eight-variable polynomial path (atoms such as sin(x), or
// more than eight of them) is exact, puts no question (the scripted host has none to answer, and
// Expand is set to ask) and gives the cofactor value.
TEST_F(Matrices, EliminationOfManyAtomsIsExactAndAsksNothing) {
  OptionKey option(true);
  const uint8_t saved[2] = {ExpandBigThings, AlwaysPartialFractions};
  ExpandBigThings = AlwaysPartialFractions = 0;
  using Element = Obj** (*)(int i, int j);
  const Element kinds[] = {
      [](int i, int j) {
        return i == j ? Sum({nFcall(kPredefSin, X()), I(i + 2)})
                      : Sum({Prod({I((i * 3 + j * 5) % 7 + 1), X()}), Prod({I((i + j * j) % 5 - 2), V("y")}), V("a")});
      },
      // n² distinct atoms.
      [](int i, int j) { return nFcall(kPredefSin, Sum({X(), I(i * 5 + j + 1)})); },
  };
  for (Element element : kinds)
    for (int n : {4, 5}) {
      Obj** m = NewMatrix(n, n);
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) SetObj(m, i * n + j, element(i, j));
      Obj** c = CofactorDeterminant(DupObj(m));
      Obj** e = Determinant(m);
      EXPECT_TRUE(SameValue(c, e)) << n;
      DisposeObj(c);
      DisposeObj(e);
    }
  ExpandBigThings = saved[0];
  AlwaysPartialFractions = saved[1];
}

// No sum left inside a product or a power: a polynomial written out.
bool IsExpanded(Obj** e) {
  if ((*e)->type == '+' && (*e)->parent && (*(*e)->parent)->type != '-') return false;
  for (int i = 0; i < (*e)->count; ++i)
    if (SubObj(e, i) && (*SubObj(e, i))->type != 'v' && !IsExpanded(SubObj(e, i))) return false;
  return true;
}

TEST_F(Matrices, RandomPolynomialEliminationsAreExpandedCofactorValues) {
  OptionKey option(true);
  RandomMatrices random(4049);
  for (int round = 0; round < 24; ++round) {
    Obj** a = random.Square(3 + round % 3);
    Obj** c = CofactorDeterminant(DupObj(a));
    Obj** e = Determinant(a);
    EXPECT_TRUE(IsExpanded(e)) << Show(e);
    EXPECT_TRUE(SameValue(c, e)) << Show(c) << " vs " << Show(e);
    DisposeObj(c);
    DisposeObj(e);
  }
}

TEST_F(Matrices, ExpandUsesTheNormAndTheDeterminant) {
  EXPECT_EQ(Outcome([] { return ExpandFully(nAbs(IntMat(1, 2, {3, 4}))); }), "5");
  // Larger than cofactor expansion handles: eliminated instead of left alone.
  Obj** big = NewMatrix(7, 7);
  for (int i = 0; i < 49; ++i) SetObj(big, i, I(i / 7 == i % 7 ? 2 : 0));
  EXPECT_EQ(Outcome([&] { return ExpandFully(nAbs(big)); }), "128");
}

using MatrixCommands = AlgebraCommandTest;

TEST_F(MatrixCommands, RowReductionReplaysAfterAPremiseEdit) {
  Obj** a = SelectedPremise(IntMat(2, 2, {1, 2, 3, 4}));
  SingleManipulate(RowReduceManip, kRowReduceStep);
  Obj** c = Last();
  ASSERT_EQ((*c)->type, 'C');
  EXPECT_EQ(Show(SubObj(c, 0)), "y = [1,2;0,-2]");
  Edit(a, IntMat(2, 2, {0, 1, 0, 2}));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(StateOf(c).errorNumber, 0);
  EXPECT_EQ(Show(SubObj(c, 0)), "y = [0,1;0,0]");
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

TEST_F(Matrices, ResidueProofOnlyClaimsWhatHolds) {
  const struct {
    const char* what;
    std::function<Obj**()> e;
    bool nonZero;
  } cases[] = {
      {"x - y", [] { return Sum({X(), Neg(V("y"))}); }, true},
      {"(2x+1)/(x^3 + y)", [] { return Div(Sum({Prod({I(2), X()}), I(1)}), Sum({Xp(3), V("y")})); }, true},
      {"x^-2", [] { return Pow(X(), Neg(I(2))); }, true},
      // Zero written out: no claim, so the pivot search expands it as before.
      {"(x+1)^2 - x^2 - 2x - 1", [] { return Sum({Pow(Lin(1), I(2)), Neg(Xp(2)), Neg(Prod({I(2), X()})), Neg(I(1))}); }, false},
      {"0", [] { return I(0); }, false},
      // A vanishing denominator, a function and a real number are left to the caller.
      {"1/(x - x)", [] { return Div(I(1), Sum({X(), Neg(X())})); }, false},
      {"sin x", [] { return nFcall(kPredefSin, X()); }, false},
      {"2.5", [] { return NewReal(2.5); }, false},
  };
  for (const auto& c : cases) {
    Obj** e = c.e();
    EXPECT_EQ(ProvablyNonZero(e), c.nonZero) << c.what;
    DisposeObj(e);
  }
}

}  // namespace
}  // namespace enginetest
