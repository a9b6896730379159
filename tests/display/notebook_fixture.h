// A notebook made active for display tests: the display and its notebook wiring installed, an
// empty notebook around the test's main theory, everything put back afterwards.
#pragma once

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/install.h"
#include "display/window/notebook_view.h"
#include "engine/install.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/replay.h"
#include "engine/simplify_fixture.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/interaction/selection.h"
#include "foundation/notebook_services.h"
#include "graphics/fonts/fonts.h"
#include "notebook/file/notebook.h"
#include "notebook/install.h"
#include "notebook/notebook_display_services.h"
#include "platform/qt_test_app.h"
#include "shell/fake_platform.h"
#include "shell/windows/window.h"

class ActiveNotebookTest : public enginetest::SimplifyTest {
 protected:
  Notebook* nb = nullptr;
  Obj** main = nullptr;
  // Reading a notebook's preferences sets the program's symbol font; later tests draw with the one
  // in force before.
  unsigned char useTessark_ = oUseTessark;

  void SetUp() override {
    mEnsureTestApp();
    SimplifyTest::SetUp();
    InstallEngineServices();  // as the program's start does: conclusions free their steps
    InstallDisplay();
    nb = new Notebook;
    DisposeObj(nb->mainTheory);
    main = MainTheory;
    nb->mainTheory = main;
    SlotWord(main, kMainTheoryNotebookSlot) = reinterpret_cast<intptr_t>(nb);
    SetActiveNotebook(nb);
    ZeroTheSel();
  }
  void TearDown() override {
    HiliteSelection(false);
    ZeroTheSel();
    ResetActiveNotebook();
    ForgetReplayQueue(nb);
    SlotWord(main, kMainTheoryNotebookSlot) = 0;
    nb->mainTheory = NewMainTheory(nullptr);
    ForgetNotebookDisplay(nb);
    delete nb;
    MainTheory = main;
    SetSizePort(nullptr);
    SetDrawPort(nullptr);
    SetUpdatePrefs(DefaultDisplayPrefs());
    oUseTessark = useTessark_;
    gManipHostServices = {};
    gNotebookDisplayServices = {};
    SimplifyTest::TearDown();
  }
};

// As ActiveNotebookTest, with notebook windows on the fake platform and the notebook's services.
class NotebookWindowTest : public ActiveNotebookTest {
 protected:
  void SetUp() override {
    ActiveNotebookTest::SetUp();
    saved_ = &mThePlatform();
    gFake = &fake_;
    mInstallPlatform(&fake_);
    oInitWindows();
    InstallNotebookServices();
  }
  void TearDown() override {
    oFreeWindows();  // the windows' notebooks go with them
    gNotebookServices = notebookServices_;
    mInstallPlatform(saved_);
    gFake = nullptr;
    SetActiveNotebook(nb);
    ActiveNotebookTest::TearDown();
  }

  FakePlatform fake_;
  mPlatform* saved_ = nullptr;
  const oNotebookServices notebookServices_ = gNotebookServices;
};
