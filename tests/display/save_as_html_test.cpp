// Save as HTML: the names proposed and written, and the question before a file is replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <fstream>
#include <iterator>

#include "display/window/save_as_html.h"
#include "foundation/objects/errors.h"
#include "notebook/file/file_format.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "notebook_fixture.h"
#include "shell/file_dialog_services.h"

namespace {

// Every row runs through both functions. "Course Notes.vdr" loses its capitals, its space and its
// extension and becomes coursenotes.vdp, whose base is coursenotes; "v1.2 draft" is cut at its
// dot, leaving v1. A name with no ASCII letter or digit before the dot falls back to notebook, so
// the written files have a base name to share.
TEST(SaveAsHTMLNames, FlattenedAndNeverEmpty) {
  struct Case {
    const char* file;
    const char* proposed;
    const char* base;
  };
  const Case cases[] = {
      {"Course Notes.vdr", "coursenotes.vdp", "coursenotes"},
      {"Web Copy.VDP", "webcopy.vdp", "webcopy"},
      {"\x8A\x9A.vdr", "notebook.vdp", "notebook"},  // no ASCII letter or digit
      {"", "notebook.vdp", "notebook"},
      {"v1.2 draft", "v1.vdp", "v1"},
      {".vdp", "notebook.vdp", "notebook"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProposedWebName(c.file), c.proposed) << c.file;
    EXPECT_EQ(WebBaseName(ProposedWebName(c.file)), c.base) << c.file;
  }
}

// These are globals because the saveDialog replacement in SetUp captures nothing and so cannot
// reach fixture members.
std::string gChosen;
std::string gPrompt;

// Saves into a temporary folder of its own, with scripted answers for the dialogs and a replaced
// file dialog. The process id in the folder name keeps test runs at the same time apart.
class SaveAsHTML : public ActiveNotebookTest {
 protected:
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("orvanta_html_test_" + std::to_string(getpid()));
  ScriptedDialogHost host;
  // Declared after host because it takes host's address; members are destroyed in reverse order,
  // so the scope ends while host still exists.
  DialogHostScope scope{&host};
  // Copied when the fixture is constructed, before SetUp overwrites saveDialog, so that TearDown
  // can put the real services back.
  oFileDialogServices savedDialogs = gFileDialogServices;
  void SetUp() override {
    ActiveNotebookTest::SetUp();
    // A page left by an earlier run would bring up the replace question in tests that script no
    // answer for it.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    gChosen = (folder / "coursenotes.vdp").string();
    gFileDialogServices.saveDialog = [](const std::string& prompt, const std::string& proposed, std::string* path) {
      gPrompt = prompt;
      // This is checked at each save, so every test using the dialog also proves the proposed
      // name.
      EXPECT_EQ(std::filesystem::path(proposed).filename(), "coursenotes.vdp");
      *path = gChosen;
      return true;
    };
  }
  void save() {
    const WindowRecord window{};
    SaveAsHTMLFrom(nb, &window, (folder / "Course Notes.vdr").string(), false);
  }
  void TearDown() override {
    EXPECT_TRUE(host.problems.empty()) << host.problems;
    gFileDialogServices = savedDialogs;
    std::filesystem::remove_all(folder);
    ActiveNotebookTest::TearDown();
  }
};

TEST_F(SaveAsHTML, WritesTheThreeFilesUnderTheFlattenedName) {
  // The text given for item 5 is what the page is searched for below.
  host.answer(849, 8, {{2, "Notes"}, {5, "Week 1"}});
  save();
  for (const char* name : {"coursenotes.vdp", "coursenotes.html", "htaccess"})
    EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
  std::ifstream page(folder / "coursenotes.html");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("Week 1"), std::string::npos);
}

TEST_F(SaveAsHTML, ItsSaveDialogHasATitleOfItsOwn) {
  host.answer(849, 8);
  save();
  EXPECT_NE(gPrompt.find("web"), std::string::npos) << gPrompt;
  EXPECT_NE(gPrompt, oGetString(596)) << "the same title as the notebook's Save As";
}

TEST_F(SaveAsHTML, AnExistingPageIsReplacedOnlyWhenTheUserAgrees) {
  std::ofstream(folder / "coursenotes.html") << "mine";
  host.answer(849, 8).answer(847, 2);
  save();
  // Refusing to replace the page stops the notebook copy as well, although no coursenotes.vdp was
  // in the way.
  EXPECT_FALSE(std::filesystem::exists(folder / "coursenotes.vdp"));
  host.answer(849, 8).answer(847, 1);
  save();
  EXPECT_TRUE(std::filesystem::exists(folder / "coursenotes.vdp"));
  // The old page "mine" is 4 bytes long, so a larger file shows that it was written again.
  EXPECT_GT(std::filesystem::file_size(folder / "coursenotes.html"), 4u);
}

}  // namespace
