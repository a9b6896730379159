// Real and complex formulas of the elementary predefined functions, by id.
#include "numeric/functions/elementary_functions.h"

#include <math.h>

#include <cmath>
#include <complex>

#include "foundation/objects/errors.h"
#include "foundation/objects/real_utils.h"
#include "numeric/functions/complex.h"
#include "numeric/functions/gamma_bessel_airy.h"

namespace {

using Complex = std::complex<double>;

constexpr double kLog10E = 0.4342944819032518;
constexpr double kLn2 = 0.6931471805599453;

Complex Of(cx z) { return {z.re, z.im}; }
cx Cx(Complex w) { return {w.real(), w.imag()}; }
cx Scale(cx z, double k) { return {z.re * k, z.im * k}; }

double Log(double x, double (*f)(double)) {
  if (x < 0) return oNAN;
  if (x == 0) return oNegInfinity;
  return f(x);
}

// The library's complex functions take a point on a branch cut from the side the sign of its
// zero part names. The principal formulas log(iz + sqrt(1 - z^2)) and the like fix one side for
// each cut; these give the zero the sign that selects that side.
cx ImagSide(cx z, double sign) { return z.im == 0 ? cx{z.re, std::copysign(0.0, sign)} : z; }
cx RealSide(cx z, double sign) { return z.re == 0 ? cx{std::copysign(0.0, sign), z.im} : z; }

// -i log(iz + sqrt(1 - z^2)); the real cut beyond 1 is the lower side, beyond -1 the upper one.
cx ArcSin(cx z) { return Cx(std::asin(Of(ImagSide(z, -z.re)))); }
cx ArcCos(cx z) { return Cx(std::acos(Of(ImagSide(z, -z.re)))); }
// -i/2 log((1 + iz) / (1 - iz)); both imaginary cuts take the right side.
cx ArcTan(cx z) { return Cx(std::atan(Of(RealSide(z, 1)))); }
// log(z + sqrt(1 + z^2)); the upper imaginary cut takes the right side, the lower the left.
cx ArcSinh(cx z) { return Cx(std::asinh(Of(RealSide(z, z.im)))); }
// 1/2 log((1 + z) / (1 - z)); both real cuts take the upper side.
cx ArcTanh(cx z) { return Cx(std::atanh(Of(ImagSide(z, 1)))); }

// log(z + sqrt(z^2 - 1)) with the principal root of z^2 - 1: the usual inverse cosine in the
// right half plane and on the upper imaginary axis, its negative elsewhere (so the left real
// axis takes the negative of the lower side).
cx ArcCosh(cx z) {
  if (z.re > 0 || (z.re == 0 && z.im >= 0)) return Cx(std::acosh(Of(ImagSide(z, 1))));
  return Cx(-std::acosh(Of(ImagSide(z, -1))));
}

// arccot z = arctan(1/z), plus pi when 1/z lies left of the imaginary axis.
cx ArcCot(cx z) {
  const cx w = cRecip(z);
  cx r = ArcTan(w);
  if (w.re < 0) r.re += oPi;
  return r;
}

// f(1/x) where 1/x overflows to infinity while f of the true value is finite: arcsinh and
// arccosh of a huge y are log(2y).
double OfHugeReciprocal(double x, double (*f)(double)) {
  const double y = 1 / x;
  if (std::isinf(y) && x != 0) return std::copysign(kLn2 - std::log(std::fabs(x)), x);
  return f(y);
}

double ArcCoshReal(double x) { return x >= 1 ? std::acosh(x) : oNAN; }
double ArcSinhReal(double x) { return std::asinh(x); }

}  // namespace

// The C library's functions by their own addresses, so that a program calls them with no step
// between.
RealFormula LibraryRealFormula(int id) {
  switch (id) {
    case 36: return static_cast<RealFormula>(::floor);
    case 37: return static_cast<RealFormula>(::ceil);
    case 38: return static_cast<RealFormula>(::nearbyint);  // half to even
    case 256: return static_cast<RealFormula>(::sin);
    case 257: return static_cast<RealFormula>(::cos);
    case 258: return static_cast<RealFormula>(::tan);
    case 272: return static_cast<RealFormula>(::asin);
    case 273: return static_cast<RealFormula>(::acos);
    case 274: return static_cast<RealFormula>(::atan);
    case 288: return static_cast<RealFormula>(::sinh);
    case 289: return static_cast<RealFormula>(::cosh);
    case 290: return static_cast<RealFormula>(::tanh);
    case 291: return static_cast<RealFormula>(::exp);
    case 306: return static_cast<RealFormula>(::atanh);  // NaN beyond 1, infinite at +-1
    default: return nullptr;
  }
}

double EvRealFunction(int id, double x) {
  if (const RealFormula f = LibraryRealFormula(id)) return f(x);
  switch (id) {
    case 32: return Log(x, std::log10);
    case 33: return x;
    case 34: return std::isnan(x) ? oNAN : 0;
    case 40: return x < 0 ? 0 : 1;
    case 41: return x == 0 ? oInfinity : 0;
    case 260: case 261: case 262: case 292: case 293: case 294: return 1 / EvRealFunction(id - 4, x);
    case 276: case 277: case 310: return EvRealFunction(id - 4, 1 / x);
    case 308: return OfHugeReciprocal(x, ArcSinhReal);
    case 309: return x > 0 ? OfHugeReciprocal(x, ArcCoshReal) : ArcCoshReal(1 / x);
    case 278: return std::atan(1 / x) + (1 / x <= 0 ? oPi : 0);
    case 304: return ArcSinhReal(x);
    case 305: return ArcCoshReal(x);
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
    case 256: return Cx(std::sin(Of(z)));
    case 257: return Cx(std::cos(Of(z)));
    case 258: return Cx(std::tan(Of(z)));
    case 260: case 261: case 262: case 292: case 293: case 294: return cRecip(EvComplexFunction(id - 4, z));
    case 272: return ArcSin(z);
    case 273: return ArcCos(z);
    case 274: return ArcTan(z);
    case 276: case 277: case 308: case 309: case 310: return EvComplexFunction(id - 4, cRecip(z));
    case 278: return ArcCot(z);
    case 288: return Cx(std::sinh(Of(z)));
    case 289: return Cx(std::cosh(Of(z)));
    case 290: return Cx(std::tanh(Of(z)));
    case 291: return cExp(z);
    case 304: return ArcSinh(z);
    case 305: return ArcCosh(z);
    case 306: return ArcTanh(z);
    case 307: return cLog(z);
    default: return EvSpecialComplexFunction(id, z);
  }
}
