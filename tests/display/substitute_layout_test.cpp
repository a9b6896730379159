// A Substitute conclusion in a notebook window is laid out before it is drawn, when it is made
// and when it is replayed after its equation is edited: every part of it has its own place.
#include <gtest/gtest.h>
#include <set>
#include <utility>

#include "engine/commands/substitute.h"
#include "engine/conclusions/propagation.h"
#include "engine/conclusions/replay.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/constructors.h"
#include "notebook/outline/file_view.h"
#include "notebook_fixture.h"

namespace {

using enginetest::Show;

class SubstituteLayout : public NotebookWindowTest {
 protected:
  void SetUp() override {
    NotebookWindowTest::SetUp();
    const oZone frame{40, 60, 640, 460, 0, 0};
    view = NewNotebookWindow(nullptr, &frame, true);
    view->parent->activate();
    for (const char* name : {"x", "y", "a"}) DeclareIn(MainTheory, name, kKindVariable);
    Compile(MainTheory);
  }
  static Obj** Statement(Obj** e) { return Assume(MainTheory, e); }
  static Obj** Last(Obj** theory) { return SubObj(theory, (*theory)->count - 1); }

  // Every node laid out, and the leaves at more than one place.
  static void ExpectLaidOut(Obj** h, std::set<std::pair<int32_t, int32_t>>* leaves) {
    EXPECT_TRUE((*h)->flags & kObjSizeValid) << (*h)->type;
    if (IsLeaf(h)) {
      leaves->insert({(*h)->zone.left, (*h)->zone.top});
      return;
    }
    for (int i = FirstSubObj(h); i < (*h)->count; ++i)
      if (SubObj(h, i)) ExpectLaidOut(SubObj(h, i), leaves);
  }
  static void ExpectLaidOut(Obj** conclusion) {
    std::set<std::pair<int32_t, int32_t>> leaves;
    ExpectLaidOut(SubObj(conclusion, 0), &leaves);
    EXPECT_GE(leaves.size(), 4u) << Show(SubObj(conclusion, 0));
  }

  FileView* view = nullptr;
};

TEST_F(SubstituteLayout, TheConclusionIsLaidOutWhenMadeAndWhenReplayed) {
  Obj** main = view->notebook->mainTheory;
  ASSERT_EQ(main, MainTheory);
  Obj** eq = Statement(NewBin('=', V("x"), NewBin('+', V("a"), NewInt(1))));
  Obj** target = Statement(NewBin('=', V("y"), NewBin('+', V("x"), NewBin('*', NewInt(3), V("x")))));
  view->resizeNotebook(nullptr, kSelWhole, nullptr);
  Select(SubObj(SubObj(target, 0), 1), kSelWhole);
  Select(SubObj(eq, 0), kSelWhole);
  DoSubstitute();
  Obj** c = Last(main);
  ASSERT_EQ((*c)->type, 'C');
  EXPECT_NE(Show(SubObj(c, 0)).find("a + 1"), std::string::npos) << Show(SubObj(c, 0));
  ExpectLaidOut(c);

  SetObj(SubObj(eq, 0), 1, NewBin('+', V("a"), NewInt(2)));
  ChangeObj(SubObj(eq, 0));
  EXPECT_EQ(bgmanips(view->notebook), 1);
  EXPECT_NE(Show(SubObj(c, 0)).find("a + 2"), std::string::npos) << Show(SubObj(c, 0));
  ExpectLaidOut(c);
}

}  // namespace
