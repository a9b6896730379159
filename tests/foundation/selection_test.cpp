// Saving the selection away and putting it back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/interaction/selection.h"
#include "foundation/objects/tree.h"
#include "tree_test_helpers.h"

namespace {

using namespace treetest;

class SavedSelection : public ::testing::Test {
 protected:
  void TearDown() override {
    ZeroTheSel();
    for (Obj** h : made_) DisposeObj(h);
  }
  // Selects n new symbols whole, after what is selected.
  std::vector<Obj**> SelectNew(int n) {
    std::vector<Obj**> picked;
    for (int k = 0; k < n; ++k) {
      made_.push_back(Sym(("s" + std::to_string(made_.size())).c_str()));
      picked.push_back(made_.back());
      Select(made_.back(), kSelWhole);
    }
    return picked;
  }
  static std::vector<Obj**> Selected(const Sel* sel) {
    std::vector<Obj**> objects;
    for (int k = 0; k < SelCount(sel); ++k) objects.push_back(sel[k].object);
    return objects;
  }
  std::vector<Obj**> made_;
};

TEST_F(SavedSelection, ComesBackAsItWasWhateverWasSelectedMeanwhile) {
  // None, one, several and a full selection; meanwhile fewer or more entries than were saved.
  for (const int saved : {0, 1, 3, kMaxSel}) {
    for (const int meanwhile : {0, 2, 5}) {
      ZeroTheSel();
      const std::vector<Obj**> picked = SelectNew(saved);
      Sel buffer[kSelArraySize];
      SaveSel(buffer);
      EXPECT_EQ(SelCount(TheSelection), 0);
      EXPECT_EQ(Selected(buffer), picked);
      SelectNew(meanwhile);
      RestoreSel(buffer);
      EXPECT_EQ(Selected(TheSelection), picked) << saved << " saved, " << meanwhile << " selected meanwhile";
    }
  }
}

}  // namespace
