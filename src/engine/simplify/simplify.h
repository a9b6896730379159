// The simplifier: one bottom-up pass through the per-type table SimplifyMsg, repeated passes in
// auto-simplify mode, the Simplify and Rationalize Denominator commands.
//
// Every handler takes ownership of the node it is given and delivers its result through the
// result slot, which the caller initialises to the node.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

// Index origin of subscripts.
constexpr int MatStart = 1;
// Passes of auto-simplification at most.
constexpr int kMaxAutoSimplifyPasses = 10;

enum : short {
  kErrConditionalColumns = 13213,
  kErrEvalAtLimits = 13214,
  kInfoIntegralLeft = 13221,
  kErrIndexAbove = 13225,
  kErrIndexBelow = 13226,
  kErrIndexShape = 13235,
  kErrConditionNaN = 13183,
};

extern ObjMsgTable<void(Obj**, Obj***)> SimplifyMsg;

// Fills SimplifyMsg and installs the simplifier's hooks for the layers below.
void InitSimplifier();

// One pass; consumes e. Fatal "SimpOne" for null.
Obj** SimpOne(Obj** e);
// SimpOne, also giving through *cls the class of the result where its handler knew it without
// classing the result again, else 0.
Obj** SimpOneClassed(Obj** e, int* cls);
// A handler's last act: the class of the result it hands back, which SimpOneClassed passes on
// when that result is the one handed back.
void ReportResultClass(Obj** result, int cls);
Obj** Simplify(Obj** e);
// Passes until nothing changes (at most 10) when AutoSimplifyMode is on; e untouched when off.
Obj** DoAutoSimplify(Obj** e);
// The worker of step id 1: repeated passes in auto mode, else one pass.
Obj** SimplifyManip(Obj** e);
// The light pass of user transformations (products rebuilt without sorting or combining).
Obj** SimpNiceOne(Obj** e);
Obj** DoNiceAutoSimplify(Obj** e);
// Pre-order rewrite of e by fn, then of every operand of the result.
Obj** TravObj2(Obj** e, Obj** (*fn)(Obj**));
// The worker of step id 20: rationalises the denominator of a quotient.
Obj** MultiplyByOne(Obj** e);
// The exact form of a constant call, or null.
Obj** SimpIntFunction(Obj** call);

// Handlers of SimplifyMsg not in the sum, product and power files.
void siOther(Obj** e, Obj*** result);
void siFcall(Obj** e, Obj*** result);
void siAbs(Obj** e, Obj*** result);
void siFact(Obj** e, Obj*** result);
void siAdjoint(Obj** e, Obj*** result);
void siIndex(Obj** e, Obj*** result);
void siConditional(Obj** e, Obj*** result);
void siEvalAt(Obj** e, Obj*** result);
void siParen(Obj** e, Obj*** result);
void siIntegral(Obj** e, Obj*** result);
void siSym(Obj** e, Obj*** result);
void siNum(Obj** e, Obj*** result);
void siVarInt(Obj** e, Obj*** result);
Obj** siConvertDOverDxBack(Obj** e);
bool eaOK(Obj** e, Obj** x);

// Handlers of the product and power files.
void siMult(Obj** e, Obj*** result);
void siDiv(Obj** e, Obj*** result);
void siNiceMult(Obj** e, Obj*** result);
void siPow(Obj** e, Obj*** result);
void siSqrt(Obj** e, Obj*** result);
void siRoot(Obj** e, Obj*** result);

// Whether x is known to be real and not negative: a number, a constant or a variable whose value
// or bounds say so, an even power, or a sum, product, quotient, power or root of such.
bool KnownNonNegative(Obj** x);

// The exponent n of e = v^n (v a variable, n an integer leaf) when siPow, with its operands
// simplified as they are, would give v^n back, v for n = 1 or 1 for n = 0; -1 for any other e.
int64_t PlainPowerOfVariable(Obj** e);

// The numeric parts of powers: 0 when they produced *result (b and e consumed), 1 when the power
// must be handled symbolically.
int powPrecalc(Obj** b, Obj** e, Obj*** result);
int Sbaseintreal(Obj** b, Obj** e, Obj*** result);
