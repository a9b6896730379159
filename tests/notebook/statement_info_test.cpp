// Get Info: descriptions, counts, matrix sizes and the premises More Info lists.
#include "engine/conclusions/conclusions.h"
#include "foundation/objects/constructors.h"
#include "notebook/outline/statement_info.h"
#include "notebook_fixture.h"

namespace nbtest {
namespace {

using StatementInfo = NotebookTest;

// Builds small statements by hand, runs the notebook's description commands on them and checks the
// counts those commands leave behind. DescribeObject sets the statement and part counts,
// ListPremisesOf the premise count, and the accessors report the latest call. A matrix has no
// statement count, so -1 must replace the 1 left by the section.
TEST_F(StatementInfo, SectionsCountTheirStatementsAndMatricesTheirShape) {
  Obj** section = NewTheory();
  AppendProp(section, MainTheory);
  DescribeObject(section);
  EXPECT_EQ(DescribedStatements(), 0);
  AppendProp(NewAssum(NewSym("x")), section);
  DescribeObject(section);
  EXPECT_EQ(DescribedStatements(), 1);
  Obj** m = NewMatrix(2, 3);
  for (int i = 0; i < 6; ++i) SetObj(m, i, NewInt(i));
  Obj** s = NewAssum(m);
  AppendProp(s, MainTheory);
  DescribeObject(SubObj(s, 0));
  EXPECT_EQ(DescribedParts(), 6);
  EXPECT_EQ(DescribedStatements(), -1);
}

TEST_F(StatementInfo, MoreInfoListsTheFirstSevenOfNinePremises) {
  std::vector<Obj**> premises;
  for (int i = 0; i < 9; ++i) {
    premises.push_back(NewAssum(NewInt(i)));
    AppendProp(premises.back(), MainTheory);
  }
  Obj** conclusion = NewAssum(NewSym("y"));
  AppendProp(conclusion, MainTheory);
  // The first premise goes in with the conclusion itself, so the loop below starts at 1; all nine
  // are attached before the list stops at seven.
  TxConclusion(conclusion, premises[0]);
  for (int i = 1; i < 9; ++i) AppendConting(conclusion, premises[static_cast<size_t>(i)]);
  ListPremisesOf(conclusion);
  EXPECT_EQ(ListedPremises(), 7);
}

TEST_F(StatementInfo, NothingSelectedIsRefused) {
  EXPECT_EQ(oCatchError([] { DoGetInfo(); }), kErrNothingToDescribe);
}

}  // namespace
}  // namespace nbtest
