// Rewriting knowledge of the predefined functions: inverses, log expansion, antiderivative and derivative tables.
#include "foundation/knowledge/predefined_math.h"

#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/engine_services.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/tree.h"

namespace {

// Rewrites calls of predefined functions as expression trees. A call is a node of type ';' with
// the function in slot 0 and the argument in slot 1. The inverse rewrites ask InverseID for the
// partner id, while antiderivatives and derivatives come from two tables whose rows build their
// result through Uses, which hands out the argument. Handles are passed by ownership: a part that
// is to survive is taken out or copied before its call is disposed of, and this order must be kept
// in each rewrite.
constexpr short kErrLogNeedsVariable = 13229;
constexpr int kCallFunction = 0;
constexpr int kCallArgument = 1;

// Hands out u for its first use and copies of it after, so u is built into the result once.
class Uses {
 public:
  explicit Uses(Obj** u) : u_(u) {}
  // C++ leaves the order of argument evaluation open, so which place in a formula gets the
  // original is not fixed. A later use copies u_ while it may already sit inside a partly built
  // result, so it must still be intact then.
  Obj** operator()() {
    if (given_) return DupObj(u_);
    given_ = true;
    return u_;
  }

 private:
  Obj** u_;
  bool given_ = false;
};

Obj** F(int id, Obj** a) { return nFcall(id, a); }
Obj** Half() { return nDiv(nOne(), nTwo()); }
// u^2 - 1, 1 - u^2, 1 + u^2
Obj** SquareMinusOne(Uses& u) { return nMinus(nSquare(u()), nOne()); }
Obj** OneMinusSquare(Uses& u) { return nMinus(nOne(), nSquare(u())); }
Obj** OnePlusSquare(Uses& u) { return nPlus(nOne(), nSquare(u())); }
// u·f(u)
Obj** Times(int id, Uses& u) { return nTimes(u(), F(id, u())); }

// One formula per id. The builder is a plain function pointer, so a row can capture nothing and
// reaches the argument through Uses alone. A row has to call u() at least once, or the argument
// handed over would belong to nobody.
struct FunctionRow {
  int id;
  Obj** (*build)(Uses& u);
};

// Antiderivatives F(u) with dF/du = f(u).
const FunctionRow kAntiderivatives[] = {
    {256, [](Uses& u) { return nNegate(F(257, u())); }},
    {257, [](Uses& u) { return F(256, u()); }},
    {258, [](Uses& u) { return nNegate(F(307, nAbs(F(257, u())))); }},
    {260, [](Uses& u) { return F(307, nMinus(F(260, u()), F(262, u()))); }},
    {261, [](Uses& u) { return F(307, nPlus(F(261, u()), F(258, u()))); }},
    {262, [](Uses& u) { return F(307, nAbs(F(256, u()))); }},
    {272, [](Uses& u) { return nPlus(Times(272, u), nSqrt(OneMinusSquare(u))); }},
    {273, [](Uses& u) { return nMinus(Times(273, u), nSqrt(OneMinusSquare(u))); }},
    {274, [](Uses& u) { return nMinus(Times(274, u), nTimes(Half(), F(307, OnePlusSquare(u)))); }},
    {276, [](Uses& u) { return nPlus(Times(276, u), F(307, nPlus(u(), nSqrt(SquareMinusOne(u))))); }},
    {277, [](Uses& u) { return nMinus(Times(277, u), F(307, nPlus(u(), nSqrt(SquareMinusOne(u))))); }},
    {278, [](Uses& u) { return nPlus(Times(278, u), nTimes(Half(), F(307, OnePlusSquare(u)))); }},
    {288, [](Uses& u) { return F(289, u()); }},
    {289, [](Uses& u) { return F(288, u()); }},
    {290, [](Uses& u) { return F(307, F(289, u())); }},
    {292, [](Uses& u) { return F(307, F(290, nDiv(u(), nTwo()))); }},
    {293, [](Uses& u) { return F(274, F(288, u())); }},
    {294, [](Uses& u) { return F(307, nAbs(F(288, u()))); }},
    {304, [](Uses& u) { return nMinus(Times(304, u), nSqrt(OnePlusSquare(u))); }},
    {305, [](Uses& u) { return nMinus(Times(305, u), nSqrt(SquareMinusOne(u))); }},
    {306, [](Uses& u) { return nPlus(Times(306, u), nTimes(Half(), F(307, OneMinusSquare(u)))); }},
    {308, [](Uses& u) { return nPlus(Times(308, u), F(304, u())); }},
    {309, [](Uses& u) { return nPlus(Times(309, u), F(272, u())); }},
    {310, [](Uses& u) { return nPlus(Times(310, u), nTimes(Half(), F(307, SquareMinusOne(u)))); }},
    {291, [](Uses& u) { return F(291, u()); }},
    {307, [](Uses& u) { return nMinus(Times(307, u), u()); }},
    {32, [](Uses& u) { return nTimes(u(), F(32, nDiv(u(), NewPredef(kPredefE)))); }},
};

// Derivatives f'(u).
const FunctionRow kDerivatives[] = {
    {256, [](Uses& u) { return F(257, u()); }},
    {257, [](Uses& u) { return nNegate(F(256, u())); }},
    {258, [](Uses& u) { return nSquare(F(261, u())); }},
    {260, [](Uses& u) { return nNegate(nTimes(F(260, u()), F(262, u()))); }},
    {261, [](Uses& u) { return nTimes(F(261, u()), F(258, u())); }},
    {262, [](Uses& u) { return nNegate(nSquare(F(260, u()))); }},
    {272, [](Uses& u) { return nRecip(nSqrt(OneMinusSquare(u))); }},
    {273, [](Uses& u) { return nNegate(nRecip(nSqrt(OneMinusSquare(u)))); }},
    {274, [](Uses& u) { return nRecip(OnePlusSquare(u)); }},
    {276, [](Uses& u) { return nNegate(nRecip(nTimes(u(), nSqrt(SquareMinusOne(u))))); }},
    {277, [](Uses& u) { return nRecip(nTimes(u(), nSqrt(SquareMinusOne(u)))); }},
    {278, [](Uses& u) { return nNegate(nRecip(OnePlusSquare(u))); }},
    {288, [](Uses& u) { return F(289, u()); }},
    {289, [](Uses& u) { return F(288, u()); }},
    {290, [](Uses& u) { return nSquare(F(293, u())); }},
    {292, [](Uses& u) { return nNegate(nTimes(F(292, u()), F(294, u()))); }},
    {293, [](Uses& u) { return nNegate(nTimes(F(293, u()), F(290, u()))); }},
    {294, [](Uses& u) { return nNegate(nSquare(F(292, u()))); }},
    {304, [](Uses& u) { return nRecip(nSqrt(nPlus(nSquare(u()), nOne()))); }},
    {305, [](Uses& u) { return nRecip(nSqrt(SquareMinusOne(u))); }},
    {306, [](Uses& u) { return nRecip(OneMinusSquare(u)); }},
    {308, [](Uses& u) { return nNegate(nRecip(nTimes(nAbs(u()), nSqrt(OnePlusSquare(u))))); }},
    {309, [](Uses& u) { return nNegate(nRecip(nTimes(u(), nSqrt(OneMinusSquare(u))))); }},
    {310, [](Uses& u) { return nRecip(OneMinusSquare(u)); }},
    {291, [](Uses& u) { return F(291, u()); }},
    {307, [](Uses& u) { return nRecip(u()); }},
    {32, [](Uses& u) { return nDiv(F(32, NewPredef(kPredefE)), u()); }},
};

// N is deduced from the array, so both tables share this search and rows can be added without
// keeping a count. Null is the normal answer for an id with no formula, and the callers test it
// before they give up the argument.
template <size_t N>
const FunctionRow* FindRow(const FunctionRow (&rows)[N], int id) {
  for (const FunctionRow& row : rows)
    if (row.id == id) return &row;
  return nullptr;
}

bool IsLogarithm(int id) { return id == kPredefLog || id == kPredefLn; }

}  // namespace

// Compares the id of the inner function with the inverse of the outer one. For ln(exp(x)), id 307
// has inverse 307 XOR 16 = 291, the inner id, so x comes back.
Obj** SimpFcall(Obj** call, int id) {
  const int inverse = InverseID(id);
  Obj** arg = SubObj(call, kCallArgument);
  if (inverse < 0 || !arg || (*arg)->type != ';' || PredefID(SubObj(arg, kCallFunction)) != inverse) return call;
  // x is detached first, because disposing of the call takes along whatever still hangs in it.
  Obj** x = TakeObj(arg, kCallArgument);
  DisposeObj(call);
  return x;
}

// ln(a·b·c) becomes ln a + ln b + ln c. PredefSubID also recognizes a function under a subscript,
// and copying the whole of f gives each term the same base.
Obj** ExpandPredef(Obj** call) {
  Obj** f = SubObj(call, kCallFunction);
  Obj** arg = SubObj(call, kCallArgument);
  if (!IsLogarithm(PredefSubID(f)) || !arg || (*arg)->type != '*') return call;
  const int n = (*arg)->count;
  // The last factor is left out of the test: with three factors, slots 0 and 1 are checked.
  // Nothing has been built yet, so the call can still be returned as it was.
  for (int i = 0; i + 1 < n; ++i)
    if (AlgebraicClass(SubObj(arg, i)) > kKindVariable) return call;
  Obj** sum = NewNary('+', n);
  // Function and factors are copied rather than moved, so the call stays whole until it is
  // disposed of below.
  for (int i = 0; i < n; ++i) SetObj(sum, i, NewBin(';', DupObj(f), DupObj(SubObj(arg, i))));
  DisposeObj(call);
  return sum;
}

Obj** ArcPredef(int id, Obj** x) {
  // Has to come before the lookup, since InverseID gives -1 for this id and the result would be
  // null.
  if (id == kPredefLog) return nPower(NewInt(10), DupObj(x));
  const int inverse = InverseID(id);
  if (inverse < 0) return nullptr;
  Obj** function = nullptr;
  // NewPredef can raise an error, which is turned into null here. x is copied only afterwards, so
  // a failure leaves no stray copy.
  if (oCatchError([&] { function = NewPredef(inverse); })) return nullptr;
  return NewBin(';', function, DupObj(x));
}

Obj** PredInteg(int id, Obj** u) {
  const FunctionRow* row = FindRow(kAntiderivatives, id);
  if (!row) return nullptr;
  // Ownership of u passes on only once a row has been found.
  Uses uses(u);
  return row->build(uses);
}

// For sin(x²), u is x², the row for 256 gives cos(x²), and the inner derivative of x² is
// multiplied on. D is used exactly once on either path.
Obj** DerivIntFunction(Obj** D, Obj** call, int id) {
  Obj** u = TakeObj(call, kCallArgument);
  // SimpOne may hand back another handle, so only the returned one is used from here on.
  if (gEngineServices.SimpOne) u = gEngineServices.SimpOne(u);
  const FunctionRow* row = FindRow(kDerivatives, id);
  if (!row) {
    // The argument goes back into its slot before the product is built; it is the simplified form
    // if SimpOne is installed.
    SetObj(call, kCallArgument, u);
    return nTimes(D, call);
  }
  DisposeObj(call);
  // Works on a copy, because the row's formula takes u itself. Without the sDerivative service the
  // factor stays the unevaluated product D·u.
  Obj** inner = nTimes(D, DupObj(u));
  if (gEngineServices.sDerivative) inner = gEngineServices.sDerivative(inner);
  Uses uses(u);
  return nTimes(row->build(uses), inner);
}

// Differentiating x·log_b(x/e) gives log_b(x/e) + log_b(e), which is log_b(x). Only the base is
// tested against var; the argument is not, so the caller must know that it is the variable of
// integration. Unlike PredInteg, a null result here means the input is gone.
Obj** inLog(Obj** var, Obj** call) {
  if (!var) ErrorNObj(kErrLogNeedsVariable, call);
  Obj** f = SubObj(call, kCallFunction);
  // The base is slot 1 of a '_' node. A logarithm without a subscript has no base here and ends in
  // the null result below.
  Obj** base = f && (*f)->type == '_' && (*f)->count > 1 ? SubObj(f, 1) : nullptr;
  if (!base || !gEngineServices.IsConstant || !gEngineServices.IsConstant(base, var)) {
    DisposeObj(call);
    return nullptr;
  }
  // Made while the call is still whole, since NewPredef can raise an error.
  Obj** e = NewPredef(kPredefE);
  Obj** x = TakeObj(call, kCallArgument);
  // x moves into the quotient on the next line, so the outer factor needs its own copy.
  Obj** copy = DupObj(x);
  SetObj(call, kCallArgument, nDiv(x, e));
  return nTimes(copy, call);
}
