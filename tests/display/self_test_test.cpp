// Self-test mode: the access code setting, the generator's sequence and test scripts that pass
// and fail.
#include <gtest/gtest.h>

#include <cstdlib>

#include "display/commands.h"
#include "display/keys.h"
#include "display/self_test.h"
#include "foundation/errors.h"
#include "foundation/numbers.h"
#include "foundation/theories.h"
#include "notebook_fixture.h"

namespace {

TEST(SelfTest, RandomZRepeatsItsSequence) {
  SeedRandomZ(0.234567374);
  std::vector<int> drawn;
  for (int i = 0; i < 8; ++i) drawn.push_back(RandomZ());
  EXPECT_EQ(drawn, (std::vector<int>{-26720, -15761, -21858, 26473, -26614, 12061, -10734, -21525}));
  SeedRandomZ(0.234567374);
  EXPECT_EQ(RandomZ(), -26720);
}

class SelfTestMode : public ActiveNotebookTest {
 protected:
  void TearDown() override {
    unsetenv("ORVANTA_SELF_TEST_CODE");
    ResetTestMode();
    TestDirective({"#"});
    TestDirective({"@"});
    ActiveNotebookTest::TearDown();
  }
  bool type(const std::string& s) {
    bool used = false;
    for (char c : s) used |= TestKeystrokeFilter(static_cast<unsigned char>(c));
    return used;
  }
  Obj** assume(Obj** e) {
    Obj** s = NewAssumptionOf(e);
    AppendProp(s, main);
    return s;
  }
};

TEST_F(SelfTestMode, TheAccessCodeIsASettingAndItsCharactersAreStillTyped) {
  setenv("ORVANTA_SELF_TEST_CODE", "zqz", 1);
  ResetTestMode();
  EXPECT_FALSE(type("quorbenix"));
  EXPECT_FALSE(testmode);
  EXPECT_FALSE(type("zqqz"));  // a wrong key restarts the code; its keys are typed all the same
  EXPECT_FALSE(testmode);
  type("qz");
  EXPECT_TRUE(testmode);
  setenv("ORVANTA_SELF_TEST_CODE", "", 1);  // empty: the mode is off
  ResetTestMode();
  type("zqz");
  type("quorbenix");
  EXPECT_FALSE(testmode);
}

TEST_F(SelfTestMode, RandomTestsReplaceEverySelectedObjectAndSelectTheNewOnes) {
  Obj** a = assume(NewBin('+', NewSym("x"), NewSym("y")));
  Select(SubObj(SubObj(a, 0), 0), kSelWhole);
  Select(SubObj(SubObj(a, 0), 1), kSelWhole);
  SeedRandomZ(0.234567374);
  RunTest(1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(TheSelection[i].object, SubObj(SubObj(a, 0), i));
    Obj** n = TheSelection[i].object;
    if ((*n)->type == '-') n = SubObj(n, 0);  // a negative integer is a negation
    EXPECT_EQ((*n)->type, 'i');
  }
  RunTest(3);  // rationals: a zero divisor is drawn again
  for (int i = 0; i < 2; ++i) EXPECT_NE((*TheSelection[i].object)->type, '?');
}

TEST_F(SelfTestMode, ACaseWithoutItsExpectedStatementFailsBeforeTheCommandRuns) {
  static int ran = 0;
  ran = 0;
  SetCommandAction("DoSimplify", [](long, long) { ++ran; });
  assume(NewBin('+', NewInt(2), NewInt(3)));
  TestDirective({"#Simplify"});
  EXPECT_EQ(oCatchError([&] { TestTheory(main); }), kErrTestFailed);
  EXPECT_EQ(ran, 0);
}

TEST_F(SelfTestMode, UnknownNamesAreRefused) {
  assume(NewInt(1));
  assume(NewInt(2));
  TestDirective({"@", "Nonsense"});
  EXPECT_EQ(oCatchError([&] { TestTheory(main); }), kErrUnknownGraphKind);
  TestDirective({"@"});
  TestDirective({"#Frobnicate"});
  EXPECT_EQ(oCatchError([&] { TestTheory(main); }), kErrUnknownManipulation);
}

TEST_F(SelfTestMode, AScriptPassesWhenTheResultIsTheExpectedStatementAndFailsOtherwise) {
  TestDirective({"#", "Simplify"});
  assume(NewBin('+', NewInt(2), NewInt(3)));
  assume(NewBin('=', NewBin('+', NewInt(2), NewInt(3)), NewInt(5)));  // what Simplify must give
  const int before = (*main)->count;
  EXPECT_EQ(oCatchError([&] { TestTheory(main); }), 0);
  // The result took the expected statement's place.
  ASSERT_EQ((*main)->count, before);
  EXPECT_EQ((*SubObj(main, before - 1))->type, 'C');

  assume(NewBin('+', NewInt(2), NewInt(2)));
  assume(NewBin('=', NewBin('+', NewInt(2), NewInt(2)), NewInt(5)));
  EXPECT_EQ(oCatchError([&] { TestTheory(main); }), kErrTestFailed);
}

}  // namespace
