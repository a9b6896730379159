// Trees far deeper than the stack allows recursion for, as a damaged file or pasted text makes
// them: every walk over them either iterates or stops with error 13175, never crashes.
#include <functional>

#include "editor/encoding/math_to_editor.h"
#include "editor/nodes/row.h"
#include "engine/conclusions/conclusions.h"
#include "foundation/objects/constructors.h"
#include "foundation/streams/streams.h"
#include "notebook/file/file_format.h"
#include "notebook/outline/outline_view.h"
#include "notebook/file/text_writer.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

// Deeper than any stack holds by recursion, whatever a level's frames take.
constexpr int kDeep = 300000;

// Each shape kDeep levels deep around x.
Obj** NestedParens() {
  Obj** e = NewSym("x");
  for (int i = 0; i < kDeep; ++i) e = NewParens(i % 2 ? NewUn('-', e) : e);
  return e;
}
Obj** PowerTower() {
  Obj** e = NewSym("x");
  for (int i = 0; i < kDeep; ++i) e = NewBin('^', NewSym("x"), e);
  return e;
}
Obj** NestedMinus() {
  Obj** e = NewSym("x");
  for (int i = 0; i < kDeep; ++i) e = NewUn('-', e);
  return e;
}

// The depth of a tree, counted without recursion.
int Depth(Obj** h) {
  int depth = 0;
  for (; h && !IsLeaf(h); h = SubObj(h, (*h)->count - 1)) ++depth;
  return depth;
}

class DeepTrees : public TypingTest {
 protected:
  // The notebook read from a file holding one assumption with body as its text.
  short read(const std::string& body) {
    const std::string text = "~v320 200\n~w143 5 289 549 0 0 0 0 ~A(" + body + ")";
    Notebook* copy = new Notebook;
    WindowRecord window;
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    const short code = oCatchError([&] {
      ReadNotebook(copy, in.get(), &window);
      NotebookOutline(copy);
    });
    SetActiveNotebook(nb);
    ForgetNotebookDisplay(copy);
    delete copy;
    return code;
  }
};

TEST_F(DeepTrees, EveryWalkIteratesOrStopsWith13175) {
  struct Walk {
    const char* name;
    std::function<void(Obj** statement)> run;
    short code;
  } walks[] = {
      {"copy and free", [](Obj** s) {
         Obj** copy = DupObj(s);
         EXPECT_EQ(Depth(SubObj(copy, 0)), Depth(SubObj(s, 0)));
         DisposeObj(copy);
       }, 0},
      {"text form", [](Obj** s) { ObjectAsText(SubObj(s, 0)); }, kErrTooDeep},
      {"editor form", [](Obj** s) { delete VandToExpr(SubObj(s, 0)); }, kErrTooDeep},
      {"layout", [this](Obj**) { layout(); }, kErrTooDeep},
      {"outline", [this](Obj**) { EXPECT_NE(NotebookOutline(nb).back().text.find("..."), std::string::npos); }, 0},
      {"parentheses read", [](Obj** s) { UnwrapReadParens(s, true); }, 0},
  };
  for (auto make : {NestedParens, PowerTower, NestedMinus}) {
    Obj** statement = NewAssum(make());
    AppendProp(statement, main);
    for (const Walk& w : walks) EXPECT_EQ(oCatchError([&] { w.run(statement); }), w.code) << w.name;
    DeleteObj(main, (*main)->count - 1, (*main)->count);
  }
}

// The reader may refuse such a file; whatever it reads, opening and outlining it never crashes.
TEST_F(DeepTrees, DeepFilesReadWithoutCrashing) {
  const int n = 100000;
  std::string tower = "x";
  for (int i = 0; i < n; ++i) tower += "^x";
  for (const std::string& body : {std::string(n, '(') + "x" + std::string(n, ')'), tower, std::string(n, '-') + "x"}) {
    const short code = read(body);
    EXPECT_TRUE(code == 0 || code == kErrTooDeep || code == kErrTooManyOperands || code == kErrBadInput) << code;
  }
}

}  // namespace
}  // namespace typingtest
