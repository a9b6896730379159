// The second scan: an integral the table missed, regrouped into the form its rules are written in.
//
// The simplifier leaves an integrand in a form the rule lines do not use: sums and products of
// three or more operands flat where the rules nest them to the right, x/2 as (1/2)*x, and a root
// as a power with the exponent 1/2. The rules' own patterns were tidied by the loader (each factor
// through SmoothObj2); the regrouped integrand gets the same tidying before it is matched.
#include "engine/rules/algebraic_class.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/owned_obj.h"
#include "engine/simplify/simplify.h"
#include "engine/commands/transform.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"
#include "integrals/integral_table.h"
#include "integrals/node_type.h"

namespace {

bool IsHalf(Obj** h) { return Type(h) == '/' && IsOne(SubObj(h, 0)) && IsTwo(SubObj(h, 1)); }

// The reciprocal's denominator u of a factor 1/u, or null.
Obj** ReciprocalOf(Obj** h) { return Type(h) == '/' && IsOne(SubObj(h, 0)) ? SubObj(h, 1) : nullptr; }

// n (consumed), an n-ary sum or product, nested to the right: a + (b + c).
Obj** NestRight(Obj** n) {
  OwnedObj owned{n};
  const unsigned char op = Type(n);
  int i = (*n)->count - 1;
  Obj** nested = TakeObj(n, i);
  while (i-- > 0) nested = NewBin(op, TakeObj(n, i), nested);
  return nested;
}

Obj** AsWritten(Obj** h);

// A product (consumed) without a factor 1/u; with one, the rest over u (x/2 and 3/e^x, which the
// simplifier writes (1/2)*x and 3*(1/e^x)).
Obj** ProductAsWritten(Obj** p) {
  int at = -1;
  for (int i = 0; i < (*p)->count && at < 0; ++i)
    if (ReciprocalOf(SubObj(p, i))) at = i;
  if (at < 0 || (*p)->count < 2) return (*p)->count > 2 ? NestRight(p) : p;
  OwnedObj reciprocal{TakeObj(p, at)};
  DeleteObj(p, at, at + 1);
  Obj** rest = (*p)->count == 1 ? TakeObj(p, 0) : p;
  if (rest != p) DisposeObj(p);
  else if ((*rest)->count > 2) rest = NestRight(rest);
  return nDiv(rest, TakeObj(reciprocal.h, 1));
}

// h (consumed) in the written form, operands first.
Obj** AsWritten(Obj** h) {
  if (IsLeaf(h)) return h;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) SetObj(h, i, AsWritten(TakeObj(h, i)));
  switch (Type(h)) {
    case '+': return (*h)->count > 2 ? NestRight(h) : h;
    case '*': return ProductAsWritten(h);
    case '^':
      if (IsHalf(SubObj(h, 1))) {
        OwnedObj power{h};
        return nSqrt(TakeObj(h, 0));
      }
      // (u·v)^n, which the simplifier makes of u^n·v^n, as the product of the powers.
      if (Type(SubObj(h, 0)) == '*' && IsInteger(SubObj(h, 1))) {
        OwnedObj power{h};
        Obj** base = SubObj(h, 0);
        Obj** product = NewNary('*', 0);
        OwnedObj owned{product};
        for (int i = 0; i < (*base)->count; ++i)
          InsertObj(product, (*product)->count, nPower(DupObj(SubObj(base, i)), DupObj(SubObj(h, 1))));
        return ProductAsWritten(owned.release());
      }
      return h;
    default: return h;
  }
}

// h (consumed) with each function argument that is var alone, and each -var, written with the
// coefficient 1, for the rules whose argument is a·x with no rule of their own for a = 1
// (sec(a·x)^n), and those with a term -b·x and none for b = 1 (x^m/(a·x^2 - x + c) beyond m = 2).
Obj** WithUnitCoefficients(Obj** h, Obj** var) {
  if (IsLeaf(h)) return h;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) SetObj(h, i, WithUnitCoefficients(TakeObj(h, i), var));
  const bool argument = Type(h) == ';' && (*h)->count == 2 && Equivalent(SubObj(h, 1), var);
  const bool negated = Type(h) == '-' && (*h)->count == 1 && Equivalent(SubObj(h, 0), var);
  if (argument || negated) {
    const int at = argument ? 1 : 0;
    SetObj(h, at, NewBin('*', nOne(), TakeObj(h, at)));
  }
  return h;
}

// h (consumed) with each sum in a denominator, alone or as a factor, written as its first power,
// for the reduction rules over (u)^n·x^m whose recursion ends at n = 1, which the table has no
// rule of its own for beyond small m (1/((x^2 + a)·x^5)).
Obj** WithUnitPowers(Obj** h, bool* raised) {
  if (IsLeaf(h)) return h;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) SetObj(h, i, WithUnitPowers(TakeObj(h, i), raised));
  if (Type(h) != '/') return h;
  const auto raise = [&](Obj** u) {
    if (Type(u) != '+') return u;
    *raised = true;
    return NewBin('^', u, nOne());
  };
  Obj** d = SubObj(h, 1);
  if (Type(d) == '*')
    for (int i = 0; i < (*d)->count; ++i) SetObj(d, i, raise(TakeObj(d, i)));
  else
    SetObj(h, 1, raise(TakeObj(h, 1)));
  return h;
}

// The constant coefficient of a term (not consumed) that holds var, and the rest of it, or false
// when the term has no constant factor but 1.
bool SplitCoefficient(Obj** term, Obj** var, Obj*** coefficient, Obj*** rest) {
  if (Type(term) == '-') {
    Obj** inner = nullptr;
    if (!SplitCoefficient(SubObj(term, 0), var, &inner, rest)) {
      inner = nOne();
      *rest = DupObj(SubObj(term, 0));
    }
    *coefficient = nNegate(inner);
    return true;
  }
  if (Type(term) != '*') return false;
  OwnedObj constants{NewNary('*', 0)}, others{NewNary('*', 0)};
  for (int i = 0; i < (*term)->count; ++i) {
    Obj** f = SubObj(term, i);
    Obj** to = IsConstant(f, var) ? constants.h : others.h;
    InsertObj(to, (*to)->count, DupObj(f));
  }
  if ((*constants.h)->count == 0 || (*others.h)->count == 0) return false;
  *coefficient = SmoothObj(constants.release());
  *rest = SmoothObj(others.release());
  return true;
}

}  // namespace

Obj** MonicDenominatorIntegrand(Obj** integral, Obj*** scale) {
  *scale = nullptr;
  if (Type(integral) != 'j' || (*integral)->count != 1 || Type(SubObj(integral, 0)) != '*') return nullptr;
  Obj** given = SubObj(integral, 0);
  if ((*given)->count != 3 || Type(SubObj(given, 0)) != '/') return nullptr;
  Obj** var = SubObj(given, 2);
  Obj** quotient = SubObj(given, 0);
  Obj** d = SubObj(quotient, 1);
  Obj** exponent = nullptr;
  if (Type(d) == '^' && IsInteger(SubObj(d, 1))) {
    exponent = SubObj(d, 1);
    d = SubObj(d, 0);
  }
  if (Type(d) != '+') return nullptr;
  int at = -1;
  for (int i = 0; i < (*d)->count; ++i) {
    if (IsConstant(SubObj(d, i), var)) continue;
    if (at >= 0) return nullptr;
    at = i;
  }
  Obj** c = nullptr;
  Obj** g = nullptr;
  if (at < 0 || !SplitCoefficient(SubObj(d, at), var, &c, &g)) return nullptr;
  OwnedObj coefficient{c}, rest{g};
  Obj** sum = NewNary('+', 0);
  OwnedObj monic{sum};
  for (int i = 0; i < (*d)->count; ++i)
    InsertObj(sum, i, i == at ? DupObj(rest.h) : Simplify(nDiv(DupObj(SubObj(d, i)), DupObj(c))));
  Obj** denominator = exponent ? nPower(monic.release(), DupObj(exponent)) : monic.release();
  *scale = exponent ? nPower(coefficient.release(), DupObj(exponent)) : coefficient.release();
  return nDiv(DupObj(SubObj(quotient, 0)), denominator);
}

Obj** MatchIntegralTableAsWritten(Obj** integral, int* which) {
  if (Type(integral) != 'j' || (*integral)->count != 1 || Type(SubObj(integral, 0)) != '*') return nullptr;
  Obj** given = SubObj(integral, 0);
  const int n = (*given)->count;
  if (n < 3) return nullptr;
  // The factors are tidied as the loader tidied the patterns: with letters in place of the
  // variable and of the predefined functions and constants (the simplifier writes E^(-x) as
  // 1/E^x, where it keeps e^(-x)).
  OwnedObj var{DupObj(SubObj(given, n - 1))}, letter{NewWild('x')}, integrand{DupObj(given)};
  for (int i = 0; i < n - 2; ++i) SetObj(integrand.h, i, AsWritten(TakeObj(integrand.h, i)));
  OwnedObj tidied{RemoveParensObj(DelocalizeLetters(SubstAll(integrand.release(), var.h, letter.h)))};
  OwnedObj written{NewUn('j', SubstAll(LocalizeLetters(tidied.release()), letter.h, var.h))};
  // The tidying writes c/u as c*(1/u) again: the factors are put back in the written form.
  Obj** product = SubObj(written.h, 0);
  for (int i = 0; i + 2 < (*product)->count; ++i) SetObj(product, i, AsWritten(TakeObj(product, i)));
  if (Obj** answer = MatchIntegralTable(written.h, which)) return answer;
  for (int i = 0; i + 2 < (*product)->count; ++i)
    SetObj(product, i, WithUnitCoefficients(TakeObj(product, i), var.h));
  if (Obj** answer = MatchIntegralTable(written.h, which)) return answer;
  // A rule written f(u)*f(u) (sinh(-x)*sinh(-x)) meets the simplifier's f(u)^2.
  bool squares = false;
  for (int i = 0; i + 2 < (*product)->count; ++i) {
    Obj** factor = SubObj(product, i);
    if (Type(factor) != '^' || !IsTwo(SubObj(factor, 1)) || Type(SubObj(factor, 0)) != ';') continue;
    Obj** f = TakeObj(factor, 0);
    SetObj(product, i, f);
    InsertObj(product, i + 1, DupObj(f));
    squares = true;
  }
  if (squares)
    if (Obj** answer = MatchIntegralTable(written.h, which)) return answer;
  bool raised = false;
  for (int i = 0; i + 2 < (*product)->count; ++i) SetObj(product, i, WithUnitPowers(TakeObj(product, i), &raised));
  return raised ? MatchIntegralTable(written.h, which) : nullptr;
}
