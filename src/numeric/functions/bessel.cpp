// Bessel functions of real order and the Airy functions from Boost.Math, with the signs of
// negative orders and arguments and the values at poles and outside the real domain.
#include "numeric/functions/bessel.h"

#include <boost/math/special_functions/airy.hpp>
#include <boost/math/special_functions/bessel.hpp>
#include <cmath>
#include <cstdlib>

#include "foundation/objects/real_utils.h"
#include "numeric/functions/boost_math_errors.h"

namespace {

constexpr QuietBoostMath kPolicy;

bool IsIntegerOrder(double nu, int* n) {
  *n = static_cast<int>(nu);
  return *n == nu;
}

bool BadOrder(double nu) { return !(std::fabs(nu) <= kMaxBesselOrder); }

// (-1)^n as a sign factor.
double OddSign(int n) { return n % 2 ? -1 : 1; }

// J_n(x) = (-1)^n J_n(-x) = (-1)^n J_(-n)(x).
double IntegerJ(int order, double x) {
  const int n = std::abs(order);
  const double r = boost::math::cyl_bessel_j(n, std::fabs(x), kPolicy);
  return (x < 0 ? OddSign(n) : 1) * (order < 0 ? OddSign(n) : 1) * r;
}

// Boost's Y and K come back NaN where their recurrence overflows (order far above x); there the
// value is beyond the doubles, with the given sign.
double OverflowAsInfinity(double v, double x, double infinity) {
  return std::isnan(v) && std::isfinite(x) ? infinity : v;
}

// Y_(-n) = (-1)^n Y_n; -infinity at 0, NaN for a negative argument.
double IntegerY(int order, double x) {
  const int n = std::abs(order);
  if (x == 0) return -oInfinity;
  if (!(x > 0)) return oNAN;
  return (order < 0 ? OddSign(n) : 1) * OverflowAsInfinity(boost::math::cyl_neumann(n, x, kPolicy), x, -oInfinity);
}

// I_(-n) = I_n and I_n(-x) = (-1)^n I_n(x).
double IntegerI(int order, double x) {
  const int n = std::abs(order);
  return (x < 0 ? OddSign(n) : 1) * boost::math::cyl_bessel_i(n, std::fabs(x), kPolicy);
}

// K_(-n) = K_n; +infinity at 0, NaN for a negative argument.
double IntegerK(int order, double x) {
  if (x == 0) return oInfinity;
  if (!(x > 0)) return oNAN;
  return OverflowAsInfinity(boost::math::cyl_bessel_k(std::abs(order), x, kPolicy), x, oInfinity);
}

// A fractional order is defined for x > 0 only (at 0 and below all four are NaN, J and I too);
// Boost reflects negative orders itself.
enum Kind { kJ, kY, kI, kK };
double Fractional(Kind kind, double nu, double x) {
  if (!(x > 0)) return oNAN;
  switch (kind) {
    case kJ: return boost::math::cyl_bessel_j(nu, x, kPolicy);
    case kY: return boost::math::cyl_neumann(nu, x, kPolicy);
    case kI: return boost::math::cyl_bessel_i(nu, x, kPolicy);
    default: return boost::math::cyl_bessel_k(nu, x, kPolicy);
  }
}

// Whole orders by their symmetries, other orders directly.
double GenBessel(Kind kind, double (*whole)(int, double), double nu, double x) {
  int n;
  if (BadOrder(nu)) return oNAN;
  return IsIntegerOrder(nu, &n) ? whole(n, x) : Fractional(kind, nu, x);
}

}  // namespace

double GenBesselJ(double nu, double x) { return GenBessel(kJ, IntegerJ, nu, x); }
double GenBesselY(double nu, double x) { return GenBessel(kY, IntegerY, nu, x); }
double GenBesselI(double nu, double x) { return GenBessel(kI, IntegerI, nu, x); }
double GenBesselK(double nu, double x) { return GenBessel(kK, IntegerK, nu, x); }

void Airy(double x, double* ai, double* bi) {
  *ai = boost::math::airy_ai(x, kPolicy);
  *bi = boost::math::airy_bi(x, kPolicy);
}

double AiryAi(double x) {
  double ai, bi;
  Airy(x, &ai, &bi);
  return ai;
}

double AiryBi(double x) {
  double ai, bi;
  Airy(x, &ai, &bi);
  return bi;
}
