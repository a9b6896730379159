// Complex arithmetic on `cx` values.
#include "numeric/functions/complex.h"

#include <cerrno>
#include <cmath>
#include <complex>

#include "foundation/objects/real_utils.h"
#include "foundation/shell_services.h"

cx cAdd(cx a, cx b) { return {a.re + b.re, a.im + b.im}; }
cx cSub(cx a, cx b) { return {a.re - b.re, a.im - b.im}; }
cx cMult(cx a, cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

namespace {

bool Finite(cx a) { return std::isfinite(a.re) && std::isfinite(a.im); }

// The binary exponent of the larger part of a finite non-zero number.
int ScaleOf(cx a) { return std::ilogb(std::fmax(std::fabs(a.re), std::fabs(a.im))); }

cx ScaleBy(cx a, int k) { return {std::scalbn(a.re, k), std::scalbn(a.im, k)}; }

// a / b by the textbook formula, for the cases scaling cannot help: a zero or non-finite operand.
cx PlainDiv(cx a, cx b) {
  const double d = 1 / (b.re * b.re + b.im * b.im);
  return {(a.re * b.re + a.im * b.im) * d, (a.im * b.re - a.re * b.im) * d};
}

}  // namespace

// Both operands are scaled by powers of two to magnitudes near 1, so neither the squared modulus
// nor the products overflow or underflow before the quotient is scaled back.
cx cDiv(cx a, cx b) {
  if (Finite(a) && (std::isinf(b.re) || std::isinf(b.im)) && !std::isnan(b.re) && !std::isnan(b.im)) {
    const cx unit = {std::isinf(b.re) ? std::copysign(1.0, b.re) : std::copysign(0.0, b.re),
                     std::isinf(b.im) ? std::copysign(1.0, b.im) : std::copysign(0.0, b.im)};
    const cx q = PlainDiv(a, unit);
    return {0 * q.re, 0 * q.im};  // a finite number over an infinite one is 0
  }
  if (!Finite(a) || !Finite(b) || (b.re == 0 && b.im == 0)) return PlainDiv(a, b);
  const int kb = ScaleOf(b);
  const int ka = a.re == 0 && a.im == 0 ? 0 : ScaleOf(a);
  return ScaleBy(PlainDiv(ScaleBy(a, -ka), ScaleBy(b, -kb)), ka - kb);
}

cx cRecip(cx a) { return cDiv({1, 0}, a); }

cx cLog(cx a) {
  const std::complex<double> l = std::log(std::complex<double>(a.re, a.im));
  const cx r = {l.real(), l.imag()};
  oTakeABreath();
  return r;
}

cx cExp(cx a) {
  errno = 0;
  const double m = std::exp(a.re);
  cx r = {m * std::cos(a.im), m * std::sin(a.im)};
  if (errno && m != 0) {  // an underflow is the modulus 0, not an error
    // exp(re) alone overflows; its products with the cosine and sine may not.
    const double h = std::exp(a.re / 2);
    r = {h * std::cos(a.im) * h, h * std::sin(a.im) * h};
    if (!std::isfinite(r.re) || !std::isfinite(r.im)) r = {oNAN, oNAN};
  }
  oTakeABreath();
  return r;
}

cx cSqrt(cx a) {
  if (a.re == 0 && a.im == 0) return {0, 0};
  const double x = std::fabs(a.re);
  const double y = std::fabs(a.im);
  double w;
  if (x >= y) {
    const double t = y / x;
    w = std::sqrt(x) * std::sqrt((1 + std::sqrt(1 + t * t)) * 0.5);
  } else {
    const double t = x / y;
    w = std::sqrt(y) * std::sqrt((t + std::sqrt(1 + t * t)) * 0.5);
  }
  if (a.re >= 0) return {w, a.im / (2 * w)};
  // The principal branch: a negative real with imaginary part +0 or -0 takes the upper root.
  const double im = a.im >= 0 ? w : -w;
  return {a.im / (2 * im), im};
}

cx cSqrt1PMXSq(cx z, int flags) {
  cx s = {z.re * z.re - z.im * z.im, 2 * z.re * z.im};
  if (flags & 1) s = {-s.re, -s.im};
  s.re += (flags & 2) ? -1 : 1;
  return cSqrt(s);
}

double cAbs(cx a) { return std::isnan(a.re) || std::isnan(a.im) ? oNAN : std::hypot(a.re, a.im); }
