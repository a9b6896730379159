// The numeric evaluator: expression trees evaluated onto the value stack through the table CalcMsg.
//
// Every handler leaves exactly one entry on the value stack. Variables evaluate through their
// temporary values and definitions in the current theory's knowledge; user functions bind their
// wildcard parameters to argument entries on the stack (CurrentArgs). Every global an evaluation
// changes is put back by a scope guard, on success and on error.
#pragma once

#include <cstdint>

#include "foundation/objects/cx.h"
#include "foundation/objects/obj.h"

enum : short {
  kErrNotAConstant = 13181,
  kErrBadParameter = 13188,
  kErrUndeclaredFunction = 13200,
  kErrBadConditional = 13213,
  kErrBadEvalAt = 13214,
  kErrNoFunctionDefinition = 13222,
  kErrRangeNotScalarVariable = 13224,
  kErrArgumentMismatch = 13227,
  kErrTooManyArguments = 13228,
  kErrNoVariableValue = 13247,
};

// Most parameters one user-function call binds.
constexpr int kMaxFunctionArgs = 16;

// 1 while variables evaluate through temporary values and definitions; 0: only numbers,
// predefined constants and bound parameters (other variables raise 13247).
extern bool ThruVars;
// Per wildcard letter 'a' .. 'z': the stack entry holding a bound parameter's value, or null.
extern unsigned char* CurrentArgs[26];
extern ObjMsgTable<void(Obj**)> CalcMsg;

// Registers the handlers, makes the value stack and installs the numeric layer's slots
// (InstallNumeric); ExitNumeric empties the evaluator's record again.
void InitNumeric();
void ExitNumeric();

// ---- Computations ----
// Empties the value stack and the parameter bindings.
void StartCalc(bool thruVars);
// Fatal "EndCalc" unless the value stack is empty.
void EndCalc();
// Pushes the value of h; an error names the innermost node being evaluated.
void CalcObj(Obj** h);
// One value of obj, evaluated through variables. Called inside another evaluation (range ends,
// bounds) they evaluate above its entries and leave them, and its bindings, as they were.
double CalcToReal(Obj** obj);
// CalcToReal for a caller that can go on without the value: false when obj has none (the error
// is dropped); a stop the user asked for still goes on up.
bool TryCalcToReal(Obj** obj, double* value);
cx CalcToComplex(Obj** obj);
int32_t CalcToInt(Obj** obj);
// CalcToReal with the error dropped: NaN when obj has no value.
double CalcRealOrNaN(Obj** obj);
void CalcTo2Vector(Obj** obj, double* x, double* y);
void CalcTo3Vector(Obj** obj, double* x, double* y, double* z);

// ---- Temporary values of variables ----
void SetTempValue(Obj** var, double x);
// Takes the kind and value from the top entry (of a vector or matrix, its first element) and pops it.
void PopTempValue(Obj** var);
// Clears the temporary value.
void ResetTempValue(Obj** var);
// Pushes expr's value, then clears var's temporary value (also when an error leaves).
void CalcAtValue(Obj** var, Obj** expr);
// expr at var = valueExpr.
void CalcAtOne(Obj** var, Obj** valueExpr, Obj** expr);
double CalcAtOneToReal(Obj** var, double x, Obj** expr);

// ---- Pieces of the walk ----
// Pushes the value of a variable expression; false when it has none to push.
bool eElement(Obj** v);
// Records statement (null: nothing) as a premise of the conclusion being built.
void RecordUsedStatement(Obj** statement);
// Whether the evaluation is for a graph (the current theory is a graph's or inside one).
bool EvaluatingForGraph();
// Pushes a predefined constant: 1 pi, 2 e, 3 infinity, 4 i, 5 one degree, 64 .. 72 graph window
// ends; 13181 for any other id.
void EvIntConstant(int id);
// The stack entry bound to a wildcard's letter, or null.
unsigned char* GetCalcWild(Obj** wild);
// False only when evaluating var as defined by a fact of kind rel ('=', 'f', 'd') nests too deeply.
bool NotRecursive(Obj** var, char rel);
// Pushes the product of operands i .. end, each operator factor acting on everything after it.
void EvOpFromHere(Obj** product, int i);
// Pushes the sum, over the range of the sum operator s (operand i), of the rest of the product.
void EvSumProd(Obj** product, int i, Obj** s);
// The raw word a node keeps after its slots (a limit's side, a derivative's form), or 0 when its
// record has no room for one.
intptr_t WordAfterSlots(Obj** node);
