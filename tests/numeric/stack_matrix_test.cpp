// Numeric matrices: products, transposes, dot and cross products, indexing, inverses, determinants.
#include "foundation/objects/real_utils.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/stack_fixture.h"
#include "numeric/evaluator/stack_matrix.h"

namespace numerictest {
namespace {

using StackMatrices = StackTest;

TEST_F(StackMatrices, ProductsKeepWrittenOrderAndCollapseOneByOne) {
  PushMatrix(2, 1, {5, 6}, true);
  PushMatrix(2, 2, {1, 2, 3, 4}, true);  // the top is the left factor
  MultStack();
  // Bytes 1 and 2 of an entry's header hold its row and column counts, so a 2 x 2 times a 2 x 1
  // must leave 2 and 1 here.
  EXPECT_EQ(GetEntry(0)[1], 2);
  EXPECT_EQ(GetEntry(0)[2], 1);
  // Both factors hold integers, yet the product is real. Its elements are 1*5 + 2*6 = 17 and 3*5 +
  // 4*6 = 39.
  EXPECT_EQ(TopType(), kStackReal);
  EXPECT_EQ(TopReals(), (std::vector<double>{17, 39}));
  StartOver();

  PushMatrix(2, 1, {3, 4});
  PushMatrix(1, 2, {1, 2});
  MultStack();
  // A row times a column leaves a true scalar entry, not a 1 x 1 matrix, so PopReal can read 1*3 +
  // 2*4 = 11.
  EXPECT_TRUE(TopScalar());
  EXPECT_EQ(PopReal(), 11);

  PushMatrix(2, 2, {1, 2, 3, 4});
  PushInt(2);
  MultStack();
  EXPECT_EQ(TopReals(), (std::vector<double>{2, 4, 6, 8}));
  PushMatrix(1, 3, {1, 2, 3});
  // The scaled 2 x 2 is still below. The 1 x 3 on top is the left factor, and its 3 columns do not
  // match the 2 rows.
  EXPECT_EQ(ErrorOf([] { MultStack(); }), kErrProductShape);
  StartOver();
  const unsigned char tensor[4] = {kStackInt, 1, 1, 2};  // a third dimension
  PushBytes(tensor, 8, nullptr);
  PushInt(2);
  EXPECT_EQ(ErrorOf([] { MultStack(); }), kErrTensor);
}

TEST_F(StackMatrices, TransposeAndAdjoint) {
  PushMatrix(2, 3, {1, 2, 3, 4, 5, 6});
  TransposeStack(false);
  EXPECT_EQ(GetEntry(0)[1], 3);
  EXPECT_EQ(GetEntry(0)[2], 2);
  // Elements are read row by row, so the 3 x 2 result has rows 1 4, 2 5 and 3 6.
  EXPECT_EQ(TopReals(), (std::vector<double>{1, 4, 2, 5, 3, 6}));
  StartOver();
  PushComplexMatrix(1, 2, {{1, 1}, {2, 0}});
  AdjointStack();
  EXPECT_EQ(GetEntry(0)[1], 2);
  const std::vector<cx> v = TopElements();
  // The adjoint conjugates as well as transposes: 1 + i becomes 1 - i, while the real 2 only moves
  // to the second row.
  EXPECT_EQ(v[0].im, -1);
  EXPECT_EQ(v[1].re, 2);
}

TEST_F(StackMatrices, DotAndCrossProducts) {
  PushMatrix(1, 3, {1, 2, 3}, true);
  PushMatrix(3, 1, {4, 5, 6}, true);
  // A row and a column may be mixed, and integer operands keep an integer result: 4 + 10 + 18 =
  // 32.
  DotProdStack();
  EXPECT_EQ(TopType(), kStackInt);
  EXPECT_EQ(PopInt(), 32);
  PushMatrix(1, 2, {1, 2});
  PushMatrix(1, 3, {1, 2, 3});
  EXPECT_EQ(ErrorOf([] { DotProdStack(); }), kErrDotShape);
  StartOver();

  PushMatrix(1, 3, {1, 0, 0}, true);
  PushMatrix(1, 3, {0, 1, 0}, true);
  // The entry below the top is the left operand here, the reverse of MultStack: x cross y is +z.
  // The next case pushes y first and gets -z.
  CrossProdStack();
  EXPECT_EQ(TopReals(), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(Depth(), 1);
  StartOver();
  PushMatrix(1, 3, {0, 1, 0}, true);
  PushMatrix(3, 1, {1, 0, 0}, true);
  CrossProdStack();
  EXPECT_EQ(GetEntry(0)[2], 1);  // shaped like the top operand
  EXPECT_EQ(TopReals(), (std::vector<double>{0, 0, -1}));
  StartOver();
  PushMatrix(1, 2, {1, 0});
  PushMatrix(1, 2, {0, 1});
  CrossProdStack();
  // Two-element vectors give the scalar 1*1 - 0*0 = 1 instead of a vector.
  EXPECT_EQ(PopReal(), 1);
  PushMatrix(1, 4, {1, 2, 3, 4});
  PushMatrix(1, 4, {1, 2, 3, 4});
  EXPECT_EQ(ErrorOf([] { CrossProdStack(); }), kErrCrossShape);
}

TEST_F(StackMatrices, Indexing) {
  // Indices count from 1, and a position outside the base reads as NaN. One index into a matrix
  // selects a whole row, so 2 gives {3, 4}. With a pair, the scalar 5 acts like 5 times the
  // identity: 5 at (1, 1) and 0 at (1, 2). With a single index it gives NaN.
  struct Case {
    const char* what;
    int rows, cols;
    std::vector<double> base;  // empty: the scalar 5
    std::vector<double> index;  // one value or a pair
    std::vector<double> expected;  // empty: NaN
  } cases[] = {
      {"vector at 2", 1, 3, {10, 20, 30}, {2}, {20}},
      {"vector at 4", 1, 3, {10, 20, 30}, {4}, {}},
      {"vector at 0", 1, 3, {10, 20, 30}, {0}, {}},
      {"column at 3", 3, 1, {10, 20, 30}, {3}, {30}},
      {"matrix at (2, 1)", 2, 2, {1, 2, 3, 4}, {2, 1}, {3}},
      {"matrix at 2", 2, 2, {1, 2, 3, 4}, {2}, {3, 4}},
      {"matrix at (3, 1)", 2, 2, {1, 2, 3, 4}, {3, 1}, {}},
      {"scalar at (1, 1)", 0, 0, {}, {1, 1}, {5}},
      {"scalar at (1, 2)", 0, 0, {}, {1, 2}, {0}},
      {"scalar at 1", 0, 0, {}, {1}, {}},
  };
  for (const Case& c : cases) {
    StartOver();
    if (c.index.size() == 1) PushInt(static_cast<int32_t>(c.index[0]));
    else PushMatrix(1, 2, c.index, true);
    int i, j;
    bool single;
    // The index must be taken off the stack before the base is pushed. The values in i, j and
    // single then carry it over to IndexStack, which finds only the base on top.
    IndexInterp(&i, &j, &single);
    if (c.base.empty()) PushInt(5);
    else PushMatrix(c.rows, c.cols, c.base);
    IndexStack(i, j, single);
    ASSERT_EQ(Depth(), 1) << c.what;
    if (c.expected.empty()) {
      EXPECT_TRUE(std::isnan(PopReal())) << c.what;
    } else {
      EXPECT_EQ(TopReals(), c.expected) << c.what;
    }
  }
  PushMatrix(1, 3, {1, 2, 3});
  int i, j;
  bool single;
  EXPECT_EQ(ErrorOf([&] { IndexInterp(&i, &j, &single); }), kErrIndexShape);
}

TEST_F(StackMatrices, InverseAndDeterminant) {
  PushMatrix(2, 2, {2, 0, 0, 4}, true);
  RecipStack();
  EXPECT_EQ(TopReals(), (std::vector<double>{0.5, 0, 0, 0.25}));
  StartOver();
  PushMatrix(2, 2, {1, 2, 3, 4}, true);
  AbsStack();
  // For a square matrix AbsStack gives the determinant with its sign, 1*4 - 2*3 = -2, not a
  // magnitude. The tolerance leaves room for rounding in the elimination.
  EXPECT_NEAR(PopReal(), -2, 1e-14);

  PushMatrix(3, 3, {2, -1, 0, -1, 2, -1, 0, -1, 2});
  // The copy on top is inverted and so becomes the left factor, with the original below it as the
  // right one.
  DupStack();
  RecipStack();
  MultStack();  // A^-1 A
  const std::vector<double> identity = TopReals();
  // In a 3 x 3 stored by rows the diagonal sits at 0, 4 and 8, the multiples of 4.
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(identity[k], k % 4 == 0 ? 1 : 0, 1e-15) << k;
  StartOver();

  PushComplexMatrix(2, 2, {{0, 1}, {0, 0}, {0, 0}, {0, 1}});
  AbsStack();
  EXPECT_EQ(PopReal(), -1);  // i * i
  PushComplexMatrix(2, 2, {{0, 2}, {0, 0}, {0, 0}, {1, 0}});
  RecipStack();
  EXPECT_EQ(TopElements()[0].im, -0.5);
}

TEST_F(StackMatrices, SingularMatrixHasDeterminantZeroAndNoInverse) {
  for (auto m : {std::vector<double>{1, 2, 2, 4}, std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9},
                 std::vector<double>{0, 0, 0, 0}}) {
    const int n = m.size() == 4 ? 2 : 3;
    StartOver();
    PushMatrix(n, n, m);
    AbsStack();
    // The comparison is exact on purpose. In the 3 x 3 case rows 1 and 3 add up to twice row 2,
    // and a rounding residue left by elimination must not pass for a pivot.
    EXPECT_EQ(PopReal(), 0) << m.size();
    PushMatrix(n, n, m);
    EXPECT_EQ(ErrorOf([] { RecipStack(); }), kErrSingular) << m.size();
  }
  // Smallness alone does not make a matrix singular: a fixed threshold on the pivots would refuse
  // this one, whose inverse has 1e20 on the diagonal.
  PushMatrix(2, 2, {1e-20, 0, 0, 1e-20});
  RecipStack();  // tiny but regular
  EXPECT_EQ(TopReals()[0], 1e20);
}

TEST_F(StackMatrices, AnInfiniteElementIsNoZeroPivot) {
  PushMatrix(2, 2, {oInfinity, 0, 0, 1});
  AbsStack();
  EXPECT_EQ(PopReal(), oInfinity);
  PushMatrix(2, 2, {oInfinity, 0, 0, 1});
  ASSERT_EQ(ErrorOf([] { RecipStack(); }), 0);
  // 1 / infinity is 0, and the zeros beside it must not turn into NaN through products such as 0 *
  // infinity.
  EXPECT_EQ(TopReals(), (std::vector<double>{0, 0, 0, 1}));
}

TEST_F(StackMatrices, ScalarsAssembleIntoTheirWidestKind) {
  PushInt(1);
  PushReal(2.5);
  PushInt(3);
  PushComplex({0, 1});
  // The first scalar pushed becomes the first element, and the single complex one widens all four.
  ScalarToMatrixStack(2, 2);
  EXPECT_EQ(TopType(), kStackComplex);
  const std::vector<cx> v = TopElements();
  EXPECT_EQ(v[1].re, 2.5);
  EXPECT_EQ(v[3].im, 1);
  EXPECT_EQ(Depth(), 1);
  PushInt(7);
  ScalarToMatrixStack(1, 1);
  EXPECT_FALSE(TopScalar());  // a 1 x 1 list stays a list
  // A column count of 256 does not fit the header's one-byte field.
  EXPECT_EQ(ErrorOf([] { ScalarToMatrixStack(1, 256); }), kErrStackFull);
}

}  // namespace
}  // namespace numerictest
