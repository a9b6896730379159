// One integral worked out again and again the way a user does it in a notebook: Simplify, Expand
// on the conclusion, Simplify of the premise again, Undo, once more, and an edit of the premise
// that replays every conclusion. Run by the sanitizer pass (with poisoned handles too), it finds
// a statement or node that one round frees and the next one uses.
#include <string>

#include "engine/algebra/expand.h"
#include "end_to_end.h"
#include "engine/conclusions/replay.h"
#include "engine/simplify/simplify.h"
#include "foundation/interaction/undo.h"
#include "generated_integrands.h"

namespace integraltest {
namespace {

using namespace enginetest;

class RepeatedIntegration : public ActiveNotebookOn<EndToEnd> {
 protected:
  static Obj** Last() { return SubObj(MainTheory, (*MainTheory)->count - 1); }
  static Obj** RightOf(Obj** statement) { return SubObj(SubObj(statement, 0), 1); }
  // Runs a manipulation of the right side of statement; the error it raised, or 0.
  static short Manipulate(Obj** statement, ManipWorker worker, int32_t id) {
    ZeroTheSel();
    Select(RightOf(statement), kSelWhole);
    const short err = oCatchError([&] { SingleManipulate(worker, id); });
    if (err) ResetErrorNObj();
    return err;
  }
  // The right side of the newest statement as text.
  static std::string Newest() { return Show(RightOf(Last())); }
};

TEST_F(RepeatedIntegration, TheSameIntegralAgainGivesTheSameAnswer) {
  Load();
  integrands::Generator generate(4711);
  const integrands::Kind kinds[] = {integrands::Kind::Rational, integrands::Kind::TableForms,
                                    integrands::Kind::PolynomialTimesForm};
  int answered = 0;
  for (int round = 0; round < 60; ++round) {
    const std::string text = generate.Next(kinds[round % 3]);
    Obj** f = Typed(text);
    ASSERT_NE(f, nullptr) << text;
    Obj** premise = NewAssum(nEqual(V("y"), Int(f)));
    InsertObj(MainTheory, (*MainTheory)->count, premise);
    const int statements = (*MainTheory)->count;

    ASSERT_EQ(Manipulate(premise, SimplifyManip, 1), 0) << text;
    const std::string first = (*MainTheory)->count > statements ? Newest() : "";
    Obj** conclusion = (*MainTheory)->count > statements ? Last() : nullptr;
    if (conclusion) {
      EXPECT_EQ(Manipulate(conclusion, ExpandFully, 2), 0) << text;
      answered += !HasIntegral(RightOf(Last()));
    }

    // The premise's integral again, undone, and again: each time the answer of the first.
    for (int again = 0; again < 2; ++again) {
      const int before = (*MainTheory)->count;
      ASSERT_EQ(Manipulate(premise, SimplifyManip, 1), 0) << text;
      EXPECT_EQ((*MainTheory)->count > before ? Newest() : "", first) << text;
      if (again == 0) DoUndo();
      EXPECT_EQ((*MainTheory)->count, before + (first.empty() ? 0 : again)) << text;
    }

    // A new integrand in the premise: every conclusion of it is replayed.
    SetObj(SubObj(premise, 0), 1, Int(Typed(generate.Next(kinds[(round + 1) % 3]))));
    ChangeObj(SubObj(premise, 0));
    for (int k = 0; k < 20 && bgmanips(ActiveNotebook); ++k) {
    }
  }
  EXPECT_GE(answered, 30);
}

}  // namespace
}  // namespace integraltest
