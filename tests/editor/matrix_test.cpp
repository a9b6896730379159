// Matrices and display matrices: structural edits by rows and columns, typing, Backspace, tiled
// pasting, Return and fields in cells, and the display-matrix layout with its alignments and rules.
#include <vector>

#include "editor/layout/layout.h"
#include "editor/nodes/matrix.h"
#include "editor/editing/traversal.h"
#include "editor_fixture.h"
#include "graphics/ports/ports.h"

namespace {

// Edits matrices through cell selections and compares the resulting rows as text, then lays out
// display matrices on a port without a device and checks cell zones, column and row bounds and the
// rules drawn. Cells fills a matrix row by row from a list of texts, an empty text giving a blank
// cell. Most editing tests put the word "q" in front of the matrix, which is where the fixture's
// matrix() expects it. Loops over cases renew the fixture for each one, because an edit can
// reshape the matrix or remove it altogether.
eSimpMatrix* Cells(int rows, int columns, std::initializer_list<const char*> texts) {
  eSimpMatrix* m = eNewMatrix(rows, columns);
  int i = 0;
  for (const char* t : texts) m->set(i++, *t ? Row({Word(t)}) : eNewBlank());
  return m;
}

class MatrixTest : public EditorFixture {
 protected:
  // Valid only while the matrix is the second child of the row. It is looked up at each call, so a
  // pointer from before an edit is not reused.
  eMatrix* matrix() const { return static_cast<eMatrix*>(row()->get(1)); }
};

TEST_F(MatrixTest, EditsByRowsAndColumns) {
  struct Case {
    const char* name;
    int rows, columns;
    esel sel;  // on the matrix: first column, end column, first row, end row
    char op;   // 't' types x, 'b' Backspace
    const char* tree;
  } cases[] = {
      {"typing into a column gap adds a column of x", 2, 2, {nullptr, 1, 1, 0, 2}, 't',
       "[q M([a] [x] [b] [c] [x] [d])]"},
      {"typing into a row gap adds a row of x", 2, 2, {nullptr, 0, 2, 1, 1}, 't',
       "[q M([a] [b] [x] [x] [c] [d])]"},
      {"typing over whole columns makes one new column", 2, 2, {nullptr, 0, 1, 0, 2}, 't',
       "[q M([x] [b] [x] [d])]"},
      {"deleting every column removes the matrix", 2, 2, {nullptr, 0, 2, 0, 2}, 'b', "[q]"},
      {"deleting a column of a 1 x 2 dissolves it", 1, 2, {nullptr, 1, 2, 0, 1}, 'b', "[qa]"},
      {"deleting a row keeps the rest", 2, 2, {nullptr, 0, 2, 0, 1}, 'b', "[q M([c] [d])]"},
      {"clearing one cell of many leaves a placeholder", 2, 2, {nullptr, 1, 2, 0, 1}, 'b',
       "[q M([a] [?] [c] [d])]"},
      {"backspace in a row gap deletes the row above", 2, 2, {nullptr, 0, 2, 1, 1}, 'b',
       "[q M([c] [d])]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework runs SetUp and TearDown once per test, not per case. This order keeps
    // them paired: the first TearDown ends the framework's own SetUp, and the last SetUp is ended
    // by the framework.
    TearDown();
    SetUp();
    const char* texts[] = {"a", "b", "c", "d"};
    eSimpMatrix* m = eNewMatrix(c.rows, c.columns);
    for (int i = 0; i < c.rows * c.columns; ++i) m->set(i, Row({Word(texts[i])}));
    build({Word("q"), m});
    // Equal ends mean a gap: columns 1 to 1 over rows 0 to 2 is the gap after the first column,
    // and typing x there turns a b / c d into a x b / c x d.
    eSelect(m, c.sel.a, c.sel.b, c.sel.c, c.sel.d);
    if (c.op == 't')
      type("x");
    else
      backspace();
    EXPECT_EQ(Describe(row()), c.tree);
  }
}

TEST_F(MatrixTest, PastingAMatrixTilesIt) {
  build({Word("q"), Cells(3, 5, {"", "", "", "", "", "", "", "", "", "", "", "", "", "", ""})});
  // Four columns by two rows. The 1 x 2 piece fits twice across and twice down, so x y x y fills
  // both rows, while the fifth column and the third row stay blank.
  esel sel{matrix(), 0, 4, 0, 2};
  matrix()->insert(&sel, Cells(1, 2, {"x", "y"}));
  EXPECT_EQ(Describe(row()), "[q M([x] [y] [x] [y] [] [x] [y] [x] [y] [] [] [] [] [] [])]");
  EXPECT_EQ(InsertedSel.a, 0);
  EXPECT_EQ(InsertedSel.b, 4);
}

TEST_F(MatrixTest, PastingARowIntoWholeColumnsMakesOneColumn) {
  build({Word("q"), Cells(2, 3, {"a", "b", "c", "d", "e", "f"})});
  // Columns 1 and 2 over the full height, holding b, c, e and f. They shrink to one column, and
  // the pasted row appears in it once for each matrix row.
  esel sel{matrix(), 1, 3, 0, 2};
  matrix()->insert(&sel, Row({Word("z")}));
  EXPECT_EQ(Describe(row()), "[q M([a] [z] [d] [z])]");
}

TEST_F(MatrixTest, ReturnAndFieldInCells) {
  struct Case {
    const char* name;
    int cell, at;  // caret in the word of that cell
    // True splits with newLine, false with newField. With the caret after the a of "ab", a field
    // leaves a in the cell and puts b in front of the next cell's b, which makes bb.
    bool line;
    const char* tree;
  } cases[] = {
      {"return in the last cell adds a row with the tail and a placeholder", 3, 1, true,
       "[q M([ab] [b] [c] [d] [e] [?])]"},
      {"field in the first cell moves the tail to the next cell", 0, 1, false,
       "[q M([a] [bb] [c] [de])]"},
      {"field at the end of the last column adds a column", 1, 1, false, "[q M([ab] [b] [] [c] [de] [?])]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    build({Word("q"), Cells(2, 2, {"ab", "b", "c", "de"})});
    eSelect(matrix()->get(c.cell)->get(0), c.at, c.at);
    command([&](esel* s) {
      if (c.line)
        s->expr->newLine(-1);
      else
        s->expr->newField(-1);
    });
    EXPECT_EQ(Describe(row()), c.tree);
  }
}

TEST_F(MatrixTest, ReturnMidWordInANumeratorMakesTwoLines) {
  build({eNewFraction(Row({Word("abcd")}), Row({Word("y")}))});
  eSelect(row()->get(0)->get(0)->get(0), 2, 2);
  command([](esel* s) { s->expr->newLine(-1); });
  EXPECT_EQ(Describe(row()), "[frac([M([ab] [cd])] [y])]");
  // Goes from the fraction to its numerator row and on to the stack that replaced the word. The
  // type is asserted before the cast below relies on it.
  eExpr* stack = row()->get(0)->get(0)->get(0);
  ASSERT_TRUE(stack->isDxMatrix());
  EXPECT_EQ(static_cast<eMatrix*>(stack)->rows, 2);
  // The caret moves to the start of the second line, in front of the text that was split off.
  EXPECT_EQ(selections(), "[cd] 0 0");
}

TEST_F(MatrixTest, FieldInAFullTensorChangesNothing) {
  eTensor* t = eNewTensor(Row({Word("T")}), 15);
  // Slot 0 already holds the base, so this fills the remaining 14 and leaves no empty slot for a
  // new field.
  for (int i = 1; i < 15; ++i) t->set(i, Row({Word("i")}));
  build({t});
  eSelect(t->get(3), 1, 1);
  command([](esel* s) { s->expr->newField(-1); });
  EXPECT_EQ(static_cast<eTemplate*>(row()->get(0))->count, 15);
}

TEST_F(MatrixTest, MovedCellsLeaveTheirRingsOnColumnEditsToo) {
  eSimpMatrix* m = Cells(1, 3, {"a", "b", "c"});
  // Links the second and third cells in one ring, so that the column edit has a link to undo.
  static_cast<eString*>(m->get(1))->coAttach(static_cast<eString*>(m->get(2)));
  build({Word("q"), m});
  matrix()->replaceCol(0, 1, 0);
  auto* moved = static_cast<eString*>(TheNewMatrix->get(0));
  // A string that is its own cohort is alone in its ring. If the link survived the move, the
  // cohort would still be another string.
  EXPECT_EQ(moved->cohort, moved);
}

// Empty port switching lets layout run without a device; measuring stays with oGraphPort.
struct QuietPort : oGraphPort {
  void setPort() override {}
  void unsetPort() override {}
};

class DxMatrixTest : public MatrixTest {
 protected:
  QuietPort port;
  void SetUp() override {
    MatrixTest::SetUp();
    port.zone = oZone{0, 0, 10000, 10000, 0, 0};
  }
  eDxMatrix* laidOut(eDxMatrix* m) {
    build({m});
    SizeExpr(root, &port, 0, 0, 0);
    // Tests go on with the node found in the built row, not with the pointer they passed in.
    return static_cast<eDxMatrix*>(row()->get(0));
  }
  static int32_t width(const eExpr* n) { return n->zone.right - n->zone.left; }
};

TEST_F(DxMatrixTest, SizingFlagsMakeBandsUniformOrFitted) {
  for (int sized = 0; sized < 2; ++sized) {
    SCOPED_TRACE(sized);
    TearDown();
    SetUp();
    eDxMatrix* m = eNewDxMatrix(2, 2, nullptr);
    const char* texts[] = {"WWWWWW", "i", "i", "i"};
    for (int i = 0; i < 4; ++i) m->set(i, Row({Word(texts[i])}));
    m->rowSizing = m->columnSizing = static_cast<unsigned char>(sized);
    m = laidOut(m);
    // Column k runs from entry k to entry k + 1. With flag 0 the column of i's is as wide as the
    // one with WWWWWW; with flag 1 it takes only the width it needs.
    const int32_t* cb = m->columnBounds();
    if (sized)
      EXPECT_LT(cb[2] - cb[1], cb[1] - cb[0]);
    else
      EXPECT_EQ(cb[2] - cb[1], cb[1] - cb[0]);
  }
}

TEST_F(DxMatrixTest, AlignmentOnACharacterLinesItUp) {
  eDxMatrix* m = eNewDxMatrix(2, 1, nullptr);
  m->columnAlign = '=';
  m->set(0, Row({Word("x=1")}));
  m->set(1, Row({Word("yyyy=2")}));
  m = laidOut(m);
  // WhereChar counts from the cell's own left edge, so the cell's position is added. The texts
  // before the two signs differ in width, and only the sums can agree.
  auto eqAt = [](eExpr* cell) { return cell->zone.left + WhereChar(cell, '='); };
  EXPECT_EQ(eqAt(m->get(0)), eqAt(m->get(1)));
}

TEST_F(DxMatrixTest, EdgeFlagRemovesOuterFluff) {
  eDxMatrix* m = eNewDxMatrix(1, 1, nullptr);
  m->edge = 1;
  m->set(0, Row({Word("a")}));
  m = laidOut(m);
  // Integer division gives 0 for font sizes below 32, hence the minimum of 1.
  const int32_t t = std::max<int32_t>(1, m->fontSize / 32);
  EXPECT_EQ(m->get(0)->zone.left, t);
  EXPECT_EQ(m->get(0)->zone.top, t);
}

TEST_F(DxMatrixTest, LargeMatricesKeepTheirBoundariesAndDrawRulesOnTheFirstEight) {
  eDxMatrix* m = eNewDxMatrix(20, 20, nullptr);
  for (int i = 0; i < 400; ++i) m->set(i, Row({Word("a")}));
  for (auto& w : m->hRules) w = 0xFFFF;
  m = laidOut(m);
  const int32_t* rb = m->rowBounds();
  // Twenty rows have 21 boundaries, from 0 to 20, and each must lie beyond the one before it.
  for (int k = 1; k <= 20; ++k) EXPECT_GT(rb[k], rb[k - 1]);
  EXPECT_EQ(m->topOffset(20), rb[20]);
  // Overrides the drawing calls with empty ones and counts line segments, so text adds nothing to
  // the total.
  struct Lines : QuietPort {
    int lines = 0;
    void drawDeluxeString(const char*, int, int32_t, int32_t, const oColor*, unsigned char) override {}
    void startDeluxeLine(int32_t, const oColor*, oLineStyle, unsigned char) override {}
    void moveTo(int32_t, int32_t) override {}
    void endLine() override {}
    void lineTo(int32_t, int32_t) override { ++lines; }
  } counter;
  // This port has its own zone, which must hold the whole matrix or culling could lower the count.
  counter.zone = oZone{0, 0, 10000, 10000, 0, 0};
  DrawExpr(root, &counter, 0, 0, 0, 0, 0);
  EXPECT_EQ(counter.lines, 8 * 8);  // first 8 row boundaries x first 8 columns
}

}  // namespace
