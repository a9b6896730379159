// What the engine knows of each predefined function: inverses, simplifying f(f^-1(x)), expanding
// logarithms of products, antiderivatives and derivatives.
#pragma once

struct Obj;

// A detached call ';' of the function with id: f(f^-1(x)) gives x (the rest disposed of);
// anything else is returned unchanged. log(10^x) is not simplified here.
Obj** SimpFcall(Obj** call, int id);
// A detached call of ln or log (with or without a subscript base) on a product becomes the sum of
// the function on each factor, unless a factor before the last has a class above 2.
Obj** ExpandPredef(Obj** call);
// The inverse of id applied to a copy of x: 10^x for the common logarithm; null when there is no
// inverse or its declaration was refused.
Obj** ArcPredef(int id, Obj** x);
// An antiderivative F(u) of the function with id, consuming u; null (u untouched) for ids not listed.
Obj** PredInteg(int id, Obj** u);
// The chain rule for a detached call of id under the derivative operator D: f'(u)·(derivative of
// D·u), consuming D and call; for ids not listed the product D·call unchanged.
Obj** DerivIntFunction(Obj** D, Obj** call, int id);
// x·log_b(x/e) for a detached call log_b(x) whose base is constant in var, else null (call disposed
// of). 13229 naming the call when there is no variable.
Obj** inLog(Obj** var, Obj** call);

