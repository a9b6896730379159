// The derivative checker (see rule_checker.h).
#include "rule_checker.h"

#include <cmath>
#include <utility>
#include <sstream>
#include <deque>
#include <vector>

#include "engine/calculus/derivative.h"
#include "engine/rules/owned_obj.h"
#include "engine/commands/transform.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "numeric/evaluator/evaluator.h"
#include "rule_domains.h"

namespace integraltest {

const RuleDomain* FindRuleDomain(int n) {
  for (const RuleDomain& d : kRuleDomains)
    if (d.number == n) return &d;
  return nullptr;
}

namespace {

using enginetest::Show;

constexpr int kPointsWanted = 6;
constexpr int kTries = 400;

struct Bindings {
  double value[26] = {};
  bool bound[26] = {};
  double x = 0;
};

bool IsLetter(Obj** h) { return (*h)->type == '`' && ObjWild(h) >= 'a' && ObjWild(h) <= 'z'; }

// h (consumed) with every bound letter replaced by its number and x by the variable.
Obj** Bind(Obj** h, const Bindings& b, Obj** xref) {
  if (IsLetter(h)) {
    const int k = ObjWild(h) - 'a';
    if (ObjWild(h) == 'x') {
      DisposeObj(h);
      return DupObj(xref);
    }
    if (!b.bound[k]) return h;
    DisposeObj(h);
    return NewReal(b.value[k]);
  }
  if (IsLeaf(h)) return h;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) SetObj(h, i, Bind(TakeObj(h, i), b, xref));
  return h;
}

// h (consumed) with each bound letter that has a variable in vars replaced by it (negated when the
// letter's value is negative), and x by the variable. Differentiated with numbers in place of the
// letters, the engine would put exact forms in place of constant parts that lie near a simple
// fraction or root, and round them. The variables themselves take the magnitudes: the simplifier
// treats a variable as positive where that decides a form (abs, roots of products and quotients).
Obj** BindToVariables(Obj** h, const Bindings& b, Obj** xref, Obj** const* vars) {
  if (IsLetter(h) && vars[ObjWild(h) - 'a'] && b.bound[ObjWild(h) - 'a']) {
    const int k = ObjWild(h) - 'a';
    DisposeObj(h);
    return b.value[k] < 0 ? nNegate(DupObj(vars[k])) : DupObj(vars[k]);
  }
  if (IsLetter(h)) return Bind(h, b, xref);
  if (IsLeaf(h)) return h;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) SetObj(h, i, BindToVariables(TakeObj(h, i), b, xref, vars));
  return h;
}

bool HasLetter(Obj** h) {
  if (IsLetter(h)) return true;
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i) && HasLetter(SubObj(h, i))) return true;
  return false;
}

// The value of h (not consumed) at x = x0; NaN when it cannot be evaluated.
cx ValueAtX(Obj** h, Obj** xref, double x0) {
  cx v{NAN, NAN};
  SetTempValue(xref, x0);
  const short err = oCatchError([&] { v = CalcToComplex(h); });
  if (err) {
    oDropError();
    ResetErrorNObj();
  }
  ResetTempValue(xref);
  return v;
}

// The value of h (not consumed) at x = x0 with the constant variables at the magnitudes of their
// letters' values.
cx ValueWithVariables(Obj** h, Obj** xref, double x0, const Bindings& b, Obj** const* vars) {
  cx v{NAN, NAN};
  int set = 0;
  const short err = oCatchError([&] {
    for (; set < 26; ++set)
      if (vars[set]) SetTempValue(vars[set], std::fabs(b.value[set]));
  });
  if (err) {
    oDropError();
    ResetErrorNObj();
  } else {
    v = ValueAtX(h, xref, x0);
  }
  for (int k = 0; k < set; ++k)
    if (vars[k] && oCatchError([&] { ResetTempValue(vars[k]); })) ResetErrorNObj();
  return v;
}

bool Finite(cx v) { return std::isfinite(v.re) && std::isfinite(v.im); }
double Abs(cx v) { return std::hypot(v.re, v.im); }
cx Sub(cx a, cx b) { return {a.re - b.re, a.im - b.im}; }
cx Add(cx a, cx b) { return {a.re + b.re, a.im + b.im}; }
cx Scale(cx a, double s) { return {a.re * s, a.im * s}; }
cx Mul(cx a, cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

bool Holds(Obj** r, Obj** xref, double x0) {
  const cx l = ValueAtX(SubObj(r, 0), xref, x0), v = ValueAtX(SubObj(r, 1), xref, x0);
  if (!Finite(l) || !Finite(v) || std::fabs(l.im) > 1e-9 || std::fabs(v.im) > 1e-9) return false;
  switch ((*r)->type) {
    case '<': return l.re < v.re;
    case '>': return l.re > v.re;
    case '[': return l.re <= v.re;
    case ']': return l.re >= v.re;
    case '\\': return std::fabs(l.re - v.re) > 1e-9;
    default: return std::fabs(l.re - v.re) <= 1e-9 * (1 + std::fabs(v.re));
  }
}

// The first conditional of h in a pre-order walk, or null.
Obj** FirstConditional(Obj** h) {
  if ((*h)->type == '{') return h;
  if (IsLeaf(h)) return nullptr;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i))
      if (Obj** c = FirstConditional(SubObj(h, i))) return c;
  return nullptr;
}

bool IsConstantOfIntegration(Obj** j) {
  if ((*j)->count != 1 || !SubObj(j, 0)) return true;
  Obj** f = SubObj(j, 0);
  return IsZero(f) || ((*f)->type == '*' && (*f)->count >= 1 && IsZero(SubObj(f, 0)));
}

void InnerIntegrals(Obj** h, std::vector<Obj**>& out) {
  if ((*h)->type == 'j' && !IsConstantOfIntegration(h)) out.push_back(h);
  if (IsLeaf(h)) return;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) InnerIntegrals(SubObj(h, i), out);
}

// The integrand of an integral over f1*...*fk*d*x (not consumed): a new product of f1..fk.
Obj** IntegrandOf(Obj** j) {
  OwnedObj p{RemoveParensObj(DupObj(SubObj(j, 0)))};
  if ((*p.h)->type != '*' || (*p.h)->count < 3) return p.release();
  return SmoothObj(ExtrObj(p.h, 0, (*p.h)->count - 2));
}

// r (not consumed) with its inner integral k (none for k = -1) replaced by 1, every other inner
// integral and C by 0, and the placeholder by 0.
Obj** Without(Obj** r, int k) {
  Obj** copy = DupObj(r);
  // The copy's integrals are met in the same order as list's.
  int index = 0;
  auto pick = [&](Obj** h) -> Obj** {
    if ((*h)->type == '?') return nZero();
    if ((*h)->type != 'j') return nullptr;
    if (IsConstantOfIntegration(h)) return nZero();
    return index++ == k ? nOne() : nZero();
  };
  return Rebind(copy, pick);
}

struct Row {
  OwnedObj value{nullptr};
  std::deque<OwnedObj> conditions;
};

// value (consumed) split at its first conditional into one row per closed row of it, recursively.
void ExpandRows(Obj** value, const std::vector<Obj**>& conditions, std::deque<Row>& rows) {
  OwnedObj whole{value};
  Obj** conditional = FirstConditional(value);
  if (!conditional) {
    rows.emplace_back();
    rows.back().value.h = whole.release();
    for (Obj** c : conditions) rows.back().conditions.emplace_back(DupObj(c));
    return;
  }
  Obj** m = SubObj(conditional, 0);
  for (int r = 0; r < 2; ++r) {
    if ((*SubObj(m, 2 * r))->type == '?') continue;
    bool done = false;
    auto take = [&](Obj** h) -> Obj** {
      if (done || (*h)->type != '{') return nullptr;
      done = true;
      return DupObj(SubObj(SubObj(h, 0), 2 * r));
    };
    std::vector<Obj**> more = conditions;
    // A condition over a placeholder is open: its row is checked wherever the domain holds.
    if (!HasPlaceholder(SubObj(m, 2 * r + 1))) more.push_back(SubObj(m, 2 * r + 1));
    ExpandRows(Rebind(DupObj(value), take), more, rows);
  }
}

}  // namespace

bool HoldsAt(Obj** r, Obj** xref, double x0) { return Holds(r, xref, x0); }

bool HasPlaceholder(Obj** h) {
  if ((*h)->type == '?') return true;
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i) && HasPlaceholder(SubObj(h, i))) return true;
  return false;
}

std::string RuleChecker::Check(Obj** pattern, Obj** result, const RuleDomain* domain) {
  Obj** xref = V("x");
  OwnedObj xOwner{xref};
  std::deque<OwnedObj> varOwners;
  Obj** vars[26] = {};
  // The fixture's variables stand for the constant letters a, b, c, d, f, p and q.
  for (const auto& [letter, name] : {std::pair{'a', "a"}, {'b', "b"}, {'c', "c"}, {'d', "y"}, {'f', "f"}, {'p', "z"}, {'q', "g"}})
    vars[letter - 'a'] = varOwners.emplace_back(V(name)).h;
  OwnedObj integrand{IntegrandOf(pattern)};
  // The rows: the result itself, or each closed row of its conditionals with their conditions; a
  // row whose value is itself a conditional splits further.
  std::deque<Row> rows;
  ExpandRows(DupObj(result), {}, rows);
  auto ShowConditions = [](const Row& row) {
    std::string out;
    for (const OwnedObj& c : row.conditions) out += (out.empty() ? "" : ", ") + ShowWild(c.h);
    return out.empty() ? std::string("-") : out;
  };
  std::deque<OwnedObj> domainConditions;
  if (domain && *domain->conditions) {
    std::string text = domain->conditions;
    for (size_t start = 0; start <= text.size();) {
      size_t end = text.find(';', start);
      if (end == std::string::npos) end = text.size();
      RuleExpr e;
      std::string error;
      if (!ParseRuleExpr(text.substr(start, end - start), MinusReading::FirstFactor, &e, &error))
        return "domain: " + error;
      domainConditions.emplace_back(LocalizeLetters(BuildRuleExpr(e)));
      start = end + 1;
    }
  }
  const bool series = domain && domain->series;
  std::uniform_real_distribution<double> magnitude(0.2, 2.5), xs(series ? 0.05 : 0.05, series ? 0.3 : 3.0),
      sign(-1, 1);
  std::uniform_int_distribution<int> integer(2, 6);
  std::ostringstream failures;
  for (Row& row : rows) {
    int accepted = 0;
    for (int t = 0; t < kTries && accepted < kPointsWanted; ++t) {
      Bindings b;
      for (int k = 0; k < 26; ++k) {
        const char c = static_cast<char>('a' + k);
        // p and q ("anything") stand for constants as a-h do; constants have three decimals, which
        // the simplifier keeps exactly when it folds numbers.
        const bool constant = c <= 'h' || c == 'p' || c == 'q';
        b.bound[k] = c != 'x' && (constant || (c >= 'i' && c <= 'n'));
        b.value[k] = constant ? (sign(rng) < 0 ? -1 : 1) * std::round(magnitude(rng) * 1000) / 1000 : integer(rng);
      }
      // Equalities bind their left letter.
      std::vector<Obj**> conditions;
      for (OwnedObj& c : domainConditions) conditions.push_back(c.h);
      for (OwnedObj& c : row.conditions) conditions.push_back(c.h);
      for (Obj** c : conditions) {
        if ((*c)->type != '=') continue;
        // u = v binds the letter u; u^2 = v binds u to either square root of v.
        Obj** left = SubObj(c, 0);
        const bool square = (*left)->type == '^' && IsLetter(SubObj(left, 0)) && IsTwo(SubObj(left, 1));
        if (!IsLetter(left) && !square) continue;
        OwnedObj rhs{Bind(DupObj(SubObj(c, 1)), b, xref)};
        const cx v = ValueAtX(rhs.h, xref, 1);
        const int k = ObjWild(square ? SubObj(left, 0) : left) - 'a';
        b.value[k] = square ? (sign(rng) < 0 ? -1 : 1) * std::sqrt(std::fabs(v.re)) : v.re;
      }
      const double x0 = (sign(rng) < 0 ? -1 : 1) * xs(rng);
      bool inside = true;
      for (Obj** c : conditions) {
        OwnedObj bound{Bind(DupObj(c), b, xref)};
        if ((*c)->type != '=' && !Holds(bound.h, xref, x0)) inside = false;
      }
      if (!inside) continue;
      OwnedObj f{Bind(DupObj(integrand.h), b, xref)};
      if (HasLetter(f.h)) return "the integrand holds a letter the checker cannot bind: " + ShowWild(f.h);
      const cx fv = ValueAtX(f.h, xref, x0);
      if (!Finite(fv) || std::fabs(fv.im) > 1e-9 * (1 + std::fabs(fv.re)) || Abs(fv) > 1e4) continue;  // near a pole the difference quotient is too rough
      OwnedObj r{Bind(DupObj(row.value.h), b, xref)};
      std::vector<Obj**> inner;
      InnerIntegrals(r.h, inner);
      OwnedObj r0{Without(r.h, -1)};
      // The inner integrals' contribution: coefficient times integrand.
      cx innerPart{0, 0};
      bool ok = true;
      for (size_t k = 0; k < inner.size(); ++k) {
        OwnedObj rk{Without(r.h, static_cast<int>(k))};
        OwnedObj g{IntegrandOf(inner[k])};
        const cx coef = Sub(ValueAtX(rk.h, xref, x0), ValueAtX(r0.h, xref, x0));
        const cx gv = ValueAtX(g.h, xref, x0);
        ok = ok && Finite(coef) && Finite(gv);
        innerPart = Add(innerPart, Mul(coef, gv));
      }
      // Central differences at steps h and h/2, extrapolated (error of order h^4). A large integrand
      // means a pole nearby, at a distance of about 1/|f|: the step stays well inside it.
      const double h = 1e-4 * std::max(1.0, std::fabs(x0)) / (1 + Abs(fv));
      const cx up = ValueAtX(r0.h, xref, x0 + h), down = ValueAtX(r0.h, xref, x0 - h);
      const cx up2 = ValueAtX(r0.h, xref, x0 + h / 2), down2 = ValueAtX(r0.h, xref, x0 - h / 2);
      if (!ok || !Finite(up) || !Finite(down) || !Finite(up2) || !Finite(down2)) continue;
      const cx wide = Scale(Sub(up, down), 1 / (2 * h)), narrow = Scale(Sub(up2, down2), 1 / h);
      const cx difference = Add(Scale(Sub(Scale(narrow, 4), wide), 1.0 / 3), innerPart);
      Obj** derivative = nullptr;
      OwnedObj symbolic{BindToVariables(DupObj(row.value.h), b, xref, vars)};
      OwnedObj s0{Without(symbolic.h, -1)};
      const short err = oCatchError([&] { derivative = DoAutoSimplify(nTimes(NewUn('p', DupObj(xref)), DupObj(s0.h))); });
      if (err) {
        ResetErrorNObj();
        failures << "our derivative failed with error " << err << "; ";
        break;
      }
      OwnedObj dOwner{derivative};
      const cx ours = Add(ValueWithVariables(derivative, xref, x0, b, vars), innerPart);
      if (!Finite(ours)) continue;
      ++accepted;
      const double scale = 1 + Abs(fv);
      const double tolerance = series ? 1e-4 : 1e-7;
      const bool crossOk = Abs(Sub(difference, fv)) <= 1e-4 * scale;
      if (Abs(Sub(ours, fv)) > tolerance * scale || !crossOk) {
        failures << "at x = " << x0;
        for (char c : {'a', 'b', 'c', 'd', 'm', 'n'}) failures << ", " << c << " = " << b.value[c - 'a'];
        failures << ": integrand " << fv.re << "+" << fv.im << "i, our derivative " << ours.re << "+" << ours.im
                 << "i, difference quotient " << difference.re << "+" << difference.im << "i (row "
                 << ShowConditions(row) << "); ";
        break;
      }
    }
    if (accepted < kPointsWanted && failures.str().empty())
      failures << "only " << accepted << " points inside the domain"
               << (row.conditions.empty() ? std::string() : " of row " + ShowConditions(row)) << "; ";
  }
  return failures.str();
}

}  // namespace integraltest
