// Math objects to editor trees: a table of converted expressions, fence kinds, and the failures.
#include <functional>

#include "editor/encoding/converter_builders.h"
#include "editor/editor_services.h"
#include "editor/encoding/math_to_editor.h"
#include "editor_fixture.h"
#include "foundation/objects/constructors.h"
#include "foundation/engine_services.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/obj.h"
#include "foundation/objects/tree.h"

namespace {

// Builds math objects by hand, converts them with VandToExpr and compares the editor rows, mostly
// as the text that Describe makes of them. OwnedObj disposes of the math tree and eOwned of the
// converted row at the end of their scopes, so both are freed when a check fails or the conversion
// raises an error. Failures are read as error codes through oCatchError. Tests that need other
// engine or editor behaviour replace a hook in the global service tables and put it back, since
// later tests use the same tables.
struct OwnedObj {
  Obj** h;
  ~OwnedObj() { DisposeObjSilently(h); }
};

// The caller keeps the math object; the converted row is freed on return and only its description
// survives.
std::string Converted(Obj** h) {
  eOwned row(VandToExpr(h));
  return Describe(row.get());
}

Obj** Range(int a, int b) { return NewBin(':', NewInt(a), NewInt(b)); }

TEST_F(EditorFixture, ConvertersBuildTheirEditorConstructs) {
  struct Case {
    const char* name;
    std::function<Obj**()> make;
    // The expected text from Describe, where _ marks a space: 2 times 3 gives [2 _ 3], but after
    // the range 1:2 the factor 3 follows with no space.
    const char* tree;
  } cases[] = {
      {"integer", [] { return NewInt(42); }, "[42]"},
      {"placeholder", [] { return NewUnk(); }, "[?]"},
      {"sum with a negated term", [] { return nPlus(NewInt(1), nNegate(NewInt(2))); }, "[1 _ - _ 2]"},
      {"product spaces its factors", [] { return nTimes(NewInt(2), NewInt(3)); }, "[2 _ 3]"},
      {"no space after a class-4 factor", [] { return nTimes(Range(1, 2), NewInt(3)); },
       "[1 _ ... _ 2 3]"},
      {"quotient is a fraction", [] { return nDiv(NewInt(1), NewInt(2)); }, "[frac([1] [2])]"},
      {"power is a superscript", [] { return nPower(NewInt(2), NewInt(5)); }, "[T([2] [] [5])]"},
      {"relation with a Symbol character", [] { return NewBin('[', NewInt(1), NewInt(2)); },
       "[1 _ \xA3 _ 2]"},
      {"factorial", [] { return NewUn('!', NewInt(4)); }, "[4 !]"},
      {"one-row matrix is a list in a fence", [] {
         Obj** m = NewMatrix(1, 2);
         // Assigning through SubObj fills the slot and nothing else, so the parent and index of
         // each element are written by hand below.
         SubObj(m, 0) = NewInt(1);
         SubObj(m, 1) = NewInt(2);
         (*SubObj(m, 0))->parent = m;
         (*SubObj(m, 1))->parent = m;
         (*SubObj(m, 1))->index = 1;
         (*SubObj(m, 0))->index = 0;
         return m;
       }, "[T([1 , _ 2])]"},
  };
  // The engine's classes as far as these cases need them: a range is of class 4.
  struct EngineClasses {
    // The initializer saves the hook before the constructor body replaces it, and the destructor
    // puts it back however the test is left.
    int (*saved)(Obj**) = gEngineServices.GetClass;
    EngineClasses() { gEngineServices.GetClass = [](Obj** h) { return (*h)->type == ':' ? 4 : 2; }; }
    ~EngineClasses() { gEngineServices.GetClass = saved; }
  } classes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedObj h{c.make()};
    EXPECT_EQ(Converted(h.h), c.tree);
  }
}

TEST_F(EditorFixture, TwoRowMatrixIsAMatrixNodeInAFence) {
  Obj** m = NewMatrix(2, 1);
  // With a single column the slot number equals the row number, so row i holds i + 1.
  for (int i = 0; i < 2; ++i) {
    SubObj(m, i) = NewInt(i + 1);
    (*SubObj(m, i))->parent = m;
    (*SubObj(m, i))->index = i;
  }
  OwnedObj h{m};
  eOwned row(VandToExpr(m));
  EXPECT_EQ(Describe(row.get()), "[T([M([1] [2])])]");
}

TEST_F(EditorFixture, NestedCallsCycleThreeFenceKinds) {
  Obj** e = NewInt(1);
  // Wraps the previous result each time, ending with f(f(f(f(1)))): four calls, one more than
  // there are fence kinds, so that the cycle is seen to start over.
  for (int i = 0; i < 4; ++i) e = NewBin(';', NewSym("f"), e);
  OwnedObj h{e};
  eOwned row(VandToExpr(e));
  std::vector<int> kinds;  // outermost first
  // In each row child 0 is the name and child 1 the fence, whose slot 0 holds the row of the next
  // call. The innermost row has just the number, so its count of 1 ends the walk.
  for (eExpr* n = row.get(); n;) {
    eExpr* fence = n->count > 1 ? n->get(1) : nullptr;
    if (!fence) break;
    kinds.push_back(static_cast<eFence*>(fence)->closingKind());
    n = fence->get(0);
  }
  EXPECT_EQ(kinds, (std::vector<int>{2, 1, 7, 2}));
}

// A derivative node as the display builds it: room for two operands and the style in raw word 2.
Obj** Derivative(char style, Obj** variable, Obj** expression) {
  Obj** d = NewNary('p', 3);
  // The style is a raw value, not an object. The count set next covers only the one or two
  // operands, which leaves this word outside it.
  SlotWord(d, 2) = style;
  (*d)->count = expression ? 2 : 1;
  SetObj0(d, variable);
  if (expression) SetObj1(d, expression);
  return d;
}

TEST_F(EditorFixture, DerivativeSignsFollowTheStyle) {
  struct Case {
    char style;
    const char* tree;
  } cases[] = {
      {'d', "[frac([d] [d x])]"},
      {'u', "[frac([d] [d x]) y]"},
      {'v', "[frac([\xB6] [\xB6 x]) y]"},
      {'p', "[frac([\xB6] [\xB6 x])]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // Styles u and v carry an operand, which follows the fraction in the row; d and p have the
    // variable alone. The sign is a plain d for d and u, and the \xB6 character for v and p.
    const bool operand = c.style == 'u' || c.style == 'v';
    OwnedObj h{Derivative(c.style, NewSym("x"), operand ? NewSym("y") : nullptr)};
    EXPECT_EQ(Converted(h.h), c.tree);
  }
}

TEST_F(EditorFixture, PreferencesChooseDigitsAndTheNameStyle) {
  // Copy digits on: the display precision (mode 0); off: 14 digits for editing (mode 2).
  gDisplayPrecision = 4;
  OwnedObj real{NewReal(3.14159265358)};
  // At a precision of 4 the value 3.14159265358 rounds to 3.142.
  gEditorServices.copyDigits = [] { return true; };
  EXPECT_EQ(Converted(real.h), "[3.142]");
  gEditorServices.copyDigits = [] { return false; };
  // Compares the bracket and the 13 characters of the number, so whatever follows them in the
  // 14-digit form does not matter.
  EXPECT_EQ(Converted(real.h).substr(0, 14), "[3.14159265358");
  gEditorServices.copyDigits = nullptr;

  // Style choice set: a name's last run is italic (variation 1); a Symbol run before it is not.
  OwnedObj name{NewSym("ab")};
  gEditorServices.styleChoice = [] { return 1; };
  eOwned row(VandToExpr(name.h));
  // Reset straight after the conversion, because the second conversion of the same name below must
  // run without the style choice.
  gEditorServices.styleChoice = nullptr;
  tsts style;
  UnpackTypeStyle(&style, &static_cast<eWord*>(row->get(0))->style);
  EXPECT_EQ(style.italic, kFlagOn);
  EXPECT_EQ(style.variation(), kVariationItalic);
  eOwned plain(VandToExpr(name.h));
  eStyle zero{};
  // Word styles are stored packed, so the plain style is packed the same way before the two are
  // compared.
  PackTypeStyle(&TheZeroTypeStyle, &zero);
  const eStyle& written = static_cast<eWord*>(plain->get(0))->style;
  EXPECT_EQ(written.packed, zero.packed) << "without the style choice the name takes the plain style";
  EXPECT_NE(static_cast<eWord*>(row->get(0))->style.packed, zero.packed);
}

TEST_F(EditorFixture, StatementsAndUnknownTypesHaveNoEditorForm) {
  // A type 'A' node stops the conversion with error 13155, whereas type 'f' raises nothing and
  // turns into a placeholder.
  OwnedObj statement{NewUn('A', NewInt(1))};
  EXPECT_EQ(oCatchError([&] { eOwned row(VandToExpr(statement.h)); }), 13155);
  OwnedObj odd{NewUn('f', NewInt(1))};
  EXPECT_EQ(Converted(odd.h), "[?]");
}

}  // namespace

namespace {

// A tree as deep as a notebook's typed text may nest converts; one far deeper stops with 13175
// before the editor's recursive walks could exhaust the stack.
TEST_F(EditorFixture, ConversionDepthIsBounded) {
  struct Case {
    int depth;
    short code;
  } cases[] = {{600, 0}, {100000, kErrTooDeep}};
  for (const Case& c : cases) {
    Obj** e = NewSym("x");
    for (int i = 0; i < c.depth; ++i) e = NewUn('-', e);
    // Frees the tree at its full depth whether the conversion finished or stopped early.
    OwnedObj owned{e};
    EXPECT_EQ(oCatchError([&] { eOwned row(VandToExpr(e)); }), c.code) << c.depth;
  }
}

}  // namespace
