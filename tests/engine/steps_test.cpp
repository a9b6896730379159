// Step records: selection paths, answers, the steps line and the text form in notebook files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/conclusions/steps.h"
#include "engine_fixture.h"
#include "foundation/streams/streams.h"

namespace enginetest {
namespace {

// The recording functions gather selection words and answers in the globals additionalData and
// BigExpandAnswers until RememberStep takes them up; a test that fills them has to leave them
// empty for the next.
class StepsTest : public EngineTest {
 protected:
  // The words recorded for {x, position} in statement s.
  static std::vector<int32_t> PathOf(Obj** s, Obj** x, uint32_t position) {
    // Emptied first so that left-over words do not count; the words are copied before the buffer
    // is emptied again.
    ForgetAdditionalStepData();
    RememberStepSelection(s, x, position);
    std::vector<int32_t> words = additionalData;
    ForgetAdditionalStepData();
    return words;
  }
  // The type goes in from bit 8 up and the count below it, so counts have to stay under 256:
  // Shape('+', 3) is 43 * 256 + 3 = 11011.
  static int32_t Shape(char type, int count) { return static_cast<int32_t>(type) << 8 | count; }

  static std::string Written(Obj** conc) {
    auto out = oNewOMemoryStream(64);
    WriteSteps(out.get(), conc);
    return out->finish();
  }
  static short ReadInto(Obj** s, const std::string& text, int version) {
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    return oCatchError([&] { ReadSteps(s, in.get(), version); });
  }
};

// A path goes down from the statement's expression as pairs of shape and operand index, then gives
// the shape of the object reached, -1 and two position words. The name b is reached through
// operand 1 of the equation and operand 1 of the sum. A selection that covers its whole object is
// stored as 0xFFFF twice: SelRange(0, 3) on three operands becomes that, while SelRange(1, 3)
// keeps its bounds.
TEST_F(StepsTest, PathsNormaliseWholeObjects) {
  // x = a + b + c, and a statement holding a 2 x 2 matrix.
  Obj** s = Assume(MainTheory, Eq(Sym("x"), nPlus(Sym("a"), Sym("b"), Sym("c"))));
  Obj** sum = SubObj(SubObj(s, 0), 1);
  Obj** name = SubObj(sum, 1);
  Obj** m = NewMatrix(2, 2);
  for (int i = 0; i < 4; ++i) SetObj(m, i, Int(i));
  Obj** ms = Assume(MainTheory, m);
  const int32_t eq = Shape('=', 2), plus = Shape('+', 3), whole = 0xFFFF;
  struct Case {
    const char* what;
    Obj** statement;
    Obj** x;
    uint32_t position;
    std::vector<int32_t> path;
  };
  const Case cases[] = {
      {"statement's whole expression", s, SubObj(s, 0), kSelWhole, {eq, -1, whole, whole}},
      {"all operands of a sum", s, sum, SelRange(0, 3), {eq, 1, plus, -1, whole, whole}},
      {"two operands of a sum", s, sum, SelRange(1, 3), {eq, 1, plus, -1, 1, 3}},
      {"part of a name", s, name, SelRange(0, 1), {eq, 1, plus, 1, Shape('\'', 0), -1, whole, whole}},
      {"whole matrix block", ms, m, 0x0202, {Shape('m', 4), -1, whole, whole}},
      {"one matrix cell block", ms, m, 0x01010202, {Shape('m', 4), -1, 0x0101, 0x0202}},
      {"no object, left parenthesis", s, nullptr, kSelLeftParen, {-1, whole, 0xFFFD}},
  };
  for (const Case& c : cases) EXPECT_EQ(PathOf(c.statement, c.x, c.position), c.path) << c.what;
  // Nothing is recorded for a statement that is not an equation.
  Obj** table = NewObj('B', 0);
  InsertObj(MainTheory, (*MainTheory)->count, table);
  EXPECT_TRUE(PathOf(table, table, kSelWhole).empty());
}

// Answers are packed two bits each, the first lowest: 1 then 2 gives 1 + 2 * 4 = 9. Questions
// beyond the recorded ones repeat the last answer. A last answer of 0 would leave no trace in the
// bits, so the flag is then set and the count stored from bit 24 up.
TEST_F(StepsTest, AnswersKeepDeclinedQuestionsAndOldSteps) {
  struct Case {
    std::vector<int> answers;
    int32_t bits;
    std::vector<int> replayed;  // the first five questions of a replay
  };
  const Case cases[] = {
      {{}, 0, {0, 0, 0, 0, 0}},
      {{2}, 2, {2, 2, 2, 2, 2}},
      {{1, 2}, 1 | 2 << 2, {1, 2, 2, 2, 2}},
      // A declined last question stays declined: [1, 0] never replays as [1, 1].
      {{1, 0}, 1 | kAnswerCountFlag | 2 << 24, {1, 0, 0, 0, 0}},
      {{0}, kAnswerCountFlag | 1 << 24, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    BigExpandAnswers = {};
    for (int a : c.answers) RecordAnswer(a);
    EXPECT_EQ(EncodeAnswers(BigExpandAnswers), c.bits);
    StartAnswerReplay(c.bits);
    std::vector<int> replayed;
    for (int k = 0; k < 5; ++k) replayed.push_back(NextReplayedAnswer());
    EXPECT_EQ(replayed, c.replayed) << "bits " << c.bits;
  }
  // Seven answers of 1 (a step from a version-160 file) and every one after them is 1.
  StartAnswerReplay(0x5555);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(NextReplayedAnswer(), 1) << k;
  BigExpandAnswers = {};
}

TEST_F(StepsTest, StepBitsAndInPlaceSteps) {
  Obj** a = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  Obj** c = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  TxConclusion(c, a);
  RecordAnswer(2);
  RememberStepSelection(c, SubObj(c, 0), kSelWhole);
  RememberStep(1, c);
  // With a premise given, TxConclusion has already made a first step, so the remembered one is
  // second.
  ManipStep* step = FirstStep(c)->next;
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->bits, 2);
  // The path of a whole equation: its shape, -1 and two position words.
  EXPECT_EQ(step->n(), 4);
  // An assumption keeps no step and the buffer is emptied.
  RememberStepSelection(a, SubObj(a, 0), kSelWhole);
  RememberStep(1, a);
  EXPECT_EQ(FirstStep(a), nullptr);
  EXPECT_TRUE(additionalData.empty());
  EXPECT_EQ(BigExpandAnswers.count, 0);
}

TEST_F(StepsTest, StepsLineNamesStepsAndEndsInDots) {
  Obj** c = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  TxConclusion(c, nullptr);
  for (int32_t id : {1, 2, int32_t{kStepCopyWrapped}, 6, 1035}) RememberStep(id, c);
  // kStepCopyWrapped adds no name, only its separating space, hence the two spaces after All.
  EXPECT_EQ(GetStepsDepiction(c), "Simplify Expand All  Collect Commute");
  Obj** d = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  TxConclusion(d, nullptr);
  for (int k = 0; k < 7; ++k) RememberStep(1, d);
  // Five names are shown; the remaining two steps become the dots.
  EXPECT_EQ(GetStepsDepiction(d), "Simplify Simplify Simplify Simplify Simplify ...");
}

TEST_F(StepsTest, TextFormIsExact) {
  Obj** c = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  TxConclusion(c, nullptr);
  const int32_t data[] = {0, 5};
  RememberAdditionalStepData(data, 2);
  // A global that is recorded in the step as its simplify field; it is put back so that later
  // tests record 0.
  AutoSimplifyMode = 1;
  RememberStep(1, c);
  AutoSimplifyMode = 0;
  // id 1, n 2, simplify 1, casing 0, bits 0, data 0 5, extra 0, "}" line end; -2, flags 0, -1.
  EXPECT_EQ(Written(c), "!\"!   % }\r^ _");
}

TEST_F(StepsTest, TwoStepConclusionReadsBackPendingAndInError) {
  Obj** a = Assume(MainTheory, Eq(Sym("x"), nPlus(Int(1), Int(2))));
  Obj** c = Assume(MainTheory, Eq(Sym("x"), nPlus(Int(1), Int(2))));
  TxConclusion(c, a);
  RecordAnswer(1);
  // A declined last answer, so the count flag in the bits has to survive the round trip.
  RecordAnswer(0);
  RememberStepSelection(c, SubObj(SubObj(c, 0), 1), kSelWhole);
  RememberStep(1, c);
  StateOf(c).flags |= kConclusionPending;
  // The number itself is not kept: it reads back as kErrSavedReplayFailed below.
  StateOf(c).errorNumber = 13269;
  const std::string text = Written(c) + "\r";

  Obj** r = Assume(MainTheory, Sym("r"));
  ASSERT_EQ(ReadInto(r, text, 162), 0);
  EXPECT_EQ((*r)->type, 'C');
  EXPECT_TRUE(StateOf(r).flags & kConclusionPending);
  EXPECT_EQ(StateOf(r).errorNumber, kErrSavedReplayFailed);
  // ASSERT, as the loop below tests only x and would follow y past its end if r had fewer steps.
  ASSERT_EQ(CountSteps(r), 2);
  for (ManipStep *x = FirstStep(c), *y = FirstStep(r); x; x = x->next, y = y->next) {
    EXPECT_EQ(x->id, y->id);
    EXPECT_EQ(x->bits, y->bits);
    EXPECT_EQ(x->data, y->data);
  }
  EXPECT_EQ(Written(r), Written(c));
}

TEST_F(StepsTest, OlderVersionsAreConverted) {
  // Version 160: no casing or bits; every question answers 1.
  Obj** s160 = Assume(MainTheory, Sym("s"));
  ASSERT_EQ(ReadInto(s160, "!! ' }\n_", 160), 0);
  ManipStep* step = FirstStep(s160);
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->casing, 0);
  EXPECT_EQ(step->bits, 0x5555);
  EXPECT_EQ(step->data, std::vector<int32_t>({7}));

  // Version 161: an old path [1, -1, hi 0, lo 2] and a word 9 spread into 2n - 1 words, all set.
  Obj** s161 = Assume(MainTheory, Sym("s"));
  ASSERT_EQ(ReadInto(s161, "!%  #!_ \")}\n_", 161), 0);
  step = FirstStep(s161);
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->bits, 3);
  // The file's five words become 2 * 5 - 1 = 9. The old path has no shapes, so -1 stands in for
  // each: index 1 turns into -1, 1 and the end into -1, -1; then come 0, 2 and 9, and zeros fill
  // the rest.
  EXPECT_EQ(step->data, std::vector<int32_t>({-1, 1, -1, -1, 0, 2, 9, 0, 0}));
}

TEST_F(StepsTest, MalformedStepsAreRejected) {
  auto withCount = [](int32_t n) {
    auto out = oNewOMemoryStream(32);
    out->putInt(1);
    out->putInt(n);
    out->putString("   ");
    return out->finish();
  };
  for (int32_t n : {-3, kMaxStepWords + 1}) {
    Obj** s = Assume(MainTheory, Sym("s"));
    EXPECT_EQ(ReadInto(s, withCount(n), 162), kErrBadInput) << n;
  }
  Obj** s = Assume(MainTheory, Sym("s"));
  EXPECT_EQ(ReadInto(s, "!\"!", 162), kErrBadInput);  // ends inside the step
  Obj** page = NewObj('B', 0);
  InsertObj(MainTheory, (*MainTheory)->count, page);
  // A type 'B' object cannot take steps, even though this text holds none.
  EXPECT_EQ(ReadInto(page, "_", 162), kErrBadInput);
}

}  // namespace
}  // namespace enginetest
