// Scoped lookup, encoding, declaring on first use through the declare dialogs, arbitrary constants, independence.
#include <cstring>
#include <gtest/gtest.h>

#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/declare_dialogs.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/shell_services.h"
#include "notebook_fixture.h"

namespace {

using namespace notebooktest;

// Checks how a name finds its declaration through nested containers, and how a missing declaration
// is made, asked for or refused. A typical test places a statement, encodes the name inside it and
// follows the resulting 'v' reference back to its declaration; a type of '\'' means the name
// stayed a plain symbol. Dialog answers are queued on the host before the call that asks, and the
// host lists the dialogs shown. Flags such as QueryForNewNames and the table of predefined names
// are global and steer whether a question comes up and what it offers.
class Declarations : public NotebookTest {};

TEST_F(Declarations, InnerDeclarationHidesOuterAndOwnNameStaysASymbol) {
  Obj** outer = DeclareIn(MainTheory, "x");
  Obj** sub = SubTheory(MainTheory);
  Obj** inner = DeclareIn(sub, "x");
  // Both statements hold the same name; only the container they sit in decides which declaration
  // they get.
  Obj** inSub = Assume(sub, NewSym("x"));
  Obj** inMain = Assume(MainTheory, NewSym("x"));

  EXPECT_EQ(EncodeVar(SubObj(inSub, 0)), 'v');
  EXPECT_EQ(GetVarDef(SubObj(inSub, 0)), inner);
  EXPECT_EQ(EncodeVar(SubObj(inMain, 0)), 'v');
  EXPECT_EQ(GetVarDef(SubObj(inMain, 0)), outer);
  // The name inside a declaration is not turned into a reference, which would point back at the
  // declaration itself.
  EXPECT_EQ(EncodeVar(SubObj(outer, 0)), '\'');
  EXPECT_EQ(NameLookup(MainTheory, "X"), nullptr);  // case-sensitive

  // Decoding undoes the encoding in place: the reference becomes a symbol again, with the text of
  // its declaration.
  DecodeVar(SubObj(inSub, 0));
  EXPECT_EQ((*SubObj(inSub, 0))->type, '\'');
  EXPECT_STREQ(ObjText(SubObj(inSub, 0)), "x");
}

// The scoped lookup by its definition: the first declaration of the name among the statements of
// the container, then of each container around it.
Obj** FirstDeclaration(Obj** c, const char* name) {
  for (; c; c = (*c)->parent) {
    // Parents that are not containers are stepped over, so the climb also works from a node deep
    // inside a statement.
    if (!IsTheory(c)) continue;
    for (int i = FirstProp(c); i < (*c)->count; ++i) {
      Obj** s = SubObj(c, i);
      // Only a name that is still a plain symbol can match. The first match is returned, so among
      // duplicates in one container the earliest wins.
      if ((*s)->type == 'V' && (*VarDefName(s))->type == '\'' && std::strcmp(ObjText(VarDefName(s)), name) == 0) return s;
    }
  }
  return nullptr;
}

// Inside a compile pass lookups come from tables of the containers' declarations: on random
// nested containers they answer as the definition does, also after declarations are placed or
// removed while the tables live.
TEST_F(Declarations, LookupTablesAnswerAsTheScan) {
  // Random picks use next(6), that is "a" to "f". "g" is declared nowhere at first, so looking it
  // up tests the null answer until Declare adds it below.
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g"};
  // The fixed seed gives the same containers on each run, so a failure can be repeated.
  uint32_t state = 49;
  const auto next = [&](uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    // The upper bits are used because the low bits of such a generator repeat after a short
    // period.
    return (state >> 16) % bound;
  };
  Obj** inner = SubTheory(MainTheory);
  Obj** innermost = SubTheory(inner);
  Obj** containers[] = {MainTheory, inner, innermost};
  // Forty statements fall on 18 pairs of container and name, so repeated names in one container,
  // where order matters, are to be expected.
  for (int k = 0; k < 40; ++k) {
    Obj** c = containers[next(3)];
    Obj** name = NewSym(names[next(6)]);
    // About a quarter of the statements are the bare name, which a lookup must not take for a
    // declaration.
    if (next(4) == 0) {
      Assume(c, name);
    } else {
      // About a third of the declared names are wrapped in a '(' node, so tables and scan must
      // agree on those as well.
      Obj** v = NewVarDef(next(3) == 0 ? NewUn('(', name) : name, kKindVariable);
      InsertObj(c, (*c)->count, v);
    }
  }
  // Compares every name in each of the three containers, 21 lookups a call, with the plain scan.
  const auto expectDefined = [&](const char* when) {
    for (Obj** c : containers)
      for (const char* n : names) EXPECT_EQ(NameLookup(c, n), FirstDeclaration(c, n)) << when << " " << n;
  };
  expectDefined("without tables");
  // From here to the end of the test lookups may use the tables, so each later check also tests
  // that they follow the changes.
  NameTableScope tables;
  expectDefined("as built");
  {
    // This scope ends before the next check, so what is declared inside it must still be known to
    // the outer one.
    NameTableScope nested;
    Declare("g", kKindVariable, innermost);
    Declare("a", kKindVariable, inner);
  }
  expectDefined("after declaring");
  for (int k = 0; k < 6; ++k) {
    Obj** c = containers[next(3)];
    // The lookup may find a declaration in an outer container, whose index means nothing in c,
    // hence the check of the parent. The range to delete excludes its end, so this removes one
    // statement.
    if (Obj** found = NameLookup(c, names[next(6)]); found && (*found)->parent == c) DeleteObj(c, (*found)->index, (*found)->index + 1);
    expectDefined("after removing");
  }
}

TEST_F(Declarations, NamesWithABlankAreRejectedNotFatal) {
  // A lookup answers null for such a name, while declaring it raises an error.
  EXPECT_EQ(NameLookup(MainTheory, "a b"), nullptr);
  EXPECT_EQ(oCatchError([] { Declare("a b", kKindVariable, MainTheory); }), kErrBadInput);
  EXPECT_EQ(oCatchError([] { Declare("", kKindVariable, MainTheory); }), kErrBadInput);
  EXPECT_EQ(Types(MainTheory), "");
}

TEST_F(Declarations, NoQuestionsWhileQueryForNewNamesIsClear) {
  QueryForNewNames = false;
  Obj** a = Assume(MainTheory, NewSym("y"));
  // The same arguments bring up a dialog in other tests; here the cleared flag alone prevents it.
  EXPECT_EQ(EEncodeVar(SubObj(a, 0), true, true), '\'');
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(Declarations, WithoutAskingAFullRecompileIsRequested) {
  ReCompile = ReMiniCompile = false;
  Obj** a = Assume(MainTheory, NewSym("y"));
  // With the second argument false the name stays plain and both recompile flags are raised in
  // place of a question.
  EXPECT_EQ(EEncodeVar(SubObj(a, 0), false, true), '\'');
  EXPECT_TRUE(ReCompile);
  EXPECT_TRUE(ReMiniCompile);
  EXPECT_TRUE(host.shown.empty());
  // The flags are global, so they are lowered again for the tests that follow.
  ReCompile = ReMiniCompile = false;
}

// The question is put once per name: after Cancel the name stays plain without asking again,
// until the notebook is closed; and while a command names the statements it works on, only names
// inside them are asked about (a name outside every statement still is).
TEST_F(Declarations, ANameRefusedOnceAndNamesOfOtherStatementsAreNotAskedAbout) {
  Obj** worked = Assume(MainTheory, NewSym("y"));
  Obj** other = Assume(MainTheory, NewSym("z"));
  {
    const AskNamesOnlyIn scope({worked});
    QueryForNewNames = true;
    // z stands in a statement the scope does not list, so no dialog appears although questions are
    // allowed.
    EXPECT_EQ(EEncodeVar(SubObj(other, 0), true, true), '\'');
    EXPECT_TRUE(host.shown.empty());
    host.answer(814, 2);
    EXPECT_EQ(EEncodeVar(SubObj(worked, 0), true, true), '\'');
    EXPECT_EQ(host.shown, std::vector<short>{814});
    // A refusal clears this flag. Setting it again proves that the remembered refusal, not the
    // cleared flag, keeps the dialog away.
    QueryForNewNames = true;
    EXPECT_EQ(EEncodeVar(SubObj(worked, 0), true, true), '\'');  // refused before: not asked
    EXPECT_EQ(host.shown.size(), 1u);
    host.answer(814, 2);
    // This symbol has no parent and so lies outside every statement. The flag is still set, since
    // the name refused before raised no new question.
    Obj** loose = NewSym("c");
    EXPECT_EQ(EEncodeVar(loose, true, true), '\'');
    EXPECT_EQ(host.shown.size(), 2u);
    DisposeObj(loose);
  }
  // Once the refusals are forgotten, y is asked about a third time, and item 1 now declares it.
  ForgetDeclinedNames(MainTheory);
  QueryForNewNames = true;
  host.answer(814, 1);
  EXPECT_EQ(EEncodeVar(SubObj(worked, 0), true, true), 'v');
  EXPECT_EQ(host.shown.size(), 3u);
}

// Candidates for a name are the predefined rows sharing its short name; tests give rows J, Y, I
// the same name to reach two and three candidates.
class DeclareOnFirstUse : public Declarations {
 protected:
  // Gives the first rows entries from index 64 the same short name and keeps the old ones for
  // restoring. saved_ has room for three. The table stores the pointer itself, so name must
  // outlive its use. Calling this again before restoring would save the shared name over the
  // original one.
  void ShareShortName(const char* name, int rows) {
    for (int r = 0; r < rows; ++r) {
      saved_[r] = IntrinTable[static_cast<size_t>(64 + r)].shortName;
      IntrinTable[static_cast<size_t>(64 + r)].shortName = name;
    }
    shared_ = rows;
  }
  void TearDown() override {
    // With shared_ at 0 this does nothing, so it is harmless after a test that has already
    // restored the table.
    for (int r = 0; r < shared_; ++r) IntrinTable[static_cast<size_t>(64 + r)].shortName = saved_[r];
    Declarations::TearDown();
  }
  const char* saved_[3] = {};
  int shared_ = 0;
};

TEST_F(DeclareOnFirstUse, EveryAnswerOfEveryDeclareDialog) {
  // The dialog number is 814 plus the number of candidates n. Items 1 to n take a candidate, whose
  // behavior is 48 plus its position; the next item refuses, and the one after declares a name of
  // the kind in the pop-up. With two candidates, 1 and 2 pick, 3 refuses and 4 declares. Without
  // candidates item 1 declares and item 2 refuses.
  struct Case {
    const char* name;
    int candidates;
    short dialog, item;
    long kindChosen;  // 0: the pop-up left as proposed
    char result;
    int kind, behavior;
  };
  const Case cases[] = {
      {"y", 0, 814, 1, 0, 'v', kKindVariable, 0},
      {"y", 0, 814, 1, 3, 'v', kKindMatrix, 0},
      {"y", 0, 814, 2, 0, '\'', 0, 0},
      {"q", 1, 815, 1, 0, 'v', kKindFunction, 48},
      {"q", 1, 815, 3, 1, 'v', kKindConstant, 0},
      {"q", 1, 815, 2, 0, '\'', 0, 0},
      {"q", 2, 816, 1, 0, 'v', kKindFunction, 48},
      {"q", 2, 816, 2, 0, 'v', kKindFunction, 49},
      {"q", 2, 816, 4, 4, 'v', kKindOperator, 0},
      {"q", 2, 816, 3, 0, '\'', 0, 0},
      {"q", 3, 817, 1, 0, 'v', kKindFunction, 48},
      {"q", 3, 817, 2, 0, 'v', kKindFunction, 49},
      {"q", 3, 817, 3, 0, 'v', kKindFunction, 50},
      {"q", 3, 817, 5, 0, 'v', kKindVariable, 0},
      {"q", 3, 817, 4, 0, '\'', 0, 0},
  };
  // Indexed by the number of candidates: the kind pop-up is item 4 in dialog 814 and item 7 in
  // 817.
  const short popupItem[] = {4, 5, 6, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " dialog " + std::to_string(c.dialog) + " item " + std::to_string(c.item));
    ShareShortName(c.name, c.candidates);
    // A refusal in an earlier row leaves the flag cleared, and then no dialog would appear.
    QueryForNewNames = true;
    ForgetDeclinedNames(MainTheory);  // each row asks afresh
    std::vector<ScriptedDialogHost::Edit> edits;
    if (c.kindChosen) edits.push_back({popupItem[c.candidates], "", c.kindChosen});
    host.answer(c.dialog, c.item, edits);
    Obj** a = Assume(MainTheory, NewSym(c.name));
    EXPECT_EQ(EEncodeVar(SubObj(a, 0), true, true), c.result);
    if (c.result == 'v') {
      Obj** decl = GetVarDef(SubObj(a, 0));
      EXPECT_EQ(DeclKind(decl), c.kind);
      EXPECT_EQ(DeclBehavior(decl), c.behavior);
      EXPECT_EQ((*decl)->parent, MainTheory);
      // The new declaration goes in front of the statement that used the name, although that
      // statement was there first.
      EXPECT_EQ((*decl)->index, FirstProp(MainTheory));
      // Empties the container, so that the next row does not find this declaration and skip its
      // question.
      DeleteObj(MainTheory, FirstProp(MainTheory), (*MainTheory)->count);
    } else {
      EXPECT_FALSE(QueryForNewNames);
      DeleteObj(MainTheory, FirstProp(MainTheory), (*MainTheory)->count);
    }
    // Restored after each row and not just in TearDown, because the next ShareShortName would
    // otherwise save "q" as the original name.
    for (int r = 0; r < shared_; ++r) IntrinTable[static_cast<size_t>(64 + r)].shortName = saved_[r];
    shared_ = 0;
  }
}

TEST_F(DeclareOnFirstUse, CandidatesLongNamesFillTheSpecialDialogs) {
  // The menu code packs 218 above the low byte and 1 into it, making 55809; that one belongs to
  // the first candidate.
  gShellHooks.menuTitle = [](long code) { return std::string(code == ((218 << 8) | 1) ? "Bessel J" : "Bessel Y"); };
  ShareShortName("q", 2);
  std::string first, second;
  // A local struct cannot use the test's variables directly, so it gets pointers to them. The item
  // texts are read while the dialog is open, just before it is answered.
  struct Peek : ScriptedDialogHost {
    std::string* first;
    std::string* second;
    short nextItemHit(oOpenDialog& d) override {
      *first = d.item(7)->text;
      *second = d.item(8)->text;
      // Item 3 refuses in dialog 816, so nothing gets declared.
      return 3;
    }
  } peek;
  peek.first = &first;
  peek.second = &second;
  DialogHostScope inner(&peek);
  Obj** a = Assume(MainTheory, NewSym("q"));
  EEncodeVar(SubObj(a, 0), true, true);
  gShellHooks.menuTitle = nullptr;
  EXPECT_EQ(first, "First: Bessel J");
  EXPECT_EQ(second, "Second: Bessel Y");
}

TEST_F(Declarations, ProposedKindIsFunctionForFOfXAndMatrixForAEqualsMatrix) {
  // Both answers accept the dialog without touching the pop-up, so the kind found afterwards is
  // the one that was proposed.
  host.answer(814, 1).answer(814, 1);
  // f(x) is typed as a product of f and a parenthesis; that shape is what suggests a function.
  Obj** call = nTimes(NewSym("f"), NewUn('(', NewSym("x")));
  Obj** a = Assume(MainTheory, call);
  EXPECT_EQ(EEncodeVar(SubObj(call, 0), true, true), 'v');
  EXPECT_EQ(DeclKind(GetVarDef(SubObj(call, 0))), kKindFunction);

  Obj** eq = nEqual(NewSym("A"), NewUn('(', nList(nOne())));
  Assume(MainTheory, eq);
  EXPECT_EQ(EEncodeVar(SubObj(eq, 0), true, true), 'v');
  EXPECT_EQ(DeclKind(GetVarDef(SubObj(eq, 0))), kKindMatrix);
  static_cast<void>(a);
}

TEST_F(Declarations, ArbitraryConstantsCountAndWrap) {
  // Static, because the hook below captures nothing and still has to return its address.
  static ArbitraryConstants prefs;
  prefs = {"r", "n", "C", 999999998};  // also when the test runs again in the same process
  gNotebookServices.ArbitraryConstantPrefs = [] { return &prefs; };
  DeclareIn(MainTheory, "C", kKindConstant);
  // The counter is used first and advanced afterwards: 999999998, then 999999999, and then it
  // returns to 0 instead of reaching ten digits.
  Obj** first = NewArbitraryConstant('x');
  Obj** second = NewArbitraryConstant('x');
  // The constant is an index node: a reference to the declared C with the number as its subscript.
  EXPECT_EQ((*first)->type, '_');
  EXPECT_EQ((*SubObj(first, 0))->type, 'v');
  EXPECT_EQ(ObjInt(SubObj(first, 1)), 999999998u);
  EXPECT_EQ(ObjInt(SubObj(second, 1)), 999999999u);
  EXPECT_EQ(prefs.counter, 0);
  DisposeObj(first);
  DisposeObj(second);

  // The prefix is held to the same rule as a declared name, so a blank in it is bad input.
  std::strcpy(prefs.realPrefix, "a b");
  EXPECT_EQ(oCatchError([] { NewArbitraryConstant('r'); }), kErrBadInput);
  // Without the hook there are no prefixes to take, and the call aborts.
  gNotebookServices.ArbitraryConstantPrefs = nullptr;
  EXPECT_EQ(oCatchError([] { NewArbitraryConstant('r'); }), kErrUserAbort);
}

TEST_F(Declarations, IndependenceTable) {
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** y = DeclareIn(MainTheory, "y");
  Obj** z = DeclareIn(MainTheory, "z");
  Obj** w = DeclareIn(MainTheory, "w");
  Obj** pi = GeneratePreDef(MainTheory, kPredefPi);
  Obj** d = GeneratePreDef(MainTheory, kPredefD);
  // x and y are named in one 'I' at item 1; w in one at item 2; z in none.
  InsertObj(MainTheory, (*MainTheory)->count, NewIndep(nList(NewSym("x"), NewSym("y")), 1));
  InsertObj(MainTheory, (*MainTheory)->count, NewIndep(NewSym("w"), 2));
  Compile(MainTheory);
  SetTheory(MainTheory);
  struct Case { Obj** a; Obj** b; bool independent; };
  // x and y are independent because one 'I' names both. w, declared with item 2, is independent of
  // z, which no 'I' names, while x with item 1 is not. pi is independent in either order, whereas
  // d is independent of neither x nor w, and a variable is never independent of itself.
  const Case cases[] = {
      {x, x, false}, {x, pi, true}, {pi, x, true}, {x, d, false}, {w, d, false},
      {x, y, true},  {x, z, false}, {z, w, true},  {w, x, true},
  };
  for (const Case& c : cases) {
    // IsIndependent is given references, not declarations, so a pair is made for each row and
    // freed afterwards.
    Obj** a = MakeVarRef(c.a);
    Obj** b = MakeVarRef(c.b);
    EXPECT_EQ(IsIndependent(a, b), c.independent) << ObjText(SubObj(c.a, 0)) << " " << ObjText(SubObj(c.b, 0));
    DisposeObj(a);
    DisposeObj(b);
  }
}

TEST_F(Declarations, GetAVariableSkipsExcludedAndPredefined) {
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** y = DeclareIn(MainTheory, "y");
  Obj** e = GeneratePreDef(MainTheory, kPredefE);
  Obj** expr = nPlus(MakeVarRef(e), MakeVarRef(x), MakeVarRef(y));
  EXPECT_EQ(GetAVariable(expr, nullptr, nullptr, 0, false), SubObj(expr, 1));
  // The second argument is a reference to leave out: with x excluded the search moves on to y.
  EXPECT_EQ(GetAVariable(expr, SubObj(expr, 1), nullptr, 0, false), SubObj(expr, 2));
  EXPECT_EQ(GetAVariable(expr, nullptr, nullptr, 0, true), SubObj(expr, 1));  // e is class 1, passed over
  // Asking for constants, with the last argument set, does return the predefined e.
  EXPECT_EQ(GetAVariable(expr, nullptr, nullptr, kKindConstant, true), SubObj(expr, 0));
  DisposeObj(expr);
}

TEST_F(Declarations, NewVarDefCommandSelectsTheEmptyName) {
  // Static so that the hook, which captures nothing, can write to it.
  static Obj** selected = nullptr;
  gNotebookServices.SelectOnly = [](Obj** h) { selected = h; };
  DoNewVarDef();
  ASSERT_EQ(Types(MainTheory), "V");
  Obj** decl = SubObj(MainTheory, FirstProp(MainTheory));
  // The name starts as a '?' placeholder, and it is this node, not the declaration, that gets
  // selected.
  EXPECT_EQ((*SubObj(decl, 0))->type, '?');
  EXPECT_EQ(VarFields(decl).knowledgeIndex, kUncompiled);
  EXPECT_EQ(selected, SubObj(decl, 0));
  // With nothing selected the independence declaration goes to the end.
  DoNewIndepDecl();
  EXPECT_EQ(Types(MainTheory), "VI");
}

// 13247 is raised for a variable without a value and for one without a differential: its message
// names the variable it was raised for, and says "this variable" when it has none.
TEST_F(Declarations, TheNoValueMessageNamesItsVariable) {
  Obj** ref = MakeVarRef(DeclareIn(MainTheory, "t"));
  // ErrorNObj raises the error and also keeps the object, which oErrorString uses to fill in the
  // message afterwards.
  EXPECT_EQ(oCatchError([&] { ErrorNObj(13247, ref); }), 13247);
  const std::string named = oErrorString(13247);
  for (const char* part : {"for t.", " t = value", "d t = value"}) EXPECT_NE(named.find(part), std::string::npos) << named;
  // A '%' left in the text would be a placeholder that was not filled in.
  EXPECT_EQ(named.find('%'), std::string::npos) << named;
  // The display of another error leaves the text without a name.
  EXPECT_EQ(oCatchError([&] { ErrorNObj(13171, ref); }), 13171);
  EXPECT_EQ(oErrorString(13247).find("for t."), std::string::npos);
  ResetErrorNObj();
  const std::string plain = oErrorString(13247);
  EXPECT_NE(plain.find("this variable"), std::string::npos) << plain;
  EXPECT_EQ(plain.find('%'), std::string::npos) << plain;
  DisposeObj(ref);
}

}  // namespace
