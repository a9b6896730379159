// Gamma, the Bessel functions of order 0 and the Airy functions as predefined functions by id.
#include "numeric/functions/gamma_bessel_airy.h"

#include <cmath>

#include "foundation/objects/errors.h"
#include "foundation/objects/real_utils.h"
#include "numeric/functions/bessel.h"
#include "numeric/functions/elementary_functions.h"
#include "numeric/functions/gamma.h"
#include "numeric/evaluator/value_stack.h"

double EvSpecialRealFunction(int id, double x) {
  switch (id) {
    case 35:
      if (std::floor(x) != x) return Gamma(x);
      if (!(std::fabs(x) < 2147483647.0)) oError(kErrIntRange);  // as PopInt refuses it
      return FactorialReal(static_cast<int32_t>(x) - 1);
    case 48: return GenBesselJ(0, x);
    case 49: return GenBesselY(0, x);
    case 50: return GenBesselI(0, x);
    case 51: return GenBesselK(0, x);
    case 52: return AiryAi(x);
    case 53: return AiryBi(x);
    default: oError(kErrNotNumeric);
  }
}

cx EvSpecialComplexFunction(int id, cx z) {
  if (id == 35) return cGamma(z);
  if (id >= 48 && id <= 53) return {oNAN, oNAN};
  oError(kErrNotNumeric);
}
