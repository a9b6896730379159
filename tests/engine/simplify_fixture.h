// A notebook with the evaluator and the simplifier started, builders of expressions and a compact
// text form of results for tables of cases.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/conclusions/modes.h"
#include "engine/install.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/knowledge/predefined.h"
#include "numeric/eval_fixture.h"

namespace enginetest {

// ---- Builders ----
inline Obj** I(int32_t n) { return NewInt(n); }
// The 'r' type keeps a whole-valued real apart from an integer leaf, so Rl(1.0) and I(1) reach the
// simplifier as different inputs.
inline Obj** Rl(double x) {
  Obj** h = NewObj('r', sizeof(double));
  ObjReal(h) = x;
  return h;
}
// Operands go into the slots in the order written, with no sorting or flattening, so a case
// controls the exact tree the simplifier receives.
inline Obj** Nary(unsigned char type, std::initializer_list<Obj**> operands) {
  Obj** h = NewNary(type, static_cast<int32_t>(operands.size()));
  int i = 0;
  for (Obj** o : operands) SetObj(h, i++, o);
  return h;
}
inline Obj** Sum(std::initializer_list<Obj**> terms) { return Nary('+', terms); }
inline Obj** Prod(std::initializer_list<Obj**> factors) { return Nary('*', factors); }
inline Obj** Neg(Obj** a) { return nNegate(a); }
inline Obj** Div(Obj** a, Obj** b) { return nDiv(a, b); }
inline Obj** Pow(Obj** a, Obj** b) { return nPower(a, b); }
inline Obj** Sqrt(Obj** a) { return nSqrt(a); }
inline Obj** Root(Obj** a, Obj** n) { return nRoot(a, n); }
inline Obj** Par(Obj** a) { return NewUn('(', a); }

// ---- Text form ----
std::string Show(Obj** h);

// Leaves and forms that print their own delimiters stay bare; other operands get parentheses, so
// the text shows how the tree is nested. A product under a minus therefore reads 3 - (2*i), not 3
// - 2*i.
inline std::string Wrapped(Obj** h) {
  const unsigned char t = (*h)->type;
  const bool plain = IsLeaf(h) || t == ';' || t == '%' || t == '$' || t == '(' || t == '|' || t == 'm' || t == 'a';
  return plain ? Show(h) : "(" + Show(h) + ")";
}

// An empty slot prints as "_", which keeps the positions of the remaining operands readable.
inline std::string Joined(Obj** h, const char* separator) {
  std::string s;
  for (int i = 0; i < (*h)->count; ++i) s += (i ? separator : "") + (SubObj(h, i) ? Show(SubObj(h, i)) : "_");
  return s;
}

// Recurses over the tree without disposing of it, so the caller still owns h. Expected strings in
// the tests depend on this exact spacing and bracketing.
inline std::string Show(Obj** h) {
  if (!h) return "null";
  switch ((*h)->type) {
    case 'i': return std::to_string(ObjInt(h));
    case 'r': {
      char text[40];
      // Seventeen significant digits distinguish any two doubles. A whole value such as 2147483648
      // would print like an integer, so ".0" is added; the search for '.', 'e' or 'n' leaves
      // fractions, exponents, inf and nan alone.
      std::snprintf(text, sizeof text, "%.17g", ObjReal(h));
      std::string s = text;
      return s.find_first_of(".en") == std::string::npos ? s + ".0" : s;
    }
    case '?': return "?";
    case '\'': case 'n': return ObjText(h);
    case 'v': {
      switch (PredefID(h)) {
        case kPredefPi: return "pi";
        case kPredefE: return "e";
        case kPredefInfinity: return "inf";
        case kPredefI: return "i";
        case kPredefD: return "d";
        default: return ObjText(SubObj(GetVarDef(h), 0));
      }
    }
    // A negated term after the first is written as a subtraction, while a leading one goes through
    // the '-' case, as in -(a^2) + b^2.
    case '+': {
      std::string s;
      for (int i = 0; i < (*h)->count; ++i) {
        Obj** t = SubObj(h, i);
        if ((*t)->type == '-' && i > 0)
          s += " - " + Wrapped(SubObj(t, 0));
        else
          s += (i ? " + " : "") + Show(t);
      }
      return s;
    }
    case '-': return "-" + Wrapped(SubObj(h, 0));
    case '*': {
      std::string s;
      for (int i = 0; i < (*h)->count; ++i) s += (i ? "*" : "") + Wrapped(SubObj(h, i));
      return s;
    }
    case '/': return Wrapped(SubObj(h, 0)) + "/" + Wrapped(SubObj(h, 1));
    case '^': return Wrapped(SubObj(h, 0)) + "^" + Wrapped(SubObj(h, 1));
    case '%': return "sqrt(" + Show(SubObj(h, 0)) + ")";
    case '$': return "root(" + Show(SubObj(h, 0)) + ", " + Show(SubObj(h, 1)) + ")";
    case ';': return Show(SubObj(h, 0)) + "(" + Show(SubObj(h, 1)) + ")";
    case ':': return Wrapped(SubObj(h, 0)) + ":" + Wrapped(SubObj(h, 1));
    case '|': return "|" + Show(SubObj(h, 0)) + "|";
    case '_': return Wrapped(SubObj(h, 0)) + "_" + Wrapped(SubObj(h, 1));
    case '=': return Show(SubObj(h, 0)) + " = " + Show(SubObj(h, 1));
    case '(': return "(" + Show(SubObj(h, 0)) + ")";
    case 'a': return "adj(" + Show(SubObj(h, 0)) + ")";
    // Entries are stored row by row, so row r, column c is at r * cols + c. A 2 by 3 matrix prints
    // as [1,2,3;4,5,6].
    case 'm': {
      int rows, cols;
      GetDimensions(h, &rows, &cols);
      std::string s = "[";
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
          s += (c ? "," : (r ? ";" : "")) + Show(SubObj(h, r * cols + c));
      return s + "]";
    }
    // Types without a case print as their type character and operands, so x < 1 becomes <(x, 1).
    default: return std::string(1, static_cast<char>((*h)->type)) + "(" + Joined(h, ", ") + ")";
  }
}

class SimplifyTest : public numerictest::EvalTest {
 protected:
  // Declarations must precede Compile and SetTheory; a test that declares more names or facts
  // repeats both calls afterwards.
  void SetUp() override {
    EvalTest::SetUp();
    InstallEngineServices();
    InitSimplifier();
    for (int id : std::initializer_list<int>{kPredefPi, kPredefE, kPredefInfinity, kPredefI, kPredefD, kPredefSin, kPredefSin + 16}) GeneratePreDef(MainTheory, id);
    for (const char* name : {"x", "y", "z", "a", "b", "c", "f", "g"}) DeclareIn(MainTheory, name, kKindVariable);
    for (const char* name : {"A", "B"}) DeclareIn(MainTheory, name, kKindMatrix);
    DeclareIn(MainTheory, "F", kKindFunction);
    DeclareIn(MainTheory, "k", kKindConstant);
    Compile(MainTheory);
    SetTheory(MainTheory);
    // The mode is a global that tests may change, so it is saved here and put back in TearDown.
    savedMode_ = AutoSimplifyMode;
    AutoSimplifyMode = 1;
  }
  void TearDown() override {
    AutoSimplifyMode = savedMode_;
    ResetTheory();
    EvalTest::TearDown();
  }

  // The name must already be declared in MainTheory, by SetUp or by the test itself.
  static Obj** V(const char* name) { return MakeVarRef(NameLookup(MainTheory, name)); }
  static Obj** P(int id) { return NewPredef(id); }

  // The text of what run returns (freed afterwards), or "error N" for an error it raises.
  static std::string Outcome(const std::function<Obj**()>& run) {
    std::string text;
    // A raised error skips the rest of the lambda, so text is dropped and the code is reported
    // after the error state is reset, letting the next case start fresh.
    const short err = oCatchError([&] {
      Obj** r = run();
      text = Show(r);
      DisposeObj(r);
    });
    if (err) {
      ResetErrorNObj();
      return "error " + std::to_string(err);
    }
    return text;
  }
  // The text of expr after repeated passes, or after one pass without `untilStable`.
  static std::string Simp(Obj** expr, bool untilStable = true) {
    return Outcome([&] { return untilStable ? DoAutoSimplify(expr) : SimpOne(expr); });
  }

 private:
  uint8_t savedMode_ = 1;
};

}  // namespace enginetest
