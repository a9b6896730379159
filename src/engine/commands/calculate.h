// The Calculate command: the selection replaced by its numeric value, falling back to its operands
// where the whole has no value; and the rounding, real, imaginary and conjugate commands.
#pragma once

struct Obj;

// The object that replaces obj (consumed): its value, or obj with its operands calculated.
Obj** Calculate(Obj** obj);
// The worker of step id 4: Calculate, then auto-simplification.
Obj** CalculateIt(Obj** obj);
void DoCalculate();
// Each issues its command code (0x8001 .. 0x8006), which wraps the selection in a predefined
// function (round 38, round up 37, round down 36, real part 33, imaginary part 34, conjugate 42)
// and calculates it.
void DoRoundIt();
void DoRoundItUp();
void DoRoundItDown();
void DoGetRealPart();
void DoGetImagPart();
void DoGetComplexConjugate();
