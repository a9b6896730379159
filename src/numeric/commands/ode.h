// Systems of first-order ordinary differential equations dy/dx = f(x, y1, ..., yN) integrated
// with a fixed step by the classical Runge-Kutta method or by Euler's method.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/obj.h"

enum : short {
  kErrOdeVariableNotKnowable = 13211,
  kErrOdeNotEquation = 13288,
  kErrOdeBadPoints = 13289,  // fewer than one point, or an increment that is zero or not finite
  kErrOdeBadLeftSide = 13290,
};

// Most points one solution table may hold.
constexpr int32_t kMaxOdePoints = 1000000;

enum OdeMethod : int32_t { kRungeKutta = 0, kEuler = 1 };

struct OdeRange {
  double start = 0;
  double end = 1;
  double increment = 0.1;
  int32_t points = 11;
  OdeMethod method = kRungeKutta;
};

// One equation: y' = rightSide, y starting at initial; the solution's rows fill values.
struct OdeEquation {
  Obj** variable = nullptr;
  Obj** rightSide = nullptr;
  double initial = 0;
  std::vector<double> values;
};

// Reads dy/dx = f or (partial_x) y = f into eq and the independent variable x. 13288 when the
// expression is not an equation, 13290 for another left side, 13211 for an unknowable partial
// variable.
void ParseOdeEquation(Obj** equation, OdeEquation* eq, Obj*** x);
// The independent variable all equations share; 13290 (naming the differing equation) when two
// disagree.
Obj** CommonOdeVariable(const std::vector<Obj**>& equations, std::vector<OdeEquation>* eqs);
// 13289 for fewer than one or more than kMaxOdePoints points, or a zero or non-finite increment.
void ValidateOdeRange(const OdeRange& range);
// The dialog's recalculations: the increment from the number of points, and the number of points
// (rounded) from the increment.
double OdeIncrementFor(const OdeRange& range);
int32_t OdePointsFor(const OdeRange& range);
// Integrates from the initial values, filling row k of every equation's values with the solution
// at start + k increment (rows not reached stay NaN); *rows counts the rows stored, also when
// an error stops the integration (the error then propagates). Temporary values are cleared on
// every path.
void SolveOde(Obj** x, std::vector<OdeEquation>& eqs, const OdeRange& range, int32_t* rows);
