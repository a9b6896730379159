// Bessel functions J, Y, I, K of real order and real argument, and the Airy functions Ai and Bi.
#pragma once

// Orders beyond this magnitude give NaN: the recurrences take one step per unit of order.
constexpr double kMaxBesselOrder = 100000;

// Any real order nu (integer orders to a few times 1e-14 relative where the function is well
// conditioned, fractional ones by continued fractions); NaN for a NaN or too large order. Y and K
// are -infinity and +infinity at 0 and NaN for a negative argument.
double GenBesselJ(double nu, double x);
double GenBesselY(double nu, double x);
double GenBesselI(double nu, double x);
double GenBesselK(double nu, double x);

// Order nu >= 0 and x > 0: the functions and their derivatives; all NaN outside that domain or
// when a continued fraction does not converge.
void BesselJY(double x, double nu, double* j, double* y, double* jp, double* yp);
void BesselIK(double x, double nu, double* i, double* k, double* ip, double* kp);

// Ai(x) and Bi(x), to about 1e-14 relative where they do not oscillate.
void Airy(double x, double* ai, double* bi);
double AiryAi(double x);
double AiryBi(double x);
