// Discrete Fourier transforms of tabulated values: an in-place radix-2 FFT and the two table
// transforms with their sign, scaling and abscissa rules.
#pragma once

#include <vector>

#include "foundation/objects/cx.h"

enum : short {
  kErrTableTooLong = 13283,  // more values than the largest transform holds
};

// Largest transform length; a table with more values is refused.
constexpr int kMaxFftLength = 1 << 20;

// Replaces data[1 .. 2 nn] (nn complex values, real and imaginary parts interleaved, nn a power
// of two; data[0] unused) by sum_k data_k exp(isign 2 pi i j k / nn), in place. Yields.
void Fourier1(double* data, int nn, int isign);

// A transformed table: values at start 0 with the given step; complex when an imaginary part is
// significant.
struct FftTable {
  double step = 0;
  bool complex = false;
  std::vector<cx> values;
};

// Forward: H_k = (1/N) sum_j h_j exp(+2 pi i j k / N); inverse: h_j = sum_k H_k exp(-2 pi i j k / N).
// The values are padded with zeros to a power of two N >= 2; step is the source's abscissa step,
// the result's is 1 / (step N). 13283 for more than kMaxFftLength values.
FftTable TransformTable(const std::vector<cx>& values, double step, bool inverse);
