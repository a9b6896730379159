// Constructors of expression nodes: by arity, matrices, and shorthands named after the operation.
//
// Every constructor takes ownership of the operands handed to it (null leaves a slot empty) and
// attaches them with the slot setters, so each operand gets its parent and index.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

// Most operands of an n-ary node, and most elements of a matrix.
constexpr int32_t kMaxOperands = 32000;
// Largest matrix dimension (rows and cols share one word, 16 bits each).
constexpr int32_t kMaxMatrixDimension = 0xFFFF;

Obj** NewUn(unsigned char type, Obj** a);
Obj** NewBin(unsigned char type, Obj** a, Obj** b);
// A node with n empty slots for the caller to fill; more than 32,000 raises 13174 before
// anything is allocated.
Obj** NewNary(unsigned char type, int32_t n);
// An 'm' node with rows x cols empty element slots (row-major) and the dimension word after them.
// Dimensions beyond 16 bits or more than 32,000 elements raise 13174 before anything is allocated.
Obj** NewMatrix(int32_t rows, int32_t cols);
// The dimensions of a matrix; fatal "GetDimensions" for anything else.
void GetDimensions(Obj** m, int* rows, int* cols);

Obj** nPlus(Obj** a, Obj** b);
Obj** nPlus(Obj** a, Obj** b, Obj** e);
Obj** nPlus(Obj** a, Obj** b, Obj** e, Obj** d);
// a + (-b)
Obj** nMinus(Obj** a, Obj** b);
Obj** nTimes(Obj** a, Obj** b);
Obj** nTimes(Obj** a, Obj** b, Obj** e);
Obj** nTimes(Obj** a, Obj** b, Obj** e, Obj** d);
Obj** nDiv(Obj** a, Obj** b);
// 1 / a
Obj** nRecip(Obj** a);
Obj** nPower(Obj** a, Obj** b);
// a ^ 2
Obj** nSquare(Obj** a);
// a ^ (1/3)
Obj** nCubeRoot(Obj** a);
Obj** nSqrt(Obj** a);
// The b-th root of a.
Obj** nRoot(Obj** a, Obj** b);
Obj** nAbs(Obj** a);
Obj** nNegate(Obj** a);
// a subscripted by b.
Obj** nIndex(Obj** a, Obj** b);
Obj** nRange(Obj** a, Obj** b);
Obj** nEqual(Obj** a, Obj** b);
// Predefined function id applied to a.
Obj** nFcall(int id, Obj** a);
// Function object f applied to a.
Obj** nFFcall(Obj** f, Obj** a);
// 1 x 1, 1 x 2 and 1 x 3 matrices of the operands.
Obj** nList(Obj** a);
Obj** nList(Obj** a, Obj** b);
Obj** nList(Obj** a, Obj** b, Obj** e);
// Value a if b, value e if d.
Obj** nConditional(Obj** a, Obj** b, Obj** e, Obj** d);
// Value a if b, p if d, e if f.
Obj** nTriConditional(Obj** a, Obj** b, Obj** p, Obj** d, Obj** e, Obj** f);
