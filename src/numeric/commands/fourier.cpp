// Discrete Fourier transforms: bit reversal then Danielson-Lanczos butterflies, in place.
#include "numeric/commands/fourier.h"

#include <cmath>
#include <utility>

#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"

// Turns tables of complex values into their discrete transforms. TransformTable pads the input
// with zeros to a power of two and packs it as pairs from index 1, lets Fourier1 work on that
// buffer, then scales and unpacks it. Fourier1 neither scales nor checks nn, so its caller must
// supply a power of two.
void Fourier1(double* data, int nn, int isign) {
  const long n = 2L * nn;
  long j = 1;
  for (long i = 1; i < n; i += 2) {
    if (j > i) {
      std::swap(data[j], data[i]);
      std::swap(data[j + 1], data[i + 1]);
    }
    // Adds one to j from the top bit down; for nn = 8, j runs 1, 9, 5, 13, 3.
    long m = nn;
    while (m >= 2 && j > m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
  oTakeABreath();
  for (long mmax = 2; n > mmax;) {
    const long istep = 2 * mmax;
    const double theta = 6.28318530717959 / static_cast<double>(mmax * isign);
    const double s = std::sin(0.5 * theta);
    // wpr is cos(theta) - 1 written through the half angle, which keeps precision when theta is
    // small.
    const double wpr = -2 * s * s, wpi = std::sin(theta);
    double wr = 1, wi = 0;
    for (long m = 1; m < mmax; m += 2) {
      for (long i = m; i <= n; i += istep) {
        const long k = i + mmax;
        const double tr = wr * data[k] - wi * data[k + 1];
        const double ti = wr * data[k + 1] + wi * data[k];
        data[k] = data[i] - tr;
        data[k + 1] = data[i + 1] - ti;
        data[i] += tr;
        data[i + 1] += ti;
      }
      // The update of wi needs wr from before this step.
      const double t = wr;
      wr += wr * wpr - wi * wpi;
      wi += wi * wpr + t * wpi;
    }
    oTakeABreath();
    mmax = istep;
  }
}

FftTable TransformTable(const std::vector<cx>& values, double step, bool inverse) {
  const long n = static_cast<long>(values.size());
  if (n > kMaxFftLength) oError(kErrTableTooLong);
  int nn = 2;
  while (nn < n) nn *= 2;
  std::vector<double> data(2 * static_cast<size_t>(nn) + 2, 0.0);
  // Multiplying by nn here cancels the 1 / nn below, leaving the inverse unscaled.
  const double in = inverse ? nn : 1;
  for (long j = 0; j < n; ++j) {
    data[2 * j + 1] = values[j].re * in;
    data[2 * j + 2] = values[j].im * in;
  }
  Fourier1(data.data(), nn, inverse ? -1 : 1);
  const double f = 1.0 / nn;
  FftTable out;
  out.step = 1 / (step * nn);
  out.values.resize(nn);
  for (int k = 0; k < nn; ++k) {
    out.values[k] = {data[2 * k + 1] * f, data[2 * k + 2] * f};
    if (std::fabs(data[2 * k + 2]) * f > 1e-13) out.complex = true;
  }
  if (!out.complex)
    for (cx& v : out.values) v.im = 0;
  oTakeABreath();
  return out;
}
