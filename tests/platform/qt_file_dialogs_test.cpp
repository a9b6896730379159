// The Qt file dialogs and desktop services behind the file services record, off-screen.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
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

TEST(QtFileDialogs, OpenStartsInTheFolderLastUsedUnderItsOwnTitle) {
  PrivateConfig config;
  mEnsureTestApp();
  mInstallFileDialogs();
  oInstallFileServices();
  const QString folder = QDir::tempPath() + "/orvanta-last-folder";
  QDir().mkpath(folder);
  oFilename f({}, "proposed.vdr");
  AnswerFileDialog(folder + "/kept.vdr", true);
  ASSERT_EQ(oSaveFileDialog("Save the notebook as:", &f), 1);
  QString shownIn, title;
  QTimer::singleShot(50, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shownIn = dialog->directory().absolutePath();
    title = dialog->windowTitle();
    dialog->reject();
  });
  EXPECT_EQ(oOpenFileDialog("Open a notebook:", &f, ""), 0);
  EXPECT_EQ(shownIn, QDir(folder).absolutePath());
  EXPECT_EQ(title, "Open a notebook:");
  QDir(folder).removeRecursively();
}

// The save dialog lists the files of the kind it proposes.
TEST(QtFileDialogs, TheSaveFilterFollowsTheProposedKind) {
  const std::pair<const char*, const char*> cases[] = {
      {"untitled.vdr", "Orvanta notebooks (*.vdr);;All files (*)"},
      {"/a/Web Copy.VDP", "Orvanta web copies (*.vdp);;All files (*)"},
      {"Graph.eps", "EPS pictures (*.eps);;All files (*)"},
      {"Animation.gif", "GIF animations (*.gif);;All files (*)"},
      {"data.xyz", "XYZ files (*.xyz);;All files (*)"},
      {"README", "All files (*)"},
  };
  for (const auto& [proposed, filter] : cases) EXPECT_EQ(mSaveFilter(proposed), filter) << proposed;
}

TEST(QtFileDialogs, ProposedNamesAndPostScriptNames) {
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
