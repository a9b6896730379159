// Save as HTML: the names proposed and written, and the question before a file is replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "display/save_as_html.h"
#include "foundation/errors.h"
#include "foundation/notebook_services.h"
#include "foundation/scripted_dialog_host.h"
#include "notebook_fixture.h"
#include "shell/file_dialog_services.h"

namespace {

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

struct Written {
  std::string folder, base, title, text;
};
Written gWritten;
std::string gChosen;

class SaveAsHTML : public ActiveNotebookTest {
 protected:
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvanta_html_test";
  ScriptedDialogHost host;
  DialogHostScope scope{&host};
  oFileDialogServices savedDialogs = gFileDialogServices;
  void SetUp() override {
    ActiveNotebookTest::SetUp();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    gWritten = {};
    gChosen = (folder / "coursenotes.vdp").string();
    gNotebookServices.SaveAsHTMLFiles = [](const std::string& f, const std::string& b, const std::string& t,
                                           const std::string& x) { gWritten = {f, b, t, x}; };
    gFileDialogServices.saveDialog = [](const std::string&, const std::string& proposed, std::string* path) {
      EXPECT_EQ(std::filesystem::path(proposed).filename(), "coursenotes.vdp");
      *path = gChosen;
      return true;
    };
  }
  void TearDown() override {
    EXPECT_TRUE(host.problems.empty()) << host.problems;
    gNotebookServices.SaveAsHTMLFiles = nullptr;
    gFileDialogServices = savedDialogs;
    std::filesystem::remove_all(folder);
    ActiveNotebookTest::TearDown();
  }
};

TEST_F(SaveAsHTML, WritesTheThreeFilesUnderTheFlattenedName) {
  host.answer(849, 8, {{2, "Notes"}, {5, "Week 1"}});
  SaveAsHTMLFrom((folder / "Course Notes.vdr").string(), false);
  EXPECT_EQ(gWritten.folder, folder.string());
  EXPECT_EQ(gWritten.base, "coursenotes");
  EXPECT_EQ(gWritten.title, "Notes");
  EXPECT_EQ(gWritten.text, "Week 1");
}

TEST_F(SaveAsHTML, AnExistingPageIsReplacedOnlyWhenTheUserAgrees) {
  std::ofstream(folder / "coursenotes.html") << "mine";
  host.answer(849, 8).answer(847, 2);
  SaveAsHTMLFrom((folder / "Course Notes.vdr").string(), false);
  EXPECT_TRUE(gWritten.base.empty());
  host.answer(849, 8).answer(847, 1);
  SaveAsHTMLFrom((folder / "Course Notes.vdr").string(), false);
  EXPECT_EQ(gWritten.base, "coursenotes");
}

TEST_F(SaveAsHTML, WithoutTheWriterItSays13373BeforeAsking) {
  gNotebookServices.SaveAsHTMLFiles = nullptr;
  EXPECT_EQ(oCatchError([&] { SaveAsHTMLFrom("x.vdr", true); }), kErrNotAvailable);
  EXPECT_TRUE(host.shown.empty());
}

}  // namespace
