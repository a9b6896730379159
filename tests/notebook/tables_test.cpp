// Table statements: interpolation, growth, values as text and the "~N" record.
#include <cmath>
#include <limits>
#include <random>

#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/objects/constructors.h"
#include "foundation/interaction/undo.h"
#include "foundation/knowledge/declarations.h"
#include "notebook/install.h"
#include "notebook/tables/table_commands.h"
#include "notebook/tables/table_fields.h"
#include "notebook/tables/table_text.h"
#include "notebook/tables/tables.h"
#include "notebook_fixture.h"
#include "numeric/numeric_command_services.h"
#include "numeric/evaluator/value_stack.h"

namespace nbtest {
namespace {

// Tests table statements from the stored record up to the commands: interpolation, resizing,
// values as text, the saved form, typed header fields, and tables made or pasted in a notebook. A
// table holds a start x0, a step, a count and a flat array of doubles, which Real fills and Values
// reads back for comparison. NaN stands for an undefined value, so comparisons that may meet one
// go through Same or std::isnan. Tables built outside a notebook are disposed of by the test that
// made them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Obj** Real(std::vector<double> values, double x0 = 0, double step = 1) {
  return NewR1Table(x0, step, static_cast<int32_t>(values.size()), values.data());
}

// The three clauses cover different inputs: NaN never equals itself, and two equal infinities
// subtract to NaN, so they need the plain == before the tolerance. The 1e-12 is absolute, not
// relative to the size of the values.
bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b || std::fabs(a - b) < 1e-12; }

std::vector<double> Values(Obj** t) {
  std::vector<double> v;
  // A complex entry takes two doubles, real part then imaginary part, so a complex table with a
  // count of 3 yields six numbers.
  const int n = TableOf(t).count * (IsComplexTable(t) ? 2 : 1);
  for (int i = 0; i < n; ++i) v.push_back(TableValues(t)[i]);
  return v;
}

TEST(TableInterpolation, UsesTheNeighboursThatAreDefined) {
  struct Case {
    std::vector<double> values;
    double x, expected;
  };
  // Halfway between the samples 4 and 9, with 1 and 16 as outer neighbours. The expected value
  // comes from the interpolation function itself, so that row checks which samples and fraction
  // the table lookup passes to it.
  const double cubic = CubicInterpolate(1, 4, 9, 16, 0.5);
  const Case cases[] = {
      {{}, 0, kNaN},
      {{5}, 0, 5},                 // one value: itself at x0
      {{5}, 1e-12, 5},             // and within rounding of it
      {{5}, 0.5, kNaN},
      {{0, 10}, 0.25, 2.5},        // two values: linear
      {{0, 10}, 1, 10},            // the last abscissa gives the last value
      {{0, 10}, 1.5, kNaN},
      {{0, 10}, -0.5, kNaN},       // below x0
      {{1, 4, 9, 16}, 1.5, cubic}, // both neighbours: Catmull-Rom
      {{0, 1, 4}, 0.5, 0.25},      // forward quadratic on the first interval
      {{0, 1, 4}, 1.5, 2.25},      // backward quadratic on the last
      {{1, 4, 9, kNaN}, 1.5, 6.25},  // a NaN neighbour downgrades cubic to quadratic
      {{kNaN, 4, 9, kInf}, 1.5, 6.5},  // neither usable: linear
      {{1, kNaN, 9, 16}, 1.5, kNaN},   // NaN at p0
  };
  // Most samples are squares, which tells the formulas apart: {0, 1, 4} at 0.5 gives 0.25 by the
  // quadratic but 0.5 by a straight line, and 4 and 9 with no usable neighbour give the linear 6.5
  // instead of 6.25.
  for (const Case& c : cases) {
    Obj** t = Real(c.values);
    bool isReal = false;
    const cx v = TableValueAt(t, c.x, &isReal);
    EXPECT_TRUE(Same(v.re, c.expected)) << "x " << c.x << " gave " << v.re << " size " << c.values.size();
    EXPECT_TRUE(isReal);
    DisposeObj(t);
  }
}

TEST(TableInterpolation, BadStepsGiveNoValue) {
  // All three samples are defined, so a NaN result can come from the step alone. The infinite step
  // matters because 1 / infinity is 0, which would otherwise look like the position of the first
  // value.
  for (const double step : {0.0, kNaN, kInf}) {
    Obj** t = Real({1, 2, 3}, 0, step);
    bool isReal = false;
    EXPECT_TRUE(std::isnan(TableValueAt(t, 1, &isReal).re)) << step;
    DisposeObj(t);
  }
}

TEST(TableInterpolation, ComplexTablesGiveARealWhenTheImaginaryPartVanishes) {
  const cx values[] = {{0, 1}, {2, -1}, {4, 0}};
  Obj** t = NewC1Table(0, 1, 3, values);
  // The flag starts at the opposite of the expected answer, so the call has to write it. At 0.5
  // the forward quadratic through the imaginary parts 1, -1, 0 gives 1 - 1 - 0.375 = -0.375, hence
  // not real; a straight line would give 0 there and change the outcome.
  bool isReal = true;
  cx v = TableValueAt(t, 0.5, &isReal);
  EXPECT_FALSE(isReal);
  EXPECT_DOUBLE_EQ(v.re, 1);
  v = TableValueAt(t, 2, &isReal);
  EXPECT_TRUE(isReal);
  EXPECT_DOUBLE_EQ(v.re, 4);
  DisposeObj(t);
}

using TableEvaluation = NotebookTest;

TEST_F(TableEvaluation, CalcTabulationPushesTheValueAndRefusesABareName) {
  InitNumeric();
  Obj** t = Real({0, 10, 20});
  Obj** x = NewReal(1.5);
  double value = 0;
  // Calculation start, push and pop share one guarded block, so an error in any of them shows up
  // as a nonzero code. With x0 0 and step 1, position 1.5 lies midway between 10 and 20, which
  // gives 15.
  EXPECT_EQ(oCatchError([&] {
              StartCalc(true);
              CalcTabulation(x, t);
              value = PopReal();
            }),
            0);
  EXPECT_DOUBLE_EQ(value, 15);
  // A null argument represents the table's name used without an argument, which has no value to
  // push.
  EXPECT_EQ(oCatchError([&] { CalcTabulation(nullptr, t); }), kErrTableNotAFunction);
  ResetErrorNObj();
  DisposeObj(x);
  DisposeObj(t);
  ExitNumeric();
}

TEST(TableRecord, GrowsByHalfItsCountPlusEightAndFillsWithNaN) {
  Obj** t = Real(std::vector<double>(10, 1.0));
  ResizeTable(t, 11, false);
  // The capacity follows the new count: 11 + 11 / 2 + 8 = 24 in integer division. Starting from
  // the old count of 10 would give 23.
  EXPECT_EQ(TableOf(t).allocated, 24);
  EXPECT_TRUE(std::isnan(TableReal(t, 10)));
  // Index 3 held 1 before the shrink. Growing again must give NaN there, so a value cut off
  // earlier cannot reappear, while indices 0 to 2 keep theirs.
  ResizeTable(t, 3, false);
  ResizeTable(t, 6, true);
  EXPECT_EQ(TableReal(t, 2), 1);
  EXPECT_TRUE(std::isnan(TableReal(t, 3)));
  EXPECT_EQ(oCatchError([&] { ResizeTable(t, -1, false); }), kErrBadInput);
  EXPECT_EQ(oCatchError([&] { NewTable(1, false, -5); }), kErrBadInput);
  DisposeObj(t);
}

// ---- Values as text ----

using TableText = NotebookTest;

TEST_F(TableText, ReadsColumnsAbscissasAndSeparatorsAsTheTextSays) {
  struct Case {
    const char* text;
    bool isComplex;
    short code;
    std::vector<double> values;
    double x0, step;
    short message;
  };
  // In a real table one column holds values and two hold abscissa and value; a complex table needs
  // one column more in both layouts. Uneven abscissas produce a message but still succeed with all
  // values, whereas the column and line errors fail with a code. The byte B0 is the Mac Roman
  // infinity sign.
  const Case cases[] = {
      {"1\n2\n3\n", false, 0, {1, 2, 3}, 0, 1, 0},
      {"1\t10\n2\t20\n3\t30\n", false, 0, {10, 20, 30}, 1, 1, 0},
      {"0 1\n1 2\n3 3\n", false, 0, {1, 2, 3}, 1, 1, kErrTableUnevenAbscissas},
      {"x = 1.5\n", false, 0, {1.5}, 0, 1, 0},
      {"7", false, 0, {7}, 0, 1, 0},                 // the end of the text ends the line
      {"\n\n4\n5\n", false, 0, {4, 5}, 0, 1, 0},     // empty first lines are skipped
      {"2 9\n", false, 0, {9}, 2, 1, 0},             // one abscissa: the step stays
      {"?\n\xB0\n-\xB0\n--\n", false, 0, {kNaN, kInf, -kInf, kNaN}, 0, 1, 0},
      {"1\n\n2\n", false, kErrTableInconsistentLine, {1}, 0, 1, 0},
      {"1 2 3\n", false, kErrTableThreeColumns, {}, 0, 1, 0},
      {"1 2 3 4\n", true, kErrTableTooManyColumns, {}, 0, 1, 0},
      {"1 2\n3 4 5\n", false, kErrTableInconsistentLine, {2, 4}, 1, 1, 0},  // what was read stays
      {"1\t2\n3\t4\n", true, 0, {1, 2, 3, 4}, 0, 1, 0},
      {"0 1 2\n1 3 4\n", true, 0, {1, 2, 3, 4}, 0, 1, 0},
  };
  for (const Case& c : cases) {
    // Messages accumulate across rows, so without clearing them the exact comparison at the end of
    // the loop would see those of earlier rows.
    messages().clear();
    Obj** t = NewTable(1, c.isComplex, 0);
    auto in = oNewIMemoryStream(c.text, static_cast<long>(std::strlen(c.text)));
    EXPECT_EQ(oCatchError([&] { ReadInTable(t, in.get(), -1); }), c.code) << c.text;
    const std::vector<double> got = Values(t);
    // This must stop the test on a mismatch, because the next loop indexes both vectors by the
    // size of one.
    ASSERT_EQ(got.size(), c.values.size()) << c.text;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(Same(got[i], c.values[i])) << c.text << " value " << i;
    // After a failed read the start and step are left unchecked; the values read before the error
    // are still compared above.
    if (c.code == 0) {
      EXPECT_EQ(TableOf(t).x0, c.x0) << c.text;
      EXPECT_EQ(TableOf(t).step, c.step) << c.text;
    }
    EXPECT_EQ(messages(), c.message ? std::vector<short>{c.message} : std::vector<short>{}) << c.text;
    DisposeObj(t);
  }
}

TEST_F(TableText, InconsistentLinesNameTheTokenInFifteenCharacters) {
  EXPECT_EQ(InconsistentDetail("12"), "\"12\"");
  // Thirteen characters and two quotes make exactly 15, so the token stays whole. One character
  // more is cut to the opening quote, 11 characters and three dots, again 15, with no closing
  // quote.
  EXPECT_EQ(InconsistentDetail("1234567890123"), "\"1234567890123\"");
  EXPECT_EQ(InconsistentDetail("12345678901234"), "\"12345678901...");
}

TEST_F(TableText, ThreePastedColumnsBecomeAComplexTable) {
  // The same three-column layout is an error when read into a real table; pasting instead settles
  // on a complex one, with the first column as abscissas and the other two as value pairs.
  Obj** t = TableFromText("0 1 2\n1 3 4\n2 5 6\n");
  ASSERT_TRUE(t);
  EXPECT_TRUE(IsComplexTable(t));
  EXPECT_EQ(Values(t), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  DisposeObj(t);
  EXPECT_EQ(oCatchError([] { TableFromText("1 2 3 4\n"); }), kErrTableTooManyColumns);
}

TEST_F(TableText, WrittenValuesReadBack) {
  // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1e6, 1e6);
  for (int round = 0; round < 200; ++round) {
    const bool isComplex = round % 2;
    // Sizes run from 0 to 11, so the empty table has to survive the round trip too.
    const int n = static_cast<int>(random() % 12);
    Obj** t = NewTable(1, isComplex, n);
    for (int i = 0; i < n * (isComplex ? 2 : 1); ++i) {
      const int kind = static_cast<int>(random() % 8);
      // Kinds 3 to 7 scale by 0.01 up to 100, reaching magnitudes near 1e8. Doubles there lie
      // about 1.5e-8 apart, so the tolerance in Same amounts to demanding the exact number back
      // from the text.
      TableValues(t)[i] = kind == 0 ? kNaN : kind == 1 ? -kInf : kind == 2 ? kInf : value(random) * std::pow(10, kind - 5);
    }
    const std::string text = TableAsText(t);
    Obj** back = NewTable(1, isComplex, 0);
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    ASSERT_EQ(oCatchError([&] { ReadInTable(back, in.get(), -1); }), 0) << text;
    const std::vector<double> a = Values(t), b = Values(back);
    ASSERT_EQ(a.size(), b.size()) << text;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(Same(a[i], b[i])) << text;
    DisposeObj(t);
    DisposeObj(back);
  }
}

// ---- The notebook record ----

using TableFile = NotebookTest;

TEST_F(TableFile, ATableWithItsNameAndSwitchesReadsBackAsItWasSaved) {
  const cx values[] = {{1, 0.5}, {kNaN, 2}};
  Obj** t = NewC1Table(0.5, 0.25, 2, values);
  TableOf(t).flags |= kTableDetails | kTableTabulated;
  AppendProp(t, MainTheory);
  AppendProp(NewAssum(NewSym("after")), MainTheory);
  const std::string text = write();
  // After the type letter and dimension come the switches (3 for the two set above), the start
  // 0.5, the step 0.25 and the count 2. The NaN real part is written as a question mark.
  EXPECT_NE(text.find("~NC1 3 0.5 0.25 2 ? ? ? ?\n1\t0.5\n?\t2\n(?)"), std::string::npos) << text;
  Notebook* back = nullptr;
  ASSERT_EQ(readFile(text, &back), 0) << text;
  // Comparing the rewritten text covers the NaN, which would fail a numeric comparison, and the
  // statement after the table, which would be lost or altered if the reader stopped at the wrong
  // place.
  EXPECT_EQ(write(back), text);
  delete back;
}

TEST_F(TableFile, DamagedTableRecordsAreRefused) {
  std::string head = write();
  // Cutting the closing mark off a valid notebook lets the loop insert one bad record and put the
  // mark back, so that record is the sole cause of a refusal.
  head.resize(head.rfind("~e"));
  const char* records[] = {
      "~NX1 0 0 1 1 ? ? ? ?\n1\n(?)",       // no orientation letter
      "~NR2 0 0 1 1 ? ? ? ?\n1\n(?)",       // a dimension other than 1
      "~NR1 0 0 1 ? ? ? ? ?\n1\n(?)",       // no count
      "~NR1 0 0 1 -3 ? ? ? ?\n1\n(?)",      // a negative count
      "~NR1 0 0 1 99999999999 ? ? ? ?\n",   // beyond the largest table
      "~NR1 0 0 1 3 ? ? ? ?\n1\n2\n",       // values missing at the end
      "~NR1 0 0 1 2 ? ? ? ?\n1 2\n3\n(?)",  // an inconsistent line
  };
  for (const char* record : records) {
    Notebook* back = nullptr;
    EXPECT_EQ(readFile(head + record + "~e\n", &back), kErrBadInput) << record;
    delete back;
  }
}

}  // namespace
}  // namespace nbtest

namespace nbtest {
namespace {

// ---- The edit field ----

// Types text into the edit field over field and stores it as the notebook's number typing does.
void TypeIntoField(Obj** t, int32_t field, const char* text) {
  // Selecting comes first because it loads the field's current value into the edit slot and would
  // overwrite typed text. The pending flag then makes RefreshTable store that text in the table.
  ReSelectTable(t, field);
  std::snprintf(ObjText(SubObj(t, kTableEditSlot)), kObjTextSize, "%s", text);
  TableOf(t).flags |= kTableEditPending;
  RefreshTable(t);
}

TEST(TableFields, TypedHeaderFieldsKeepTheTableWhole) {
  struct Case {
    int32_t field;
    const char* text;
    int32_t count;
    double x0, step;
  };
  // A new end keeps the count and changes the step: (4 - 0) / (3 - 1) = 2. A new start keeps the
  // step, so the end moves with it.
  const Case cases[] = {
      {kTableStartField, "2", 3, 2, 1},
      {kTableEndField, "4", 3, 0, 2},
      {kTableStepField, "0.5", 3, 0, 0.5},
      {kTableCountField, "5.9", 5, 0, 1},       // truncated toward zero
      {kTableCountField, "-4", 0, 0, 1},        // never negative
      {kTableCountField, "?", 0, 0, 1},         // undefined: none
  };
  for (const Case& c : cases) {
    Obj** t = Real({1, 2, 3});
    TypeIntoField(t, c.field, c.text);
    EXPECT_EQ(TableOf(t).count, c.count) << c.text;
    // Raising the count from 3 to 5 must enlarge the storage as well, or the added entries would
    // lie outside the array.
    EXPECT_LE(TableOf(t).count, TableOf(t).allocated) << c.text;
    EXPECT_EQ(TableOf(t).x0, c.x0) << c.text;
    EXPECT_EQ(TableOf(t).step, c.step) << c.text;
    DisposeObj(t);
  }
}

TEST(TableFields, TheEndOfATableOfOneValueLeavesTheStepAndValuesTakeTypedNumbers) {
  Obj** t = Real({7}, 0, 0.25);
  // With one value there are count - 1 = 0 intervals to divide the range by, so a typed end cannot
  // define a step and 0.25 stays.
  TypeIntoField(t, kTableEndField, "9");
  EXPECT_EQ(TableOf(t).step, 0.25);
  TypeIntoField(t, 0, "-\xB0");
  EXPECT_TRUE(std::isinf(TableReal(t, 0)) && TableReal(t, 0) < 0);
  ReSelectTable(t, 0);
  EXPECT_STREQ(ObjText(SubObj(t, kTableEditSlot)), "-\xB0");
  ReSelectTable(t, kTableNoField);
  EXPECT_TRUE((*SubObj(t, kTableEditSlot))->flags & kObjHidden);
  DisposeObj(t);
}

}  // namespace
}  // namespace nbtest

namespace nbtest {
namespace {

class NewTableCommand : public NotebookTest {
 protected:
  // Copied when the fixture is constructed, before SetUp installs anything. TearDown puts the copy
  // back, so a service replaced inside one test does not reach the next.
  const oNumericCommandServices saved = gNumericCommandServices;
  void SetUp() override {
    NotebookTest::SetUp();
    InitNumeric();
    InstallTableCommands();
  }
  void TearDown() override {
    ExitNumeric();
    gNumericCommandServices = saved;
    NotebookTest::TearDown();
  }
};

// A curve plot statement of vector over range, as a graph holds them (no cached curve).
Obj** CurvePlot(Obj** vector, Obj** range) {
  Obj** plot = NewObj('L', 3 * kObjSlotSize);
  (*plot)->count = 3;
  // Slots 1 and 2 are filled below; slot 0 stays null and stands for the missing cached curve.
  for (int i = 0; i < 3; ++i) Slot(plot, i).obj = nullptr;
  SetObj(plot, 1, vector);
  SetObj(plot, 2, range);
  return plot;
}

TEST_F(NewTableCommand, ACurvePlotIsSampledOverItsRangeAtTwiceItsCachedPoints) {
  Obj** x = Declare("x", kKindVariable, MainTheory);
  // Builds a new reference on each call, so the point and the range do not share one object.
  auto ref = [&] { return MakeVarRef(x); };
  // The plot of the point (x, x^2) for x = 0 .. 5; its cached curve has three points.
  Obj** point = NewMatrix(1, 2);
  SetObj(point, 0, ref());
  SetObj(point, 1, NewBin('^', ref(), NewInt(2)));
  Obj** plot = CurvePlot(point, NewBin('=', ref(), NewBin(':', NewInt(0), NewInt(5))));
  AppendProp(plot, MainTheory);
  // Twice three cached points makes six samples, and six samples over 0 to 5 are (5 - 0) / (6 - 1)
  // = 1 apart, which gives the exact squares expected below.
  gNumericCommandServices.CurvePointCount = [](Obj**) -> int32_t { return 3; };
  Select(plot, kSelWhole);
  host.answer(824, 1);
  ASSERT_EQ(oCatchError([] { DoNewTable(); }), 0);
  ASSERT_EQ(statements(), 3);  // the declaration, the plot and the table
  Obj** table = statement(2);
  ASSERT_EQ((*table)->type, 'N');
  EXPECT_EQ(TableOf(table).count, 6);
  EXPECT_EQ(TableOf(table).x0, 0);
  EXPECT_EQ(TableOf(table).step, 1);
  EXPECT_EQ(Values(table), (std::vector<double>{0, 1, 4, 9, 16, 25}));
  EXPECT_EQ((*table)->level, (*plot)->level + 1) << "the table is an outline kid of the plot";
}

// Each selected equation gets its own table, after its own statement; the dialog is asked once for
// each.
TEST_F(NewTableCommand, EachSelectedEquationGetsItsOwnTable) {
  Obj** x = Declare("x", kKindVariable, MainTheory);
  Obj** y = Declare("y", kKindVariable, MainTheory);
  auto ref = [](Obj** v) { return MakeVarRef(v); };
  Obj** first = NewAssum(NewBin('=', ref(y), ref(x)));
  Obj** second = NewAssum(NewBin('=', ref(y), NewBin('^', ref(x), NewInt(2))));
  AppendProp(first, MainTheory);
  AppendProp(second, MainTheory);
  Compile(MainTheory);
  Select(first, kSelWhole);
  Select(second, kSelWhole);
  host.answer(824, 1).answer(824, 1);
  ASSERT_EQ(oCatchError([] { DoNewTable(); }), 0);
  // Both queued answers must be used up; one left over would mean the dialog was asked once for
  // the two equations.
  EXPECT_TRUE(host.scriptDone());
  ASSERT_EQ(statements(), 6);  // two declarations, each equation followed by its table
  // The declarations hold places 0 and 1. The first equation's table goes in at 3 and pushes the
  // second equation to 4.
  EXPECT_EQ(statement(2), first);
  EXPECT_EQ(statement(4), second);
  ASSERT_EQ((*statement(3))->type, 'N');
  ASSERT_EQ((*statement(5))->type, 'N');
  // Over the same range, the second table holds the squares of the first.
  std::vector<double> squares = Values(statement(3));
  // Without this check two empty tables would compare equal and the test would pass without
  // comparing a value.
  ASSERT_GT(squares.size(), 1u);
  for (double& v : squares) v *= v;
  EXPECT_EQ(Values(statement(5)), squares);
}

TEST_F(NewTableCommand, ValuesPastedByTheButtonAreOneStepOfUndo) {
  AppendProp(Real({1, 2, 3}), MainTheory);
  const std::string text = "7\n8\n";
  // Emptying the clipboard first leaves this text as its sole content, whatever was there before.
  oTheClipboard().clear();
  oSetClipboardText(text.data(), static_cast<long>(text.size()), 0);
  TablePaste(statement(0));
  EXPECT_EQ(Values(statement(0)), (std::vector<double>{7, 8}));
  // The paste changed both the count and the values, so a single undo has to bring back all three
  // numbers, and a single redo the two pasted ones.
  DoUndoOrRedo(false);
  EXPECT_EQ(Values(statement(0)), (std::vector<double>{1, 2, 3}));
  DoUndoOrRedo(true);
  EXPECT_EQ(Values(statement(0)), (std::vector<double>{7, 8}));
}

TEST_F(NewTableCommand, EachValueLineNamesItsAbscissaAndTheTablesName) {
  Obj** f = Declare("f", kKindVariable, MainTheory);
  Obj** x = Declare("x", kKindVariable, MainTheory);
  Obj** t = Real({1});
  // The name slot decides the form: empty gives the bare abscissa, a lone f gives function
  // notation, and f;x puts the abscissa before the name.
  EXPECT_EQ(ValueLabel(t, "1.5"), "1.5");
  SetObj(t, kTableNameSlot, MakeVarRef(f));
  EXPECT_EQ(ValueLabel(t, "1.5"), "f(1.5) =");
  SetObj(t, kTableNameSlot, NewBin(';', MakeVarRef(f), MakeVarRef(x)));
  EXPECT_EQ(ValueLabel(t, "1.5"), "1.5 f =");
  DisposeObj(t);
}

}  // namespace
}  // namespace nbtest
