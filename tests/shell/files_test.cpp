// File references, standard places, file kinds and the launch requests, on a temporary folder.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "editor/encoding/text_catalogue.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "shell/file_dialog_services.h"
#include "shell/files/file_names.h"
#include "shell/files/file_types.h"
#include "shell/loop/launch_requests.h"
#include "shell/loop/main_loop.h"
#include "shell/neighbour_services.h"
#include "shell/files/text_catalogue_file.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder tree. The configuration and data variables point into it, but only
// the installed-resources folder is created, so a test starts with no preferences or data folder
// and can check what happens while they are absent. The variables and oResourcesFolder belong to
// the whole process, which is why TearDown clears them before the tree is removed.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated suffix over the X characters, so the pattern has to be a
    // writable array and not a pointer to a literal.
    char pattern[] = "/tmp/orvanta-files-XXXXXX";
    root = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    oResourcesFolder = root / "installed";
    fs::create_directories(oResourcesFolder);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    oResourcesFolder.clear();
    fs::remove_all(root);
  }
  // The parent folders are made first because an ofstream creates a file but never a folder. An
  // existing file is cut down to the single "x".
  void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
  fs::path root;
};

TEST_F(Files, KindsComeFromTheLastExtensionInAnyCase) {
  // Creating a file inside it makes "pictures.png" a folder, yet the table expects 'g': a known
  // extension wins over being a folder, and 'd' is left for a folder such as "plain folder".
  touch(root / "pictures.png" / "inside");
  fs::create_directories(root / "plain folder");
  // Apart from the two folders none of these names exists on disk, so the kind has to come from
  // the name alone. In "x.tar.gz" only "gz" counts, and it is not a known extension.
  const struct {
    const char* name;
    unsigned char type;
  } cases[] = {
      {"Letter.VDR", 'n'}, {"letter.vdr", 'n'}, {"web.vdp", 'n'},  {"copy.vsa", 'N'},     {"x.tar.gz", '?'},
      {"pictures.png", 'g'}, {"plain folder", 'd'}, {"page.HTML", 'h'}, {"a.extension", '?'}, {"a.extensio", '?'},
      {"formula.exp", 'e'}, {"VandText.cat", 'c'}, {"noext", '?'},     {"notes.txt", 't'},
  };
  for (const auto& c : cases) EXPECT_EQ(oGetFileType(oFilename(root, c.name)), c.type) << c.name;
  // Without a folder a name is untitled: no kind.
  EXPECT_EQ(oGetFileType(oFilename({}, "letter.vdr")), '?');
}

TEST_F(Files, TheTypeTableKeepsItsCodes) {
  EXPECT_EQ(mGetMacType('t'), 0x54455854u);  // 'TEXT'
  EXPECT_EQ(mGetMacType('n'), mGetMacType('N'));
  EXPECT_EQ(mGetMacType('d'), kFolderMacType);
  EXPECT_EQ(mGetMacType(0xB9), 0x50494354u);  // 'PICT'
  EXPECT_EQ(mGetMacType('Z'), kAnyMacType);
}

// The first call finds no data folder and answers with the preferences path. The same call changes
// its answer once data/Orvanta/Starters exists, so the choice is made from the disk on each call.
TEST_F(Files, StartersFallBackToThePreferencesOnlyWithoutTheDataFolder) {
  oFilename f;
  oGetStarterDirectory(&f);
  EXPECT_EQ(f.path(), (root / "config" / "Orvanta_Prefs" / "Starters").string());
  fs::create_directories(root / "data" / "Orvanta" / "Starters");
  oGetStarterDirectory(&f);
  EXPECT_EQ(f.path(), (root / "data" / "Orvanta" / "Starters").string());
}

// The result 1 covers both "found nowhere" and "copied just now"; only 0 means a template was
// already in place. After the copy f names the one in the data folder, while the next call finds
// the one in the preferences folder, so that place is looked at first.
TEST_F(Files, TheTemplateIsFoundOrCopiedOnFirstUse) {
  oFilename f;
  EXPECT_EQ(oGetNewNotebook(&f), 1);  // nowhere at all
  touch(oResourcesFolder / "NewNote.vdr");
  EXPECT_EQ(oGetNewNotebook(&f), 1);  // copied now, into both places
  EXPECT_EQ(f.path(), (root / "data" / "Orvanta" / "NewNote.vdr").string());
  EXPECT_TRUE(fs::exists(root / "config" / "Orvanta_Prefs" / "NewNote.vdr"));
  EXPECT_EQ(oGetNewNotebook(&f), 0);
  EXPECT_EQ(f.path(), (root / "config" / "Orvanta_Prefs" / "NewNote.vdr").string());
}

TEST_F(Files, ListingsSkipDotNamesAndStopAtAHundred) {
  // 120 matching files are made, 20 over the limit, so a size of exactly 100 shows the cut. The
  // dot name and the .txt file must not count.
  for (int i = 0; i < 120; ++i) touch(root / "many" / ("n" + std::to_string(i) + ".vdr"));
  touch(root / "many" / ".hidden.vdr");
  touch(root / "many" / "other.txt");
  EXPECT_EQ(oGetAllFiles(oFilename(root, "many"), 'n').size(), 100u);
  fs::remove_all(root / "few");
  touch(root / "few" / ".hidden.vdr");
  touch(root / "few" / "a.vdr");
  touch(root / "few" / "b.txt");
  EXPECT_EQ(oGetAllFiles(oFilename(root, "few"), 'n').size(), 1u);
  // '*' takes every kind, so a.vdr and b.txt both count, but it still leaves out the dot name.
  EXPECT_EQ(oGetAllFiles(oFilename(root, "few"), '*').size(), 2u);
}

TEST_F(Files, DeletingAndReplacing) {
  const oFilename target(root, "t.vdr"), replacement(root, "r.vdr"), missing(root, "gone");
  EXPECT_EQ(oDeleteFile(missing), 0);
  touch(root / "t.vdr");
  std::ofstream(root / "r.vdr") << "new";
  // The target holds "x" from touch and the replacement "new", so reading "new" back shows that
  // the content really changed.
  oRenameReplace(target, replacement);
  std::ifstream in(root / "t.vdr");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
  EXPECT_EQ(oCatchError([&] { oRenameReplace(target, missing); }), kErrFileNotFound);
  EXPECT_TRUE(fs::exists(root / "t.vdr"));  // a failed replace keeps the target
  // Here the target reference has an empty name and t.vdr is the replacement. The call has to fail
  // before it uses up t.vdr, because the deletion below expects 1, the result for a file that was
  // there.
  EXPECT_EQ(oCatchError([&] { oRenameReplace(oFilename(root, ""), target); }), kErrFileNotFound);
  EXPECT_EQ(oDeleteFile(target), 1);
}

TEST_F(Files, OpeningAStreamNeverMovesTheWorkingFolder) {
  // The working folder is shared by the whole process, so it is compared after a failed open as
  // well as after a successful one.
  const fs::path before = fs::current_path();
  EXPECT_EQ(oCatchError([&] { oFileOpen(oFilename(root / "nowhere", "x"), "r"); }), kErrFileNotFound);
  EXPECT_EQ(fs::current_path(), before);
  touch(root / "here.txt");
  std::FILE* f = oFileOpen(oFilename(root, "here.txt"), "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(Files, ReferencesCompareByFolderAndName) {
  fs::create_directories(root / "sub");
  // The two folder paths differ as text but lead to the same place. No file "a" exists, so the
  // comparison does not depend on the file being there.
  EXPECT_TRUE(oFilenamesEqual(oFilename(root / "sub" / "..", "a"), oFilename(root, "a")));
  EXPECT_FALSE(oFilenamesEqual(oFilename(root, "a"), oFilename(root, "b")));
  oFilename sub(root, "sub");
  // "sub" is a folder on disk, so the reference steps into it and becomes sub/inner. Nothing named
  // "inner" exists as a folder, so the next step is refused.
  EXPECT_TRUE(sub.setToSubFile("inner"));
  EXPECT_EQ(sub.path(), (root / "sub" / "inner").string());
  EXPECT_FALSE(sub.setToSubFile("deeper"));  // not a folder
  EXPECT_EQ(oFilename::fromPath("/a/b/c.vdr").path(), "/a/b/c.vdr");
  EXPECT_EQ(oFilename::fromPath("c.vdr").folder, fs::path());
}

// A name without a folder is proposed in the folder last used, else on the desktop the window
// system names (else ~/Desktop) when it is a folder, else at home: never in a folder that is not
// there, where saving would fail.
TEST_F(Files, DefaultNamesGoWhereTheUserCanSaveThem) {
  const oFileDialogServices saved = gFileDialogServices;
  const fs::path home = root / "home", last = root / "last";
  // The hook is a plain function pointer, so its lambda can capture nothing and can only reach a
  // variable with static storage.
  static std::string desktop;
  desktop = (root / "Schreibtisch").string();
  // The value is copied into a string because the pointer from getenv may no longer hold it after
  // setenv.
  const std::string keptHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  struct Case {
    bool lastKept, desktopNamed, desktopThere, homeDesktopThere;
    fs::path expected;
  };
  // In the third row the named desktop is missing and the name goes home although ~/Desktop
  // exists: ~/Desktop is tried only when no desktop is named.
  const Case cases[] = {
      {true, true, true, true, last},
      {false, true, true, true, desktop},
      {false, true, false, true, home},
      {false, false, false, true, home / "Desktop"},
      {false, false, false, false, home},
  };
  for (const Case& c : cases) {
    // Emptying the tree on each round also removes the folder remembered in the first case, so it
    // cannot win in the later ones.
    fs::remove_all(root);
    fs::create_directories(home);
    if (c.lastKept) fs::create_directories(last), oRememberLastUsedFolder(last.string());
    if (c.desktopThere) fs::create_directories(desktop);
    if (c.homeDesktopThere) fs::create_directories(home / "Desktop");
    // The unary plus turns each lambda into a function pointer. Without it the two arms would have
    // unrelated types and the conditional would not compile.
    gFileDialogServices.desktopFolder = c.desktopNamed ? +[] { return desktop; } : +[] { return std::string(); };
    oFilename f;
    oConstructFilename(&f, nullptr, "Graph", ".pict");
    EXPECT_EQ(f.path(), (c.expected / "Graph.pict").string());
  }
  gFileDialogServices = saved;
  setenv("HOME", keptHome.c_str(), 1);
}

TEST_F(Files, TheLastUsedFolderOutlastsTheRunUnlessItIsGone) {
  EXPECT_EQ(oLastUsedFolder(), "");
  const fs::path folder = root / "notebooks";
  fs::create_directories(folder);
  oRememberLastUsedFolder(folder.string());
  EXPECT_EQ(oLastUsedFolder(), folder.string());
  // A name that cannot be kept on one line leaves the last one kept.
  oRememberLastUsedFolder((root / "two\nlines").string());
  EXPECT_EQ(oLastUsedFolder(), folder.string());
  // The path was remembered while the folder existed. The empty answer afterwards shows that it is
  // checked against the disk when asked for.
  fs::remove(folder);
  EXPECT_EQ(oLastUsedFolder(), "");
}

TEST(LaunchRequests, ArgumentsSayOpenOrPrint) {
  // The first "--print" sets the flag even between two documents. "--" ends the options and is
  // dropped itself, so the second "--print" is taken as a document name.
  oLaunchRequest r = mParseLaunchArguments({"a.vdr", "--print", "b.vdr", "--", "--print"});
  EXPECT_TRUE(r.print);
  EXPECT_EQ(r.documents, (std::vector<std::string>{"a.vdr", "b.vdr", "--print"}));
  EXPECT_TRUE(mParseLaunchArguments({}).documents.empty());
}

std::vector<std::string> gOpened;

TEST(LaunchRequests, ADocumentThatFailsIsReportedAndTheRestStillOpen) {
  const oShellNeighbours saved = gNeighbours;
  gOpened.clear();
  gNeighbours.oOpenFile = [](const std::string& path, char) {
    // oError leaves the lambda, so a failing document never reaches the log.
    if (path == "bad.vdr") oError(13136);
    gOpened.push_back(path);
  };
  ScriptedDialogHost host;
  DialogHostScope scope(&host);
  host.answer(803, 1).answer(803, 1).answer(803, 1);
  // The failure in the middle is followed by a document that opens, and the result is 0. In the
  // next request the failing document comes last and its code is returned.
  EXPECT_EQ(mHandleLaunchRequest(mParseLaunchArguments({"one.vdr", "bad.vdr", "three.vdr"})), 0);
  EXPECT_EQ(gOpened, (std::vector<std::string>{"one.vdr", "three.vdr"}));
  EXPECT_EQ(mHandleLaunchRequest(mParseLaunchArguments({"one.vdr", "bad.vdr"})), 13136);
  // No window was opened: after the message the program quits.
  EXPECT_EQ(mInitiateQuit, 1);
  mInitiateQuit = 0;
  // Printing is not there: each document reports it.
  gNeighbours.oPrintFile = nullptr;
  EXPECT_EQ(mHandleLaunchRequest(mParseLaunchArguments({"--print", "one.vdr"})), 13373);
  mInitiateQuit = 0;
  gNeighbours = saved;
  EXPECT_EQ(host.shown, (std::vector<short>{803, 803, 803}));
  EXPECT_EQ(host.problems, "");
}

// Printed documents close their windows again: with no window left the program quits, as after
// closing the last window; opening documents leaves it running.
// The splash is gone before the first document is printed: it would stand over the Print dialog.
TEST(LaunchRequests, PrintingWithNoWindowLeftQuits) {
  const oShellNeighbours saved = gNeighbours;
  gOpened.clear();
  gNeighbours.oPrintFile = [](const std::string& path, char) {
    // The splash state is noted at the moment of printing, so a bare document name in the log
    // proves that the splash was already gone.
    gOpened.push_back(path + (mSplashShown ? " under the splash" : ""));
  };
  gNeighbours.oOpenFile = [](const std::string& path, char) { gOpened.push_back(path); };
  mInitiateQuit = 0;
  mSplashShown = true;
  EXPECT_EQ(mHandleLaunchRequest(mParseLaunchArguments({"--print", "one.vdr", "two.vdr"})), 0);
  EXPECT_EQ(gOpened, (std::vector<std::string>{"one.vdr", "two.vdr"}));
  EXPECT_EQ(mInitiateQuit, 1);
  mInitiateQuit = 0;
  EXPECT_EQ(mHandleLaunchRequest(mParseLaunchArguments({"one.vdr"})), 0);
  // This hook opens no window either, but a document opened without an error does not ask for the
  // quit.
  EXPECT_EQ(mInitiateQuit, 0);
  gNeighbours = saved;
}

}  // namespace

namespace {

TEST_F(Files, TheUserTextCatalogueIsReadWhenThereIsOne) {
  eInitTextCatalogue();
  CatDescription* before = CurrentCAT;
  EXPECT_NO_THROW(oLoadTextCatalogue());  // no file: the current catalogue stays
  // "Cs" outside a band: the file is refused and the catalogue in use is kept.
  const fs::path file = root / "data" / "Orvanta" / "VandText.cat";
  fs::create_directories(file.parent_path());
  // The temporary stream is closed at the end of this statement, so the whole line is on disk
  // before the catalogue is loaded.
  std::ofstream(file) << "Csstray\n";
  EXPECT_EQ(oCatchError([] { oLoadTextCatalogue(); }), kErrBadInput);
  EXPECT_EQ(CurrentCAT, before);
  eExitTextCatalogue();
}

}  // namespace
