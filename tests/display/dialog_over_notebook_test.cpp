// A dialog opened while a command runs shows over the notebook as the command has left it so far.
#include <gtest/gtest.h>
#include <vector>

#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/knowledge/theories.h"
#include "notebook/outline/file_view.h"
#include "notebook/install.h"
#include "notebook/file/notebook.h"
#include "notebook_fixture.h"
#include "shell/fake_platform.h"

namespace {

// What the notebook window behind a dialog held as the dialog opened.
struct Behind {
  bool laidOut;      // the main theory's layout was current
  int declarations;  // declarations laid out inside the view's panorama
};

// Records, as each dialog opens, what the window shows, then answers by the script.
struct Watcher : ScriptedDialogHost {
  FileView* view = nullptr;
  std::vector<Behind> seen;
  void opened(oOpenDialog& d) override {
    Obj** main = view->notebook->mainTheory;
    Behind b{((*main)->flags & kObjSizeValid) != 0, 0};
    for (int i = FirstProp(main); i < (*main)->count; ++i) {
      Obj** s = SubObj(main, i);
      const bool shown = ((*s)->flags & kObjSizeValid) && (*main)->zone.top + (*s)->zone.bottom <= view->panoramaHeight;
      if ((*s)->type == 'V' && shown) ++b.declarations;
    }
    seen.push_back(b);
    ScriptedDialogHost::opened(d);
  }
};

using DialogOverNotebook = NotebookWindowTest;

// Recompiling the whole notebook declares each new name it is told to and lays out once at the
// end: the question about r still shows "Let q" in its row.
TEST_F(DialogOverNotebook, EachDeclareQuestionShowsTheDeclarationsMadeBeforeIt) {
  const oZone frame{40, 60, 640, 460, 0, 0};
  FileView* view = NewNotebookWindow(nullptr, &frame, true);
  view->parent->activate();
  Assume(MainTheory, NewBin('+', NewBin('*', NewSym("q"), NewSym("r")), NewSym("q")));
  view->resizeNotebook(nullptr, kSelWhole, nullptr);
  Watcher host;
  host.view = view;
  host.answer(814, 1).answer(814, 1);
  DialogHostScope scope(&host);
  QueryForNewNames = true;
  ForceReCompile();
  EXPECT_EQ(host.problems, "");
  ASSERT_EQ(host.seen.size(), 2u);
  EXPECT_EQ(host.seen[0].declarations, 0);
  EXPECT_TRUE(host.seen[1].laidOut);
  EXPECT_EQ(host.seen[1].declarations, 1);
}

}  // namespace
