// Bessel functions J, Y, I, K of real order and real argument, and the Airy functions Ai and Bi.
#pragma once

// Orders beyond this magnitude give NaN: the recurrences take one step per unit of order.
constexpr double kMaxBesselOrder = 100000;

// Rational and polynomial approximations of orders 0 and 1.
double BesselJ0(double x);
double BesselY0(double x);
double BesselJ1(double x);
double BesselY1(double x);
double BesselI0(double x);
double BesselK0(double x);
double BesselI1(double x);
double BesselK1(double x);

// Any real order nu (integer orders by recurrence, fractional ones by continued fractions);
// NaN for a NaN or too large order. Every recurrence step yields.
double GenBesselJ(double nu, double x);
double GenBesselY(double nu, double x);
double GenBesselI(double nu, double x);
double GenBesselK(double nu, double x);

// Order nu >= 0 and x > 0: the functions and their derivatives; all NaN outside that domain or
// when a continued fraction does not converge.
void BesselJY(double x, double nu, double* j, double* y, double* jp, double* yp);
void BesselIK(double x, double nu, double* i, double* k, double* ip, double* kp);

void Airy(double x, double* ai, double* bi);
double AiryAi(double x);
double AiryBi(double x);
