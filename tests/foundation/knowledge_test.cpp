// Compiling theories into knowledge tables, asking them, recording facts and Make Definition.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "foundation/objects/constructors.h"
#include "foundation/display_services.h"
#include "foundation/evaluator_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "notebook_fixture.h"

namespace {

using namespace notebooktest;

class Knowledge : public NotebookTest {
 protected:
  void SetUp() override {
    NotebookTest::SetUp();
    ReCompile = ReMiniCompile = true;
    GetVarDiffCheat = 0;
    CalcHack = false;
    pushed().clear();
    gEvaluatorServices.CalcObj = [](Obj** h) { pushed().push_back(GetReal(h)); };
    gEvaluatorServices.PushReal = [](double x) { pushed().push_back(x); };
  }
  void TearDown() override {
    for (Obj** r : refs_) DisposeObj(r);
    NotebookTest::TearDown();
  }

  // Values the evaluator hooks pushed.
  static std::vector<double>& pushed() {
    static std::vector<double> values;
    return values;
  }

  // A statement lhs rel rhs in container, marked as a definition unless told otherwise.
  static Obj** Fact(Obj** container, unsigned char rel, Obj** lhs, Obj** rhs, bool marked = true) {
    Obj** s = Assume(container, NewBin(rel, lhs, rhs));
    if (marked) StateOf(s).flags |= kConclusionDefinition;
    return s;
  }
  // A detached reference to decl, disposed of at the end of the test.
  Obj** Ref(Obj** decl) { return refs_.emplace_back(MakeVarRef(decl)); }
  Obj** Sub(Obj** decl, Obj** subscript) { return refs_.emplace_back(nIndex(MakeVarRef(decl), subscript)); }

  static double ValueOf(Obj** var) {
    Obj** expr = nullptr;
    GetVarValue(var, &expr, nullptr, nullptr, nullptr, nullptr, true, false);
    return expr ? GetReal(expr) : NAN;
  }
  static Obj** Definition(Obj** var) {
    Obj** expr = nullptr;
    GetVarValue(var, &expr, nullptr, nullptr, nullptr, nullptr, true, false);
    return expr;
  }

  std::vector<Obj**> refs_;
};

// Looks through the whole tree for a node of a type.
bool Contains(Obj** h, unsigned char type) {
  if (!h) return false;
  if ((*h)->type == type) return true;
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (Contains(SubObj(h, i), type)) return true;
  return false;
}

// A notebook with nested theories, definitions, bounds, differentials, an order and a function.
TEST_F(Knowledge, NestedNotebookCompilesAndAnswersEveryQuery) {
  Obj** d = GeneratePreDef(MainTheory, kPredefD);
  Obj** f = DeclareIn(MainTheory, "f", kKindFunction);
  Obj** y = DeclareIn(MainTheory, "y");
  Obj** x = DeclareIn(MainTheory, "x");
  Fact(MainTheory, '=', NewSym("x"), NewUn('(', NewNum("3")));
  Fact(MainTheory, '>', NewSym("x"), NewNum("0"));
  Fact(MainTheory, '[', NewSym("x"), NewInt(1));
  Fact(MainTheory, '=', nTimes(NewSym("d"), NewSym("x")), NewNum("0.5"));
  Fact(MainTheory, '=', nPower(NewSym("y"), NewInt(3)), NewInt(0));
  Obj** fdef = Fact(MainTheory, '=', NewBin(';', NewSym("f"), NewWild('u')), NewWild('u'));
  Obj** sub = SubTheory(MainTheory);
  Obj** z = DeclareIn(sub, "z");
  Obj** zdef = Fact(sub, '=', NewSym("z"), NewUn('(', NewSym("x")));

  Compile(MainTheory);
  EXPECT_FALSE(Contains(MainTheory, '('));
  EXPECT_FALSE(Contains(MainTheory, 'n'));
  EXPECT_EQ(VarFields(d).knowledgeIndex, -1);
  EXPECT_EQ(KnowledgeOf(MainTheory)->count(), 3);  // x, y, f: the predefined d takes no element
  EXPECT_EQ(KnowledgeOf(sub)->count(), 4);         // the main theory's, then z
  EXPECT_EQ(VarFields(z).knowledgeIndex, 3);
  EXPECT_EQ(TheTheory, nullptr);

  SetTheory(sub);
  EXPECT_EQ(ValueOf(Ref(x)), 3);  // known in the sub-theory through its parent
  EXPECT_EQ(GetVarDef(Definition(Ref(z))), x);
  Obj** lower = nullptr;
  Obj** upper = nullptr;
  unsigned char inclusive = 9;
  GetVarBounds(Ref(x), &lower, &upper, &inclusive);
  EXPECT_EQ(GetReal(lower), 0);
  EXPECT_EQ(GetReal(upper), 1);
  EXPECT_EQ(inclusive, 1);
  EXPECT_EQ(GetVarOrder(Ref(y)), 3);
  EXPECT_EQ(GetVarOrder(Ref(x)), -1);
  unsigned char constant = 9;
  EXPECT_FALSE(GetVarConstant(Ref(x), &constant));
  EXPECT_EQ(constant, 0);
  GetVarDiff(Ref(x));
  EXPECT_EQ(pushed(), std::vector<double>{0.5});
  EXPECT_EQ(GetVarKnowledge(Ref(f))->definition, fdef);
  EXPECT_EQ(GetVarKnowledge(Ref(z))->definition, zdef);
  EXPECT_EQ(oCatchError([&] { GetVarKnowledge(Ref(d)); }), kErrNotInTheory);
  EXPECT_EQ(oCatchError([&] { GetVarDiff(Ref(y)); }), kErrNoDifferential);
  // The main theory does not see the sub-theory's variable.
  SetTheory(MainTheory);
  EXPECT_EQ(oCatchError([&] { GetVarKnowledge(Ref(z)); }), kErrNotInTheory);
  ResetErrorNObj();
}

TEST_F(Knowledge, AVariableOfASiblingTheoryIsNotInTheTable) {
  DeclareIn(MainTheory, "x");
  Obj** a = SubTheory(MainTheory);
  Obj** b = SubTheory(MainTheory);
  Obj** ya = DeclareIn(a, "ya");
  DeclareIn(b, "yb");
  Compile(MainTheory);
  // Both have index 1 in their own tables; b's element 1 is not ya's.
  SetTheory(b);
  EXPECT_EQ(oCatchError([&] { GetVarKnowledge(Ref(ya)); }), kErrNotInTheory);
  ResetErrorNObj();
}

TEST_F(Knowledge, ShadowingDeclarationShowsDuplicateAndCompileCompletes) {
  Obj** outer = DeclareIn(MainTheory, "x");
  Obj** sub = SubTheory(MainTheory);
  Obj** inner = DeclareIn(sub, "x");
  Obj** inSub = Fact(sub, '=', NewSym("x"), NewInt(2));
  Obj** inMain = Fact(MainTheory, '=', NewSym("x"), NewInt(1));
  host.answer(803, 1);
  Compile(MainTheory);
  EXPECT_EQ(host.shown, std::vector<short>{803});
  EXPECT_EQ(GetVarDef(SubObj(SubObj(inSub, 0), 0)), inner);
  EXPECT_EQ(GetVarDef(SubObj(SubObj(inMain, 0), 0)), outer);
  // The compile completed: both theories know their own x.
  SetTheory(sub);
  EXPECT_EQ(ValueOf(Ref(inner)), 2);
  SetTheory(MainTheory);
  EXPECT_EQ(ValueOf(Ref(outer)), 1);
}

TEST_F(Knowledge, DeclarationWithoutANameRaises13202) {
  Obj** v = NewVarDef(NewInt(4), kKindVariable);
  InsertObj(MainTheory, FirstProp(MainTheory), v);
  EXPECT_EQ(oCatchError([] { Compile(MainTheory); }), kErrNotAName);
  ResetErrorNObj();
}

TEST_F(Knowledge, CallsAndProductsFollowTheDeclaredKinds) {
  DeclareIn(MainTheory, "f", kKindFunction);
  DeclareIn(MainTheory, "g");
  DeclareIn(MainTheory, "x");
  Obj** callOfFunction = Assume(MainTheory, NewBin(';', NewSym("f"), NewSym("x")));
  Obj** callOfVariable = Assume(MainTheory, NewBin(';', NewSym("g"), NewSym("x")));
  Obj** productWithFunction = Assume(MainTheory, nTimes(NewSym("f"), NewUn('(', NewSym("x"))));
  Obj** callInProduct = Assume(MainTheory, nTimes(NewInt(2), NewBin(';', NewSym("g"), NewSym("x"))));
  Obj** longProduct = Assume(MainTheory, nTimes(NewInt(2), NewSym("f"), NewSym("x")));
  Compile(MainTheory);
  EXPECT_EQ((*SubObj(callOfFunction, 0))->type, ';');
  EXPECT_EQ((*SubObj(callOfVariable, 0))->type, '*');
  EXPECT_EQ((*SubObj(productWithFunction, 0))->type, ';');
  Obj** spliced = SubObj(callInProduct, 0);
  ASSERT_EQ((*spliced)->count, 3);  // 2 · g · x
  EXPECT_EQ((*SubObj(spliced, 1))->type, 'v');
  Obj** pair = SubObj(longProduct, 0);
  ASSERT_EQ((*pair)->count, 2);  // 2 · f(x)
  EXPECT_EQ((*SubObj(pair, 1))->type, ';');
}

TEST_F(Knowledge, MarksOnNonRelationsAndEarlierDefinitionsAreRemoved) {
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** notRelation = Assume(MainTheory, nPlus(NewSym("x"), NewInt(1)));
  StateOf(notRelation).flags |= kConclusionDefinition;
  Obj** first = Fact(MainTheory, '=', NewSym("x"), NewInt(1));
  Obj** second = Fact(MainTheory, '=', NewSym("x"), NewInt(2));
  Compile(MainTheory);
  EXPECT_FALSE(HasDefinitionBit(notRelation));
  EXPECT_FALSE(HasDefinitionBit(first));
  EXPECT_TRUE(HasDefinitionBit(second));
  SetTheory(MainTheory);
  EXPECT_EQ(ValueOf(Ref(x)), 2);
}

TEST_F(Knowledge, AutomaticDefinitionsFindAnUnmarkedEquation) {
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** s = Fact(MainTheory, '=', NewSym("x"), NewInt(3), false);
  Compile(MainTheory);
  SetTheory(MainTheory);
  EXPECT_EQ(Definition(Ref(x)), nullptr);  // preference off
  EXPECT_FALSE(HasDefinitionBit(s));

  gNotebookServices.AutoDefinitions = [] { return true; };
  Compile(MainTheory);
  SetTheory(MainTheory);
  EXPECT_EQ(ValueOf(Ref(x)), 3);
  EXPECT_TRUE(HasDefinitionBit(s));
  EXPECT_TRUE(ReMiniCompile);
  // Without a definition CalcHack answers the empty box.
  Obj** y = DeclareIn(MainTheory, "y");
  Compile(MainTheory);
  SetTheory(MainTheory);
  CalcHack = true;
  Obj** box = Definition(Ref(y));
  EXPECT_TRUE(IsUnk(box));
  DisposeObj(box);
}

// Answers from its script and notes the object each alert shows.
struct ObjectNotingHost : ScriptedDialogHost {
  Obj** shownWithAlert = nullptr;
  short nextItemHit(oOpenDialog& d) override {
    shownWithAlert = ErrorObj;
    return ScriptedDialogHost::nextItemHit(d);
  }
};

TEST_F(Knowledge, MakeDefinitionShowsEveryReasonAndLeavesTheStatementUnmarked) {
  ObjectNotingHost host;
  const DialogHostScope noting{&host};
  DeclareIn(MainTheory, "f", kKindFunction);
  DeclareIn(MainTheory, "y");
  DeclareIn(MainTheory, "x");
  struct Case {
    Obj** statement;
    short reason;
  };
  const Case cases[] = {
      {Fact(MainTheory, '=', NewSym("x"), NewSym("x"), false), kErrSameSides},
      {Fact(MainTheory, '=', NewBin(';', NewSym("f"), nList(NewWild('u'), NewWild('u'))), NewWild('u'), false),
       kErrRepeatedWildcard},
      {Fact(MainTheory, '=', NewInt(2), NewSym("y"), false), kErrNotAVariable},
      {Fact(MainTheory, '=', nPower(NewSym("x"), NewInt(1)), NewInt(0), false), kErrOrderRange},
      {Fact(MainTheory, '=', nPower(NewSym("x"), NewInt(2)), NewInt(1), false), kErrOrderNotZero},
      {Fact(MainTheory, '=', NewSym("f"), NewInt(1), false), kErrIsAFunction},
      {Fact(MainTheory, '=', NewSym("q"), NewInt(1), false), kErrNotKnowable},
      {Fact(MainTheory, '=', NewBin(';', NewSym("f"), NewInt(1)), NewInt(1), false), kErrBadArguments},
      {Fact(MainTheory, '<', nPlus(NewSym("x"), NewInt(1)), NewInt(1), false), kErrNotAVariable},
      {Fact(MainTheory, '=', nTimes(NewSym("d"), NewSym("x"), NewSym("y")), NewInt(1), false), kErrNotADifferential},
  };
  GeneratePreDef(MainTheory, kPredefD);
  QueryForNewNames = false;
  ReCompile = false;  // q stays undeclared: no declare dialog
  MiniCompile(MainTheory, false);
  for (const Case& c : cases) {
    host.answer(803, 1);
    EXPECT_EQ(MakeDefinition(c.statement, true, true, true), c.reason) << c.reason;
    EXPECT_FALSE(HasDefinitionBit(c.statement)) << c.reason;
    // The alert shows the offending object: a name without a declaration is shown itself.
    if (c.reason == kErrNotKnowable) {
      EXPECT_EQ(host.shownWithAlert, SubObj(SubObj(c.statement, 0), 0));
    }
  }
  // A call of a variable stays one only until the next encoding pass.
  Obj** y = SubObj(MainTheory, FirstProp(MainTheory) + 2);
  Obj** callOfVariable = Fact(MainTheory, '=', NewBin(';', MakeVarRef(y), NewWild('u')), NewInt(1), false);
  host.answer(803, 1);
  EXPECT_EQ(MakeDefinition(callOfVariable, true, true, true), kErrNotAFunction);
  // A statement that is not an equation or a table cannot be marked.
  host.answer(803, 1);
  EXPECT_EQ(MakeDefinition(SubObj(MainTheory, FirstProp(MainTheory)), true, true, true), kErrNotAFact);
  EXPECT_EQ(host.shown.size(), std::size(cases) + 2);
}

TEST_F(Knowledge, MakeDefinitionCommandMarksTheSelectedStatements) {
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** s = Fact(MainTheory, '=', NewSym("x"), NewInt(7), false);
  Obj** bound = Fact(MainTheory, '>', NewSym("x"), NewInt(0), false);
  selection() = {SubObj(SubObj(s, 0), 1), bound};
  DoMakeDefinition(true);
  EXPECT_TRUE(HasDefinitionBit(s));
  EXPECT_TRUE(HasDefinitionBit(bound));
  EXPECT_FALSE(ReCompile || ReMiniCompile);  // the compile it made due has run
  SetTheory(MainTheory);
  EXPECT_EQ(ValueOf(Ref(x)), 7);
  selection() = {s};
  DoMakeDefinition(false);
  EXPECT_FALSE(HasDefinitionBit(s));
  SetTheory(MainTheory);
  EXPECT_EQ(GetVarKnowledge(Ref(x))->definition, kNotLookedUp);
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(Knowledge, SubscriptsGetTheirOwnElementsAndSubTablesDouble) {
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** i = DeclareIn(MainTheory, "i");
  Compile(MainTheory);
  SetTheory(MainTheory);
  knowledge* x1 = GetVarKnowledge(Sub(x, NewInt(1)));
  knowledge* x2 = GetVarKnowledge(Sub(x, NewNum("2")));
  knowledge* owner = GetVarKnowledge(Ref(x));
  ASSERT_TRUE(owner->subTable);
  EXPECT_NE(x1, x2);
  EXPECT_EQ(owner->subTable->count(), 2);
  knowledge* xi = GetVarKnowledge(Sub(x, MakeVarRef(i)));
  EXPECT_EQ(owner->subTable->count(), 4);
  // Elements made before the doubling stay where they are.
  EXPECT_EQ(GetVarKnowledge(Sub(x, NewReal(1.0))), x1);
  EXPECT_NE(xi, x1);
  // Integers beyond 16 bits never share an element with a small one.
  EXPECT_NE(GetVarKnowledge(Sub(x, NewInt(65537))), x1);
  EXPECT_NE(GetVarKnowledge(Sub(x, NewInt(65535))), GetVarKnowledge(Sub(x, NewInt(-1))));
  // x_1_2 is an element of x_1's sub-table.
  knowledge* x12 = GetVarKnowledge(refs_.emplace_back(nIndex(nIndex(MakeVarRef(x), NewInt(1)), NewInt(2))));
  ASSERT_TRUE(x1->subTable);
  EXPECT_EQ(&x1->subTable->elements[0], x12);
  // Not subscripts: a huge real, a fraction, an expression.
  for (Obj** s : {NewReal(1e12), NewReal(0.5), nPlus(MakeVarRef(i), NewInt(1))}) {
    Obj** h = Sub(x, s);
    EXPECT_FALSE(IsKnowable(h));
    EXPECT_EQ(oCatchError([&] { GetVarKnowledge(h); }), kErrNotKnowable);
  }
  ResetErrorNObj();
}

// A declaration whose name is emptied (a placeholder, as Clear of the name leaves it) keeps its
// references, which a new name renames, but is no variable meanwhile: a file holds the references
// as placeholders, and nothing may be drawn or looked up through them.
TEST_F(Knowledge, AReferenceToADeclarationWithAnEmptiedNameIsNotKnowable) {
  Obj** x = DeclareIn(MainTheory, "x");
  Compile(MainTheory);
  SetTheory(MainTheory);
  Obj** ref = Ref(x);
  Obj** element = Sub(x, NewInt(1));
  const auto rename = [&](Obj** name) {
    DisposeObj(TakeObj(x, 0));
    SetObj(x, 0, name);
  };
  const struct {
    const char* what;
    Obj** name;
    bool knowable;
  } rows[] = {{"emptied", NewUnk(), false}, {"named again", NewSym("w"), true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    rename(row.name);
    EXPECT_EQ(IsKnowable(ref), row.knowable);
    EXPECT_EQ(IsKnowable(element), row.knowable);
    EXPECT_EQ(oCatchError([&] { GetVarKnowledge(ref); }), row.knowable ? 0 : kErrNotKnowable);
  }
  ResetErrorNObj();
}

TEST_F(Knowledge, DifferentialCheatUsesTheBounds) {
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** y = DeclareIn(MainTheory, "y");
  Fact(MainTheory, '>', NewSym("x"), NewInt(0));
  Fact(MainTheory, '<', NewSym("x"), NewInt(10));
  Compile(MainTheory);
  SetTheory(MainTheory);
  EXPECT_EQ(oCatchError([&] { GetVarDiff(Ref(x)); }), kErrNoDifferential);
  GetVarDiffCheat = 1;
  GetVarDiff(Ref(x));
  GetVarDiff(Ref(y));
  ASSERT_EQ(pushed().size(), 2u);
  EXPECT_DOUBLE_EQ(pushed()[0], 0.001);
  EXPECT_DOUBLE_EQ(pushed()[1], 0.0001);
  unsigned char inclusive = 9;
  GetVarBounds(Ref(x), nullptr, nullptr, &inclusive);
  EXPECT_EQ(inclusive, 0);
  ResetErrorNObj();
}

TEST_F(Knowledge, ConstancyComesFromAZeroDifferential) {
  Obj** x = DeclareIn(MainTheory, "x");
  GeneratePreDef(MainTheory, kPredefD);
  Fact(MainTheory, '=', nTimes(NewSym("d"), NewSym("x")), NewInt(0));
  Compile(MainTheory);
  SetTheory(MainTheory);
  unsigned char constant = 0;
  EXPECT_TRUE(GetVarConstant(Ref(x), &constant));
  EXPECT_EQ(constant, 1);
}

TEST_F(Knowledge, IndependenceDeclarationsAreRecorded) {
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** y = DeclareIn(MainTheory, "y");
  Obj** z = DeclareIn(MainTheory, "z");
  Obj** indep = NewIndep(nList(NewSym("x"), NewSym("y")), 1);
  InsertObj(MainTheory, (*MainTheory)->count, indep);
  Compile(MainTheory);
  SetTheory(MainTheory);
  EXPECT_EQ(GetVarKnowledge(Ref(x))->independence, indep);
  EXPECT_TRUE(IsIndependent(Ref(x), Ref(y)));
  EXPECT_FALSE(IsIndependent(Ref(x), Ref(z)));
  ResetTheory();

  // Naming x twice, or naming a number, is shown as an error during the compile.
  InsertObj(MainTheory, (*MainTheory)->count, NewIndep(NewSym("x"), 1));
  host.answer(803, 1);
  Compile(MainTheory);
  Obj** sub = SubTheory(MainTheory);
  InsertObj(sub, (*sub)->count, NewIndep(NewInt(3), 1));
  host.answer(803, 1).answer(803, 1);
  Compile(MainTheory);
  EXPECT_EQ(host.shown.size(), 3u);
}

TEST_F(Knowledge, TablesDefineTheirFunction) {
  Obj** f = DeclareIn(MainTheory, "f", kKindFunction);
  static bool marked = false;
  marked = true;
  gNotebookServices.TabulationMark = [](Obj**) { return marked; };
  gNotebookServices.SetTabulationMark = [](Obj**, bool on) { marked = on; };
  Obj** table = NewObj('N', 2 * kObjSlotSize);
  (*table)->count = 2;
  SubObj(table, 0) = SubObj(table, 1) = nullptr;
  SetObj0(table, NewSym("f"));
  SetObj1(table, NewInt(0));
  InsertObj(MainTheory, (*MainTheory)->count, table);
  Compile(MainTheory);
  SetTheory(MainTheory);
  EXPECT_EQ(Definition(Ref(f)), table);
  Obj** expr = table;
  GetVarValue(Ref(f), &expr, nullptr, nullptr, nullptr, nullptr, true, true);
  EXPECT_EQ(expr, nullptr);
  // A heading that is a plain variable cannot be tabulated: 13293 during a full compile.
  DeclareIn(MainTheory, "v");
  SetObj0(table, NewSym("v"));
  host.answer(803, 1);
  Compile(MainTheory);
  EXPECT_EQ(host.shown, std::vector<short>{803});
}

TEST_F(Knowledge, TemporaryValuesComeBackByKind) {
  Obj** x = DeclareIn(MainTheory, "x");
  Compile(MainTheory);
  SetTheory(MainTheory);
  knowledge* k = GetVarKnowledge(Ref(x));
  k->flags |= kHasTemporaryValue | (uint32_t{'2'} << kTemporaryKindShift);
  k->temporary.r = 2.5;
  char kind = 0;
  double real = 0;
  GetVarValue(Ref(x), nullptr, &kind, nullptr, &real, nullptr, true, false);
  EXPECT_EQ(kind, '2');
  EXPECT_EQ(real, 2.5);
  EXPECT_EQ(k->definition, kNotLookedUp);  // a temporary value stops the search
}

// A compile started while a manipulation keeps asking its theory (as NewPredef does) frees and
// remakes every table; the theory stays current and its table is the new one.
TEST_F(Knowledge, CompileInsideAManipulationKeepsTheCurrentTheoryValid) {
  DeclareIn(MainTheory, "x");
  Obj** sub = SubTheory(MainTheory);
  Obj** y = DeclareIn(sub, "y");
  Fact(sub, '=', NewSym("y"), NewInt(4));
  Compile(MainTheory);
  SetTheory(sub);
  host.answer(818, 1);
  Obj** sine = NewPredef(256);
  refs_.push_back(sine);
  EXPECT_EQ(TheTheory, sub);
  ASSERT_NE(TheTheoryKnowledge(), nullptr);
  EXPECT_EQ(TheTheoryKnowledge(), KnowledgeOf(sub));
  EXPECT_EQ(ValueOf(Ref(y)), 4);
  // Freeing a table resets the current theory that points there.
  freetk(sub);
  EXPECT_EQ(TheTheory, nullptr);
  // So does disposing of the theory.
  Compile(MainTheory);
  SetTheory(sub);
  DisposeObj(TakeMe(sub));
  EXPECT_EQ(TheTheory, nullptr);
}

TEST_F(Knowledge, DeferredCompilesRunWhenTheirFlagsAreSet) {
  DeclareIn(MainTheory, "x");
  Obj** s = Assume(MainTheory, NewUn('(', NewSym("x")));
  CheckReMiniCompile();  // a mini compile leaves parentheses alone
  EXPECT_EQ((*SubObj(s, 0))->type, '(');
  EXPECT_FALSE(ReMiniCompile);
  EXPECT_TRUE(ReCompile);
  CheckReCompile();
  EXPECT_EQ((*SubObj(s, 0))->type, 'v');
  EXPECT_FALSE(ReCompile || ReMiniCompile);

  // A new name typed later asks for both compiles; the full one offers to declare it.
  Obj** t = Assume(MainTheory, NewSym("w"));
  QueryForNewNames = true;
  EEncodeVar(SubObj(t, 0), false, false);
  EXPECT_TRUE(ReCompile && ReMiniCompile);
  host.answer(814, 1);
  CheckReCompile();
  EXPECT_EQ((*SubObj(t, 0))->type, 'v');
  EXPECT_EQ(Types(MainTheory), "VVAA");
  EXPECT_FALSE(ReCompile || ReMiniCompile);

  // Reading a notebook compiles it with the layout left to the caller.
  static int desized = 0;
  desized = 0;
  gDisplayServices.LiteDeSize = [](Obj**) { ++desized; };
  Assume(MainTheory, NewUn('(', NewNum("5")));
  ReCompile = true;
  VirginCompile(MainTheory);
  EXPECT_EQ(desized, 0);
  EXPECT_FALSE(ReCompile || ReMiniCompile || GroupDeSize);
  Assume(MainTheory, NewUn('(', NewNum("6")));
  ForceReCompile();
  EXPECT_EQ(desized, 0);
  EXPECT_FALSE(Contains(MainTheory, '('));
}

// A declaration typed or taken out after the last full compile: the mini compile that follows
// gives every table its own declarations again, nested ones included, so that a look-up of the new
// variable (a conclusion's replay) finds its element instead of failing with 13180.
TEST_F(Knowledge, AMiniCompileAfterADeclarationChangedRebuildsTheTables) {
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** sub = SubTheory(MainTheory);
  Obj** z = DeclareIn(sub, "z");
  Fact(sub, '=', NewSym("z"), NewInt(3));
  Compile(MainTheory);
  // The value the current theory gives decl, or minus the error its look-up raised.
  const auto value = [this](Obj** decl) {
    double v = NAN;
    const short error = oCatchError([&] { v = ValueOf(Ref(decl)); });
    if (error) ResetErrorNObj();
    return error ? -error : v;
  };
  Obj** y = DeclareIn(MainTheory, "y");
  Fact(MainTheory, '=', NewSym("y"), NewInt(2));
  MiniCompile(MainTheory, false);
  SetTheory(MainTheory);
  EXPECT_EQ(value(y), 2);
  SetTheory(sub);
  EXPECT_EQ(value(y), 2);
  EXPECT_EQ(value(z), 3);
  EXPECT_EQ(KnowledgeOf(sub)->count(), 3);  // x, y, then z

  DisposeObj(TakeMe(x));
  MiniCompile(MainTheory, false);
  EXPECT_EQ(KnowledgeOf(MainTheory)->count(), 1);
  SetTheory(sub);
  EXPECT_EQ(value(z), 3);
}

TEST_F(Knowledge, SelectionFollowsRemovedParenthesesAndNewCalls) {
  DeclareIn(MainTheory, "f", kKindFunction);
  DeclareIn(MainTheory, "x");
  Obj** paren = NewUn('(', NewSym("x"));
  Obj** s = Assume(MainTheory, nTimes(NewInt(2), paren));
  Obj** product = Assume(MainTheory, nTimes(NewSym("f"), NewSym("x")));
  static std::vector<std::pair<Obj**, long>> entries;
  entries = {{paren, -1}, {SubObj(product, 0), 1}};
  gNotebookServices.ForEachSelEntry = [](void (*visit)(Obj***, long*)) {
    for (auto& [object, position] : entries) visit(&object, &position);
  };
  Compile(MainTheory);
  EXPECT_EQ(entries[0].first, SubObj(SubObj(s, 0), 1));
  EXPECT_EQ(entries[0].second, -1);
  EXPECT_EQ((*entries[1].first)->type, ';');
  EXPECT_EQ(entries[1].second, -1);
}

TEST_F(Knowledge, EncodingAnUnknownTypeIsFatal) {
  Obj** bad = NewObj('U', 0);
  (*bad)->count = 0;
  EXPECT_DEATH(EncodeObj(bad), "UnEncode");
  EXPECT_DEATH(EncodeObj(nullptr), "EncodeObj1");
  EXPECT_DEATH(SetTheory(SubTheory(MainTheory)), "SetTheoryImmature");
  _DisposeObjHandle(bad);
}

}  // namespace
