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
#include "graphics/fonts/fonts.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "platform/qt_test_app.h"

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
