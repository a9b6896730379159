// Value stack: entry layout, typed pushes and pops, rearranging, the free-space rule, objects.
#include <climits>

#include "foundation/objects/constructors.h"
#include "foundation/notebook_fixture.h"
#include "foundation/objects/real_utils.h"
#include "numeric/stack_fixture.h"

namespace numerictest {
namespace {

using ValueStack = StackTest;

TEST_F(ValueStack, EntryLengthsFollowTypeAndShape) {
  PushInt(7);
  // Every entry has a 4-byte header before its elements. An integer takes 4 bytes, a real 8 and a
  // complex number 16, which gives 8, 12 and 20. Three reals make 4 + 24 = 28.
  EXPECT_EQ(ValLength(GetEntry(0)), 8);
  PushReal(1.5);
  EXPECT_EQ(ValLength(GetEntry(0)), 12);
  PushComplex({1, 2});
  EXPECT_EQ(ValLength(GetEntry(0)), 20);
  Push3Vector(1, 2, 3);
  EXPECT_EQ(ValLength(GetEntry(0)), 28);
  PushMatrixEntry(kStackInt, 1, 3, nullptr);  // 12 bytes of elements
  EXPECT_EQ(ValLength(GetEntry(0)), 16);
  EXPECT_EQ(Depth(), 5);
  // GetEntry counts down from the top, so 4 is the integer pushed first.
  EXPECT_EQ(GetEntry(4)[0], kStackInt);
}

TEST_F(ValueStack, ComplexWithZeroImaginaryPartLandsAsReal) {
  PushComplex({2.5, 0});
  EXPECT_EQ(TopType(), kStackReal);
  PushComplex({2.5, 1});
  EXPECT_EQ(TopType(), kStackComplex);
}

TEST_F(ValueStack, PopRealOfComplexKeepsOnlyNegligibleImaginaryParts) {
  struct Case { cx z; double expected; } cases[] = {
      {{3, 1e-20}, 3}, {{3, 1e-10}, oNAN}, {{0, 0}, 0}, {{-2, -1e-18}, -2}};
  for (const Case& c : cases) {
    // The entry is written with PushBytes because PushComplex would store 0 + 0i as a real, and
    // the complex branch of PopReal would not be reached.
    const unsigned char header[4] = {kStackComplex, 0, 0, 0};
    PushBytes(header, 16, &c.z);
    const double x = PopReal();
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(x)) << c.z.re << "+" << c.z.im << "i";
    } else {
      EXPECT_EQ(x, c.expected) << c.z.re << "+" << c.z.im << "i";
    }
  }
}

TEST_F(ValueStack, PopIntRoundsHalfUpAndChecksItsRange) {
  // Halves go up, towards positive infinity, so -2.5 gives -2. The limits exclude both ends of the
  // 32-bit range: 2147483646.6 would round to 2147483647 and is refused, as is -2147483648.
  struct Case { double x; int32_t expected; short error; } cases[] = {
      {2.5, 3, 0}, {-2.5, -2, 0}, {2147483646.4, 2147483646, 0}, {-2147483647.0, -2147483647, 0},
      {2147483646.6, 0, kErrIntRange}, {1e10, 0, kErrIntRange}, {oNAN, 0, kErrIntRange},
      {-2147483648.0, 0, kErrIntRange}};
  for (const Case& c : cases) {
    PushReal(c.x);
    int32_t n = 0;
    EXPECT_EQ(ErrorOf([&] { n = PopInt(); }), c.error) << c.x;
    if (!c.error) {
      EXPECT_EQ(n, c.expected) << c.x;
    }
  }
  PushComplex({4.4, 7});
  // PopInt drops the imaginary part, where PopReal would answer NaN. An out-of-range real part of
  // a complex number raises kErrNoValue rather than kErrIntRange.
  EXPECT_EQ(PopInt(), 4);
  PushComplex({3e9, 7});
  EXPECT_EQ(ErrorOf([] { PopInt(); }), kErrNoValue);
}

TEST_F(ValueStack, MatrixPoppedAsScalarReadsAsNaN) {
  PushInt(1);
  PushMatrix(2, 3, {1, 2, 3, 4, 5, 6});
  EXPECT_TRUE(std::isnan(PopReal()));
  // The matrix is removed whole although it has no scalar value, leaving just the integer below.
  EXPECT_EQ(Depth(), 1);
}

TEST_F(ValueStack, VectorPopsAcceptEitherOrientation) {
  double x, y, z;
  PushMatrix(2, 1, {1, 2});
  Pop2Vector(&x, &y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  PushMatrix(1, 2, {1, 2}, true);
  Pop2Vector(&x, &y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  // A scalar NaN is accepted as an unknown vector and makes both parts NaN, while an ordinary
  // scalar such as 5 is an error.
  PushReal(oNAN);
  Pop2Vector(&x, &y);
  EXPECT_TRUE(std::isnan(x) && std::isnan(y));
  PushInt(5);
  EXPECT_EQ(ErrorOf([&] { Pop2Vector(&x, &y); }), kErrVectorNot2);
  PushMatrix(1, 3, {1, 2, 3});
  EXPECT_EQ(ErrorOf([&] { Pop2Vector(&x, &y); }), kErrVectorNot2);
  // The one entry left is the 1 x 3, which Pop3Vector reads next. The scalar 5 refused before it
  // is already gone.
  EXPECT_EQ(Depth(), 1);  // a wrong shape is not popped
  Pop3Vector(&x, &y, &z);
  EXPECT_EQ(z, 3);
  PushMatrix(2, 2, {1, 2, 3, 4});
  EXPECT_EQ(ErrorOf([&] { Pop3Vector(&x, &y, &z); }), kErrVectorNot3);
  StartOver();
  // The shape 1 x 3 is a valid one for this pop, so the unknown type code is what gets refused.
  const unsigned char badType[4] = {'4', 1, 3, 0};
  PushBytes(badType, 0, nullptr);  // no element has a size
  EXPECT_EQ(ErrorOf([&] { Pop3Vector(&x, &y, &z); }), kErrBadElementType);
}

TEST_F(ValueStack, RearrangingMovesWholeEntries) {
  PushInt(1);
  PushReal(2);
  PushInt(3);
  // The first argument is the number of top entries to keep, the second how many to remove below
  // them. Here 3 stays and 2 goes. The entries differ in length, so the bytes above the gap have
  // to move.
  DropStack(1, 1);  // [1, 3]
  EXPECT_EQ(Depth(), 2);
  EXPECT_EQ(PopInt(), 3);
  EXPECT_EQ(PopInt(), 1);
  PushInt(1);
  Push2Vector(5, 6);
  SwapStack();
  EXPECT_EQ(PopInt(), 1);
  PushInt(4);
  OverStack();  // [v, 4, v]
  PushInt(9);
  // One entry is kept and two are removed: from [v, 4, v, 9] the 4 and the copied vector go.
  DropStack(1, 2);  // [v, 9]
  EXPECT_EQ(PopInt(), 9);
  EXPECT_EQ(TopReals(), (std::vector<double>{5, 6}));
  PopBytes();
  EXPECT_TRUE(StackEmpty());
}

TEST_F(ValueStack, PushNeedsMoreThanTenBytesBeyondItsElements) {
  const unsigned char filler[4] = {kStackInt, 0, 0, 0};
  // The 4-byte header plus kNumStackSize - 24 bytes of elements leave exactly 20 free.
  PushBytes(filler, kNumStackSize - 24, nullptr);  // 20 bytes stay free
  EXPECT_EQ(cStackLevel - cStack, 20);
  PushReal(1);  // 8 + 10 < 20
  // 18 free bytes equal 8 + 10, and the rule asks for strictly more, so this push is refused and
  // the level stays where it was.
  cStackLevel = cStack + 18;
  EXPECT_EQ(ErrorOf([] { PushReal(1); }), kErrStackFull);
  EXPECT_EQ(cStackLevel - cStack, 18);
}

TEST_F(ValueStack, ShapesBeyondTheHeaderBytesAreRefusedBeforePushing) {
  EXPECT_EQ(ErrorOf([] { PushMatrixEntry(kStackInt, 1, 256, nullptr); }), kErrStackFull);
  EXPECT_TRUE(StackEmpty());
  PushMatrixEntry(kStackInt, 1, 255, nullptr);
  EXPECT_EQ(GetEntry(0)[2], 255);
}

TEST_F(ValueStack, PoppingAnEmptyStackIsFatal) {
  // A death test runs its statement in a child process, so the abort does not end the test run.
  EXPECT_DEATH(PopBytes(), "PopBytes Overflow");
}

// Popping objects needs a notebook as well as the stack, and i must be generated because complex
// values are written with it. The tear-down runs in reverse, with the stack freed before the
// notebook.
class ValueStackObjects : public notebooktest::NotebookTest {
 protected:
  void SetUp() override {
    NotebookTest::SetUp();
    GeneratePreDef(MainTheory, kPredefI);
    InitNumStack();
  }
  void TearDown() override {
    FreeNumStack();
    NotebookTest::TearDown();
  }
};

TEST_F(ValueStackObjects, ScalarsBecomeNumbersAndComplexExpressions) {
  PushComplex({0.5, -1});
  Obj** sum = PopObj();
  // 0.5 - i becomes the sum of 0.5 and a negated i: a factor of 1 is left out.
  ASSERT_EQ((*sum)->type, '+');
  EXPECT_EQ(GetReal(SubObj(sum, 0)), 0.5);
  Obj** negI = SubObj(sum, 1);
  ASSERT_EQ((*negI)->type, '-');
  EXPECT_TRUE(IsI(SubObj(negI, 0)));
  DisposeObj(sum);

  PushComplex({0, 2});
  Obj** product = PopObj();
  // A zero real part is left out, so 2i is just the product 2 * i.
  ASSERT_EQ((*product)->type, '*');
  EXPECT_EQ(GetReal(SubObj(product, 0)), 2);
  EXPECT_TRUE(IsI(SubObj(product, 1)));
  DisposeObj(product);

  const cx zero = {0, 0};  // element arithmetic can leave 0 + 0i: it is the number 0
  const unsigned char header[4] = {kStackComplex, 0, 0, 0};
  PushBytes(header, 16, &zero);
  Obj** number = PopObj();
  EXPECT_EQ(GetReal(number), 0);
  DisposeObj(number);

  PushComplex({oNAN, 1});
  Obj** unknown = PopObj();
  // A NaN in the real part makes the whole number unknown, although the imaginary part is 1.
  EXPECT_TRUE(IsUnk(unknown));
  DisposeObj(unknown);
}

TEST_F(ValueStackObjects, MatrixBecomesMatrixObjectRowByRow) {
  Push2Vector(1, 2);
  PopBytes();
  const double v[4] = {1, 2, 3, 4.5};
  PushMatrixEntry(kStackReal, 2, 2, v);
  Obj** m = PopObj();
  int rows, cols;
  GetDimensions(m, &rows, &cols);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 2);
  // Index 2 is the first element of the second row. Stored by columns, it would be 2 instead of 3.
  EXPECT_EQ(GetReal(SubObj(m, 2)), 3);
  EXPECT_EQ(GetReal(SubObj(m, 3)), 4.5);
  DisposeObj(m);
  EXPECT_TRUE(StackEmpty());
}

}  // namespace
}  // namespace numerictest
