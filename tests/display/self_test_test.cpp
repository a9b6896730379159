// Self-test mode: the access code setting, the generator's sequence and test scripts that pass
// and fail.
#include <cstring>
#include <gtest/gtest.h>

#include <cstdlib>

#include "display/commands/commands.h"
#include "display/graph_display_services.h"
#include "display/input/keys.h"
#include "display/commands/self_test.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/theories.h"
#include "editor/nodes/matrix.h"
#include "editor/layout/paragraph.h"
#include "editor/nodes/type_style.h"
#include "notebook/comments/comments.h"
#include "notebook/install.h"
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

// A graph record with every raw slot empty and no statements.
Obj** BareGraph(unsigned char type) {
  Obj** g = NewObj(type, 80 * kObjSlotSize);
  std::memset(static_cast<void*>((*g)->slots()), 0, 80 * kObjSlotSize);
  (*g)->count = 0;
  return g;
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

// The graph kinds and additions by name, as the graphs give them.
bool FakeGraphCommand(const char* name, int* major, int* minor) {
  const std::string n = name;
  if (n == "Linear") return *major = 2, *minor = 0x081, true;
  if (n == "AddLine") return *major = 3, *minor = 0, true;
  return false;
}

TEST_F(SelfTestMode, UnknownNamesAreRefused) {
  gGraphDisplay.GraphCommandNamed = FakeGraphCommand;
  assume(NewInt(1));
  assume(NewInt(2));
  TestDirective({"@", "Nonsense"});
  EXPECT_EQ(oCatchError([&] { TestTheory(main); }), kErrUnknownGraphKind);
  TestDirective({"@"});
  TestDirective({"#Frobnicate"});
  EXPECT_EQ(oCatchError([&] { TestTheory(main); }), kErrUnknownManipulation);
  gGraphDisplay = {};
}

// An '@' case: the kind by name runs as a new graph or an addition; a graph in the case is copied
// after it, selected, and the copy is what the command changes and what is compared.
TEST_F(SelfTestMode, GraphCasesRunTheNamedCommandOnACopyOfTheirGraph) {
  static std::vector<long> ran;
  static std::vector<Obj**> selected;
  ran.clear();
  selected.clear();
  gGraphDisplay.GraphCommandNamed = FakeGraphCommand;
  SetCommandAction("DoNewGraphStuff", [](long major, long minor) {
    ran.push_back(major << 16 | minor);
    for (int i = 0; TheSelection[i].object; ++i) selected.push_back(TheSelection[i].object);
  });
  struct Row {
    const char* kind;
    long command;
  };
  for (const Row& row : {Row{"Linear", 2 << 16 | 0x081}, Row{"AddLine", 3 << 16}}) {
    ran.clear();
    selected.clear();
    Obj** a = assume(NewBin('=', NewSym("y"), NewSym("x")));
    Obj** graph = BareGraph('G');
    AppendProp(graph, main);
    (*graph)->level = kInlineLevel;
    Obj** expected = BareGraph('G');
    AppendProp(expected, main);
    const int before = (*main)->count;
    TestDirective({"@", row.kind});
    EXPECT_EQ(oCatchError([&] { TestTheory(main); }), 0) << row.kind;
    EXPECT_EQ(ran, std::vector<long>{row.command}) << row.kind;
    // The equation and the copy were selected; the copy replaced the expected graph.
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0], SubObj(a, 0));
    EXPECT_EQ(selected[1], SubObj(main, before - 1));
    EXPECT_NE(selected[1], graph);
    EXPECT_EQ((*main)->count, before);
    EXPECT_EQ(SubObj(main, before - 2), graph);
    DeleteObj(main, FirstProp(main), (*main)->count);
  }
  TestDirective({"@"});
  gGraphDisplay = {};
}

// Directives come from a comment's first paragraph only.
TEST_F(SelfTestMode, DirectivesAreReadFromTheFirstParagraph) {
  static std::vector<std::string> ran;
  ran.clear();
  InstallCommentServices();
  SetCommandAction("DoSimplify", [](long, long) { ran.push_back("Simplify"); });
  SetCommandAction("DoFactor", [](long, long) { ran.push_back("Factor"); });
  eSimpMatrix* paragraphs = eNewMatrix(2, 1);
  paragraphs->set(0, NewParagraph(CommentWords("#Simplify", &TheZeroTypeStyle, 0), 300));
  paragraphs->set(1, NewParagraph(CommentWords("#Factor", &TheZeroTypeStyle, 0), 300));
  AppendProp(NewCommentFromExpr(NewParagraph({paragraphs}, 300), 'c'), main);
  assume(NewBin('+', NewInt(2), NewInt(3)));
  assume(NewInt(5));
  EXPECT_EQ(oCatchError([&] { TestTheory(main); }), kErrTestFailed);  // the fake made nothing
  EXPECT_EQ(ran, std::vector<std::string>{"Simplify"});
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
