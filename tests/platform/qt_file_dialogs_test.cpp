// The Qt file dialogs and desktop services behind the file services record, off-screen.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

#include "graphics/animation_services.h"
#include "platform/qt_file_dialogs.h"
#include "qt_test_app.h"
#include "shell/files/file_types.h"
#include "shell/install.h"

namespace {

// The dialogs keep the folder last used in the preferences folder: each test keeps it in a
// configuration folder of its own, never the user's.
class PrivateConfig {
 public:
  PrivateConfig() : folder_(QDir::tempPath() + QStringLiteral("/orvanta-dialog-config-%1").arg(QCoreApplication::applicationPid())) {
    setenv("XDG_CONFIG_HOME", folder_.toLocal8Bit().constData(), 1);
  }
  ~PrivateConfig() {
    unsetenv("XDG_CONFIG_HOME");
    QDir(folder_).removeRecursively();
  }
  PrivateConfig(const PrivateConfig&) = delete;
  PrivateConfig& operator=(const PrivateConfig&) = delete;

 private:
  QString folder_;
};

// Answers the next modal file dialog: accept with name (a bare name goes in its folder), or cancel.
void AnswerFileDialog(const QString& name, bool accept) {
  QTimer::singleShot(50, [name, accept] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (!accept) return dialog->reject();
    dialog->selectFile(name);
    if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) edit->setText(name);
    static_cast<QDialog*>(dialog)->accept();
  });
}

TEST(QtFileDialogs, SaveAndOpenAnswerWithThePathOrCancel) {
  PrivateConfig config;
  mEnsureTestApp();
  mInstallFileDialogs();
  oInstallFileServices();
  const QString target = QDir::tempPath() + "/orvanta-dialog-test.vdr";
  oFilename f({}, "proposed.vdr");
  AnswerFileDialog(target, true);
  ASSERT_EQ(oSaveFileDialog("Save", &f), 1);
  EXPECT_EQ(f.path(), target.toStdString());
  AnswerFileDialog(QString(), false);
  EXPECT_EQ(oSaveFileDialog("Save", &f), 0);
  // The animation writers ask through the same dialog.
  std::string path;
  AnswerFileDialog(target, true);
  EXPECT_TRUE(oAskAnimationPath("Animation.gif", "Save", &path));
  EXPECT_EQ(path, target.toStdString());
  EXPECT_EQ(oAnimationPath(&f), target.toStdString());
  AnswerFileDialog(QString(), false);
  EXPECT_EQ(oOpenFileDialog("Open", &f, ""), 0);
}

// What the next modal file dialog shows (its folder, filters and title); it is then cancelled.
struct Shown {
  QString folder, title;
  QStringList filters;
};
void InspectFileDialog(Shown* shown) {
  QTimer::singleShot(50, [shown] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown->folder = dialog->directory().absolutePath();
    shown->title = dialog->windowTitle();
    shown->filters = dialog->nameFilters();
    dialog->reject();
  });
}

// Open and Save As list notebooks first, then all files, and both start in the folder last used
// for a notebook (the home folder before any): a picture saved elsewhere does not move it.
TEST(QtFileDialogs, OpenAndSaveListNotebooksFirstAndStartWhereTheLastNotebookWas) {
  PrivateConfig config;
  mEnsureTestApp();
  mInstallFileDialogs();
  oInstallFileServices();
  const QString folder = QDir::tempPath() + "/orvanta-last-folder", other = QDir::tempPath() + "/orvanta-other-folder";
  QDir().mkpath(folder);
  QDir().mkpath(other);
  const QStringList notebooks{"Orvanta notebooks (*.vdr *rec)", "All files (*)"};
  const struct {
    const char* step;
    std::function<void()> before;
    QString startsIn;
  } steps[] = {
      {"before any notebook", [] {}, QDir::homePath()},
      {"after a notebook saved", [&] {
         oFilename f({}, "proposed.vdr");
         AnswerFileDialog(folder + "/kept.vdr", true);
         ASSERT_EQ(oSaveFileDialog("Save the notebook as:", &f), 1);
       }, QDir(folder).absolutePath()},
      {"after a picture saved elsewhere", [&] {
         oFilename f({}, "Graph.eps");
         AnswerFileDialog(other + "/graph.eps", true);
         ASSERT_EQ(oSaveFileDialog("Save the picture as:", &f), 1);
       }, QDir(folder).absolutePath()},
  };
  for (const auto& step : steps) {
    step.before();
    Shown open, save;
    oFilename f;
    InspectFileDialog(&open);
    EXPECT_EQ(oOpenFileDialog("Open a notebook:", &f, ""), 0);
    EXPECT_EQ(open.folder, step.startsIn) << step.step;
    EXPECT_EQ(open.filters, notebooks) << step.step;
    EXPECT_EQ(open.title, "Open a notebook:");
    f = oFilename({}, "Untitled 1.vdr");
    InspectFileDialog(&save);
    EXPECT_EQ(oSaveFileDialog("Save the notebook as:", &f), 0);
    EXPECT_EQ(save.folder, step.startsIn) << step.step;
    EXPECT_EQ(save.filters, notebooks) << step.step;
  }
  // A table loads from text files.
  Shown table;
  oFilename f;
  InspectFileDialog(&table);
  EXPECT_EQ(oOpenFileDialog("Load the table from:", &f, "t"), 0);
  EXPECT_EQ(table.filters, (QStringList{"Text files (*.txt)", "All files (*)"}));
  QDir(folder).removeRecursively();
  QDir(other).removeRecursively();
}

// The Open dialog's notebooks include the lifeboat's rescues, with or without an extension before
// " rec", and nothing else.
TEST(QtFileDialogs, TheOpenDialogListsTheRescuedNotebooks) {
  PrivateConfig config;
  mEnsureTestApp();
  mInstallFileDialogs();
  oInstallFileServices();
  const QString folder = QDir::tempPath() + "/orvanta-rescues";
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  for (const char* name : {"a.vdr", "Untitled rec", "b.vdr rec", "notes.txt", "c.vdp", "record"})
    QFile(folder + "/" + name).open(QIODevice::WriteOnly);
  Shown open;
  oFilename f;
  InspectFileDialog(&open);
  EXPECT_EQ(oOpenFileDialog("Open a notebook:", &f, ""), 0);
  ASSERT_FALSE(open.filters.isEmpty());
  const QString first = open.filters.first();
  const QString patterns = first.mid(first.indexOf('(') + 1).chopped(1);
  EXPECT_EQ(QDir(folder).entryList(patterns.split(' '), QDir::Files, QDir::Name),
            (QStringList{"Untitled rec", "a.vdr", "b.vdr rec"}));
  QDir(folder).removeRecursively();
}

// The save dialog lists the files of the kind it proposes.
TEST(QtFileDialogs, TheSaveFilterFollowsTheProposedKind) {
  const std::pair<const char*, const char*> cases[] = {
      {"untitled.vdr", "Orvanta notebooks (*.vdr *rec);;All files (*)"},
      {"/a/Web Copy.VDP", "Orvanta web copies (*.vdp);;All files (*)"},
      {"Graph.eps", "EPS pictures (*.eps);;All files (*)"},
      {"Animation.gif", "GIF animations (*.gif);;All files (*)"},
      {"data.xyz", "XYZ files (*.xyz);;All files (*)"},
      {"README", "All files (*)"},
  };
  for (const auto& [proposed, filter] : cases) EXPECT_EQ(mFileFilter(proposed), filter) << proposed;
}

TEST(QtFileDialogs, ProposedNamesAndPostScriptNames) {
  PrivateConfig config;
  mEnsureTestApp();
  mInstallFileDialogs();
  oInstallFileServices();
  EXPECT_EQ(mProposedSavePath("/a/b.vdr"), "/a/b.vdr");
  EXPECT_EQ(mProposedSavePath("b.vdr"), QDir::homePath().toStdString() + "/b.vdr");
  std::string name;
  EXPECT_TRUE(oGetFontPostScriptName("DejaVu Sans", true, false, &name));
  EXPECT_EQ(name, "DejaVuSans-Bold");
  EXPECT_FALSE(oGetFontPostScriptName("No Such Family At All", false, false, &name));
  EXPECT_FALSE(name.empty());
}

}  // namespace
