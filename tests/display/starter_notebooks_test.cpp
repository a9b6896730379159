// Starter entries: how they are shown, grouped and sorted; the chooser over a starter folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "display/window/starter_notebooks.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "notebook_fixture.h"

namespace {

// A letter prefix such as "a)" goes, with or without a space after it, and underscores become
// spaces. Known extensions are dropped whatever their case, but just one of them: "x.vdr.html"
// keeps its .vdr, and "notes.txt" stays whole.
TEST(Starters, DisplayNames) {
  struct Case {
    const char* name;
    const char* shown;
  };
  const Case cases[] = {{"a) Algebra", "Algebra"},       {"My_Notebook.vdr", "My Notebook"},
                        {"b)Graphs.VDR", "Graphs"},       {"Tour.html", "Tour"},
                        {"Movie.MOV", "Movie"},           {"notes.txt", "notes.txt"},
                        {"x.vdr.html", "x.vdr"},          {"a)", ""},
                        {"plain", "plain"}};
  for (const Case& c : cases) EXPECT_EQ(StarterDisplayName(c.name), c.shown) << c.name;
}

// The first argument is the entry and the second the one before it. An empty previous name counts
// as a change of prefix, but an entry without a prefix starts no group, even after a prefixed one.
TEST(Starters, AGroupStartsWhereItsPrefixChanges) {
  EXPECT_TRUE(StarterStartsGroup("a) Algebra", ""));
  EXPECT_FALSE(StarterStartsGroup("a) Calculus", "a) Algebra"));
  EXPECT_TRUE(StarterStartsGroup("b) Graphs", "a) Calculus"));
  EXPECT_FALSE(StarterStartsGroup("Graphs", "a) Calculus"));
}

// Points XDG_DATA_HOME at a temporary folder, so that the starters found are the ones made here
// and not the user's own.
class StarterFolder : public ActiveNotebookTest {
 protected:
  std::filesystem::path home = std::filesystem::temp_directory_path() / "orvanta_starters_test";
  // getenv may return null, from which a std::string must not be built, so an empty string stands
  // for an unset variable and TearDown unsets it again.
  std::string savedData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  void SetUp() override {
    ActiveNotebookTest::SetUp();
    std::filesystem::remove_all(home);
    const std::filesystem::path starters = home / "Orvanta" / "Starters";
    // One call makes the whole path, which must exist before the files below can be written into
    // it. The subfolder is itself an entry to be listed.
    std::filesystem::create_directories(starters / "b) Calculus");
    for (const char* name : {"a) algebra.vdr", "A) Basics.vdr", ".hidden", "Zeta_notes.vdr"})
      std::ofstream(starters / name) << "x";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
  }
  void TearDown() override {
    if (savedData.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    std::filesystem::remove_all(home);
    ActiveNotebookTest::TearDown();
  }
};

TEST_F(StarterFolder, EntriesAreSortedWithoutRegardToCaseAndHiddenOnesLeftOut) {
  const std::vector<oFilename> entries = ListStarterFolder(oFilename(home / "Orvanta" / "Starters", ""));
  std::vector<std::string> names;
  for (const oFilename& f : entries) names.push_back(f.name);
  // Plain byte order would put "A) Basics.vdr" first and "Zeta_notes.vdr" before "a) algebra.vdr",
  // since capitals sort before small letters. The folder is sorted in among the files.
  EXPECT_EQ(names, (std::vector<std::string>{"a) algebra.vdr", "A) Basics.vdr", "b) Calculus", "Zeta_notes.vdr"}));
}

TEST_F(StarterFolder, CancellingTheChooserOpensNothing) {
  ScriptedDialogHost host;
  DialogHostScope scope{&host};
  host.answer(1048, 6);
  DoStarterNotebook();
  // The chooser is the one dialog shown: after the cancel no other follows.
  EXPECT_EQ(host.shown, std::vector<short>{1048});
  EXPECT_TRUE(host.problems.empty()) << host.problems;
}

}  // namespace
