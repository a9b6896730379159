// Bessel functions of fractional order: Steed's continued fractions CF1 and CF2 (modified Lentz)
// for x >= 2, Temme's series below, and Chebyshev expansions of Temme's gamma coefficients.
#include <cmath>

#include "foundation/objects/real_utils.h"
#include "foundation/shell_services.h"
#include "numeric/functions/bessel.h"

namespace {

constexpr double kEps = 1e-10;
constexpr double kFpMin = 1e-30;
constexpr int kMaxIt = 10000;
constexpr double kXMin = 2.0;

// Gamma1(mu) and Gamma2(mu) as series in T_k(8 mu^2 - 1).
constexpr double kC1[7] = {-1.142022680371172, 0.006516511267076, 0.000308709017308, -3.4706269649e-06,
                           6.943764e-09,       3.678e-11,         -1.36e-13};
constexpr double kC2[8] = {1.843740587300906, -0.076852840844786, 0.001271927136655, -4.971736704e-06,
                           -3.312612e-08,     2.4231e-10,         -1.7e-13,          -1e-15};

// The Chebyshev series of m terms on [a, b] at x by Clenshaw's recurrence; NaN outside [a, b].
double Chebev(double a, double b, const double* c, int m, double x) {
  // For a < b the product is positive just when x lies outside the interval; the end points pass.
  // A NaN x also passes, and the result is then NaN.
  if ((x - a) * (x - b) > 0) return oNAN;
  const double y = (2 * x - a - b) / (b - a);
  double d = 0, dd = 0;
  for (int j = m - 1; j >= 1; --j) {
    // The old d is saved because it becomes dd, the value two terms back, in the next step.
    const double sv = d;
    d = 2 * y * d - dd + c[j];
    dd = sv;
  }
  // The constant term counts half, so a series of one term is c[0] / 2.
  return y * d - dd + 0.5 * c[0];
}

struct TemmeGammas {
  double gam1, gam2, gampl, gammi;  // Gamma1, Gamma2, 1/Gamma(1 + mu), 1/Gamma(1 - mu)
};
// Needs |mu| <= 1/2, so that t stays within [-1, 1]: mu = 0 gives -1 and mu = 0.5 gives 1. Both
// callers use it only for x < 2, where nl is the whole number nearest nu.
TemmeGammas Cheb(double mu) {
  const double t = 8 * mu * mu - 1;
  TemmeGammas g;
  g.gam1 = Chebev(-1, 1, kC1, 7, t);
  g.gam2 = Chebev(-1, 1, kC2, 8, t);
  g.gampl = g.gam2 - mu * g.gam1;
  g.gammi = g.gam2 + mu * g.gam1;
  return g;
}

void AllNaN(double* a, double* b, double* c, double* d) { *a = *b = *c = *d = oNAN; }

// The factors shared by both Temme series: pi mu / sin(pi mu), -ln(x/2), mu (-ln(x/2)), sinh(e)/e.
struct TemmeStart {
  double fact, d, e, fact2;
};
TemmeStart StartTemme(double x, double mu) {
  const double pimu = oPi * mu;
  TemmeStart s;
  // At mu = 0 the quotient would be 0/0, so its limit 1 is used; fact2 needs the same for e = 0.
  s.fact = std::fabs(pimu) < kEps ? 1 : pimu / std::sin(pimu);
  s.d = -std::log(x / 2);
  s.e = mu * s.d;
  s.fact2 = std::fabs(s.e) < kEps ? 1 : std::sinh(s.e) / s.e;
  return s;
}

}  // namespace

void BesselJY(double x, double nu, double* j, double* y, double* jp, double* yp) {
  if (!(x > 0) || !(nu >= 0)) return AllNaN(j, y, jp, yp);
  // Below x = 2 this rounds to the nearest whole number: nu = 2.7 gives nl = 3, mu = -0.3. From 2
  // on, the descent stops only once mu is below x: nu = 10.3, x = 4 gives nl = 7, mu = 3.3. When
  // nu is already well below x, nl is 0.
  const int nl = x < kXMin ? static_cast<int>(nu + 0.5) : std::max(0, static_cast<int>(nu - x + 1.5));
  const double mu = nu - nl, mu2 = mu * mu;
  const double xi = 1 / x, xi2 = 2 * xi, w = xi2 / oPi;
  // CF1: J'_nu / J_nu.
  double h = std::max(nu * xi, kFpMin), b = xi2 * nu, d = 0, c = h;
  // The isign flips with each negative denominator and ends as the sign of J_nu, which the ratio
  // J'/J alone cannot tell.
  int isign = 1, i;
  for (i = 1; i <= kMaxIt; ++i) {
    b += xi2;
    d = b - d;
    // A denominator of nearly 0 is replaced by a tiny number so that the division below stays
    // finite; c gets the same care.
    if (std::fabs(d) < kFpMin) d = kFpMin;
    c = b - 1 / c;
    if (std::fabs(c) < kFpMin) c = kFpMin;
    d = 1 / d;
    const double del = c * d;
    h *= del;
    if (d < 0) isign = -isign;
    oTakeABreath();
    if (std::fabs(del - 1) < kEps) break;
  }
  // True only when the loop ran out without its break. For x far above nu, CF1 needs roughly x
  // steps, so a very large x ends here.
  if (i > kMaxIt) return AllNaN(j, y, jp, yp);
  // Downward to order mu.
  double jl = isign * kFpMin, jpl = h * jl;
  // The starting pair is kept because the descent overwrites jl and jpl, and the final scaling
  // needs it.
  const double jl1 = jl, jp1 = jpl;
  double fact = nu * xi;
  for (int l = nl; l >= 1; --l) {
    const double t = fact * jl + jpl;
    // The order matters: t uses l-th order's factor (order / x), and the new derivative needs the
    // factor of the order one lower.
    fact -= xi;
    jpl = fact * t - jl;
    jl = t;
  }
  // jl is the divisor of the next line and of the final scale.
  if (jl == 0) jl = kEps;
  const double f = jpl / jl;
  double jmu, ymu, ymup, ymu1;
  if (x < kXMin) {
    const double x2 = 0.5 * x, pimu = oPi * mu;
    const TemmeStart s = StartTemme(x, mu);
    const TemmeGammas g = Cheb(mu);
    double ff = 2 / oPi * s.fact * (g.gam1 * std::cosh(s.e) + g.gam2 * s.fact2 * s.d);
    const double ee = std::exp(s.e);
    double p = ee / (g.gampl * oPi);
    double q = 1 / (ee * oPi * g.gammi);
    const double pimu2 = 0.5 * pimu;
    const double fact3 = std::fabs(pimu2) < kEps ? 1 : std::sin(pimu2) / pimu2;
    const double r = oPi * pimu2 * fact3 * fact3;
    double cc = 1;
    // The factor cc becomes (-x^2/4)^i / i!; for x = 1 it runs -0.25, then 0.03125.
    const double dd = -x2 * x2;
    double sum = ff + r * q, sum1 = p;
    for (i = 1; i <= kMaxIt; ++i) {
      // ff must be advanced before p and q, since it uses their values from the previous term.
      ff = (i * ff + p + q) / (i * i - mu2);
      cc *= dd / i;
      p /= i - mu;
      q /= i + mu;
      const double del = cc * (ff + r * q);
      sum += del;
      sum1 += cc * p - i * del;
      oTakeABreath();
      // The added 1 makes the tolerance absolute when the sum is small, as Y passes through 0 in
      // this range.
      if (std::fabs(del) < (1 + std::fabs(sum)) * kEps) break;
    }
    if (i > kMaxIt) return AllNaN(j, y, jp, yp);
    ymu = -sum;
    ymu1 = -sum1 * xi2;
    ymup = mu * xi * ymu - ymu1;
    // From the Wronskian J Y' - J' Y = 2 / (pi x), which is w, with J' replaced by f J.
    jmu = w / (ymup - f * ymu);
  } else {
    // CF2: p + iq.
    double a = 0.25 - mu2, p = -0.5 * xi, q = 1;
    const double br = 2 * x;
    double bi = 2;
    // The first step stands outside the loop because its numerator alone carries the factor 1/x.
    // The complex numbers are kept as separate real and imaginary parts.
    double fct = a * xi / (p * p + q * q);
    double cr = br + q * fct, ci = bi + p * fct;
    double den = br * br + bi * bi;
    double dr = br / den, di = -bi / den;
    double dlr = cr * dr - ci * di, dli = cr * di + ci * dr;
    double temp = p * dlr - q * dli;
    q = p * dli + q * dlr;
    p = temp;
    for (i = 2; i <= kMaxIt; ++i) {
      // The numerators are (i - 1/2)^2 - mu^2: 0.25 - mu^2 at the start, then 2.25 - mu^2 and 6.25
      // - mu^2.
      a += 2 * (i - 1);
      bi += 2;
      dr = a * dr + br;
      di = a * di + bi;
      if (std::fabs(dr) + std::fabs(di) < kFpMin) dr = kFpMin;
      fct = a / (cr * cr + ci * ci);
      cr = br + cr * fct;
      ci = bi - ci * fct;
      if (std::fabs(cr) + std::fabs(ci) < kFpMin) cr = kFpMin;
      den = dr * dr + di * di;
      dr /= den;
      di = -di / den;
      dlr = cr * dr - ci * di;
      dli = cr * di + ci * dr;
      // The new p waits in temp because the new q still needs the old one.
      temp = p * dlr - q * dli;
      q = p * dli + q * dlr;
      p = temp;
      oTakeABreath();
      if (std::fabs(dlr - 1) + std::fabs(dli) < kEps) break;
    }
    if (i > kMaxIt) return AllNaN(j, y, jp, yp);
    const double gam = (p - f) / q;
    jmu = std::sqrt(w / ((p - f) * gam + q));
    // The square root gives only the size of J_mu; the sign comes from the recurred value, which
    // carries isign.
    jmu = std::copysign(jmu, jl);
    ymu = jmu * gam;
    ymup = ymu * (p + q / gam);
    ymu1 = mu * xi * ymu - ymup;
  }
  // The descent is linear, so the ratio of true to trial value at mu also corrects the trial pair
  // at nu.
  const double scale = jmu / jl;
  *j = jl1 * scale;
  *jp = jp1 * scale;
  // Upward recurrence is stable for Y. Afterwards ymu and ymu1 hold orders nu and nu + 1, and the
  // derivative needs both; with nl = 0 they already do.
  for (i = 1; i <= nl; ++i) {
    const double t = (mu + i) * xi2 * ymu1 - ymu;
    ymu = ymu1;
    ymu1 = t;
  }
  *y = ymu;
  *yp = nu * xi * ymu - ymu1;
}

void BesselIK(double x, double nu, double* ri, double* rk, double* rip, double* rkp) {
  if (!(x > 0) || !(nu >= 0)) return AllNaN(ri, rk, rip, rkp);
  const int nl = static_cast<int>(nu + 0.5);
  const double mu = nu - nl, mu2 = mu * mu;
  const double xi = 1 / x, xi2 = 2 * xi;
  // CF1: I'_nu / I_nu.
  double h = std::max(nu * xi, kFpMin), b = xi2 * nu, d = 0, c = h;
  int i;
  for (i = 1; i <= kMaxIt; ++i) {
    b += xi2;
    // No guard against 0 is needed as in BesselJY, for b is positive and d never negative. For the
    // same reason no sign is tracked.
    d = 1 / (b + d);
    c = b + 1 / c;
    const double del = c * d;
    h *= del;
    oTakeABreath();
    if (std::fabs(del - 1) < kEps) break;
  }
  if (i > kMaxIt) return AllNaN(ri, rk, rip, rkp);
  double il = kFpMin, ipl = h * il;
  const double il1 = il, ip1 = ipl;
  double fact = nu * xi;
  for (int l = nl; l >= 1; --l) {
    const double t = fact * il + ipl;
    fact -= xi;
    // The same descent as for J, but with a plus sign, as the modified functions require.
    ipl = fact * t + il;
    il = t;
  }
  const double f = ipl / il;
  double kmu, kmu1;
  if (x < kXMin) {
    const double x2 = 0.5 * x;
    const TemmeStart s = StartTemme(x, mu);
    const TemmeGammas g = Cheb(mu);
    double ff = s.fact * (g.gam1 * std::cosh(s.e) + g.gam2 * s.fact2 * s.d);
    double sum = ff;
    const double ee = std::exp(s.e);
    double p = 0.5 * ee / g.gampl;
    double q = 0.5 / (ee * g.gammi);
    double cc = 1;
    const double dd = x2 * x2;
    double sum1 = p;
    for (i = 1; i <= kMaxIt; ++i) {
      ff = (i * ff + p + q) / (i * i - mu2);
      cc *= dd / i;
      p /= i - mu;
      q /= i + mu;
      const double del = cc * ff;
      sum += del;
      sum1 += cc * (p - i * ff);
      oTakeABreath();
      // A purely relative test suffices here, since K has no zero for positive x.
      if (std::fabs(del) < std::fabs(sum) * kEps) break;
    }
    if (i > kMaxIt) return AllNaN(ri, rk, rip, rkp);
    kmu = sum;
    kmu1 = sum1 * xi2;
  } else {
    // Steed's CF2 with Temme's normalisation.
    double bb = 2 * (1 + x), dd = 1 / bb, hh = dd, delh = dd;
    double q1 = 0, q2 = 1;
    // For mu = -0.5, reached from nu = 0.5, this is 0: the loop stops at its first pass with s =
    // 1, and kmu is exactly the closed form sqrt(pi / (2x)) e^-x, up to rounding.
    const double a1 = 0.25 - mu2;
    double q = a1, cc = a1, a = -a1, s = 1 + q * delh;
    for (i = 2; i <= kMaxIt; ++i) {
      a -= 2 * (i - 1);
      cc = -a * cc / i;
      const double qnew = (q1 - bb * q2) / a;
      q1 = q2;
      q2 = qnew;
      q += cc * qnew;
      bb += 2;
      dd = 1 / (bb + a * dd);
      delh = (bb * dd - 1) * delh;
      hh += delh;
      const double dels = q * delh;
      s += dels;
      oTakeABreath();
      // The sum s fixes the size of K_mu, so its relative change decides when to stop; hh is
      // gathered alongside for K at mu + 1.
      if (std::fabs(dels / s) < kEps) break;
    }
    if (i > kMaxIt) return AllNaN(ri, rk, rip, rkp);
    hh = a1 * hh;
    kmu = std::sqrt(oPi / (2 * x)) * std::exp(-x) / s;
    kmu1 = kmu * (mu + x + 0.5 - hh) * xi;
  }
  const double kpmu = mu * xi * kmu - kmu1;
  // From the Wronskian I K' - I' K = -1/x, with I' replaced by f I.
  const double imu = xi / (f * kmu - kpmu);
  *ri = imu * il1 / il;
  *rip = imu * ip1 / il;
  // K grows with the order, so climbing is stable; it leaves orders nu and nu + 1 for the value
  // and its derivative.
  for (i = 1; i <= nl; ++i) {
    const double t = (mu + i) * xi2 * kmu1 + kmu;
    kmu = kmu1;
    kmu1 = t;
  }
  *rk = kmu;
  *rkp = nu * xi * kmu - kmu1;
}
