// The guided examples in the program as it starts (every layer installed, off-screen windows), on
// a scripted host that continues every step dialog and counts any other dialog as one that reached
// the user: each from its menu item in a new notebook of its own, and all of them one after the
// other in one notebook.
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/program_in_process.h"
#include "app/startup.h"
#include "dialogs/guided_examples.h"
#include "dialogs/help_dialogs.h"
#include "dialogs/wait.h"
#include "display/commands/commands.h"
#include "display/commands/menu_commands.h"
#include "engine/conclusions/modes.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/streams/streams.h"
#include "foundation/objects/tree.h"
#include "graphs/example_services.h"
#include "notebook/file/file_format.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/file/prefs.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_dialog.h"
#include "platform/qt_shell.h"
#include "platform/qt_test_app.h"
#include "shell/files/file_names.h"
#include "shell/loop/main_loop.h"
#include "shell/windows/window.h"

namespace {

// Continues every step dialog; any other dialog (a question, a Graph Variables dialog, an alert)
// reached the user while an example played, and is a problem named with its title and texts.
class ContinuingHost : public oDialogHost {
 public:
  std::vector<short> steps;
  std::string problems;
  int untitledSteps = 0;  // step dialogs shown while the window's title did not say an example runs

  short nextItemHit(oOpenDialog& d) override {
    if (d.id() >= 856 && d.id() <= 993) {
      steps.push_back(d.id());
      std::string title;
      if (auto* w = FileViewList ? dynamic_cast<oWindow*>(FileViewList->parent) : nullptr) w->getTitle(&title);
      if (title.find(" running") == std::string::npos) ++untitledSteps;
      return d.okItem;
    }
    problems += "dialog " + std::to_string(d.id()) + " \"" + d.title + "\"";
    for (const oDialogItemState& it : d.items)
      if (!it.text.empty()) problems += " \"" + it.text + "\"";
    problems += "; ";
    return d.okItem > 0 ? d.okItem : 1;
  }
};

ContinuingHost* gHost = new ContinuingHost;

// Pauses between steps end at once, set after the program started.
class ShortPauses : public ::testing::Environment {
 public:
  void SetUp() override {
    static long now = 0;
    gWaitClock = {[] { return now += 60; }, [] { return false; }, [] {}};
  }
};

// The menu item of an example: A1 is menu 164 item 1, G5 menu 170 item 5.
void RunFromMenu(const ExampleScript& ex) {
  const oMenuAction a = MenuAction(static_cast<short>(164 + ex.name[0] - 'A'), static_cast<short>(ex.name[1] - '0'));
  ASSERT_EQ(a.kind, oMenuKind::kCall) << ex.name;
  RunCommandAction(a.name, a.a, a.b);
}

// The idle work the main loop would do next: replays and graph images.
void Idle() {
  for (int pass = 0; pass < 200 && mNullSituation(); ++pass) {
  }
}

// Plays one example to its end: every step dialog continued, no alert, no error, the modes as
// they were before.
void PlayToItsEnd(const ExampleScript& ex) {
  const uint8_t simplify = AutoSimplifyMode, casing = AutoCasingMode;
  const uint8_t computing = ThePrefs ? ThePrefs->quietClick : 0;
  gHost->steps.clear();
  gHost->problems.clear();
  gHost->untitledSteps = 0;
  EXPECT_EQ(oCatchError([&] { RunFromMenu(ex); }), 0) << ex.name;
  EXPECT_EQ(gHost->steps.size(), static_cast<size_t>(ex.steps)) << ex.name;
  EXPECT_EQ(gHost->untitledSteps, 0) << ex.name;
  Idle();
  EXPECT_EQ(gHost->problems, "") << ex.name;
  EXPECT_EQ(AutoSimplifyMode, simplify) << ex.name;
  EXPECT_EQ(AutoCasingMode, casing) << ex.name;
  ASSERT_NE(ThePrefs, nullptr);
  EXPECT_EQ(ThePrefs->quietClick, computing) << ex.name;
}

// What each example leaves in a new notebook, as a piece of the notebook's file text: the
// statement it typed or the conclusion or graph its commands made.
const char* const kLeaves[kExampleCount] = {
    "~A(y=x^2)",                            // A1
    "~A(sin(sqrt(x-1))=e^2)",               // A2
    "~A((5-x)/(2+x)=ln(3))",                // A3
    "~A('p-e+30*'o)",                       // A4
    "~A(13^2-5*sin(3)=168.29439995970066)", // B1
    "=2.8099288190639631)",                 // B2
    "~A(sin(30*'o)=1/2)",                   // B3
    "~A(z^3-4*z+1=(z-",                     // C1
    "~A(x^3-x^2=x^2*(x-1))",                // C2
    "~A(x^2=8)",                            // C3
    "~A(x=4/3)",                            // D1
    "~A(x=1/2*(sqrt(13)+5))",               // D2
    "~A(x=4^(1/16))",                       // D3
    "~L1 0 ? (x,y):(x=xmin...xmax)",        // E1
    "(x,y_2):(x=xmin...xmax)",              // E2
    "~S4 ? 255 ? ? (P_(k_",                 // E3: the scatter plot of P
    "~D2 5 1 16777215 ? ? (x,y,z)",         // F1
    "(x,y,z_2):",                           // F2
    " 3)):(k_",                             // F3: the 3-D scatter plot of P
    "~L1 0 ? (F):(t=-3 ...3)",              // F4: the space curve of the vector F
    "~A(x+9=12)",                           // G1
    "~A(y+13=20)",                          // G2
    "~A(sin(2*z)=2*cos(z)*sin(z))",         // G3
    "~A(Hugo(3)=3.1411200080598674)",       // G4
    "~L2 16711680 ? (x,y_2)",               // G5: the second curve, red
};

class ExampleInANewNotebook : public ::testing::TestWithParam<int> {};

TEST_P(ExampleInANewNotebook, PlaysToItsEnd) {
  NewActiveNotebook();
  const ExampleScript& ex = kExampleScripts[GetParam()];
  Notebook* before = ActiveNotebook;
  PlayToItsEnd(ex);
  EXPECT_EQ(ActiveNotebook, before) << ex.name;
  EXPECT_NE(NotebookText().find(kLeaves[GetParam()]), std::string::npos) << ex.name << "\n" << NotebookText();
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleInANewNotebook, ::testing::Range(0, kExampleCount),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kExampleScripts[info.param].name); });

TEST(ExamplesInOneNotebook, PlayOneAfterTheOther) {
  NewActiveNotebook();
  for (const ExampleScript& ex : kExampleScripts) PlayToItsEnd(ex);
}

// The program's own dialogs continued one by one once they are up; the one asked for is grabbed
// first, with the item it draws in.
class GrabbingHost : public mQtDialogHost {
 public:
  GrabbingHost(short id, short item) : id_(id), item_(item) {}
  QImage shot;
  oDialogRect drawn{};

  short nextItemHit(oOpenDialog& d) override {
    const short id = d.id(), ok = d.okItem;
    if (id == id_) drawn = d.items[static_cast<size_t>(item_ - 1)].rect;
    QTimer::singleShot(300, [this, id, ok] {
      if (id == id_ && frame()) shot = frame()->grab().toImage();
      hit(ok);
    });
    return mQtDialogHost::nextItemHit(d);
  }

 private:
  short id_, item_;
};

// Dark pixels inside a rectangle of an image.
int Ink(const QImage& image, const oDialogRect& r) {
  int dark = 0;
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y)
    for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x) dark += qGray(image.pixel(x, y)) < 128;
  return dark;
}

// A step dialog that shows a prepared notebook draws it in its item, and a legend draws its
// lines; the pictures are kept in the build folder to be looked at.
TEST(ExamplesOnScreen, AStepDialogDrawsItsPreparedNotebookAndALegendItsLines) {
  NewActiveNotebook();
  const struct {
    short dialog, item;
    void (*run)();
    const char* file;
  } shots[] = {
      {906, 1, [] { RunExample("C2"); }, "step_dialog_C21.png"},
      {991, 6, [] { RunExample("G5"); }, "step_dialog_G52.png"},  // curve plots
      {1001, 2, [] { DoBuildPaletteLegend(); }, "legend_Z11.png"},
  };
  for (const auto& s : shots) {
    GrabbingHost host(s.dialog, s.item);
    oSetDialogHost(&host);
    EXPECT_EQ(oCatchError(s.run), 0) << s.file;
    oSetDialogHost(gHost);
    ASSERT_FALSE(host.shot.isNull()) << s.file;
    host.shot.save(QString::fromStdString(std::string(ORVANTA_SHOTS_DIR) + "/" + s.file));
    EXPECT_GT(Ink(host.shot, host.drawn), 20) << s.file;
  }
}

// The notebook window after the graph examples, once the idle work drew their graphs: kept in the
// build folder to be looked at.
TEST(ExamplesOnScreen, GraphExamplesLeaveTheirGraphsDrawn) {
  for (const char* name : {"E2", "F1", "F4"}) {
    NewActiveNotebook();
    for (const ExampleScript& ex : kExampleScripts)
      if (ex.name == std::string(name)) PlayToItsEnd(ex);
    // The main loop's passes: window updates and idle work until every graph is drawn.
    for (int pass = 0; pass < 12; ++pass) {
      ProgramEvent();
      Idle();
    }
    auto* window = dynamic_cast<oWindow*>(FileViewList->parent);
    ASSERT_NE(window, nullptr);
    auto* qt = dynamic_cast<mQtWindow*>(window->platformWindow());
    ASSERT_NE(qt, nullptr);
    EXPECT_TRUE(qt->pixels().save(QString::fromStdString(std::string(ORVANTA_SHOTS_DIR) + "/graph_" + name + ".png")));
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A home of this process's own: the examples run in several processes at once.
  static const std::string home = "orvanta_examples_home_" + std::to_string(getpid());
  ::testing::AddGlobalTestEnvironment(new ProgramInProcess(home.c_str(), gHost));
  ::testing::AddGlobalTestEnvironment(new ShortPauses);
  const int status = RUN_ALL_TESTS();
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / home);
  return status;
}
