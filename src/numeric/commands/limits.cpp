// Limit estimation by sampling: short decimals, agreeing samples, trends to zero or infinity.
#include "numeric/commands/limits.h"

#include <cmath>
#include <cstring>
#include <deque>

#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/real_utils.h"
#include "foundation/objects/tree.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/evaluator/value_stack.h"

namespace {

// Estimates a limit from samples of the expression and pushes one real. caLimit evaluates the
// target and picks the direction; for a two-sided limit it runs ComputeLimit from below and from
// above and lets ReconcileLimits merge the results. ComputeLimit moves x toward the target and
// keeps recent values, newest first, which the small predicates judge for agreement, trends and
// growing steps. An estimate that cannot be made is passed on as NaN.
constexpr double kOpeningOffset = 0.1340291204;
constexpr double kPlusInfinityStart = 10492842.0;
constexpr double kMinusInfinityStart = -10392023.0;
constexpr int kHistory = 20;
constexpr int kMaxIterations = 10000;

// A target holding the imaginary unit is a complex number.
bool IsComplexTarget(Obj** h) {
  if (!h) return false;
  if (IsI(h)) return true;
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (IsComplexTarget(SubObj(h, i))) return true;
  return false;
}

bool IsNegatedInfinity(Obj** h) { return (*h)->type == '-' && IsInf(SubObj(h, 0)); }

// The value read back from y's 14-digit text when that text is short (at most 9 characters).
bool ShortValue(double y, double* value) {
  char text[40];
  FormatReal(y, text, true, 2);
  // A simple decimal such as 0.5 passes, while 1/3 fills all its digits and does not.
  if (std::strlen(text) > 9) return false;
  *value = StringToReal(text);
  return true;
}

// H[i+1..i+3] each within 1e-5 of H[i], for the smallest such i.
bool FourAgree(const std::deque<double>& H, double* value) {
  // Written as i + 3 < size because size is unsigned; fewer than four values give false.
  for (size_t i = 0; i + 3 < H.size(); ++i) {
    if (std::fabs(H[i + 1] - H[i]) <= 1e-5 && std::fabs(H[i + 2] - H[i]) <= 1e-5 && std::fabs(H[i + 3] - H[i]) <= 1e-5) {
      *value = H[i];
      return true;
    }
  }
  return false;
}

// Every older value H[i] (i >= 1) passes `bound` and is at least as extreme (by `before`) as every
// still older one.
template <class Bound, class Before>
bool Trend(const std::deque<double>& H, Bound bound, Before before) {
  // The newest value is left out. With a single value the loop does not run and the result is
  // true, so the three trend counters in ComputeLimit all become 1 on the first pass.
  for (size_t i = 1; i < H.size(); ++i) {
    if (!bound(H[i])) return false;
    for (size_t j = i + 1; j < H.size(); ++j)
      if (!before(H[i], H[j])) return false;
  }
  return true;
}

// True when a step is more than three times the step before it: values 10, 4, 3 have steps 6 and
// 1. A zero step is skipped, as it gives nothing to compare with.
bool Widening(const std::deque<double>& H) {
  const int m = static_cast<int>(H.size());
  for (int i = 0; i + 2 < m && i <= 16; ++i) {
    const double older = std::fabs(H[i + 1] - H[i + 2]);
    if (older != 0 && std::fabs(H[i] - H[i + 1]) > 3 * older) return true;
  }
  return false;
}

bool Settled(const std::deque<double>& H) {
  if (H.size() < 5) return false;
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j)
      if (std::fabs(H[i] - H[j]) > 1e-20) return false;
  return true;
}

}  // namespace

double ComputeLimit(Obj** v, double a, double h, Obj** f, char s) {
  const bool infinite = std::isinf(a);
  // At an infinite target the start is a fixed large number and h is not used.
  double x = a == oInfinity ? kPlusInfinityStart : a == oNegInfinity ? kMinusInfinityStart : s == '+' ? a + h : a - h;
  std::deque<double> H{CalcAtOneToReal(v, x, f)};
  // The value at the starting offset serves only the first comparison; the first pass then
  // overwrites it.
  bool opening = true;
  double last = 0;
  int zero = 0, up = 0, down = 0, widening = 0;
  for (int k = 1; k <= kMaxIterations; ++k) {
    // Halves the distance to a finite target, or moves a hundred times further out.
    x = infinite ? 100 * x : (x + a) / 2;
    // Rounding finally puts x on the target, or the growing x overflows to infinity; sampling ends
    // there.
    if ((s == '+' && x <= a) || (s == '-' && x >= a)) break;
    const double y = CalcAtOneToReal(v, x, f);
    last = y;
    double shortValue;
    if (ShortValue(y, &shortValue)) {
      // Returns the decimal read back from the text rather than y, which drops the rounding noise.
      if (std::fabs(y - H.front()) < 1e-5) return shortValue;
      double agreed;
      if (FourAgree(H, &agreed)) return agreed;
    }
    // These values stop the walk, so the trends seen so far decide between zero, an infinity and y
    // itself.
    if (std::isnan(y) || std::fabs(y) < 1e-200 || std::fabs(y) > 1e200) {
      if (zero > 3) return 0;
      if (up > 0 && y > 1e50) return oInfinity;
      if (down > 0 && y < -1e50) return oNegInfinity;
      if (std::fabs(y) < 1e-200) return 0;
      return y;
    }
    if (opening) {
      H.front() = y;
      opening = false;
    } else {
      H.push_front(y);
      if (static_cast<int>(H.size()) > kHistory) H.pop_back();
    }
    widening = Widening(H) ? widening + 1 : 0;
    // The counters are never reset: they count passes on which the trend held, not consecutive
    // ones.
    if (Trend(H, [](double w) { return std::fabs(w) < 1e-20; }, [](double w, double o) { return std::fabs(w) <= std::fabs(o); })) ++zero;
    if (Trend(H, [](double w) { return w > 1e50; }, [](double w, double o) { return w >= o; })) ++up;
    if (Trend(H, [](double w) { return w < -1e50; }, [](double w, double o) { return w <= o; })) ++down;
    if ((k < 7 || Settled(H)) && zero > 5) return 0;
    // After more than 20 passes in a row with growing steps, the trends are no longer believed
    // here.
    if (widening <= 20) {
      if (zero > 5) return 0;
      if (up > 5) return oInfinity;
      if (down > 5) return oNegInfinity;
    }
  }
  // No sample settled the limit, so the target itself is tried. For a huge value there, the sign
  // comes from the last sample on the approaching side, and a NaN gives way to that sample.
  const double w = CalcAtOneToReal(v, a, f);
  if (w > 1e50) return last >= 0 ? w : oNegInfinity;
  if (w < -1e50) return last >= 0 ? oInfinity : w;
  if (std::isnan(w)) return last;
  return w;
}

double ReconcileLimits(Obj** v, Obj** f, double a, double left, double right) {
  if (std::isnan(left) || std::isnan(right)) return oNAN;
  // Must come before the single-infinity tests, which would otherwise return the left one.
  if ((left == oInfinity && right == oNegInfinity) || (left == oNegInfinity && right == oInfinity)) return oNAN;
  if (std::isinf(left)) return left;
  if (std::isinf(right)) return right;
  // Small values of opposite sign count as zero: -0.05 and 0.02 give 0.
  if (std::fabs(left) < 0.1 && std::fabs(right) < 0.1 && ((left < 0 && right > 0) || (left > 0 && right < 0))) return 0;
  if (std::fabs(left - right) < 1e-5) return (left + right) / 2;
  const double y = CalcAtOneToReal(v, a, f);
  // Accepts a gap of up to twice 1e-5 when the value at a lies between: 1 and 1.000015 pass with
  // 1.000008.
  if (!std::isnan(y) && std::fabs(left - y) < 1e-5 && std::fabs(right - y) < 1e-5) return y;
  return oNAN;
}

void caLimit(Obj** node) {
  Obj** v = SubObj(node, 0);
  Obj** target = SubObj(node, 1);
  Obj** f = SubObj(node, 2);
  if (IsComplexTarget(target) || !IsKnowable(v)) {
    // The target is still evaluated, then its value is dropped so that only the NaN stays on the
    // stack.
    CalcObj(target);
    PopBytes();
    PushReal(oNAN);
    return;
  }
  CalcObj(target);
  const double a = PopReal();
  // An infinite target can be approached only from its finite side.
  if (IsInf(target)) {
    PushReal(ComputeLimit(v, oInfinity, 0, f, '-'));
    return;
  }
  if (IsNegatedInfinity(target)) {
    PushReal(ComputeLimit(v, oNegInfinity, 0, f, '+'));
    return;
  }
  const intptr_t side = WordAfterSlots(node);  // 0 (both sides) when there is none
  double r;
  if (side == '+' || side == '-') {
    r = ComputeLimit(v, a, kOpeningOffset, f, static_cast<char>(side));
  } else {
    double left = ComputeLimit(v, a, kOpeningOffset, f, '-');
    double right = ComputeLimit(v, a, kOpeningOffset, f, '+');
    // Noise is cleared first so that it cannot act as a sign change or a difference when the sides
    // are compared.
    if (std::fabs(left) < 1e-13) left = 0;
    if (std::fabs(right) < 1e-13) right = 0;
    r = ReconcileLimits(v, f, a, left, right);
  }
  if (!std::isnan(r) && std::fabs(r) < 1e-13) r = 0;
  PushReal(r);
}
