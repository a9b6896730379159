// Notebook windows: at most four per notebook, the close question, lifeboat names, opening files.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <functional>
#include <sstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/encoding/expr_picture.h"
#include "engine/conclusions/conclusions.h"
#include "engine/install.h"
#include "engine/conclusions/modes.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/knowledge/theories.h"
#include "foundation/streams/streams.h"
#include "foundation/interaction/undo.h"
#include "notebook/comments/comments.h"
#include "notebook/file/file_format.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "notebook/outline/outline.h"
#include "notebook_fixture.h"
#include "shell/fake_platform.h"
#include "shell/loop/main_loop.h"
#include "shell/file_dialog_services.h"
#include "shell/files/file_names.h"
#include "shell/menus/menus.h"
#include "shell/windows/window.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets an environment variable for its lifetime.
class EnvironmentScope {
 public:
  EnvironmentScope(const char* name, const std::string& value) : name_(name) {
    const char* kept = std::getenv(name);
    had_ = kept != nullptr;
    if (kept) kept_ = kept;
    setenv(name, value.c_str(), 1);
  }
  ~EnvironmentScope() {
    if (had_) setenv(name_, kept_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string kept_;
};

class NotebookWindows : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    InitPredefTable();
    InstallEngineServices();
    char pattern[] = "/tmp/orvanta-notebook-XXXXXX";
    folder = mkdtemp(pattern);
  }
  void TearDown() override {
    oFreeWindows();
    EXPECT_EQ(NotebookList, nullptr);
    ShellTest::TearDown();
    FreePredefTable();
    EXPECT_EQ(host.problems, "");
    std::filesystem::remove_all(folder);
  }

  FileView* untitled() { return NewNotebookWindow(nullptr, nullptr, true); }
  FileView* onFile(const std::string& name) {
    const std::string path = folder + "/" + name;
    return NewNotebookWindow(&path, nullptr, false);
  }
  static void addStatement(FileView* view, const char* name) {
    AppendProp(NewAssum(NewSym(name)), view->notebook->mainTheory);
    view->notebook->changed = 1;
  }
  static long closeWindow(FileView* view) { return view->parent->close(); }

  std::string folder;
  ScriptedDialogHost host;
  DialogHostScope hostScope{&host};
};

TEST_F(NotebookWindows, AFifthWindowOnOneNotebookFailsAndOpensNothing) {
  FileView* first = untitled();
  const oZone z{10, 10, 300, 300, 0, 0};
  for (int i = 0; i < 3; ++i) new FileView(first->notebook, "view", &z);
  const size_t windows = fake.front.size();
  const short code = oCatchError([&] { new FileView(first->notebook, "fifth", &z); });
  EXPECT_EQ(code, kErrTooManyViews);
  EXPECT_EQ(first->notebook->viewCount, 4);
  EXPECT_EQ(fake.front.size(), windows);
}

TEST_F(NotebookWindows, OnlyTheLastWindowOfAChangedNotebookAsks) {
  FileView* first = untitled();
  const oZone z{10, 10, 300, 300, 0, 0};
  FileView* second = new FileView(first->notebook, "second", &z);
  addStatement(first, "a");
  EXPECT_EQ(closeWindow(second), 1);
  EXPECT_TRUE(host.shown.empty());
  host.answer(802, 2);
  EXPECT_EQ(closeWindow(first), 0);
  host.answer(802, 3);
  EXPECT_EQ(closeWindow(first), 1);
  EXPECT_EQ(NotebookList, nullptr);
}

// Keeps the question of each save-changes dialog it answers.
struct QuestionHost : ScriptedDialogHost {
  short nextItemHit(oOpenDialog& dialog) override {
    if (dialog.id() == 802) questions.push_back(dialog.item(5)->text);
    return ScriptedDialogHost::nextItemHit(dialog);
  }
  std::vector<std::string> questions;
};

TEST_F(NotebookWindows, TheCloseQuestionNamesTheNotebooksFile) {
  QuestionHost asking;
  DialogHostScope scope{&asking};
  FileView* view = onFile("plans.vdr");
  addStatement(view, "a");
  asking.answer(802, 2);
  EXPECT_EQ(closeWindow(view), 0);
  EXPECT_EQ(asking.questions, std::vector<std::string>{"Save the changes to \xD2plans.vdr\xD3 before closing?"});
  EXPECT_EQ(asking.problems, "");
  view->notebook->changed = 0;
}

TEST_F(NotebookWindows, ALockedNotebookWithChangesWarnsBeforeItsChangesAreLost) {
  FileView* view = untitled();
  addStatement(view, "a");
  view->notebook->locked = 1;
  host.answer(1015, 2);
  EXPECT_EQ(closeWindow(view), 0);
  EXPECT_EQ(oCatchError([&] { view->save(); }), kErrNotebookLocked);
  host.answer(1015, 1);
  EXPECT_EQ(closeWindow(view), 1);
}

// Answers the close question with Cancel and every alert with OK, keeping the alerts' texts.
struct CancellingHost : oDialogHost {
  short nextItemHit(oOpenDialog& dialog) override {
    shown.push_back(dialog.id());
    if (dialog.id() == 802) return 2;
    if (const oDialogItemState* message = dialog.item(2)) messages.push_back(message->text);
    return 1;
  }
  std::vector<short> shown;
  std::vector<std::string> messages;
};

// The lifeboat quit after an internal fault asks nothing: a question's Cancel would end the quit
// and lose the notebooks after it. Each notebook with unsaved work is written under its recovery
// name, one without changes is left alone, and one message says where they went.
TEST_F(NotebookWindows, ALifeboatQuitWritesEveryChangedNotebookWithoutAskingAndSaysWhere) {
  CancellingHost cancelling;
  DialogHostScope scope{&cancelling};
  addStatement(onFile("A notebook with a rather long name.vdr"), "a");
  onFile("unchanged.vdr");
  addStatement(onFile("second.vdr"), "b");
  mInTrouble = true;
  const short code = oCatchError([] { oDoQuit(1); });
  mInTrouble = false;
  EXPECT_EQ(code, 0);
  EXPECT_EQ(FileViewList, nullptr) << "every window closed";
  const std::string first = folder + "/A notebook with a rather lo rec", second = folder + "/second.vdr rec";
  EXPECT_NE(ReadAll(first).find("~A(a)"), std::string::npos);
  EXPECT_NE(ReadAll(second).find("~A(b)"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder + "/unchanged.vdr rec"));
  EXPECT_EQ(cancelling.shown, std::vector<short>{804});
  ASSERT_EQ(cancelling.messages.size(), 1u);
  for (const std::string& path : {first, second})
    EXPECT_NE(cancelling.messages[0].find("\xD2" + path + "\xD3"), std::string::npos) << cancelling.messages[0];
  EXPECT_NE(cancelling.messages[0].find("File > Open"), std::string::npos);
}

// An untitled notebook, or one whose file could not be kept open or whose folder takes no new
// files, is rescued where the user can write and will look, whatever the program's working folder:
// the folder last used for notebooks, else the home folder.
TEST_F(NotebookWindows, ALifeboatRescuesIntoTheUsersFolderWhatCannotGoBesideItsFile) {
  const std::string home = folder + "/home", last = folder + "/last", start = folder + "/start";
  const std::string readOnly = folder + "/read-only", shut = folder + "/shut";
  for (const std::string& f : {home, last, start, readOnly, shut}) std::filesystem::create_directory(f);
  for (const std::string& file : {readOnly + "/kept.vdr", shut + "/inside.vdr"}) {
    Notebook* empty = new Notebook;
    std::unique_ptr<oOFileStream> out = oNewOFileStream(file);
    WriteNotebook(empty, nullptr, out.get());
    out->close();
    delete empty;
  }
  chmod((readOnly + "/kept.vdr").c_str(), 0444);
  chmod((shut + "/inside.vdr").c_str(), 0666);
  chmod(shut.c_str(), 0555);
  for (const std::string& f : {folder, home, last, start}) chmod(f.c_str(), 0777);
  struct Case {
    const char* what;
    std::function<FileView*()> open;
    std::string remembered, expectedFolder;
  };
  const Case cases[] = {
      {"untitled", [&] { return untitled(); }, "", home},
      {"untitled, a folder used", [&] { return untitled(); }, last, last},
      {"a file that could not be kept open", [&] { return OpenNotebookFile(readOnly + "/kept.vdr"); }, last, last},
      {"a file in a folder that takes no new files", [&] { return OpenNotebookFile(shut + "/inside.vdr"); }, last,
       last},
  };
  // As a user for whom the modes count (root may write anywhere). The child's status: the number
  // of the first case whose rescue is missing, 0 when none is.
  const pid_t child = fork();
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    if (chdir(start.c_str()) != 0) _exit(98);
    ScriptedDialogHost any;
    DialogHostScope scope{&any};
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      if (!c.remembered.empty()) oRememberLastUsedFolder(c.remembered);
      FileView* view = nullptr;
      oCatchError([&] { view = c.open(); });
      if (!view) _exit(static_cast<int>(50 + i));
      const std::string expected = c.expectedFolder + "/" + DisplayName(view->file) + " rec";
      AppendProp(NewAssum(NewSym("a")), view->notebook->mainTheory);
      view->notebook->changed = 1;
      Lifeboats = 1;
      oCatchError([&] { closeWindow(view); });
      Lifeboats = 0;
      if (ReadAll(expected).find("~A(a)") == std::string::npos) _exit(static_cast<int>(i + 1));
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  const int failed = WEXITSTATUS(status);
  EXPECT_EQ(failed, 0) << (failed >= 1 && failed <= 4 ? cases[failed - 1].what : "the child failed");
  EXPECT_TRUE(std::filesystem::is_empty(start)) << "nothing goes into the working folder";
  chmod(shut.c_str(), 0755);
}

// The lifeboat quit after an internal fault writes every notebook it can: one that cannot be
// written (its recovery name is taken by a folder) is reported, leaves no temporary behind, and
// the notebooks after it are still written whole.
TEST_F(NotebookWindows, ALifeboatQuitAfterAFaultWritesEveryNotebookItCan) {
  const char* names[] = {"first.vdr", "second.vdr", "third.vdr"};
  for (const char* name : names) addStatement(onFile(name), name[0] == 's' ? "s" : name[0] == 'f' ? "f" : "t");
  std::filesystem::create_directory(folder + "/second.vdr rec");
  host.answer(803, 1).answer(804, 1);
  mInTrouble = true;
  const short code = oCatchError([] { oDoQuit(1); });
  mInTrouble = false;
  EXPECT_EQ(code, 0);
  EXPECT_EQ(host.shown, (std::vector<short>{803, 804}));
  EXPECT_NE(ReadAll(folder + "/first.vdr rec").find("~A(f)"), std::string::npos);
  EXPECT_NE(ReadAll(folder + "/third.vdr rec").find("~e"), std::string::npos);
  EXPECT_NE(ReadAll(folder + "/third.vdr rec").find("~A(t)"), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary was left: " << entry.path();
  ASSERT_NE(FileViewList, nullptr) << "the notebook not written stays open";
  FileViewList->notebook->changed = 0;
}

// The lifeboat never gives up on a notebook for one statement: a statement that cannot be written
// (nested too deep for the writer) is written as an empty assumption in its place, a
// conclusion whose premise is gone or was not written as an assumption, and the message names
// them by their places; the file opens with every other statement and link.
TEST_F(NotebookWindows, ALifeboatWritesWhatItCanOfABrokenNotebookAndSaysWhatChanged) {
  FileView* view = onFile("broken.vdr");
  Obj** main = view->notebook->mainTheory;
  auto unwritable = [] {
    Obj** deep = NewSym("d");
    for (int i = 0; i < 300000; ++i) deep = NewUn('-', deep);
    return NewAssum(deep);
  };
  Obj** a = NewAssum(NewSym("a"));
  AppendProp(a, main);
  Obj** bad = unwritable();
  AppendProp(bad, main);
  Obj** stray = NewAssum(NewSym("s"));
  const struct {
    Obj** premise;
  } conclusions[] = {{bad}, {stray}};
  for (const auto& c : conclusions) {
    Obj** conclusion = NewAssum(NewSym("w"));
    AppendProp(conclusion, main);
    TxConclusion(conclusion, nullptr);
    AppendConting(conclusion, c.premise);
  }
  Obj** theory = NewTheory();
  AppendProp(theory, main);
  AppendProp(NewAssum(NewSym("b")), theory);
  AppendProp(unwritable(), theory);
  Obj** kept = NewAssum(NewSym("k"));
  AppendProp(kept, main);
  TxConclusion(kept, nullptr);
  AppendConting(kept, a);
  view->notebook->changed = 1;
  CancellingHost answering;
  DialogHostScope scope{&answering};
  mInTrouble = true;
  const short code = oCatchError([] { oDoQuit(1); });
  mInTrouble = false;
  DisposeObj(stray);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(answering.shown, std::vector<short>{804}) << "no error, one message";
  ASSERT_EQ(answering.messages.size(), 1u);
  const std::string& message = answering.messages[0];
  EXPECT_NE(message.find("premises were lost: 3, 4)"), std::string::npos) << message;
  EXPECT_NE(message.find("left empty: 2, 5.2)"), std::string::npos) << message;

  const std::string text = ReadAll(folder + "/broken.vdr rec");
  Notebook* reopened = new Notebook;
  WindowRecord window;
  auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
  ASSERT_EQ(oCatchError([&] { ReadNotebook(reopened, in.get(), &window); }), 0) << text;
  Obj** read = reopened->mainTheory;
  std::string kinds;
  for (int i = FirstProp(read); i < (*read)->count; ++i) kinds += static_cast<char>((*SubObj(read, i))->type);
  EXPECT_EQ(kinds, "AAAATC") << text;
  Obj** readTheory = SubObj(read, FirstProp(read) + 4);
  EXPECT_EQ((*readTheory)->count - FirstProp(readTheory), 2);
  Obj** readKept = SubObj(read, FirstProp(read) + 5);
  ASSERT_EQ(ContingCount(readKept), 1);
  EXPECT_EQ(ContingAt(readKept, 0), SubObj(read, FirstProp(read)));
  delete reopened;
}

TEST_F(NotebookWindows, SavingFromABackWindowSavesThatWindowsNotebook) {
  FileView* back = onFile("back.vdr");
  FileView* front = onFile("front.vdr");
  addStatement(back, "b");
  addStatement(front, "f");
  front->parent->activate();
  host.answer(802, 1);
  EXPECT_EQ(closeWindow(back), 1);
  EXPECT_NE(ReadAll(folder + "/back.vdr").find("~A(b)"), std::string::npos);
  EXPECT_EQ(ReadAll(folder + "/front.vdr"), "");
  front->notebook->changed = 0;
}

TEST_F(NotebookWindows, AnUntitledSaveGoesThroughSaveAs) {
  FileView* view = untitled();
  addStatement(view, "u");
  EXPECT_FALSE(view->save());
  static std::string target;
  target = folder + "/chosen.vdr";
  gFileDialogServices.saveDialog = [](const std::string&, const std::string&, std::string* path) {
    *path = target;
    return true;
  };
  EXPECT_TRUE(view->save());
  gFileDialogServices.saveDialog = nullptr;
  EXPECT_EQ(view->file, target);
  EXPECT_FALSE(view->notebook->changed);
  // The Window menu names the window after its file, as its title does.
  std::vector<std::string> items;
  for (const mMenuItem& item : mGetPopupHandle(137)->items)
    if (item.adHoc) items.push_back(item.text);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back(), "chosen.vdr");
  EXPECT_EQ(std::count(items.begin(), items.end(), "chosen.vdr"), 1);
}

// Save of an untitled notebook, and the lifeboat's rescue name, retitle its Windows-menu item as
// they retitle its window.
TEST_F(NotebookWindows, TheWindowsMenuNamesANotebookAsItsTitleBarDoes) {
  const auto item = [](FileView* view) {
    std::string title;
    view->getTitle(&title);
    for (const mMenuItem& i : mGetPopupHandle(137)->items)
      if (i.adHoc && i.text == title) return i.text;
    return "no item named " + title;
  };
  FileView* view = untitled();
  addStatement(view, "u");
  static std::string target;
  target = folder + "/named.vdr";
  gFileDialogServices.saveDialog = [](const std::string&, const std::string&, std::string* path) {
    *path = target;
    return true;
  };
  EXPECT_TRUE(view->save());
  gFileDialogServices.saveDialog = nullptr;
  EXPECT_EQ(item(view), "named.vdr");
}

TEST_F(NotebookWindows, SaveAsProposesTheNotebooksNameWithItsExtension) {
  static std::string proposed;
  gFileDialogServices.saveDialog = [](const std::string&, const std::string& name, std::string*) {
    proposed = name;
    return false;
  };
  FileView* view = untitled();
  EXPECT_FALSE(view->save());
  EXPECT_EQ(proposed, view->file + ".vdr");
  EXPECT_EQ(proposed.rfind("Untitled", 0), 0u) << proposed;
  const struct {
    const char* file;
    const char* proposal;
  } cases[] = {
      {"/a/b.vdr", "/a/b.vdr"}, {"/a/notes.txt", "/a/notes.txt"}, {"/a.d/b", "/a.d/b.vdr"},
      {"/a/.hidden", "/a/.hidden.vdr"}, {"Untitled 3", "Untitled 3.vdr"},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveAsProposal(c.file), c.proposal) << c.file;
  gFileDialogServices.saveDialog = nullptr;
}

TEST_F(NotebookWindows, OpeningAFileShowsItsNotebookAndABadFileOpensNothing) {
  FileView* view = onFile("saved.vdr");
  addStatement(view, "s");
  ASSERT_TRUE(view->save());
  FileView* opened = OpenNotebookFile(folder + "/saved.vdr");
  EXPECT_EQ((*opened->notebook->mainTheory)->count, 3);
  EXPECT_FALSE(opened->notebook->changed);

  std::ofstream(folder + "/bad.vdr") << "~v320 200\n~w1 1 1 1 0 0 0 0 ~Z9";
  Notebook* before = NotebookList;
  const size_t windows = fake.front.size();
  EXPECT_EQ(oCatchError([&] { OpenNotebookFile(folder + "/bad.vdr"); }), 13373);
  EXPECT_EQ(oCatchError([&] { OpenNotebookFile(folder + "/missing.vdr"); }), kErrFileNotFound);
  std::ofstream(folder + "/empty.vdr");
  EXPECT_EQ(oCatchError([&] { OpenNotebookFile(folder + "/empty.vdr"); }), kErrEmptyFile);
  // Only regular files: a FIFO (which would block), a device (which never ends), a folder.
  ASSERT_EQ(mkfifo((folder + "/fifo.vdr").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder + "/zero.vdr");
  EXPECT_EQ(oCatchError([&] { OpenNotebookFile(folder + "/fifo.vdr"); }), oSystemErrorCode(ENODEV));
  EXPECT_EQ(oCatchError([&] { OpenNotebookFile(folder + "/zero.vdr"); }), oSystemErrorCode(ENODEV));
  EXPECT_EQ(oCatchError([&] { OpenNotebookFile(folder); }), oSystemErrorCode(EISDIR));
  // Larger than any notebook: refused before it is read.
  std::filesystem::resize_file(folder + "/saved.vdr", kMaxNotebookFileBytes + 1);
  EXPECT_EQ(oCatchError([&] { OpenNotebookFile(folder + "/saved.vdr"); }), oSystemErrorCode(EFBIG));
  EXPECT_EQ(NotebookList, before);
  EXPECT_EQ(fake.front.size(), windows);
}

TEST_F(NotebookWindows, ActivationInstallsTheNotebooksGlobals) {
  FileView* a = untitled();
  FileView* b = untitled();
  b->notebook->prefs.autoSimplify = 0;
  b->notebook->prefs.postScriptInPict = 0;
  a->parent->activate();
  EXPECT_EQ(ActiveNotebook, a->notebook);
  EXPECT_EQ(MainTheory, a->notebook->mainTheory);
  EXPECT_EQ(TheSelection, a->notebook->selection);
  EXPECT_EQ(AutoSimplifyMode, 1);
  EXPECT_TRUE(PostScriptInPict);
  b->parent->activate();
  EXPECT_EQ(ActiveFileView, b);
  EXPECT_EQ(ThePrefs, &b->notebook->prefs);
  EXPECT_EQ(AutoSimplifyMode, 0);
  EXPECT_FALSE(PostScriptInPict);
  closeWindow(b);
  EXPECT_EQ(ActiveNotebook, nullptr);
  EXPECT_EQ(MainTheory, nullptr);
}

TEST_F(NotebookWindows, IdleWorkSavesOnceEnoughWasDoneAndLeftAlone) {
  FileView* view = onFile("auto.vdr");
  addStatement(view, "a");
  view->notebook->prefs.autoSave = 1;
  view->notebook->actionCount = 100;
  view->notebook->idleCount = 99;
  EXPECT_EQ(view->background(), 0);
  EXPECT_EQ(ReadAll(folder + "/auto.vdr"), "");
  EXPECT_EQ(view->background(), 1);
  EXPECT_NE(ReadAll(folder + "/auto.vdr").find("~A(a)"), std::string::npos);
  EXPECT_FALSE(view->notebook->changed);
}

// A notebook that reads but cannot be laid out (nested deeper than the stack allows) opens no
// window: the error is raised once, to the one who opens it, and the notebook is gone.
TEST_F(NotebookWindows, AFileThatCannotBeLaidOutLeavesNoWindow) {
  FileView* view = onFile("deep.vdr");
  addStatement(view, "d");
  ASSERT_TRUE(view->save());
  const auto layout = gNotebookDisplayServices.SizeMainTheory;
  gNotebookDisplayServices.SizeMainTheory = [](Obj** main, oGraphPort*, oZone*) { ErrorNObj(kErrTooDeep, main); };
  Notebook* before = NotebookList;
  const size_t windows = fake.front.size();
  const FileView* views = FileViewList;
  EXPECT_EQ(oCatchError([&] { OpenNotebookFile(folder + "/deep.vdr"); }), kErrTooDeep);
  oDropError();
  gNotebookDisplayServices.SizeMainTheory = layout;
  EXPECT_EQ(NotebookList, before);
  EXPECT_EQ(FileViewList, views);
  EXPECT_EQ(fake.front.size(), windows);
}

// A notebook opened while others are open owes its first compile until it is active: a command
// in the notebook that was active meanwhile compiles only that one, and the opened notebook is
// compiled when it runs its own (its names bound to their declarations, so its graphs find their
// variables' definitions). For one to three others, activated in every order.
TEST_F(NotebookWindows, ANotebookOpenedBesideOthersIsCompiledWhenItIsActive) {
  {
    FileView* saved = onFile("graphs.vdr");
    Obj** main = saved->notebook->mainTheory;
    Declare("y", 2, main);
    AppendProp(NewAssum(NewBin('=', NewSym("y"), NewInt(2))), main);
    ASSERT_TRUE(saved->save());
    closeWindow(saved);
  }
  const auto bound = [](FileView* view) {
    Obj** main = view->notebook->mainTheory;
    Obj** equation = SubObj(SubObj(main, (*main)->count - 1), 0);
    return (*SubObj(equation, 0))->type == 'v';
  };
  for (int count = 1; count <= 3; ++count) {
    std::vector<FileView*> others;
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
      others.push_back(untitled());
      order.push_back(i);
    }
    do {
      for (int i : order) others[static_cast<size_t>(i)]->parent->activate();
      FileView* opened = OpenNotebookFile(folder + "/graphs.vdr");
      // The active notebook runs a command before the opened one is brought forward.
      CheckReCompile();
      opened->parent->activate();
      CheckReCompile();
      EXPECT_TRUE(bound(opened)) << count << " others, the last made active: " << order.back();
      closeWindow(opened);
    } while (std::next_permutation(order.begin(), order.end()));
    for (FileView* v : others) closeWindow(v);
  }
}

// A file name beyond ASCII (UTF-8 on disk) shows as its letters in the program's encoding, Mac
// Roman: in the window's title, the Windows menu, the close question and the message of a failure.
TEST_F(NotebookWindows, AFileNameBeyondAsciiShowsItsLetters) {
  const std::string utf8 = "\xC3\xBC\xC3\xA9.vdr", shown = "\x9F\x8E.vdr";  // üé.vdr
  FileView* view = onFile(utf8);
  std::string title;
  static_cast<oWindow*>(view->parent)->getTitle(&title);
  EXPECT_EQ(title, shown);
  bool listed = false;
  for (const mMenuItem& item : mGetPopupHandle(137)->items) listed = listed || (item.adHoc && item.text == shown);
  EXPECT_TRUE(listed);
  QuestionHost asking;
  {
    DialogHostScope scope{&asking};
    addStatement(view, "a");
    asking.answer(802, 2);
    EXPECT_EQ(closeWindow(view), 0);
  }
  EXPECT_EQ(asking.questions, std::vector<std::string>{"Save the changes to \xD2" + shown + "\xD3 before closing?"});
  view->notebook->changed = 0;
  std::ofstream(folder + "/" + utf8) << "~v320 200\n~w1 1 1 1 0 0 0 0 ~A(p";
  EXPECT_EQ(oCatchError([&] { OpenNotebookFile(folder + "/" + utf8); }), kErrBadInput);
  EXPECT_EQ(oFailedActionText(), "Could not open \xD2" + shown + "\xD3");
  // Bytes that are no UTF-8 are shown as they are.
  EXPECT_EQ(ShownName("/a/\x9F.vdr"), "\x9F.vdr");
  EXPECT_EQ(ShownName("/a/\xE4\xBD\xA0.vdr"), "?.vdr");  // a letter Mac Roman lacks
}

// Records the text of each error alert and closes it.
struct MessageHost : oDialogHost {
  std::vector<std::string> messages;
  short nextItemHit(oOpenDialog& d) override {
    if (d.id() == 803) messages.push_back(d.item(2)->text);
    return 1;
  }
};

// The message of a damaged notebook read strictly tells how to open what can be read; after a
// lenient read, it says what the untitled copy holds. A file that is not there gets no advice, nor
// does the same message raised elsewhere (a bad paste).
TEST_F(NotebookWindows, TheMessageOfADamagedNotebookAdvisesALenientRead) {
  std::ofstream(folder + "/part.vdr") << "~v320 200\n~w1 1 1 1 0 0 0 0 ~A(p)~p0\n0 ~Z9";
  const std::string advice = "hold Alt while you choose it in the Open dialog.";
  const std::string holds = "The untitled copy holds what could be read";
  struct Case {
    const char* file;
    bool lenient;
    const std::string* says;
  } const cases[] = {{"part.vdr", false, &advice}, {"missing.vdr", false, nullptr}, {"part.vdr", true, &holds}};
  for (const Case& c : cases) {
    MessageHost messages;
    DialogHostScope scope{&messages};
    mOptionModifier = c.lenient ? 1 : 0;
    const short code = oCatchError([&] { OpenNotebookFile(folder + "/" + c.file); });
    mOptionModifier = 0;
    if (code) oErrorDialog(code);  // as the Open command shows it
    ASSERT_EQ(messages.messages.size(), 1u) << c.file;
    const std::string& said = messages.messages[0];
    EXPECT_EQ(said.find(advice) != std::string::npos, c.says == &advice) << said;
    EXPECT_EQ(said.find(holds) != std::string::npos, c.says == &holds) << said;
  }
  EXPECT_EQ(oErrorDialogText(kErrBadInput).find("Alt"), std::string::npos);
}

TEST_F(NotebookWindows, WithOptionHeldADamagedFileOpensWithWhatWasRead) {
  std::ofstream(folder + "/part.vdr") << "~v320 200\n~w1 1 1 1 0 0 0 0 ~A(p)~p0\n0 ~Z9";
  host.answer(803, 1);  // the message that the file is damaged
  mOptionModifier = 1;
  FileView* view = nullptr;
  EXPECT_EQ(oCatchError([&] { view = OpenNotebookFile(folder + "/part.vdr"); }), 0);
  mOptionModifier = 0;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ((*view->notebook->mainTheory)->count, 3);
  EXPECT_EQ(host.shown, std::vector<short>{803});
  // An untitled copy: a save never puts what was read in place of the damaged original.
  EXPECT_TRUE(view->untitled);
  EXPECT_NE(view->file, folder + "/part.vdr");
}

TEST_F(NotebookWindows, TheUndoJournalOfAClosedNotebookIsDropped) {
  FileView* view = untitled();
  view->parent->activate();
  Obj** s = NewAssum(NewSym("a"));
  AppendProp(s, view->notebook->mainTheory);
  UndoSavePropIns(s);
  EXPECT_EQ(modnotebook, view->notebook);
  EXPECT_EQ(closeWindow(view), 1);
  EXPECT_EQ(nmods, 0);
  EXPECT_EQ(modnotebook, nullptr);
}

TEST_F(NotebookWindows, RecoveryNamesStayInTheirFolder) {
  EXPECT_EQ(RecoveryName("/a/b/short.vdr"), "/a/b/short.vdr rec");
  EXPECT_EQ(RecoveryName("Untitled"), "Untitled rec");
  EXPECT_EQ(RecoveryName("/x/123456789012345678901234567890"), "/x/123456789012345678901234567 rec");
}

TEST_F(NotebookWindows, TheWindowMenuListsEachWindowAndBringsItForward) {
  const auto items = [] {
    std::vector<std::string> texts;
    for (const mMenuItem& item : mGetPopupHandle(137)->items)
      if (item.adHoc) texts.push_back(item.text + (item.checked ? "*" : ""));
    return texts;
  };
  const size_t before = items().size();
  FileView* a = onFile("alpha.vdr");
  FileView* b = onFile("beta.vdr");
  ASSERT_EQ(items().size(), before + 2);
  EXPECT_EQ(items()[before], "alpha.vdr");
  // Choosing an item brings its window to the front.
  b->parent->focus();
  EXPECT_TRUE(mDoAdHocMenu(137, static_cast<short>(before + 1)));
  EXPECT_EQ(fake.front.front(), static_cast<oWindow*>(a->parent)->platformWindow());
  // The active window's item is checked; a new title replaces the item.
  a->parent->activate();
  EXPECT_EQ(items()[before], "alpha.vdr*");
  ReLabelWindowsMenu("gamma.vdr");
  EXPECT_EQ(items()[before + 1], "gamma.vdr*");
  closeWindow(b);
  EXPECT_EQ(items(), (std::vector<std::string>{"gamma.vdr*"}));
  closeWindow(a);
  EXPECT_EQ(items().size(), before);
}

// A view that records the object each re-layout was asked to keep in sight.
struct RecordingView : FileView {
  using FileView::FileView;
  void resizeNotebook(Obj** obj, uint32_t position, const oZone* keep) override {
    laidOut.push_back(obj);
    FileView::resizeNotebook(obj, position, keep);
  }
  std::vector<Obj**> laidOut;
};

TEST_F(NotebookWindows, ARecompileLaysTheActiveNotebookOutAgain) {
  nbtest::InstalledNotebookServices installed;
  FileView* first = untitled();
  const oZone z{10, 10, 300, 300, 0, 0};
  auto* view = new RecordingView(first->notebook, "second", &z);
  view->parent->activate();
  view->laidOut.clear();
  ForceReCompile();
  EXPECT_EQ(view->laidOut, std::vector<Obj**>{view->notebook->mainTheory});
}

// A repaint under an open dialog leaves a flagged compile for later: only the window is shown.
TEST_F(NotebookWindows, ARepaintUnderAnOpenDialogLeavesAFlaggedCompileForLater) {
  FileView* view = untitled();
  view->parent->activate();
  Notebook* nb = view->notebook;
  AppendProp(NewAssum(NewUnk()), nb->mainTheory);
  const oZone all{0, 0, 300, 300, 0, 0};
  oOpenDialog question{};
  mTheDialog = &question;
  ReMiniCompile = true;
  nb->paint(&all, view);
  EXPECT_TRUE(ReMiniCompile);
  mTheDialog = nullptr;
  nb->paint(&all, view);
  EXPECT_FALSE(ReMiniCompile);
}

// A view whose panorama is always 5000 units wide, so the view can scroll sideways.
struct WideView : FileView {
  using FileView::FileView;
  void resizeNotebook(Obj**, uint32_t, const oZone*) override { setPanorama(5000, 400, nullptr); }
};

TEST_F(NotebookWindows, StepsThroughACollapsedSumScrollTheViewAQuarterOfItsWidthThreeTimes) {
  FileView* first = untitled();
  const oZone z{10, 10, 300, 300, 0, 0};
  auto* wide = new WideView(first->notebook, "wide", &z);
  wide->parent->activate();
  ASSERT_EQ(ActiveFileView, wide);
  Obj** sum = NewNary('+', 5);
  for (int i = 0; i < 5; ++i) SetObj(sum, i, NewSym("x"));
  AppendProp(NewAssum(sum), wide->notebook->mainTheory);
  (*sum)->flags |= kObjCollapsed;
  (*sum)->level = 2;
  wide->resizeNotebook(nullptr, kSelWhole, nullptr);
  wide->horizontalBar->scrollTo(50);
  struct Case {
    int32_t width;
    uint32_t selection;  // beyond the visible operands: one more shows; within: one fewer
    long value;
  } cases[] = {
      {640, SelRange(3, 4), 80},  // a quarter is 160 units, 10 steps, three times to the right
      {640, SelRange(0, 1), 50},  // and back when an operand is hidden again
      {100, SelRange(3, 4), 56},  // 25 units round to two steps of 16
      {20, SelRange(3, 4), 56},   // a quarter under half a step does not scroll
  };
  for (const Case& c : cases) {
    (*sum)->zone = {0, 0, c.width, 20, 0, 0};
    ZeroTheSel();
    Select(sum, c.selection);
    DoCollapse(false);
    EXPECT_TRUE((*sum)->flags & kObjCollapsed);
    EXPECT_EQ(wide->horizontalBar->value, c.value) << c.width;
  }
}

TEST_F(NotebookWindows, AnObjectOutOfSightIsScrolledIntoViewAndOneInSightStaysPut) {
  // A new row far below the window (a new declaration, say) brings the view to it.
  static oZone object;
  gNotebookDisplayServices.SizeMainTheory = [](Obj**, oGraphPort*, oZone* z) { *z = {0, 0, 600, 8000, 0, 0}; };
  gNotebookDisplayServices.SelectionZone = [](Obj**, uint32_t, oGraphPort*, oZone* z) { *z = object; };
  FileView* view = untitled();
  object = {20, 5000, 120, 5020, 0, 0};
  view->resizeNotebook(view->notebook->mainTheory, kSelWhole, nullptr);
  EXPECT_LE(view->zone.top, object.top);
  EXPECT_GE(view->zone.bottom, object.bottom);
  const long shown = view->verticalBar->value;
  object = {20, view->zone.top + 10, 120, view->zone.top + 30, 0, 0};
  view->resizeNotebook(view->notebook->mainTheory, kSelWhole, nullptr);
  EXPECT_EQ(view->verticalBar->value, shown);
  gNotebookDisplayServices = {};
}

// While a comment is being typed in, the view follows the comment, not the selection elsewhere.
TEST_F(NotebookWindows, ScrollingToTheSelectionFollowsTheCommentBeingEdited) {
  static Obj** followed = nullptr;
  followed = nullptr;
  gNotebookDisplayServices.SizeMainTheory = [](Obj**, oGraphPort*, oZone* z) { *z = {0, 0, 600, 8000, 0, 0}; };
  gNotebookDisplayServices.SelectionZone = [](Obj** obj, uint32_t, oGraphPort*, oZone* z) {
    followed = obj;
    *z = {20, 5000, 120, 5020, 0, 0};
  };
  FileView* view = untitled();
  view->parent->activate();
  Obj** main = view->notebook->mainTheory;
  Obj** statement = NewAssum(NewSym("a"));
  AppendProp(statement, main);
  Obj** comment = NewComment("note", 200, 99);
  AppendProp(comment, main);
  ZeroTheSel();
  Select(statement, kSelWhole);
  ScrollToCurrentSel();
  EXPECT_EQ(followed, statement);
  theComment = comment;
  ScrollToCurrentSel();
  theComment = nullptr;
  EXPECT_EQ(followed, comment);
  gNotebookDisplayServices = {};
}

}  // namespace
