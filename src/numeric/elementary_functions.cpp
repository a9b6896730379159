// Real and complex formulas of the elementary predefined functions, by id.
#include "numeric/elementary_functions.h"

#include <cmath>

#include "foundation/errors.h"
#include "foundation/real_utils.h"
#include "numeric/complex.h"
#include "numeric/special_functions.h"

namespace {

constexpr double kLog10E = 0.4342944819032518;
constexpr cx kI = {0, 1};

cx Scale(cx z, double k) { return {z.re * k, z.im * k}; }
// (Im L, -Re L): the arc functions from a logarithm.
cx ArcOf(cx l, double factor) { return {l.im * factor, -l.re * factor}; }

double Log(double x, double (*f)(double)) {
  if (x < 0) return oNAN;
  if (x == 0) return oNegInfinity;
  return f(x);
}

}  // namespace

double EvRealFunction(int id, double x) {
  switch (id) {
    case 32: return Log(x, std::log10);
    case 33: return x;
    case 34: return std::isnan(x) ? oNAN : 0;
    case 36: return std::floor(x);
    case 37: return std::ceil(x);
    case 38: return std::nearbyint(x);  // half to even
    case 40: return x < 0 ? 0 : 1;
    case 41: return x == 0 ? oInfinity : 0;
    case 256: return std::sin(x);
    case 257: return std::cos(x);
    case 258: return std::tan(x);
    case 260: case 261: case 262: case 292: case 293: case 294: return 1 / EvRealFunction(id - 4, x);
    case 272: return std::asin(x);
    case 273: return std::acos(x);
    case 274: return std::atan(x);
    case 276: case 277: case 308: case 309: case 310: return EvRealFunction(id - 4, 1 / x);
    case 278: return std::atan(1 / x) + (1 / x <= 0 ? oPi : 0);
    case 288: return std::sinh(x);
    case 289: return std::cosh(x);
    case 290: return std::tanh(x);
    case 291: return std::exp(x);
    case 304: return std::log(x + std::sqrt(x * x + 1));
    case 305: return std::log(x + std::sqrt(x * x - 1));
    case 306: return 0.5 * std::log(x * (1 / (1 - x)) + 1 / (1 - x));
    case 307: return Log(x, std::log);
    default: return EvSpecialRealFunction(id, x);
  }
}

cx EvComplexFunction(int id, cx z) {
  const double a = z.re, b = z.im;
  switch (id) {
    case 32: return Scale(cLog(z), kLog10E);
    case 33: return {std::isnan(b) ? oNAN : a, 0};
    case 34: return {std::isnan(a) ? oNAN : b, 0};
    case 36: case 37: case 38: return {oNAN, oNAN};
    case 42: return {a, -b};
    case 256: return {std::sin(a) * std::cosh(b), std::cos(a) * std::sinh(b)};
    case 257: return {std::cos(a) * std::cosh(b), -std::sin(a) * std::sinh(b)};
    case 258: {
      const double d = std::cos(2 * a) + std::cosh(2 * b);
      return {std::sin(2 * a) / d, std::sinh(2 * b) / d};
    }
    case 260: case 261: case 262: case 292: case 293: case 294: return cRecip(EvComplexFunction(id - 4, z));
    case 272: return ArcOf(cLog(cAdd(cMult(kI, z), cSqrt1PMXSq(z, 1))), 1);
    case 273: return ArcOf(cLog(cAdd(z, cMult(kI, cSqrt1PMXSq(z, 1)))), 1);
    case 274: return ArcOf(cLog(cDiv(cAdd({1, 0}, cMult(kI, z)), cSub({1, 0}, cMult(kI, z)))), 0.5);
    case 276: case 277: case 308: case 309: case 310: return EvComplexFunction(id - 4, cRecip(z));
    case 278: {
      const cx w = cRecip(z);
      cx l = cLog(cDiv(cAdd({1, 0}, cMult(kI, w)), cSub({1, 0}, cMult(kI, w))));
      if (w.re < 0) l.im += 2 * oPi;
      return ArcOf(l, 0.5);
    }
    case 288: return {std::sinh(a) * std::cos(b), std::cosh(a) * std::sin(b)};
    case 289: return {std::cosh(a) * std::cos(b), std::sinh(a) * std::sin(b)};
    case 290:
      return cDiv({std::sinh(a) * std::cos(b), std::cosh(a) * std::sin(b)},
                  {std::cosh(a) * std::cos(b), std::sinh(a) * std::sin(b)});
    case 291: return cExp(z);
    case 304: return cLog(cAdd(z, cSqrt1PMXSq(z, 0)));
    case 305: return cLog(cAdd(z, cSqrt1PMXSq(z, 2)));
    case 306: return Scale(cLog(cDiv(cAdd({1, 0}, z), cSub({1, 0}, z))), 0.5);
    case 307: return cLog(z);
    default: return EvSpecialComplexFunction(id, z);
  }
}
