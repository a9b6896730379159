// The information dialog's counts and texts, and the password commands on the scripted host.
#include <gtest/gtest.h>

#include "display/window/notebook_info.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/knowledge/theories.h"
#include "notebook/file/enciphered.h"
#include "notebook_fixture.h"

namespace {

TEST(NotebookInfoTexts, VersionsAndFormats) {
  EXPECT_EQ(VersionText(200), "2.50");
  EXPECT_EQ(VersionText(300), "3.0.0");
  EXPECT_EQ(VersionText(251), "2.5.1");
  // A marker with no matching text stays as written: two texts fill ^1 and ^2, and ^3 is left in
  // the result.
  EXPECT_EQ(FillFormat("^1 of ^2, ^3", {"a", "b"}), "a of b, ^3");
  EXPECT_EQ(FillFormat("100^ done ^", {"x"}), "100^ done ^");
  EXPECT_EQ(FillFormat("%s %n ^1", {"%s"}), "%s %n %s");  // no printf on resource text
}

class Passwords : public ActiveNotebookTest {
 protected:
  ScriptedDialogHost host;
  // Declared after the host because it takes its address; members are destroyed in reverse, so the
  // scope ends while the host still exists.
  DialogHostScope scope{&host};
  void TearDown() override {
    EXPECT_TRUE(host.problems.empty()) << host.problems;
    // An answer left in the script means an expected dialog never came up, so each test must queue
    // exactly the dialogs it causes.
    EXPECT_TRUE(host.scriptDone());
    ActiveNotebookTest::TearDown();
  }
};

TEST_F(Passwords, SetTwiceTypedThenUnlockedOnlyByTheRightOne) {
  // The two entries differ by one letter, so 803 follows and the same call asks again; the equal
  // pair then ends in 804.
  host.answer(844, 1, {{3, "open sesame"}, {4, "open sesam"}}).answer(803, 1);
  host.answer(844, 1, {{3, "open sesame"}, {4, "open sesame"}}).answer(804, 1);
  DoChangePassword();
  EXPECT_EQ(host.shown, (std::vector<short>{844, 803, 844, 804}));
  ASSERT_FALSE(nb->passwordVerifier.empty());
  EXPECT_EQ(nb->passwordVerifier.find("sesame"), std::string::npos);
  EXPECT_TRUE(nb->changed);

  nb->locked = 1;  // as a notebook opens
  // No answer is queued here, so the refusal has to come before any dialog is shown.
  EXPECT_EQ(oCatchError([] { DoChangePassword(); }), kErrNotebookLocked);
  // Unlike the change command, a wrong guess ends the call after 803, and unlocking needs a second
  // call.
  host.answer(845, 1, {{3, "guess"}}).answer(803, 1);
  DoUnlockPassword();
  EXPECT_TRUE(nb->locked);
  host.answer(845, 1, {{3, "open sesame"}}).answer(804, 1);
  DoUnlockPassword();
  EXPECT_FALSE(nb->locked);

  host.answer(844, 1).answer(804, 1);  // both empty: the password goes
  DoChangePassword();
  EXPECT_TRUE(nb->passwordVerifier.empty());
  EXPECT_EQ(nb->key, 0);
}

TEST_F(Passwords, CancelLeavesTheNotebookAlone) {
  // The entries match, so only button 2 can be what keeps the password from being set.
  host.answer(844, 2, {{3, "x"}, {4, "x"}});
  DoChangePassword();
  EXPECT_TRUE(nb->passwordVerifier.empty());
  EXPECT_FALSE(nb->changed);
}

TEST_F(Passwords, InfoCountsTheNotebook) {
  // The main theory already holds declarations, so the later checks compare differences from these
  // counts.
  const NotebookCounts before = CountNotebook(main);
  EXPECT_EQ(before.statements, before.names + 1);  // the declarations and the main theory itself
  AppendProp(NewAssumptionOf(NewBin('+', NewInt(1), NewInt(2))), main);
  AppendProp(NewObj('H', 0), main);
  const NotebookCounts c = CountNotebook(main);
  EXPECT_EQ(c.statements - before.statements, 2);
  EXPECT_EQ(c.rules - before.rules, 1);
  EXPECT_EQ(c.theories, 1);
  EXPECT_EQ(c.objects - before.objects, 5);  // the rule, the assumption, its sum and two numbers
  EXPECT_EQ(NeededVersion(nb, c), 200);
  nb->passwordVerifier = "v";
  // A non-empty verifier alone raises the needed version from 200 to 300.
  EXPECT_EQ(NeededVersion(nb, c), 300);
  nb->passwordVerifier.clear();
  host.answer(850, 1);
  DoNotebookInfo();
}

}  // namespace
