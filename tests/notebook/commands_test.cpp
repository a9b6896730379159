// The File commands on a temporary folder: new, open, save, save as, revert, auto-save, quit
// requests, and saves that fail part way.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/commands/apply_mode.h"
#include "engine/conclusions/conclusions.h"
#include "engine/install.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/knowledge/theories.h"
#include "notebook/comments/comments.h"
#include "notebook/file/enciphered.h"
#include "notebook/file/file_format.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/install.h"
#include "notebook/notebook_display_services.h"
#include "notebook/outline/notebook_commands.h"
#include "shell/fake_platform.h"
#include "shell/file_dialog_services.h"
#include "shell/files/file_types.h"
#include "shell/loop/launch_requests.h"
#include "shell/neighbour_services.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so saved files compare byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The scripted outcome of both file dialogs: a path is chosen, an empty string counts as a cancel.
// It lives at file scope, with the count of dialogs asked, because the dialog lambdas capture
// nothing.
std::string gChosenPath;
int gDialogsAsked = 0;

// Gives each test its own temporary folder, scripted file dialogs and a scripted alert host, and
// checks on the way out that every notebook was freed.
class Commands : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    InitPredefTable();
    InstallEngineServices();
    // A new notebook's heading comment is freed through the comment services, as in the program.
    InstallCommentServices();
    gFileDialogServices = {};
    gFileDialogServices.saveDialog = [](const std::string&, const std::string&, std::string* path) {
      ++gDialogsAsked;
      *path = gChosenPath;
      return !gChosenPath.empty();
    };
    gFileDialogServices.openDialog = [](const std::string&, const std::string&, std::string* path) {
      ++gDialogsAsked;
      *path = gChosenPath;
      return !gChosenPath.empty();
    };
    gDialogsAsked = 0;
    gChosenPath.clear();
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/orvanta-commands-XXXXXX";
    folder = mkdtemp(pattern);
    // Settings and data are looked up inside the temporary folder. The config folder does not
    // exist until a test creates it, so New finds no template unless the test puts one there.
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
  }
  void TearDown() override {
    // Windows go first, while the services and the predefined table they were built with are still
    // in place; a notebook left in the list after this has leaked.
    oFreeWindows();
    EXPECT_EQ(NotebookList, nullptr);
    ShellTest::TearDown();
    FreePredefTable();
    gFileDialogServices = {};
    EXPECT_EQ(host.problems, "");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(folder);
  }

  // Opens a window on a path that has no file yet, adds one statement and saves, which creates the
  // file. The window stays open, so a caller that wants only the file must close it. The check is
  // an EXPECT because ASSERT cannot be used in a function that returns a value.
  FileView* saved(const std::string& name, const char* statement) {
    const std::string path = folder + "/" + name;
    FileView* view = NewNotebookWindow(&path, nullptr, false);
    addStatement(view, statement);
    EXPECT_TRUE(view->save());
    return view;
  }
  // Puts the statement straight into the theory, bypassing the editing commands, so the changed
  // flag and the action count that auto-save relies on are set by hand.
  static void addStatement(FileView* view, const char* name) {
    AppendProp(NewAssum(NewSym(name)), view->notebook->mainTheory);
    view->notebook->changed = 1;
    view->notebook->actionCount += 1;
  }
  static int windows() {
    int n = 0;
    for (FileView* v = FileViewList; v; v = v->next) ++n;
    return n;
  }

  std::string folder;
  ScriptedDialogHost host;
  // Declared after the host whose address it takes, so it is destroyed before the host.
  DialogHostScope hostScope{&host};
};

// A notebook that closes while Apply mode works on one of its conclusions ends the mode: nothing
// keeps a handle to a statement that went with it.
TEST_F(Commands, ClosingANotebookEndsApplyModeOnIt) {
  auto* other = new Notebook;
  Obj** s = NewAssum(nEqual(NewSym("y"), NewInt(1)));
  InsertObj(other->mainTheory, (*other->mainTheory)->count, s);
  TxConclusion(s, nullptr);
  // The mode is switched on by hand. The statement belongs to the other notebook's theory, so the
  // delete below would leave ApplyProp dangling if it were not cleared.
  ApplyProp = s;
  ApplyMode = true;
  delete other;
  EXPECT_FALSE(ApplyMode);
  EXPECT_EQ(ApplyProp, nullptr);
}

TEST_F(Commands, NewWithoutATemplateBuildsTheDefaultNotebook) {
  DoNewNotebook();
  FileView* view = FileViewList;
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->untitled);
  EXPECT_TRUE(view->builtFromDefaults);
  EXPECT_FALSE(view->notebook->changed);
  Obj** main = view->notebook->mainTheory;
  // The assumption is the last child, and the selection starts in its first part, ready for
  // typing. The loop below therefore stops one short of the end and checks only what lies between
  // heading and assumption.
  Obj** last = SubObj(main, (*main)->count - 1);
  EXPECT_EQ((*last)->type, 'A');
  EXPECT_EQ(view->notebook->selection[0].object, SubObj(last, FirstSubObj(last)));
  // A collapsed comment heads the declarations, which are its outline children.
  Obj** heading = SubObj(main, FirstProp(main));
  ASSERT_TRUE(IsComment(heading));
  EXPECT_NE((*heading)->flags & kObjCollapsed, 0);
  for (int i = FirstProp(main) + 1; i < (*main)->count - 1; ++i) {
    EXPECT_EQ((*SubObj(main, i))->type, 'V');
    EXPECT_EQ((*SubObj(main, i))->level, 1);
  }
  // The missing template is not named by the next error shown.
  EXPECT_EQ(oFailedActionText(), "");
}

TEST_F(Commands, NewOpensTheTemplateUntitledAndRevertReadsItAgain) {
  FileView* t = saved("NewNote.vdr", "fromTemplate");
  fs::create_directories(folder + "/config/Orvanta_Prefs");
  // A template is an ordinary notebook file under this name in the preferences folder, so the test
  // saves one and moves it there.
  fs::rename(folder + "/NewNote.vdr", folder + "/config/Orvanta_Prefs/NewNote.vdr");
  t->parent->close();
  DoNewNotebook();
  FileView* view = FileViewList;
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->untitled);
  EXPECT_FALSE(view->builtFromDefaults);
  EXPECT_EQ(view->notebook->mainTheory[0]->count, 3);
  addStatement(view, "more");
  view->parent->activate();
  // Answer 1 to alert 846 goes ahead with the revert; answer 2, used in a later test, cancels it.
  host.answer(846, 1);
  DoRevert();
  ASSERT_EQ(windows(), 1);
  // The old view is gone after the revert, so its pointer may be compared but not followed. The
  // count of 3 below is the template's own; the added statement would make it 4.
  EXPECT_NE(FileViewList, view);
  EXPECT_TRUE(FileViewList->untitled);
  EXPECT_EQ(FileViewList->notebook->mainTheory[0]->count, 3);
  // Save of the untitled copy asks for a name; cancelling saves nothing.
  FileViewList->parent->activate();
  EXPECT_TRUE(DoSaveNotebook() == false);
  // The path is still empty from SetUp, hence the cancel. A count of one also shows that neither
  // New nor Revert opened a file dialog.
  EXPECT_EQ(gDialogsAsked, 1);
}

TEST_F(Commands, OpeningAnOpenFileBringsItForward) {
  FileView* first = saved("one.vdr", "a");
  saved("two.vdr", "b");
  const int before = windows();
  EXPECT_EQ(OpenFileView(oFilename(folder, "one.vdr"), false), first);
  EXPECT_EQ(windows(), before);
  // Catalogues open nothing.
  std::ofstream(folder + "/VandText.cat") << "x";
  EXPECT_EQ(OpenFileView(oFilename(folder, "VandText.cat"), false), nullptr);
}

// A web page goes to the browser and the starter chooser is offered; no window opens and no error
// says the page is a damaged notebook.
TEST_F(Commands, AWebPageOpensInTheBrowserAndOffersTheStarters) {
  // Static so that the captureless lambdas can reach them; being static they outlive the test and
  // are reset here.
  static std::string shown;
  static int offered = 0;
  shown.clear();
  offered = 0;
  gFileDialogServices.openWithDefault = [](const std::string& path) {
    shown = path;
    return true;
  };
  // TearDown in this fixture resets the file dialog services but not these, so the test puts them
  // back itself. The local name hides the fixture's helper of the same name from here on.
  const oNotebookDisplayServices saved = gNotebookDisplayServices;
  gNotebookDisplayServices.OfferStarters = [] { ++offered; };
  std::ofstream(folder + "/page.html") << "<html><body>hello</body></html>";
  const int before = windows();
  FileView* view = nullptr;
  EXPECT_EQ(oCatchError([&] { view = OpenFileView(oFilename(folder, "page.html"), false); }), 0);
  gNotebookDisplayServices = saved;
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(windows(), before);
  EXPECT_EQ(shown, folder + "/page.html");
  EXPECT_EQ(offered, 1);
}

TEST_F(Commands, AStationeryNotebookOpensUntitled) {
  saved("form.vdr", "blank")->parent->close();
  // Only the extension changes, so the name alone, not the contents, makes the notebook open
  // untitled.
  fs::rename(folder + "/form.vdr", folder + "/form.vsa");
  FileView* view = OpenFileView(oFilename(folder, "form.vsa"), false);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->untitled);
  EXPECT_EQ(view->sourceFile, folder + "/form.vsa");
  gChosenPath = folder + "/filled.vdr";
  view->parent->activate();
  EXPECT_TRUE(DoSaveNotebook());
  EXPECT_EQ(gDialogsAsked, 1);
  EXPECT_EQ(view->file, gChosenPath);
  EXPECT_NE(ReadAll(gChosenPath).find("~A(blank)"), std::string::npos);
}

TEST_F(Commands, OpenAndSaveAsGoThroughTheDialogs) {
  saved("src.vdr", "s")->parent->close();
  gChosenPath = folder + "/src.vdr";
  DoOpenNotebook();
  ASSERT_NE(FileViewList, nullptr);
  FileViewList->parent->activate();
  EXPECT_EQ(ActiveFileView->file, gChosenPath);
  gChosenPath = folder + "/copy.vdr";
  EXPECT_TRUE(DoSaveAsNotebook());
  EXPECT_EQ(ActiveFileView->file, gChosenPath);
  EXPECT_NE(ReadAll(gChosenPath).find("~A(s)"), std::string::npos);
  gChosenPath.clear();
  EXPECT_FALSE(DoSaveAsNotebook());
}

TEST_F(Commands, AnEmptyFileOpensNothing) {
  std::ofstream(folder + "/empty.vdr");
  EXPECT_EQ(oCatchError([&] { OpenFileView(oFilename(folder, "empty.vdr"), false); }), kErrEmptyFile);
  EXPECT_EQ(windows(), 0);
}

TEST_F(Commands, AFailedRevertKeepsTheOldWindow) {
  FileView* view = saved("kept.vdr", "k");
  addStatement(view, "unsaved");
  view->parent->activate();
  fs::remove(folder + "/kept.vdr");
  // Two alerts in order: the revert is confirmed, then reading the removed file fails and is
  // reported. The old window must survive with its unsaved edit.
  host.answer(846, 1).answer(803, 1);
  DoRevert();
  ASSERT_EQ(windows(), 1);
  EXPECT_EQ(FileViewList, view);
  EXPECT_TRUE(view->notebook->changed);
  view->notebook->changed = 0;
}

TEST_F(Commands, RevertReadsTheSavedFileIntoANewWindow) {
  FileView* view = saved("r.vdr", "saved");
  addStatement(view, "unsaved");
  view->parent->activate();
  host.answer(846, 2);
  DoRevert();
  EXPECT_EQ(FileViewList, view);  // cancelled
  host.answer(846, 1);
  DoRevert();
  ASSERT_EQ(windows(), 1);
  EXPECT_NE(FileViewList, view);
  EXPECT_EQ(FileViewList->notebook->mainTheory[0]->count, 3);
  EXPECT_FALSE(FileViewList->notebook->changed);
}

// Both cases fit a save once actions times idle passes exceeds 10000: one edit needs 10001 passes,
// while 100 edits reach only 10000 after 100 passes and 10100 after 101.
TEST_F(Commands, AutoSaveAfterTheActionAndIdleCounts) {
  const struct {
    int edits;
    int passes;
  } cases[] = {{1, 10001}, {100, 101}};
  for (const auto& c : cases) {
    FileView* view = saved("auto" + std::to_string(c.edits) + ".vdr", "a");
    const std::string path = view->file;
    view->notebook->prefs.autoSave = 1;
    for (int i = 0; i < c.edits; ++i) addStatement(view, "e");
    view->notebook->idleCount = 0;
    // Runs one pass fewer than needed, so the notebook must still be unsaved here and the next
    // single call must save it.
    for (int i = 1; i < c.passes; ++i) view->notebook->bgsaving();
    EXPECT_TRUE(view->notebook->changed) << c.edits;
    EXPECT_EQ(view->notebook->bgsaving(), 1);
    EXPECT_FALSE(view->notebook->changed) << c.edits;
    EXPECT_NE(ReadAll(path).find("~A(e)"), std::string::npos);
  }
}

TEST_F(Commands, AutoSaveLeavesUntitledAndLockedNotebooksAlone) {
  FileView* untitled = NewNotebookWindow(nullptr, nullptr, true);
  FileView* locked = saved("locked.vdr", "l");
  locked->notebook->locked = 1;
  for (FileView* v : {untitled, locked}) {
    addStatement(v, "x");
    v->notebook->prefs.autoSave = 1;
    // Large enough that an ordinary notebook would be due on its first idle pass, going by the
    // products in the test above.
    v->notebook->actionCount = 20000;
    EXPECT_EQ(v->notebook->bgsaving(), 0);
  }
  EXPECT_EQ(ReadAll(folder + "/locked.vdr").find("~A(x)"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::current_path() / "Untitled"));
  untitled->notebook->changed = 0;
  locked->notebook->changed = 0;
}

TEST_F(Commands, ASaveInterruptedAtAnyWriteLeavesTheOldFileWhole) {
  FileView* view = saved("whole.vdr", "old");
  const std::string before = ReadAll(view->file);
  // The names alone take 300 × 19 = 5700 bytes, so even the largest limit below, 5000, cuts the
  // file short.
  for (int i = 0; i < 300; ++i) addStatement(view, "longerStatementName");
  // Each limit cuts the new file's writing at a different byte.
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  for (rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(100), rlim_t(4095), rlim_t(4096), rlim_t(5000)}) {
    rlimit cut = saved;
    // Only the soft limit is lowered; it can be raised again up to the untouched hard limit
    // without privileges.
    cut.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &cut);
    const short code = oCatchError([&] { view->save(); });
    // Restored before any check, because the limit covers every file the process writes, including
    // redirected test output.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_NE(code, 0) << limit;
    EXPECT_EQ(ReadAll(view->file), before) << limit;
    EXPECT_TRUE(view->notebook->changed);
  }
  signal(SIGXFSZ, SIG_DFL);
  size_t entries = 0;
  for (auto& e : fs::directory_iterator(folder)) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1u);  // no temporary left behind
  EXPECT_TRUE(view->save());
  EXPECT_NE(ReadAll(view->file), before);
}

TEST_F(Commands, QuitRequestsSaveDiscardOrAsk) {
  FileView* a = saved("qa.vdr", "a");
  addStatement(a, "changed");
  MyQuit('n');
  EXPECT_EQ(KeepRunning, 0);
  EXPECT_EQ(windows(), 0);
  EXPECT_EQ(ReadAll(folder + "/qa.vdr").find("changed"), std::string::npos);
  // The answer given to MyQuit must not linger, or a later quit would be answered without asking.
  EXPECT_EQ(mPhoneySaveAnswer, -1);

  // The finished quit left this at 0, so it is set again before the next request.
  KeepRunning = 1;
  FileView* b = saved("qb.vdr", "b");
  addStatement(b, "changed");
  MyQuit('y');
  EXPECT_EQ(windows(), 0);
  EXPECT_NE(ReadAll(folder + "/qb.vdr").find("changed"), std::string::npos);

  KeepRunning = 1;
  FileView* c = saved("qc.vdr", "c");
  addStatement(c, "changed");
  host.answer(802, 2);  // asked, and cancelled: the quit is off
  MyQuit(0);
  EXPECT_EQ(windows(), 1);
  EXPECT_EQ(KeepRunning, 1);
  c->notebook->changed = 0;
}

TEST_F(Commands, OpeningSeveralDocumentsReportsTheDamagedOne) {
  saved("d1.vdr", "one")->parent->close();
  saved("d3.vdr", "three")->parent->close();
  std::ofstream(folder + "/d2.vdr") << "~v320 200\n~w1 1 1 1 0 0 0 0 ~Z9";
  // Launch requests open documents through this hook. It is cleared afterwards because this
  // fixture's TearDown does not touch it.
  gNeighbours.oOpenFile = [](const std::string& path, char) { OpenFileView(oFilename::fromPath(path), false); };
  host.answer(803, 1);
  // The damaged file stands in the middle, so two open windows prove that its error did not stop
  // the third from opening.
  mHandleLaunchRequest(mParseLaunchArguments({folder + "/d1.vdr", folder + "/d2.vdr", folder + "/d3.vdr"}));
  gNeighbours.oOpenFile = nullptr;
  EXPECT_EQ(windows(), 2);
  EXPECT_EQ(host.shown, std::vector<short>{803});
}

}  // namespace
