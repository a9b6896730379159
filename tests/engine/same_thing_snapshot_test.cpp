// The flat record a pass keeps of the expression before it must answer exactly as IsSameThing on
// a copy would: a wrong "same" stops the passes early, a wrong "changed" runs another pass.
#include "engine/conclusions/same_thing_snapshot.h"

#include <functional>
#include <vector>

#include "engine/rules/equivalence.h"
#include "engine/simplify_fixture.h"
#include "engine/rules/owned_obj.h"

namespace enginetest {
namespace {

class SameThingSnapshotTest : public SimplifyTest {
 protected:
  // Records before, then checks Matches(after) against IsSameThing(after, before).
  static void ExpectAgrees(Obj** before, Obj** after, const char* what) {
    OwnedObj b{before}, a{after};
    SameThingSnapshot snapshot;
    ASSERT_TRUE(snapshot.Take(before)) << what;
    const bool expected = IsSameThing(after, before);
    EXPECT_EQ(snapshot.Matches(after), expected) << what;
  }
};

TEST_F(SameThingSnapshotTest, AgreesWithIsSameThingOnEdgeCases) {
  struct Case {
    const char* what;
    std::function<Obj**()> before, after;
    bool same;
  };
  const std::vector<Case> cases = {
      {"identical sum", [] { return Sum({V("x"), I(2)}); }, [] { return Sum({V("x"), I(2)}); }, true},
      {"one term more", [] { return Sum({V("x"), I(2)}); }, [] { return Sum({V("x"), I(2), I(3)}); }, false},
      {"other variable", [] { return Prod({V("x"), V("y")}); }, [] { return Prod({V("x"), V("z")}); }, false},
      {"integer and its real", [] { return Pow(V("x"), I(2)); }, [] { return Pow(V("x"), Rl(2.0)); }, true},
      {"real and its integer", [] { return Pow(V("x"), Rl(3.0)); }, [] { return Pow(V("x"), I(3)); }, true},
      {"reals 1e-15 apart", [] { return Rl(1.0); }, [] { return Rl(1.0 + 1e-15); }, true},
      {"reals 1e-9 apart", [] { return Rl(1.0); }, [] { return Rl(1.0 + 1e-9); }, false},
      {"parentheses in the result", [] { return Sum({V("x"), I(1)}); }, [] { return Par(Sum({V("x"), I(1)})); }, true},
      {"negation against its operand", [] { return Neg(V("x")); }, [] { return V("x"); }, false},
      {"quotient and product", [] { return Div(V("x"), V("y")); }, [] { return Prod({V("x"), V("y")}); }, false},
      {"empty slot against a term", [] { return NewNary('+', 2); },
       [] { return Sum({V("x"), V("y")}); }, false},
      {"empty slots alike", [] { return NewNary('+', 2); }, [] { return NewNary('+', 2); }, true},
  };
  for (const Case& c : cases) {
    Obj** before = c.before();
    Obj** after = c.after();
    {
      OwnedObj copy{DupObj(before)}, other{DupObj(after)};
      EXPECT_EQ(IsSameThing(other.h, copy.h), c.same) << c.what;
    }
    ExpectAgrees(before, after, c.what);
  }
}

TEST_F(SameThingSnapshotTest, AgreesWithIsSameThingOnSimplifiedResults) {
  const std::vector<std::function<Obj**()>> inputs = {
      [] { return Sum({Prod({I(2), V("x")}), Prod({I(3), V("x")}), I(1)}); },
      [] { return Div(Sum({Pow(Sum({V("x"), I(1)}), I(3)), Neg(I(1))}), V("x")); },
      [] { return Div(I(1), Sum({I(2), Div(I(1), Sum({V("x"), Div(I(2), I(3))}))})); },
      [] { return Prod({Sqrt(I(8)), V("y"), Pow(V("y"), Div(I(1), I(2)))}); },
      [] { return Sum({Rl(0.5), Prod({Rl(1.5), V("a")}), V("a")}); },
  };
  for (size_t i = 0; i < inputs.size(); ++i) {
    // Each pass of the simplifier against the expression it started from, until nothing changes.
    Obj** e = inputs[i]();
    for (int pass = 0; pass < 4; ++pass) {
      Obj** before = DupObj(e);
      e = SimpOne(e);
      ExpectAgrees(before, DupObj(e), "pass result");
    }
    DisposeObj(e);
  }
}

// Records far larger than the first room, one after another in the same room: every node of the
// first is still compared after the room grew, and a smaller record leaves nothing of it behind.
TEST_F(SameThingSnapshotTest, LargeRecordsAreComparedWhole) {
  auto big = [](double last) {
    Obj** sum = NewNary('+', 1000);
    for (int i = 0; i < 999; ++i) SetObj(sum, i, Pow(V(i % 2 ? "x" : "y"), I(i)));
    SetObj(sum, 999, Prod({Rl(last), V("x")}));
    return sum;
  };
  ExpectAgrees(big(0.5), big(0.5), "same large sum");
  ExpectAgrees(big(0.5), big(0.25), "large sum, last real differs");
  SameThingSnapshot snapshot;
  OwnedObj large{big(0.5)}, small{Sum({V("x"), I(2)})}, longer{Sum({V("x"), I(2), Pow(V("y"), I(2))})};
  ASSERT_TRUE(snapshot.Take(large.h));
  ASSERT_TRUE(snapshot.Take(small.h));
  EXPECT_TRUE(snapshot.Matches(small.h));
  EXPECT_FALSE(snapshot.Matches(longer.h));
  EXPECT_FALSE(snapshot.Matches(large.h));
}

// An operand whose own operands fill the room its parent made for the operands after it: the
// record must grow before those are written, wherever the end of the room falls.
TEST_F(SameThingSnapshotTest, NestedOperandsNearTheEndOfTheRoomGrowIt) {
  for (int k = 0; k < 700; ++k) {
    auto build = [k] {
      Obj** sum = NewNary('+', k + 2);
      for (int i = 0; i < k; ++i) SetObj(sum, i, V("x"));
      SetObj(sum, k, Neg(Sum({V("x"), V("y"), V("x"), V("y")})));
      SetObj(sum, k + 1, V("y"));
      return sum;
    };
    ExpectAgrees(build(), build(), "nested operand near the end");
  }
}

TEST_F(SameThingSnapshotTest, ExpressionsWithOtherLeavesAreNotRecorded) {
  SameThingSnapshot snapshot;
  OwnedObj parenthesised{Par(V("x"))};
  OwnedObj named{Sum({NewSym("x"), I(1)})};
  EXPECT_FALSE(snapshot.Take(parenthesised.h));
  EXPECT_FALSE(snapshot.Take(named.h));
  EXPECT_FALSE(snapshot.Matches(named.h));
}

}  // namespace
}  // namespace enginetest
