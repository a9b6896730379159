// Algebraic class of an expression (constant, scalar, matrix, operator, function), commutation,
// and whether an expression depends on a variable.
#pragma once

struct Obj;

// 1 constant, 2 scalar, 3 matrix or vector, 4 operator, 5 function; fatal "UnCommute" for a type
// without a class. Symbols met on the way are encoded in place.
int GetClass(Obj** h);
// True when a·b may be written b·a.
bool CommutesWith(Obj** a, Obj** b);
// As CommutesWith, element by element when b is a matrix.
bool commutesWithMaybeMatrix(Obj** a, Obj** b);
// True when h does not depend on x (x may be null: then only the knowledge of h's variables counts).
bool IsConstant(Obj** h, Obj** x);
