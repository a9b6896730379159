// Bessel functions of integer order (approximations of orders 0 and 1, recurrences above), the
// dispatch by order, and the Airy functions through order 1/3.
#include "numeric/bessel.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <span>

#include "foundation/real_utils.h"
#include "foundation/shell_services.h"

namespace {

// Coefficients in ascending powers of y.
double Poly(std::span<const double> c, double y) {
  double s = 0;
  for (size_t k = c.size(); k-- > 0;) s = s * y + c[k];
  return s;
}

constexpr double kTwoOverPi = 0.636619772;

// Small arguments, y = x^2.
constexpr double kJ0Num[] = {57568490574.0, -13362590354.0, 651619640.7, -11214424.18, 77392.33017, -184.9052456};
constexpr double kJ0Den[] = {57568490411.0, 1029532985.0, 9494680.718, 59272.64853, 267.8532712, 1.0};
constexpr double kY0Num[] = {-2957821389.0, 7062834065.0, -512359803.6, 10879881.29, -86327.92757, 228.4622733};
constexpr double kY0Den[] = {40076544269.0, 745249964.8, 7189466.438, 47447.2647, 226.1030244, 1.0};
constexpr double kJ1Num[] = {72362614232.0, -7895059235.0, 242396853.1, -2972611.439, 15704.4826, -30.16036606};
constexpr double kJ1Den[] = {144725228442.0, 2300535178.0, 18583304.74, 99447.43394, 376.9991397, 1.0};
constexpr double kY1Num[] = {-4900604943000.0, 1275274390000.0, -51534381390.0,
                             734926455.1,      -4237922.726,    8511.937935};
constexpr double kY1Den[] = {24995805700000.0, 424441966400.0, 3733650367.0, 22459040.02,
                             102042.605,       354.9632885,    1.0};
// Large arguments: the modulus and phase series P and Q in y = (8/x)^2.
constexpr double kP0[] = {1.0, -0.001098628627, 2.734510407e-05, -2.073370639e-06, 2.093887211e-07};
constexpr double kQJ0[] = {-0.01562499995, 0.0001430488765, -6.911147651e-06, 7.621095161e-07, -9.34935152e-08};
constexpr double kQY0[] = {-0.01562499995, 0.0001430488765, -6.911147651e-06, 7.621095161e-07, -9.34945152e-08};
constexpr double kP1[] = {1.0, 0.00183105, -3.516396496e-05, 2.457520174e-06, -2.40337019e-07};
constexpr double kQ1[] = {0.04687499995, -0.0002002690873, 8.449199096e-06, -8.8228987e-07, 1.05787412e-07};
// Modified functions.
constexpr double kI0Small[] = {1.0, 3.5156229, 3.0899424, 1.2067492, 0.2659732, 0.0360768, 0.0045813};
constexpr double kI0Large[] = {0.39894228,  0.01328592, 0.00225319,  -0.00157565, 0.00916281,
                               -0.02057706, 0.02635537, -0.01647633, 0.00392377};
constexpr double kI1Small[] = {0.5, 0.87890594, 0.51498869, 0.15084934, 0.02658733, 0.00301532, 0.00032411};
constexpr double kI1Large[] = {0.39894228, -0.03988024, -0.00362018, 0.00163801, -0.01031555,
                               0.02282967, -0.02895312, 0.01787654,  -0.00420059};
constexpr double kK0Small[] = {-0.57721566, 0.4227842, 0.23069756, 0.0348859, 0.00262698, 0.0001075, 0.0000074};
constexpr double kK0Large[] = {1.25331414, -0.07832358, 0.02189568, -0.01062446, 0.00587872, -0.0025154, 0.00053208};
constexpr double kK1Small[] = {1.0, 0.15443144, -0.67278579, -0.18156897, -0.01919402, -0.00110404, -0.00004686};
constexpr double kK1Large[] = {1.25331414, 0.23498619, -0.0365562, 0.01504268, -0.00780353, 0.00325614, -0.00068245};

// Length of the downward recurrences and their rescaling threshold.
constexpr double kAcc = 40;
constexpr double kBigNo = 1e10;
constexpr double kBigNi = 1e-10;

// A (cos th P - z sin th Q) and A (sin th P + z cos th Q) for a >= 8.
struct Asymptotic {
  double j, y;
};
Asymptotic LargeArgument(double a, double phase, std::span<const double> p, std::span<const double> qj,
                         std::span<const double> qy) {
  const double z = 8 / a;
  const double y = z * z;
  const double th = a - phase;
  const double amp = std::sqrt(kTwoOverPi / a);
  const double pv = Poly(p, y);
  return {amp * (std::cos(th) * pv - z * std::sin(th) * Poly(qj, y)),
          amp * (std::sin(th) * pv + z * std::cos(th) * Poly(qy, y))};
}

bool IsIntegerOrder(double nu, int* n) {
  *n = static_cast<int>(nu);
  return *n == nu;
}

bool BadOrder(double nu) { return !(std::fabs(nu) <= kMaxBesselOrder); }

// J_n(x) for n >= 2 and 0 < |x| <= n, by Miller's downward recurrence normalised by the sum rule.
double DownwardJ(int n, double t) {
  const double tox = 2 / t;
  const int m = 2 * ((n + static_cast<int>(std::sqrt(kAcc * n))) / 2);
  double b = 1, bNext = 0, ans = 0, sum = 0;
  bool even = false;
  for (int j = m; j > 0; --j) {
    const double bPrev = j * tox * b - bNext;
    bNext = b;
    b = bPrev;
    if (std::fabs(b) > kBigNo) {
      b *= kBigNi;
      bNext *= kBigNi;
      ans *= kBigNi;
      sum *= kBigNi;
    }
    if (even) sum += b;
    even = !even;
    if (j == n) ans = bNext;
    oTakeABreath();
  }
  return ans / (2 * sum - b);
}

double IntegerJ(int order, double x) {
  if (order == 0) return BesselJ0(x);
  const int n = std::abs(order);
  double r;
  if (n == 1) {
    r = BesselJ1(x);
  } else if (x == 0) {
    r = 0;
  } else {
    const double t = std::fabs(x);
    if (t > n) {
      const double tox = 2 / t;
      double prev = BesselJ0(t), cur = BesselJ1(t);
      for (int j = 1; j < n; ++j) {
        const double next = j * tox * cur - prev;
        prev = cur;
        cur = next;
        oTakeABreath();
      }
      r = cur;
    } else {
      r = DownwardJ(n, t);
    }
    if (x < 0 && n % 2) r = -r;
  }
  return order < 0 && n % 2 ? -r : r;
}

double IntegerY(int order, double x) {
  const int n = std::abs(order);
  double r;
  if (n == 0) return BesselY0(x);
  if (n == 1 || x == 0) {
    r = n == 1 ? BesselY1(x) : -oInfinity;  // the recurrence would meet infinity minus infinity at 0
  } else {
    const double tox = 2 / x;
    double prev = BesselY0(x), cur = BesselY1(x);
    for (int j = 1; j < n; ++j) {
      const double next = j * tox * cur - prev;
      prev = cur;
      cur = next;
      oTakeABreath();
    }
    r = cur;
  }
  return order < 0 && n % 2 ? -r : r;
}

double IntegerK(int order, double x) {
  const int n = std::abs(order);
  if (n == 0) return BesselK0(x);
  if (n == 1 || x == 0) return BesselK1(x);
  const double tox = 2 / x;
  double prev = BesselK0(x), cur = BesselK1(x);
  for (int j = 1; j < n; ++j) {
    const double next = prev + j * tox * cur;
    prev = cur;
    cur = next;
    oTakeABreath();
  }
  return cur;
}

double IntegerI(int order, double x) {
  const int n = std::abs(order);
  if (n == 0) return BesselI0(x);
  if (n == 1) return BesselI1(x);
  if (x == 0) return 0;
  const double tox = 2 / std::fabs(x);
  // The recurrence starts far enough above both the order and the argument; started above the
  // order alone it loses accuracy once |x| exceeds it (I_2(75) off by 2e-4).
  const int start = std::max(n, static_cast<int>(std::min(std::fabs(x), kMaxBesselOrder)));
  const int m = 2 * (start + static_cast<int>(std::sqrt(kAcc * start)));
  double b = 1, bNext = 0, ans = 0;
  for (int j = m; j > 0; --j) {
    const double bPrev = bNext + j * tox * b;
    bNext = b;
    b = bPrev;
    if (std::fabs(b) > kBigNo) {
      ans *= kBigNi;
      b *= kBigNi;
      bNext *= kBigNi;
    }
    if (j == n) ans = bNext;
    oTakeABreath();
  }
  const double r = ans * BesselI0(x) / b;
  return x < 0 && n % 2 ? -r : r;
}

// The four functions of a fractional order, reflected for a negative one.
enum Kind { kJ, kY, kI, kK };
double Fractional(Kind kind, double nu, double x) {
  const double mu = std::fabs(nu);
  double f, g, fp, gp;
  if (kind == kJ || kind == kY) BesselJY(x, mu, &f, &g, &fp, &gp);
  else BesselIK(x, mu, &f, &g, &fp, &gp);
  if (nu >= 0 || kind == kK) return kind == kJ || kind == kI ? f : g;
  const double c = std::cos(mu * oPi), s = std::sin(mu * oPi);
  switch (kind) {
    case kJ: return c * f - s * g;
    case kY: return s * f + c * g;
    default: return f + 2 / oPi * s * g;
  }
}

}  // namespace

double BesselJ0(double x) {
  const double a = std::fabs(x);
  if (a < 8) return Poly(kJ0Num, x * x) / Poly(kJ0Den, x * x);
  return LargeArgument(a, 0.785398164, kP0, kQJ0, kQY0).j;
}

double BesselY0(double x) {
  if (x == 0) return -oInfinity;
  if (x < 8) return Poly(kY0Num, x * x) / Poly(kY0Den, x * x) + kTwoOverPi * BesselJ0(x) * std::log(x);
  return LargeArgument(x, 0.785398164, kP0, kQJ0, kQY0).y;
}

double BesselJ1(double x) {
  const double a = std::fabs(x);
  if (a < 8) return x * Poly(kJ1Num, x * x) / Poly(kJ1Den, x * x);
  const double j = LargeArgument(a, 2.356194491, kP1, kQ1, kQ1).j;
  return x < 0 ? -j : j;
}

double BesselY1(double x) {
  if (x == 0) return -oInfinity;
  if (x < 8)
    return x * Poly(kY1Num, x * x) / Poly(kY1Den, x * x) + kTwoOverPi * (BesselJ1(x) * std::log(x) - 1 / x);
  return LargeArgument(x, 2.356194491, kP1, kQ1, kQ1).y;
}

double BesselI0(double x) {
  const double t = std::fabs(x);
  if (t < 3.75) return Poly(kI0Small, (x / 3.75) * (x / 3.75));
  return std::exp(t) / std::sqrt(t) * Poly(kI0Large, 3.75 / t);
}

double BesselI1(double x) {
  const double t = std::fabs(x);
  const double r = t < 3.75 ? t * Poly(kI1Small, (x / 3.75) * (x / 3.75))
                            : std::exp(t) / std::sqrt(t) * Poly(kI1Large, 3.75 / t);
  return x < 0 ? -r : r;
}

double BesselK0(double x) {
  if (x == 0) return oInfinity;
  if (x <= 2) return -std::log(x / 2) * BesselI0(x) + Poly(kK0Small, x * x / 4);
  return std::exp(-x) / std::sqrt(x) * Poly(kK0Large, 2 / x);
}

double BesselK1(double x) {
  if (x == 0) return oInfinity;
  if (x <= 2) return std::log(x / 2) * BesselI1(x) + (1 / x) * Poly(kK1Small, x * x / 4);
  return std::exp(-x) / std::sqrt(x) * Poly(kK1Large, 2 / x);
}

namespace {

// Whole orders by their recurrences, other orders from the fractional-order pairs.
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
  constexpr double kInvSqrt3 = 0.57735027, kTwoInvSqrt3 = 1.15470054;
  const double t = std::fabs(x), r = std::sqrt(t), z = 2.0 / 3.0 * t * r;
  double f, g, fp, gp;
  if (x > 0) {
    BesselIK(z, 1.0 / 3.0, &f, &g, &fp, &gp);
    *ai = r * g * kInvSqrt3 / oPi;
    *bi = r * (g / oPi + kTwoInvSqrt3 * f);
  } else if (x < 0) {
    BesselJY(z, 1.0 / 3.0, &f, &g, &fp, &gp);
    *ai = 0.5 * r * (f - kInvSqrt3 * g);
    *bi = -0.5 * r * (g + kInvSqrt3 * f);
  } else if (x == 0) {
    *ai = 0.35502805;
    *bi = 0.6149266198489869;
  } else {
    *ai = *bi = oNAN;
  }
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
