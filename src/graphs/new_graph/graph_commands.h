// The graphs of the multi-step graph commands (menu 151), filled into the engine's service record.
#pragma once

#include <cstdint>

struct Obj;

// The next number of a grab (the active notebook's count; 0 without one).
int32_t NextGrabCount();
// The graphs of the engine's multi-step commands: the intersection of two graphs, an inequality in
// one or two variables, and a double inequality, each placed as step k.
void IntersectionGraph(Obj** g1, Obj** g2, Obj** x, int32_t k);
void InequalityGraph1D(Obj** grab, Obj** x, int32_t k);
void InequalityGraph2D(Obj** grab, Obj** x, Obj** y, int32_t k);
void DoubleInequalityGraph(Obj** grab1, Obj** grab2, Obj** x, Obj** y, int32_t k);
