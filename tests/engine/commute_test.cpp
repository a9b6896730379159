// Commute: reversing sums and products, refusing non-commuting factors, moving ranges.
#include "algebra_fixture.h"
#include "engine/commands/commute.h"

namespace enginetest {
namespace {

using Commute = AlgebraTest;

TEST_F(Commute, ReversesOrRefuses) {
  const struct {
    std::function<Obj**()> build;
    const char* expected;
  } cases[] = {
      {[] { return Sum({V("a"), V("b"), V("c")}); }, "c + b + a"},
      {[] { return Prod({V("a"), X(), V("y")}); }, "y*x*a"},
      {[] { return Prod({V("A"), V("B")}); }, "error 13253"},
      {[] { return Prod({I(2), V("A")}); }, "A*2"},
      {[] { return Pow(X(), I(2)); }, "error 13252"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome([&] { return CommuteManip(c.build()); }), c.expected);
}

TEST_F(Commute, MovesARangeWhereItMay) {
  Obj** s = Sum({V("a"), Neg(V("b")), V("c")});
  EXPECT_FALSE(CanCommute(s, 1, 2, 1));  // onto itself
  EXPECT_FALSE(CanCommute(s, 1, 2, 2));
  ASSERT_TRUE(CanCommute(s, 1, 2, 0));
  MoveAStretch(s, 1, 2, 0);
  EXPECT_EQ(Show(s), "-b + a + c");
  MoveAStretch(s, 0, 2, 3);
  EXPECT_EQ(Show(s), "c - b + a");
  DisposeObj(s);

  // A matrix may pass a scalar but not another matrix; an operator must stay last.
  Obj** p = Prod({V("A"), I(2), V("B"), P(kPredefD)});
  EXPECT_TRUE(CanCommute(p, 1, 2, 0));
  EXPECT_FALSE(CanCommute(p, 2, 3, 0));
  EXPECT_FALSE(CanCommute(p, 0, 1, 4));
  EXPECT_FALSE(CanCommute(p, 3, 4, 1));
  DisposeObj(p);
}

}  // namespace
}  // namespace enginetest
