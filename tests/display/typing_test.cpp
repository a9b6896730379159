// Keystroke scripts and the tree and selection they make; the character tables; reading a
// written notebook back through the same typing.
#include <cstring>
#include <vector>

#include "display/input/char_maps.h"
#include "display/statements/comment_view.h"
#include "display/input/keys.h"
#include "display/commands/keystroke_defaults.h"
#include "display/commands/menu_state.h"
#include "editor/editor_services.h"
#include "editor/nodes/word.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/streams/streams.h"
#include "foundation/knowledge/theories.h"
#include "notebook/comments/comments.h"
#include "notebook/file/file_format.h"
#include "notebook/file/prefs.h"
#include "notebook/tables/table_fields.h"
#include "notebook/tables/tables.h"
#include "notebook/file/text_writer.h"
#include "notebook/install.h"
#include "shell/neighbour_services.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

struct Script {
  bool linear;       // the notebook's linear notation
  const char* keys;
  const char* tree;  // the typed statement's expression
  const char* sel;   // the first selection entry
};

// Each row starts from an empty notebook: the first key makes the assumption.
constexpr Script kScripts[] = {
    // Names, numbers, placeholders, wildcards.
    {false, "x", "x", "x@1:1"},
    {false, "ab", "ab", "ab@2:2"},
    {false, "x5", "*[x,5]", "5@1:1"},
    {false, "a b", "*[a,b]", "b@1:1"},
    {false, "ab{L} ", "*[a,b]", "b@0:0"},
    {false, "ab{bs}", "a", "a@1:1"},
    {false, "x{bs}", "?", "?@W"},
    {false, ".5", "0.5", "0.5@3:3"},
    {false, "2e5", "2E5", "2E5@3:3"},
    {false, "2e-5", "2E-5", "2E-5@4:4"},
    {false, "2e5{L}{L}{bs}", "1E5", "1E5@0:0"},
    {false, "?x", "?x", "?x@1:1"},
    {false, "?+", "+[?,?]", "?@W"},
    {false, "'a", "\\x8C", "\\x8C@1:1"},
    {false, "''", "''", "''@2:2"},
    {false, "'p'N", "\\xB9\\xB0", "\\xB9\\xB0@2:2"},
    // Operators by precedence, same-kind growth, the caret after a whole node.
    {false, "a+b{W}*", "+[a,*[b,?]]", "?@W"},
    {false, "a+b*", "+[a,*[b,?]]", "?@W"},
    {false, "a+b{P}*", "*[+[a,b],?]", "?@W"},
    {false, "a*b*", "*[a,b,?]", "?@W"},
    {false, "a+b+c", "+[a,b,c]", "c@1:1"},
    {false, "a-b", "+[a,-[b]]", "b@1:1"},
    {false, "-", "-[?]", "?@W"},
    {false, "x{W}-", "-[x]", "x@W"},
    {false, "a=b", "=[a,b]", "b@1:1"},
    {false, "a<=", "[[a,?]", "?@W"},
    {false, "a<>", "\\[a,?]", "?@W"},
    {false, "a>=", "][a,?]", "?@W"},
    {false, "a/b", "/[a,b]", "b@1:1"},
    {false, "n!", "![n]", "![n]@A"},
    {false, "x^*", "a[x]", "a[x]@A"},
    {false, "x**", "^[x,?]", "?@W"},
    {false, "a*b**", "*[a,^[b,?]]", "?@W"},
    {false, "a*#b", "c[a,b]", "b@1:1"},
    {false, "a*@b", "d[a,b]", "b@1:1"},
    {false, "1..9", ":[1.,9]", "9@1:1"},
    {false, "x_i", "_[x,i]", "i@1:1"},
    // Structural notation: an exponent is a stop level; Escape leaves it.
    {false, "x^2+1", "^[x,+[2,1]]", "1@1:1"},
    {false, "x^2{esc}+1", "+[^[x,2],1]", "1@1:1"},
    {false, "x^2{esc}", "^[x,2]", "^[x,2]@A"},
    {false, "1/2{esc}", "/[1,2]", "/[1,2]@A"},
    // Parentheses and closing brackets.
    {false, "(a+b)", "(+[a,b])", "(+[a,b])@A"},
    {false, "(a+b)*c", "*[(+[a,b]),c]", "c@1:1"},
    {false, "2*(a+b", "*[2,(+[a,b])]", "b@1:1"},
    {false, "f(x)", "*[f,(x)]", "(x)@A"},
    {false, "F(x)", ";[F,(x)]", ";[F,(x)]@A"},
    {false, "sqrt(x)", "%[(x)]", "(x)@A"},
    {false, "Limit(", "l[(?),?,?]", "?@W"},
    {false, "LimitN(", "l-[(?),?,?]", "?@W"},
    {false, "abs(x", "|[(x)]", "x@1:1"},
    // Matrices: ',' and ';' build and move through cells, appending columns and rows.
    {false, "x,", "m1x2[x,?]", "?@W"},
    {false, "x;", "m2x1[x,?]", "?@W"},
    {false, "1,2,3", "m1x3[1,2,3]", "3@1:1"},
    {false, "1,2;3,4", "m2x2[1,2,3,4]", "4@1:1"},
    {false, "1,2;3", "m2x2[1,2,3,?]", "3@1:1"},
    // Tab, colon, Backspace and Clear on placeholders and sums.
    {false, "?+{tab}", "+[?,?]", "?@W"},
    {false, "1/2{tab}", "/[1,2]", "1@W"},
    {false, "a+{bs}", "a", "a@W"},
    {false, "a+b+{bs}", "+[a,b]", "+[a,b]@2:2"},
    {false, "sqrt({bs}", "%[?]", "?@W"},
    {false, "a+b{P}{bs}", "a", "a@A"},
    {false, "a+b{P}{W}{clr}", "?", "?@W"},
    {false, "a=b:", "=[a,b]", "a@W"},
    // Arrows.
    {false, "ab{L}", "ab", "ab@1:1"},
    {false, "ab{L}{L}{R}", "ab", "ab@1:1"},
    {false, "a+b{L}{L}", "+[a,b]", "a@1:1"},
    {false, "a+b{L}{L}{R}", "+[a,b]", "b@0:0"},
    {false, "a+b{W}{L}", "+[a,b]", "b@0:0"},
    // Select In, Out and All; deleting a statement.
    {false, "a+b{W}{out}", "+[a,b]", "+[a,b]@P"},
    {false, "a+b{P}{W}{in}", "+[a,b]", "a@W"},
    {false, "a+b{all}", "+[a,b]", "A[+[a,b]]@W"},
    {false, "x{ret}y{S}{bs}", "x", "A[x]@W"},
    // Linear notation: everything by precedence.
    {true, "x^2+2*x*x=9", "=[+[^[x,2],*[2,x,x]],9]", "9@1:1"},
    {true, "x^2 + 2*x*x = 9 ", "=[+[^[x,2],*[2,x,x]],9]", "9@1:1c"},
    {true, "a-b-c", "+[a,-[b],-[c]]", "c@1:1"},
    {true, "-a+b", "+[-[a],b]", "b@1:1"},
    {true, "-2*x", "-[*[2,x]]", "x@1:1"},
    {true, "x_i^2", "^[_[x,i],2]", "2@1:1"},
    {true, "a/b*c", "*[/[a,b],c]", "c@1:1"},
    {true, "x^(a+b)*c", "*[^[x,(+[a,b])],c]", "c@1:1"},
    {true, "a<b+c", "<[a,+[b,c]]", "c@1:1"},
};

TEST_F(TypingTest, KeystrokeScriptsBuildTheTreeAndSelection) {
  for (const Script& s : kScripts) {
    HiliteSelection(false);
    ZeroTheSel();
    nb->prefs.textTyping = s.linear ? 1 : 0;
    keys(s.keys);
    EXPECT_EQ(tree(), s.tree) << s.keys;
    EXPECT_EQ(sel(), s.sel) << s.keys;
  }
}

TEST_F(TypingTest, DeletingColumnsOfAListLeavesTheOtherElement) {
  nb->prefs.textTyping = 0;
  keys("1,2");
  Obj** m = SubObj(lastStatement(), 0);
  ZeroTheSel();
  Select(m, 0u << 24 | 1u << 16 | 1u << 8 | 2u);  // column 1 over the one row
  keys("{bs}");
  EXPECT_EQ(tree(), "1");
  EXPECT_EQ(sel(), "1@W");
  keys("{ret}1,2,3");
  m = SubObj(lastStatement(), 0);
  ZeroTheSel();
  Select(m, 0u << 24 | 0u << 16 | 1u << 8 | 0u);  // a caret before the first column
  keys("{bs}");
  EXPECT_EQ(sel(), "m1x3[1,2,3]@W");
  ZeroTheSel();
  Select(m, 0u << 24 | 1u << 16 | 1u << 8 | 1u);  // a caret after the first column
  keys("{bs}");
  EXPECT_EQ(tree(), "m1x2[2,3]");
}

// The minus preference is the Enter-key dialog's check 12, applied with the notebook's preferences.
TEST_F(TypingTest, MinusOnAWholeSelectionSubtractsWhenThePreferenceSaysSo) {
  nb->prefs.textTyping = 0;
  nb->prefs.keyOptions = 1;
  ActualizePrefs();
  keys("x{W}-");
  EXPECT_EQ(tree(), "+[x,-[?]]");
  EXPECT_EQ(sel(), "?@W");
  nb->prefs.keyOptions = 0;
  ActualizePrefs();
  EXPECT_FALSE(gMinusSubtracts);
}

TEST_F(TypingTest, TypingInsideASumAtACaretAddsAnOperand) {
  nb->prefs.textTyping = 0;
  keys("a+b");
  Obj** sum = SubObj(lastStatement(), 0);
  ZeroTheSel();
  Select(sum, SelRange(1, 1));
  keys("x");
  EXPECT_EQ(tree(), "+[a,x,b]");
  ZeroTheSel();
  Select(sum, SelRange(1, 1));
  keys("{bs}");
  EXPECT_EQ(tree(), "+[x,b]");
  EXPECT_EQ(sel(), "+[x,b]@0:0");
}

TEST_F(TypingTest, BackspaceBetweenTheOperandsOfASumLeavesTheOtherWithTheCaretBeforeIt) {
  nb->prefs.textTyping = 0;
  keys("a+b");
  Obj** sum = SubObj(lastStatement(), 0);
  ZeroTheSel();
  Select(sum, SelRange(1, 1));
  keys("{bs}");
  EXPECT_EQ(tree(), "b");
  EXPECT_EQ(sel(), "b@B");
}

TEST_F(TypingTest, EmptyUpperLimitOfADefiniteIntegralIsRemovedByBackspace) {
  Obj** j = NewTypedNode('j', 3);
  SetObj0(j, NewSym("x"));
  SetObj1(j, NewInt(0));
  SetObj2(j, NewUnk());
  Obj** s = NewAssum(j);
  AppendProp(s, main);
  Select(SubObj(j, 2), kSelWhole);
  keys("{bs}");
  EXPECT_EQ(tree(), "j[x,0]");
  EXPECT_EQ(sel(), "0@A");
}

TEST_F(TypingTest, AThirtySecondCharacterIsRefusedAndTheNameStays) {
  nb->prefs.textTyping = 0;
  const std::string name(31, 'q');
  keys(name);
  NotebookChar(0);
  FromKeyboard = true;
  thechar = 'q';
  Sel entry = TheSelection[0];
  ZeroTheSel();
  const short code = oCatchError([&] { InsStr(&entry); });
  EXPECT_EQ(code, kErrTextTooLong);
  EXPECT_EQ(tree(), name);
  EXPECT_EQ(sel(), name + "@W");
}

TEST_F(TypingTest, DeletingTwoPlaceholdersOfOneParentIsRefusedBeforeAnyChange) {
  nb->prefs.textTyping = 0;
  keys("?+?+a");
  Obj** sum = SubObj(lastStatement(), 0);
  ZeroTheSel();
  Select(SubObj(sum, 0), kSelWhole);
  Select(SubObj(sum, 1), kSelWhole);
  EXPECT_EQ(oCatchError([] { DeleteGuard(); }), kErrTwoPlaceholders);
  ResetErrorNObj();
  EXPECT_EQ(tree(), "+[?,?,a]");
}

TEST_F(TypingTest, EditingAConclusionMovesTheEditToANewAssumptionAfterIt) {
  nb->prefs.textTyping = 0;
  keys("x");
  Obj** conc = lastStatement();
  (*conc)->type = 'C';
  const int count = (*main)->count;
  ZeroTheSel();
  Select(SubObj(conc, 0), SelRange(1, 1));
  keys("y");
  ASSERT_EQ((*main)->count, count + 1);
  EXPECT_EQ(Dump(SubObj(conc, 0)), "x");
  EXPECT_EQ((*conc)->type, 'C');
  Obj** copy = SubObj(main, IndexIn(conc) + 1);
  EXPECT_EQ((*copy)->type, 'A');
  EXPECT_EQ(Dump(SubObj(copy, 0)), "xy");
}

TEST_F(TypingTest, ReturnAndALineFeedMakeStatementsExceptInNewFiles) {
  nb->prefs.textTyping = 0;
  keys("x{ret}");
  const int count = (*main)->count;
  EXPECT_EQ(sel(), "?@W");
  Sel entry = TheSelection[0];
  FromFile = true;
  VersionReadIn = 200;
  EXPECT_TRUE(DoControlChar(0x0A, entry.object, entry.position));
  EXPECT_EQ((*main)->count, count);
  VersionReadIn = 150;
  EXPECT_TRUE(DoControlChar(0x0A, entry.object, entry.position));
  EXPECT_EQ((*main)->count, count + 1);
  FromFile = false;
  VersionReadIn = 0;
}

// A new statement goes after the selected statement; a selected theory (a graph, a case) is
// such a statement, so nothing typed next lands inside it.
TEST_F(TypingTest, NewMathAfterASelectedTheoryGoesAfterIt) {
  nb->prefs.textTyping = 0;
  keys("x");
  Obj** theory = NewTheory();
  InsertProp(theory, lastStatement());
  AppendProp(NewAssum(NewUnk()), theory);
  ZeroTheSel();
  Select(theory, kSelWhole);
  const int count = (*main)->count;
  const int inside = (*theory)->count;
  EXPECT_TRUE(DoControlChar(0x6641, theory, kSelWhole));
  ASSERT_EQ((*main)->count, count + 1);
  EXPECT_EQ((*theory)->count, inside);
  EXPECT_EQ((*SubObj(main, IndexIn(theory) + 1))->type, 'A');
}

// With nothing selected (a click below the last row), what is typed starts a statement at the
// notebook's top level, whatever the level of the last statement (a conclusion, a table).
TEST_F(TypingTest, TypingWithNothingSelectedStartsATopLevelStatement) {
  nb->prefs.notation = 0;
  keys("x");
  for (int round = 0; round < 3; ++round) {
    (*lastStatement())->level = 2;  // as a conclusion of a conclusion
    HiliteSelection(false);
    ZeroTheSel();
    keys("y");
    EXPECT_EQ((*lastStatement())->level, 0) << round;
    EXPECT_EQ(Dump(SubObj(lastStatement(), 0)), "y") << round;
  }
}

TEST_F(TypingTest, PaletteMatrixAndTemplatesWrapTheSelection) {
  nb->prefs.textTyping = 0;
  keys("x{W}");
  tUserCommand(0x5212, 1);
  EXPECT_EQ(tree(), "m1x2[x,?]");
  EXPECT_EQ(sel(), "?@W");
  keys("{bs}{bs}{ret}");
  tUserCommand(0x5212, 1);
  EXPECT_EQ(tree(), "m1x2[?,?]");
  EXPECT_EQ(sel(), "?@W");
  Obj** m = SubObj(lastStatement(), 0);
  EXPECT_EQ(TheSelection[0].object, SubObj(m, 0));
  tUserCommand(0x4813, 1);
  EXPECT_EQ(Dump(SubObj(m, 0)), "*[d,?]");
  // The sum and the product take the selection as their summand and factor, their index chosen.
  keys("{ret}x{W}");
  tUserCommand(0x480A, 1);
  EXPECT_EQ(tree(), "*[s[?,?,?],x]");
  EXPECT_EQ(sel(), "?@W");
  EXPECT_EQ(TheSelection[0].object, SubObj(SubObj(SubObj(lastStatement(), 0), 0), 0));
  keys("{ret}x{W}");
  tUserCommand(0x480B, 1);
  EXPECT_EQ(tree(), "x[x,?,?,?]");
}

// Every integral button of the palette types an integral with d and the placeholder of its
// variable, around the selection or empty; the button with "dy" on its face as well.
TEST_F(TypingTest, EveryIntegralButtonTypesItsDifferential) {
  nb->prefs.textTyping = 0;
  const struct {
    int code;
    const char* empty;     // typed on a new statement
    const char* around;    // typed with sin(t) selected (t is not declared)
  } cases[] = {{0x4800, "j[*[?,d,?]]", "j[*[;[sin,(t)],d,?]]"},
               {0x4815, "j[*[?,d,?]]", "j[*[;[sin,(t)],d,?]]"},
               {0x4600, "j[*[?,d,?],?,?]", "j[*[;[sin,(t)],d,?],?,?]"},
               {0x4816, "j[*[?,d,?],?,?]", "j[*[;[sin,(t)],d,?],?,?]"}};
  for (const auto& c : cases) {
    keys("{ret}");
    tUserCommand(c.code, 1);
    EXPECT_EQ(tree(), c.empty) << std::hex << c.code;
    EXPECT_EQ(sel(), "?@W") << std::hex << c.code;
    keys("{ret}sin(t){S}{in}");
    tUserCommand(c.code, 1);
    EXPECT_EQ(tree(), c.around) << std::hex << c.code;
  }
}

// A template from the palette with nothing selected starts a new statement, as a typed key does.
TEST_F(TypingTest, APaletteTemplateWithNothingSelectedStartsAStatement) {
  const struct {
    int code;
    const char* tree;
  } cases[] = {{0x480A, "*[s[?,?,?],?]"}, {0x4303, "$[?,?]"}, {0x480E, "l[?,?,?]"},
               {0x4809, "*[p[?],?]"}, {0x4800, "j[*[?,d,?]]"}, {0x5222, "m2x2[?,?,?,?]"}};
  for (const auto& c : cases) {
    HiliteSelection(false);
    ZeroTheSel();
    const int before = (*main)->count;
    tUserCommand(c.code, 0);
    ASSERT_EQ((*main)->count, before + 1) << std::hex << c.code;
    EXPECT_EQ(tree(), c.tree) << std::hex << c.code;
    EXPECT_EQ(sel(), "?@W") << std::hex << c.code;
  }
}

TEST_F(TypingTest, RandomInsertionsTakeTheValueAtTheIndexAndMoveItOn) {
  nb->prefs.textTyping = 0;
  const double seeds[16] = {0.25, 0.5};
  SetRandomPool(seeds, 0);
  keys("{ret}");
  tUserCommand(0x8000, 1);
  EXPECT_DOUBLE_EQ(ObjReal(SubObj(lastStatement(), 0)), 0.25);
  keys("{ret}");
  tUserCommand(0x8000, 1);
  const double next = std::exp(0.25 + 9.1);
  EXPECT_DOUBLE_EQ(ObjReal(SubObj(lastStatement(), 0)), next - std::floor(next));
}

// Arrows on a matrix's cell block and on carets between its rows and columns.
TEST_F(TypingTest, ArrowsMoveThroughTheCellsOfAMatrix) {
  auto block = [](int top, int left, int bottom, int right) {
    return static_cast<uint32_t>(top) << 24 | static_cast<uint32_t>(left) << 16 | static_cast<uint32_t>(bottom) << 8 |
           static_cast<uint32_t>(right);
  };
  struct Row {
    int rows, cols;
    uint32_t from;
    int key;
    uint32_t to;
  };
  const Row rows[] = {
      // A cell moves to the next column or row, wrapping at the edges.
      {2, 3, block(0, 0, 1, 1), 0x6310, block(0, 2, 1, 3)},
      {2, 3, block(0, 0, 1, 1), 0x6311, block(0, 1, 1, 2)},
      {2, 3, block(0, 0, 1, 1), 0x6312, block(1, 0, 2, 1)},
      {2, 3, block(1, 1, 2, 3), 0x6313, block(0, 1, 1, 3)},
      // A caret between columns moves by a column, leaves at the edges, and turns for up and down.
      {2, 3, block(0, 1, 2, 1), 0x6310, block(0, 0, 2, 0)},
      {2, 3, block(0, 1, 2, 1), 0x6311, block(0, 2, 2, 2)},
      {2, 3, block(0, 0, 2, 0), 0x6310, kSelLeftParen},
      {2, 3, block(0, 3, 2, 3), 0x6311, kSelRightParen},
      {2, 3, block(0, 1, 2, 1), 0x6312, block(1, 0, 1, 3)},
      {2, 3, block(0, 3, 2, 3), 0x6312, block(0, 0, 0, 3)},
      {2, 3, block(0, 3, 2, 3), 0x6313, block(2, 0, 2, 3)},
      // A caret between rows moves by a row and turns for left and right.
      {2, 3, block(1, 0, 1, 3), 0x6312, block(0, 0, 0, 3)},
      {2, 3, block(1, 0, 1, 3), 0x6313, block(2, 0, 2, 3)},
      {2, 3, block(1, 0, 1, 3), 0x6310, block(0, 1, 2, 1)},
      {2, 3, block(1, 0, 1, 3), 0x6311, block(0, 2, 2, 2)},
      // More rows than columns: the left turn stays within the columns.
      {3, 1, block(0, 0, 0, 1), 0x6310, block(0, 1, 3, 1)},
  };
  for (const Row& r : rows) {
    Obj** m = NewMatrix(r.rows, r.cols);
    for (int k = 0; k < r.rows * r.cols; ++k) SetObj(m, k, NewInt(k + 1));
    AppendProp(NewAssum(m), main);
    const Sel from{m, r.from};
    Sel to{};
    ASSERT_TRUE(ArrowTarget(r.key, &from, &to)) << std::hex << r.from << " " << r.key;
    EXPECT_EQ(to.object, m);
    EXPECT_EQ(to.position, r.to) << std::hex << r.from << " " << r.key;
  }
  // From a caret beside the matrix the arrow enters its first cell, or the last of its first row.
  Obj** wide = NewMatrix(2, 3);
  for (int k = 0; k < 6; ++k) SetObj(wide, k, NewInt(k + 1));
  AppendProp(NewAssum(wide), main);
  Sel to{};
  const Sel before{wide, kSelLeftParen}, after{wide, kSelRightParen};
  ASSERT_TRUE(ArrowTarget(0x6311, &before, &to));
  EXPECT_EQ(Dump(to.object) + "@" + Position(to.position), "1@0:0");
  ASSERT_TRUE(ArrowTarget(0x6310, &after, &to));
  EXPECT_EQ(Dump(to.object) + "@" + Position(to.position), "3@1:1");
}

TEST_F(TypingTest, ArrowsStepFromCellToCellAndLeaveAtTheEdges) {
  nb->prefs.textTyping = 0;
  struct Case {
    const char* keys;
    const char* sel;
  };
  for (const Case& c : {Case{"{L}{L}", "3@1:1"}, Case{"{L}{U}", "2@0:0"}, Case{"{R}", "m2x2[1,2,3,4]@A"},
                        Case{"{L}{L}{L}{L}", "m2x2[1,2,3,4]@B"}}) {
    HiliteSelection(false);
    ZeroTheSel();
    keys("1,2;3,4");
    layout();
    keys(c.keys);
    EXPECT_EQ(sel(), c.sel) << c.keys;
  }
}

// Names read from a file: the hexadecimal escape's mark and digits never reach the name.
TEST_F(TypingTest, FileTextWithHexadecimalEscapesTypesTheCharacters) {
  nb->prefs.textTyping = 1;
  struct Case {
    const char* text;
    const char* tree;
  };
  // A null tree: the text is a damaged name (a bad escape), refused.
  for (const Case& c : {Case{"a'&87z", "a\\x87z"}, Case{"'&A7", "\\xA7"}, Case{"'\xDB", "\\x83"},
                        Case{"x'#", "x\\xC7"}, Case{"a'&27'&2E", "a'."}, Case{"a'&00b", nullptr},
                        Case{"a'&8+b", nullptr}, Case{"a'.b", nullptr}, Case{"a'&G1", nullptr},
                        Case{"a'&27'&62", "a'b"}, Case{"x'&5F'&31", "x_1"}, Case{"'&32x", "2x"}}) {
    keys("{ret}");
    BeginTextTyping();
    const short code = oCatchError([&] {
      for (const char* p = c.text; *p; ++p) NotebookChar(static_cast<unsigned char>(*p));
    });
    EndTextTyping();
    if (c.tree) {
      EXPECT_EQ(tree(), c.tree) << c.text;
    }
    EXPECT_EQ(code, c.tree ? 0 : kErrBadInput) << c.text;
  }
}

TEST_F(TypingTest, TheDerivativeKeyOnAnEmptyDOverDxReplacesTheQuotient) {
  nb->prefs.textTyping = 0;
  Obj** d = NewTypedNode('p', 1);
  SetObj0(d, NewUnk());
  SlotWord(d, 1) = SlotWord(d, 2) = 'u';
  Obj** denominator = NewUnk();
  Obj** quotient = NewBin('/', NewParens(d), NewParens(denominator));
  AppendProp(NewAssum(quotient), main);
  Select(denominator, kSelWhole);
  tUserCommand(0x0FA4, 1);
  const std::string after = tree();
  EXPECT_EQ(after.find('/'), std::string::npos) << after;
  EXPECT_EQ(after.substr(0, 4), "*[p[") << after;
  // Anywhere else the key leaves what is there.
  keys("{ret}a/b");
  tUserCommand(0x0FA4, 1);
  EXPECT_EQ(tree().substr(0, 2), "/[") << tree();
}

TEST_F(TypingTest, NewtonCodesDeclareTheirNamesAndAddStatementsOneLevelDeeper) {
  nb->prefs.textTyping = 1;
  keys("x^2=2");
  Obj** s = lastStatement();
  tUserCommand(0x8007, 1);
  EXPECT_NE(NameLookup(main, "NewtonSeed"), nullptr);
  EXPECT_NE(NameLookup(main, "NewtonVar"), nullptr);
  Obj** seed = SubObj(main, IndexIn(s) + 1);
  EXPECT_EQ(Dump(SubObj(seed, 0)), "=[NewtonSeed,1]");
  EXPECT_EQ((*seed)->level, (*s)->level + 1);
  EXPECT_FALSE(StateOf(seed).flags & kConclusionDefinition);

  keys("{ret}");
  tUserCommand(0x5212, 1);
  keys("3{tab}4");
  Obj** point = lastStatement();
  ZeroTheSel();
  Select(SubObj(point, 0), kSelWhole);
  const int before = (*main)->count;
  tUserCommand(0x8008, 1);
  EXPECT_NE(NameLookup(main, "y"), nullptr);
  point = SubObj(main, (*main)->count - 3);
  Obj** y1 = SubObj(main, (*main)->count - 2);
  Obj** y2 = SubObj(main, (*main)->count - 1);
  EXPECT_EQ((*main)->count, before + 2);  // the two conclusions; y was declared already
  EXPECT_EQ(Dump(SubObj(y1, 0)), "=[_[y,1],3]");
  EXPECT_EQ(Dump(SubObj(y2, 0)), "=[_[y,2],4]");
  EXPECT_EQ((*y1)->type, 'C');
  EXPECT_EQ((*y2)->type, 'C');
  EXPECT_EQ((*y1)->level, (*point)->level + 1);
  EXPECT_EQ((*y2)->level, (*y1)->level);
}

TEST_F(TypingTest, KeysOnCommentsAndTableValuesGoToTheirOwners) {
  InstallCommentServices();  // comments own their text, freed with the notebook as in the program

  Obj** comment = NewComment("c", 100, 'c');
  AppendProp(comment, main);
  layout();
  Select(comment, kSelWhole);
  keys("h");  // the comment opens and its text becomes the typed character
  eExpr* root = CommentRoot(comment);
  ASSERT_EQ(root->count, 1);
  auto* word = dynamic_cast<eWord*>(root->get(0));
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(std::string(word->text(), word->length), "h");
  EndCommentEditing();
  Obj** table = NewR1Table(0, 1, 0, nullptr);
  SetObj(table, 0, NewSym("t"));
  SetObj(table, 1, NewNum("12"));
  AppendProp(table, main);
  ZeroTheSel();
  Select(SubObj(table, 1), SelRange(2, 2));
  keys("3");  // a digit types into the value
  EXPECT_EQ(Dump(SubObj(table, 1)), "123");
  keys("x");  // no key of the table: the value keeps its text
  EXPECT_EQ(Dump(SubObj(table, 1)), "123");
  ZeroTheSel();
  Select(SubObj(table, 1), SelRange(0, 3));
  keys("{bs}");  // the whole value erased: the field stays, empty, with the caret in it
  EXPECT_STREQ(ObjText(SubObj(table, 1)), "");
  EXPECT_EQ(TheSelection[0].object, SubObj(table, 1));
  EXPECT_EQ(TheSelection[0].position, SelRange(0, 0));
}

// Backspace on an empty value deletes it; the caret goes to the end of the previous field's
// text (the step field's for the first value), so a further Backspace deletes from there.
TEST_F(TypingTest, BackspaceOnAnEmptyTableValueGoesOnAtTheEndOfThePreviousField) {
  const double values[3] = {1.5, 2.5, 3.5};
  Obj** table = NewR1Table(0, 1, 3, values);
  AppendProp(table, main);
  layout();
  Obj** edit = SubObj(table, kTableEditSlot);
  struct Case {
    int32_t field, previous;
  };
  for (const Case c : {Case{2, 1}, Case{0, kTableStepField}}) {
    ReSelectTable(table, c.field);
    ObjText(edit)[0] = 0;
    ZeroTheSel();
    Select(edit, SelRange(0, 0));
    keys("{bs}");
    EXPECT_EQ(TableOf(table).selected, c.previous) << c.field;
    const int end = static_cast<int>(std::strlen(ObjText(edit)));
    ASSERT_GT(end, 0);
    EXPECT_EQ(TheSelection[0].object, edit);
    EXPECT_EQ(TheSelection[0].position, SelRange(end, end)) << c.field;
  }
  EXPECT_EQ(TableOf(table).count, 1);
}

TEST_F(TypingTest, TheCellIndexComesFromTheDialogsAnswers) {
  nb->prefs.textTyping = 0;
  const auto saved = gEditorServices.insertIJDialog;
  static bool accept;
  accept = true;  // also when the test runs again in the same process
  gEditorServices.insertIJDialog = [](std::string* start, int* depth, int* layout) {
    *start = "5";
    *depth = 0;
    *layout = 1;  // along the columns
    return accept;
  };
  keys("a,b;c,d{W}");
  tUserCommand(0x5401, 1);
  EXPECT_EQ(tree(), "m2x2[a,b,c,6]");
  accept = false;
  keys("{W}");
  tUserCommand(0x5401, 1);
  EXPECT_EQ(tree(), "m2x2[a,b,c,6]");
  // Outside a matrix: refused with 13170, nothing changed.
  keys("{ret}x{W}");
  Sel entry = TheSelection[0];
  EXPECT_EQ(oCatchError([&] { DoInsertIJ(&entry); }), kErrNoCellMatrix);
  ResetErrorNObj();
  EXPECT_EQ(tree(), "x");
  gEditorServices.insertIJDialog = saved;
}

TEST_F(TypingTest, ANonRomanInterfaceTypesEveryCharacter) {
  ASSERT_NE(gNeighbours.MassagePrefs, nullptr);
  oSetLanguageCategory('j');
  gNeighbours.MassagePrefs();
  EXPECT_EQ(TranslateChar(0x7F), 0xF7F);
  oSetLanguageCategory('r');
  InitKeystrokeTable(nullptr);
  gNeighbours.MassagePrefs();
  EXPECT_EQ(TranslateChar(0x7F), 0);
  oSetLanguageCategory(0);
}

TEST(CharMaps, TablesHoldTheirEntries) {
  int counts[6] = {};
  for (int c = 0; c < 256; ++c) ++counts[keycharmap[c]];
  EXPECT_EQ(counts[2], 10);
  EXPECT_EQ(counts[5], 3);
  EXPECT_EQ(keycharmap[0x27], 1);
  EXPECT_EQ(keycharmap[0x3A], 0);
  EXPECT_EQ(keycharmap[0xD3], 3);
  EXPECT_EQ(keycharmap[0xFD], 1);
  EXPECT_EQ(CharClass(0x141), 0);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(Symbol2VandMap)), 114u);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(Apostrophe2VandMap)), 120u);
  EXPECT_EQ(SymbolToVand(0xA2), 0xFD);
  EXPECT_EQ(VandToSymbol(0x85), 0xA2);
  EXPECT_EQ(VandToSymbol(0xFD), 0xA2);
  EXPECT_EQ(SymbolToVand(0xD1), 0xF3);
  EXPECT_EQ(ApostropheToVand('a'), 0x8C);
  EXPECT_EQ(ApostropheToVand('N'), 0xB0);
  EXPECT_EQ(ApostropheToVand('o'), 0xA1);
  EXPECT_EQ(ApostropheToVand('V'), 0xB4);
  EXPECT_EQ(ApostropheToVand('y'), 0xB4);
  EXPECT_EQ(ApostropheToVand('\''), '\'');
  EXPECT_EQ(ApostropheToVand('Z'), 0xF3);
  int ops = 0;
  for (const OpFunction* f = OpFunctionList; f->count; ++f) ++ops;
  EXPECT_EQ(ops, 19);
  EXPECT_EQ(FindOpFunction("PiProduct")->count, 4);
  EXPECT_EQ(FindOpFunction("root")->type, '$');
  EXPECT_EQ(FindOpFunction("limit"), nullptr);
  EXPECT_EQ(TypedOperator('\\'), '%');
  EXPECT_EQ(TypedOperator(0x40), 's');
  EXPECT_EQ(TypedOperator(','), 'm');
  EXPECT_EQ(TypedOperator('.'), ':');
  EXPECT_EQ(TypedOperator('^'), '^');
  EXPECT_TRUE(TypedAlternate(';'));
  EXPECT_FALSE(TypedAlternate(','));
}

TEST(KeystrokeTable, SpecialKeysAndBindings) {
  const int32_t bindings[4] = {0x6641, 0x6642, 0x6603, 0x6642};
  InitKeystrokeTable(bindings);
  EXPECT_EQ(TranslateChar('a'), 0x0F61);
  EXPECT_EQ(TranslateChar(0x108), 0x6602);
  EXPECT_EQ(TranslateChar(0x109), 0x6304);
  EXPECT_EQ(TranslateChar(0x11B), 0x6305);
  EXPECT_EQ(TranslateChar(0x11C), 0x6310);
  EXPECT_EQ(TranslateChar(0x11F), 0x6313);
  EXPECT_EQ(TranslateChar(0x10D), 0x6641);
  EXPECT_EQ(TranslateChar(0x14D), 0x6603);
  EXPECT_EQ(TranslateChar(0x143), 0x6642);
  EXPECT_EQ(TranslateChar(5000), 0);
}

// ---- Written and read back ----

Obj** S(const char* name) { return NewSym(name); }
Obj** I(int n) { return NewInt(n); }
Obj** B(char t, Obj** a, Obj** b) { return NewBin(static_cast<unsigned char>(t), a, b); }
Obj** U(char t, Obj** a) { return NewUn(static_cast<unsigned char>(t), a); }
Obj** Node(char t, std::initializer_list<Obj**> ops) {
  Obj** node = NewTypedNode(static_cast<unsigned char>(t), static_cast<int>(ops.size()));
  int i = 0;
  for (Obj** o : ops) SetObj(node, i++, o);
  return node;
}
Obj** Mat(int r, int c, std::initializer_list<Obj**> cells) {
  Obj** m = NewMatrix(r, c);
  int i = 0;
  for (Obj** o : cells) SetObj(m, i++, o);
  return m;
}

// Number text read back becomes the integer or real it stands for, as compiling does.
void EncodeNumbers(Obj** h) {
  if (!h) return;
  if ((*h)->type == 'n') return void(EncodeNum(h));
  if (IsLeaf(h)) return;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) EncodeNumbers(SubObj(h, i));
}

TEST_F(TypingTest, WrittenExpressionsReadBackToTheSameTree) {
  std::vector<Obj**> corpus = {
      B('=', Node('+', {B('^', S("x"), I(2)), Node('*', {I(2), S("x"), S("x")})}), I(9)),
      Node('*', {Node('+', {S("a"), S("b")}), S("c")}),
      Node('*', {S("a"), Node('*', {S("b"), S("c")})}),
      Node('+', {S("a"), Node('+', {S("b"), S("c")})}),
      Node('+', {S("a"), U('-', Node('+', {S("b"), S("c")}))}),
      Node('+', {U('-', S("a")), U('-', S("b"))}),
      U('-', Node('+', {S("a"), S("b")})),
      U('-', Node('*', {I(2), S("x")})),
      Node('*', {I(-2), S("x")}),
      B('^', S("x"), Node('+', {S("a"), S("b")})),
      B('^', B('^', S("x"), S("y")), S("z")),
      B('^', S("x"), B('^', S("y"), S("z"))),
      B('^', B('_', S("x"), S("i")), I(2)),
      B('_', S("x"), B('^', S("i"), I(2))),
      Node('*', {B('/', S("a"), S("b")), S("c")}),
      B('/', S("a"), Node('*', {S("b"), S("c")})),
      B('/', Node('+', {S("a"), S("b")}), S("c")),
      B('/', B('/', S("a"), S("b")), S("c")),
      B('/', S("a"), B('/', S("b"), S("c"))),
      U('!', S("n")),
      U('!', Node('+', {S("a"), S("b")})),
      B('^', S("x"), I(-2)),
      B('[', S("a"), S("b")),
      B('\\', S("a"), S("b")),
      B(']', S("a"), Node('+', {S("b"), I(1)})),
      B('<', Node('*', {I(2), S("a")}), S("b")),
      B('>', S("a"), S("b")),
      B(':', I(1), I(9)),
      U('%', Node('+', {S("x"), I(1)})),
      B('$', S("x"), I(3)),
      U('|', B('/', S("x"), I(2))),
      B(';', S("F"), Node('+', {S("x"), I(1)})),
      B('/', B(';', S("F"), S("x")), S("y")),
      Mat(2, 2, {I(1), I(2), I(3), I(4)}),
      Node('*', {I(2), Mat(1, 2, {S("a"), S("b")})}),
      Mat(1, 2, {Node('+', {S("a"), S("b")}), S("c")}),
      NewReal(2.5),
      NewReal(0.0015),
      NewWild('x'),
      NewUnk(),
      Node('+', {S("a"), NewUnk()}),
      U('a', S("x")),
      U('a', Node('+', {S("x"), S("y")})),
      B('c', S("a"), S("b")),
      B('d', S("a"), Node('+', {S("b"), S("c")})),
      U('j', Node('*', {S("x"), NewPredef(kPredefD), S("x")})),
      Node('j', {S("x"), I(0), I(1)}),
      Node(')', {S("f"), B('=', S("x"), I(0)), B('=', S("x"), I(1))}),
      B('*', S("a"), U('-', S("b"))),
      Node('+', {S("a"), Node('*', {U('-', I(3)), S("b")})}),
      S("abc"),
      S("\x8C\xB9"),
      // Characters without an escape letter: a Symbol-font character, a hexadecimal escape (also
      // at the length limit, and after the math-font character whose escape is '#').
      S("\x83x"),
      S("a\x87z"),
      S("\xC7" "be"),
      S("kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk\x87"),
      // Bytes the typing would take for escapes or operators, and a leading digit.
      S("a'.b"),
      S("a''b"),
      S("a'b"),
      S("a&b'"),
      S("'"),
      S("x_1"),
      S("2x"),
  };
  for (Obj** e : corpus) AppendProp(NewAssum(e), main);
  auto out = oNewOMemoryStream(512);
  WriteNotebook(nb, nullptr, out.get());
  const std::string text = out->finish();

  Notebook* copy = new Notebook;
  WindowRecord window;
  auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
  const short code = oCatchError([&] { ReadNotebook(copy, in.get(), &window); });
  SetActiveNotebook(nb);
  ASSERT_EQ(code, 0) << text;
  Obj** read = copy->mainTheory;
  ASSERT_EQ((*read)->count, (*main)->count);
  for (size_t k = 0; k < corpus.size(); ++k) {
    Obj** back = SubObj(SubObj(read, (*read)->count - static_cast<int>(corpus.size()) + static_cast<int>(k)), 0);
    EncodeNumbers(back);
    EXPECT_EQ(Dump(back), Dump(corpus[k])) << ObjectAsText(corpus[k]);
  }
  ForgetNotebookDisplay(copy);
  delete copy;
}

// The program's typing reads files under the reader's limits: deep nesting is refused before
// any of it is typed.
TEST_F(TypingTest, FilesTypedByTheProgramKeepTheReadersLimits) {
  for (const std::string& typed : {std::string(100000, '-') + "x", std::string(100000, '(') + "x" + std::string(100000, ')')}) {
    const std::string text = "~v320 200\n~w143 5 289 549 0 0 0 0 ~A(" + typed + ")~p0\n0 ~e\n";
    Notebook* copy = new Notebook;
    WindowRecord window;
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    EXPECT_EQ(oCatchError([&] { ReadNotebook(copy, in.get(), &window); }), kErrTooDeep);
    SetActiveNotebook(nb);
    ForgetNotebookDisplay(copy);
    delete copy;
  }
}

// A notebook typed by keys and the same notebook read from its file give the same tree.
TEST_F(TypingTest, TypedAndReadNotebooksAgree) {
  for (const char* script : {"x^2+2*x*x=9", "a-(b+c)/2", "F(x+1)^2", "1,2;3,4", "sqrt(x+1)*abs(y)"}) {
    nb->prefs.textTyping = 1;
    keys(script);
    keys("{ret}");
  }
  Sel empty{GetObjProp(TheSelection[0].object), kSelWhole};
  DelProp(&empty);
  auto out = oNewOMemoryStream(512);
  WriteNotebook(nb, nullptr, out.get());
  const std::string text = out->finish();
  Notebook* copy = new Notebook;
  WindowRecord window;
  auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
  ASSERT_EQ(oCatchError([&] { ReadNotebook(copy, in.get(), &window); }), 0);
  SetActiveNotebook(nb);
  Obj** read = copy->mainTheory;
  ASSERT_EQ((*read)->count, (*main)->count);
  // Parentheses typed where the writer puts them anyway cannot be told apart in the file.
  auto unwrap = [](Obj** h) {
    Obj** statement = GetObjProp(h);
    UnwrapReadParens(statement, true);
    return Dump(SubObj(statement, 0));
  };
  for (int i = FirstProp(main); i < (*main)->count; ++i) {
    Obj** typed = SubObj(SubObj(main, i), 0);
    Obj** back = SubObj(SubObj(read, i), 0);
    EncodeNumbers(typed);
    EncodeNumbers(back);
    EXPECT_EQ(unwrap(back), unwrap(typed)) << ObjectAsText(typed);
  }
  ForgetNotebookDisplay(copy);
  delete copy;
}

}  // namespace
}  // namespace typingtest
