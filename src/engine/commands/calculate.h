// The Calculate command: the selection replaced by its numeric value, falling back to its operands
// where the whole has no value.
#pragma once

struct Obj;

// The object that replaces obj (consumed): its value, or obj with its operands calculated.
Obj** Calculate(Obj** obj);
// The worker of step id 4: Calculate, then auto-simplification.
Obj** CalculateIt(Obj** obj);
void DoCalculate();
