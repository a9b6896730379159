// Bessel functions J, Y, I, K of real order and real argument, and the Airy functions Ai and Bi.
#pragma once

// Orders beyond this magnitude give NaN.
constexpr double kMaxBesselOrder = 100000;

// Any real order nu, to a few times 1e-14 relative where the function is well conditioned; NaN
// for a NaN or too large order. Integer orders: Y and K are -infinity and +infinity at 0 and NaN
// for a negative argument. Fractional orders: all four are NaN for x <= 0.
double GenBesselJ(double nu, double x);
double GenBesselY(double nu, double x);
double GenBesselI(double nu, double x);
double GenBesselK(double nu, double x);

// Ai(x) and Bi(x), to about 1e-14 relative where they do not oscillate.
void Airy(double x, double* ai, double* bi);
double AiryAi(double x);
double AiryBi(double x);
