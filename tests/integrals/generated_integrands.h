// Seeded random integrands as text in the rule notation (which SymPy reads too): rational
// functions, sums of table forms of linear arguments, and polynomials times such a form.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace integrands {

enum class Kind { Rational, TableForms, PolynomialTimesForm, RealQuadratics };

inline const char* KindName(Kind k) {
  switch (k) {
    case Kind::Rational: return "rational functions";
    case Kind::TableForms: return "sums of table forms";
    case Kind::PolynomialTimesForm: return "polynomial times a form";
    default: return "rational functions with irreducible quadratics";
  }
}

// Polynomials as integer coefficients, lowest degree first.
using Poly = std::vector<int>;

inline Poly Times(const Poly& a, const Poly& b) {
  Poly r(a.size() + b.size() - 1, 0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
  return r;
}

// A whole number as an atom: a negative one in parentheses.
inline std::string Num(int n) { return n < 0 ? "(" + std::to_string(n) + ")" : std::to_string(n); }

// The polynomial as a sum, highest power first; "0" when every coefficient is zero.
inline std::string Text(const Poly& p) {
  std::string out;
  for (size_t k = p.size(); k-- > 0;) {
    const int c = p[k];
    if (c == 0) continue;
    std::string power = k == 0 ? "" : k == 1 ? "x" : "x^" + std::to_string(k);
    std::string term = k == 0 ? Num(c) : c == 1 ? power : Num(c) + "*" + power;
    out += (out.empty() ? "" : " + ") + term;
  }
  return out.empty() ? "0" : out;
}

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::string Next(Kind kind) {
    switch (kind) {
      case Kind::Rational: return Rational();
      case Kind::TableForms: return TableForms();
      case Kind::PolynomialTimesForm: return "(" + Text(Polynomial(Pick(1, 2), 3)) + ")*" + Form(Pick(0, 5));
      case Kind::RealQuadratics: return RealQuadratics();
    }
    return "x";
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  int NonZero(int bound) {
    const int n = Pick(1, bound);
    return Pick(0, 1) ? n : -n;
  }
  Poly Polynomial(int degree, int bound) {
    Poly p(degree + 1);
    for (int& c : p) c = Pick(-bound, bound);
    p[degree] = NonZero(bound);
    return p;
  }
  // a·x + b with a small nonzero a, rising or falling.
  Poly Linear() { return {Pick(-5, 5), NonZero(3)}; }

  // Linear, repeated linear and irreducible quadratic factors; the denominator typed factored or
  // multiplied out (factored when it has two quadratic factors: a quartic without a rational
  // root makes Factor ask whether to use the quartic formula), the numerator of degree up to the
  // denominator's + 2.
  std::string Rational() {
    Poly den{1};
    std::vector<std::string> factors;
    int quadratics = 0;
    for (int n = Pick(1, 3); n-- > 0;) {
      Poly f;
      std::string power;
      switch (Pick(0, 2)) {
        case 0: f = {Pick(-3, 3), 1}; break;
        case 1:
          f = {Pick(-3, 3), 1};
          power = "^2";
          den = Times(den, f);
          break;
        default: {
          ++quadratics;
          const int b = Pick(-2, 2);
          f = {b * b / 4 + Pick(1, 3), b, 1};
        }
      }
      den = Times(den, f);
      factors.push_back("(" + Text(f) + ")" + power);
    }
    std::string denText;
    if (Pick(0, 1) && quadratics < 2) {
      denText = Text(den);
    } else {
      for (const std::string& f : factors) denText += (denText.empty() ? "" : "*") + f;
    }
    const int degree = Pick(0, static_cast<int>(den.size()) + 1);
    return "(" + Text(Polynomial(degree, 3)) + ")/(" + denText + ")";
  }

  // One to three factors, the first an irreducible quadratic x² + b·x + c (b² < 4c), the others
  // such quadratics or linear factors, each possibly squared; the denominator typed factored or
  // multiplied out (then Factor finds its roots, by the cubic and quartic formulas or numerically,
  // and must pair the non-real ones), the numerator of degree up to the denominator's + 1.
  std::string RealQuadratics() {
    Poly den{1};
    std::string factored;
    for (int n = Pick(1, 3), k = 0; k < n; ++k) {
      Poly f;
      if (k == 0 || Pick(0, 1)) {
        const int b = Pick(-3, 3);
        f = {b * b / 4 + Pick(1, 4), b, 1};
      } else {
        f = {Pick(-3, 3), 1};
      }
      const bool squared = Pick(0, 3) == 0;
      den = Times(den, squared ? Times(f, f) : f);
      factored += (factored.empty() ? "" : "*") + ("(" + Text(f) + ")") + (squared ? "^2" : "");
    }
    const std::string denText = Pick(0, 1) ? factored : Text(den);
    return "(" + Text(Polynomial(Pick(0, static_cast<int>(den.size())), 3)) + ")/(" + denText + ")";
  }

  // The table form k (0..8) of a random linear argument.
  std::string Form(int k) {
    const std::string u = "(" + Text(Linear()) + ")";
    switch (k) {
      case 0: return "e^" + u;
      case 1: return "sin" + u;
      case 2: return "cos" + u;
      case 3: return "sinh" + u;
      case 4: return "cosh" + u;
      case 5: return u + "^" + std::to_string(Pick(2, 4));
      case 6: return u + "^((-3)/2)";
      case 7: return "sqrt" + u;
      default: return "1/" + u;
    }
  }

  std::string TableForms() {
    std::string out;
    for (int n = Pick(1, 3); n-- > 0;) {
      const int c = NonZero(4);
      const std::string form = Form(Pick(0, 8));
      const std::string term = c == 1 ? form : Num(c) + "*" + (form.rfind("1/", 0) == 0 ? "(" + form + ")" : form);
      out += (out.empty() ? "" : " + ") + term;
    }
    return out;
  }

  std::mt19937 rng_;
};

}  // namespace integrands
