// Node constructors, matrices, the shorthands and the precedence tables.
#include <gtest/gtest.h>

#include "foundation/objects/active_notebook.h"
#include "foundation/knowledge/precedence.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/theories.h"
#include "tree_test_helpers.h"

namespace {

using namespace treetest;

// Builds expression trees with the constructors and compares their printed form, parent and index
// links and dimensions with the expected ones, then checks the precedence lookup against both of
// its tables. A node takes over the operands given to it, so disposing the root releases the whole
// tree. Tests of rejected sizes compare the count of live blocks before and after, which shows
// that a raised error leaves nothing allocated.
class Constructors : public NoLeakTest {};

TEST_F(Constructors, OperandsGetParentAndIndexAndNullLeavesASlotEmpty) {
  Obj** eq = NewBin('=', Sym("a"), nullptr);
  EXPECT_EQ((*eq)->count, 2);
  EXPECT_EQ(Show(eq), "=(a,_)");
  EXPECT_TRUE(LinksConsistent(eq));
  // eq now belongs to neg, which is why only neg is disposed at the end; disposing eq as well
  // would free it twice.
  Obj** neg = NewUn('-', eq);
  EXPECT_EQ((*eq)->parent, neg);
  EXPECT_EQ((*eq)->index, 0);
  DisposeObj(neg);
}

TEST_F(Constructors, NaryNodesHoldAtMost32000Operands) {
  Obj** big = NewNary('+', kMaxOperands);
  EXPECT_EQ((*big)->count, 32000);
  // New operand slots start out null, up to the last one at index 31999.
  EXPECT_EQ(SubObj(big, 31999), nullptr);
  DisposeObj(big);
  const long live = LiveBlocks();
  EXPECT_EQ(oCatchError([] { NewNary('+', 32001); }), kErrTooManyOperands);
  EXPECT_EQ(LiveBlocks(), live);
}

TEST_F(Constructors, FunctionCallOwnsItsArgumentWhenTheFunctionCannotBeMade) {
  // Without a notebook the predefined reference cannot be declared: the argument is freed.
  ASSERT_EQ(MainTheory, nullptr);
  EXPECT_EQ(oCatchError([] { nFcall(kPredefSin, Sym("x")); }), kErrUserAbort);
}

TEST_F(Constructors, MatricesBeyondTheirLimitsRaiseBeforeAllocating) {
  // The product may reach 32000: 200 x 160 passes and 2 x 16001 = 32002 does not. Each side is
  // limited too, as 65536 x 0 fails although its product is 0. 65535 x 65535 does not fit in 32
  // bits; wrapped to a signed value it would be -131071 and slip under a plain upper limit.
  struct Case {
    int32_t rows, cols;
    bool ok;
  } cases[] = {
      {1, 32000, true},  {200, 160, true}, {0, 0, true},     {2, 16001, false},
      {65536, 0, false}, {0, 65536, false}, {-1, 2, false}, {65535, 65535, false},
  };
  for (const Case& c : cases) {
    const long live = LiveBlocks();
    Obj** m = nullptr;
    const short code = oCatchError([&] { m = NewMatrix(c.rows, c.cols); });
    EXPECT_EQ(code, c.ok ? 0 : kErrTooManyOperands) << c.rows << "x" << c.cols;
    // m is still null only when NewMatrix raised, and then no block may be left over.
    if (!m) {
      EXPECT_EQ(LiveBlocks(), live);
      continue;
    }
    // Starting at -1 makes sure that the zeros of the 0 x 0 matrix were really written.
    int rows = -1, cols = -1;
    GetDimensions(m, &rows, &cols);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(cols, c.cols);
    EXPECT_EQ((*m)->count, c.rows * c.cols);
    DisposeObj(m);
  }
}

// nFcall refers to a declaration of the id, which needs a notebook to live in.
Obj** FcallInNotebook(int id, Obj** a) {
  MainTheory = NewMainTheory(nullptr);
  GeneratePreDef(MainTheory, id);
  Obj** call = nFcall(id, a);
  DisposeObj(MainTheory);
  // FunctionCallOwnsItsArgumentWhenTheFunctionCannotBeMade asserts that MainTheory is null, so it
  // must not stay set after a row has used it.
  MainTheory = nullptr;
  return call;
}

TEST_F(Constructors, ShorthandsBuildTheirNodes) {
  // Rows hold functions, so a tree exists only while its own row runs. Several shorthands have no
  // node type of their own: a difference is a sum with a negated operand, a reciprocal is 1 over
  // a, and -7 is a '-' node over 7.
  struct Case {
    Obj** (*build)();
    const char* expected;
  } cases[] = {
      {[] { return nPlus(Sym("a"), Sym("b")); }, "+(a,b)"},
      {[] { return nPlus(Sym("a"), Sym("b"), Sym("c")); }, "+(a,b,c)"},
      {[] { return nPlus(Sym("a"), Sym("b"), Sym("c"), Sym("d")); }, "+(a,b,c,d)"},
      {[] { return nMinus(Sym("a"), Sym("b")); }, "+(a,-(b))"},
      {[] { return nTimes(Sym("a"), Sym("b")); }, "*(a,b)"},
      {[] { return nTimes(Sym("a"), Sym("b"), Sym("c")); }, "*(a,b,c)"},
      {[] { return nTimes(Sym("a"), Sym("b"), Sym("c"), Sym("d")); }, "*(a,b,c,d)"},
      {[] { return nDiv(Sym("a"), Sym("b")); }, "/(a,b)"},
      {[] { return nRecip(Sym("a")); }, "/(1,a)"},
      {[] { return nPower(Sym("a"), Sym("b")); }, "^(a,b)"},
      {[] { return nSquare(Sym("a")); }, "^(a,2)"},
      {[] { return nCubeRoot(Sym("a")); }, "^(a,/(1,3))"},
      {[] { return nSqrt(Sym("a")); }, "%(a)"},
      {[] { return nRoot(Sym("a"), Sym("b")); }, "$(a,b)"},
      {[] { return nAbs(Sym("a")); }, "|(a)"},
      {[] { return nNegate(Sym("a")); }, "-(a)"},
      {[] { return nIndex(Sym("a"), Sym("b")); }, "_(a,b)"},
      {[] { return nRange(Sym("a"), Sym("b")); }, ":(a,b)"},
      {[] { return nEqual(Sym("a"), Sym("b")); }, "=(a,b)"},
      {[] { return nFFcall(Sym("f"), Sym("a")); }, ";(f,a)"},
      {[] { return FcallInNotebook(291, Sym("a")); }, ";(v(),a)"},
      {[] { return nList(Sym("a")); }, "m(a)"},
      {[] { return nList(Sym("a"), Sym("b"), Sym("c")); }, "m(a,b,c)"},
      {[] { return nConditional(Sym("a"), Sym("b"), Sym("c"), Sym("d")); }, "{(m(a,b,c,d))"},
      {[] { return nTriConditional(Sym("a"), Sym("b"), Sym("p"), Sym("d"), Sym("e"), Sym("f")); },
       "{(m(a,b,p,d,e,f))"},
      {[] { return NewInt(-7); }, "-(7)"},
      {[] { return nMOne(); }, "-(1)"},
  };
  for (const Case& c : cases) {
    Obj** h = c.build();
    EXPECT_EQ(Show(h), c.expected);
    // The printed form shows operands but not their parent and index, so the links are checked
    // separately.
    EXPECT_TRUE(LinksConsistent(h)) << c.expected;
    DisposeObj(h);
  }
}

TEST_F(Constructors, ListsAndConditionalsHaveTheirDimensions) {
  // A conditional wraps one matrix with two columns, fetched here as operand 0: four arguments
  // give 2 rows, six give 3.
  struct Case {
    Obj** (*build)();
    int rows, cols;
  } cases[] = {
      {[] { return nList(Sym("a")); }, 1, 1},
      {[] { return nList(Sym("a"), Sym("b")); }, 1, 2},
      {[] { return nList(Sym("a"), Sym("b"), Sym("c")); }, 1, 3},
      {[] { return SubObj(nConditional(Sym("a"), Sym("b"), Sym("c"), Sym("d")), 0); }, 2, 2},
      {[] { return SubObj(nTriConditional(Sym("a"), Sym("b"), Sym("p"), Sym("d"), Sym("e"), Sym("f")), 0); }, 3, 2},
  };
  for (const Case& c : cases) {
    Obj** m = c.build();
    int rows = 0, cols = 0;
    GetDimensions(m, &rows, &cols);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(cols, c.cols);
    // For the conditionals m is an inner node; climbing to the root before disposing releases the
    // wrapper as well.
    Obj** root = m;
    while ((*root)->parent) root = (*root)->parent;
    DisposeObj(root);
  }
}

TEST(ConstructorsDeathTest, DimensionsOfANonMatrixAreFatal) {
  Obj** a = Sym("a");
  int rows = 0;
  int cols = 0;
  // The call dies in a child process, so a is still alive here and has to be disposed.
  EXPECT_DEATH(GetDimensions(a, &rows, &cols), "GetDimensions");
  DisposeObj(a);
}

TEST(Precedence, TablesAndTheVersion150Switch) {
  // Only 'c' and 'd' differ between the tables: 54 in the current one, 72 in the old one.
  struct Case {
    unsigned char type;
    int current, old;
  } cases[] = {
      {'(', 10, 10}, {'=', 30, 30}, {'{', 35, 35},  {'+', 50, 50},   {'-', 52, 52},   {'c', 54, 72},
      {'d', 54, 72}, {'*', 55, 55}, {'/', 65, 65},  {';', 68, 68},   {'^', 80, 80},   {'_', 90, 90},
      {'|', 100, 100}, {'i', 100, 100}, {'A', 255, 255}, {',', 255, 255}, {127, 0, 0}, {200, 255, 255},
  };
  // The old table comes first so that the loop ends with the current one selected, as later tests
  // in the process expect.
  for (int old : {1, 0}) {
    RetroGradePrecedence(static_cast<unsigned char>(old));
    for (const Case& c : cases) EXPECT_EQ(GetPreced(c.type), old ? c.old : c.current) << c.type << " old " << old;
  }
  EXPECT_EQ(precedtab, &precedtabcurrent);
  int differences = 0;
  for (int i = 0; i < 96; ++i) differences += precedtabcurrent[i] != precedtab150[i];
  EXPECT_EQ(differences, 2);
}

}  // namespace
