// Complex arithmetic on `cx` values.
#include "numeric/complex.h"

#include <cerrno>
#include <cmath>

#include "foundation/real_utils.h"
#include "foundation/shell_services.h"

cx cAdd(cx a, cx b) { return {a.re + b.re, a.im + b.im}; }
cx cSub(cx a, cx b) { return {a.re - b.re, a.im - b.im}; }
cx cMult(cx a, cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

cx cDiv(cx a, cx b) {
  const double d = 1 / (b.re * b.re + b.im * b.im);
  return {(a.re * b.re + a.im * b.im) * d, (a.im * b.re - a.re * b.im) * d};
}

cx cRecip(cx a) {
  const double d = 1 / (a.re * a.re + a.im * a.im);
  return {a.re * d, -a.im * d};
}

cx cLog(cx a) {
  const cx r = {0.5 * std::log(a.re * a.re + a.im * a.im), std::atan2(a.im, a.re)};
  oTakeABreath();
  return r;
}

cx cExp(cx a) {
  errno = 0;
  double m = std::exp(a.re);
  if (errno && m != 0) m = oNAN;  // an underflow is the modulus 0, not an error
  const cx r = {m * std::cos(a.im), m * std::sin(a.im)};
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
    w = std::sqrt(x * (1 + std::sqrt(1 + t * t)) * 0.5);
  } else {
    const double t = x / y;
    w = std::sqrt(y * (t + std::sqrt(1 + t * t)) * 0.5);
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

double cAbs(cx a) { return std::sqrt(a.re * a.re + a.im * a.im); }
