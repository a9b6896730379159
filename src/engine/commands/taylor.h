// Taylor series: the selected expression replaced by its Taylor polynomial in one variable about
// zero or about another variable, by command (dialog 823) and on replay (step 12).
#pragma once

#include <cstdint>

struct Obj;
class oListBox;

enum : short {
  kErrTaylorRelation = 13263,
  kAlertTaylorUnderivable = 13264,
  kAlertTaylorPointIsVariable = 13265,
  kAlertTaylorNoVariable = 13266,
};

// Orders the dialog accepts; the series has order + 1 terms.
constexpr int kMinTaylorOrder = 1;
constexpr int kMaxTaylorOrder = 99;
// Term counts a recorded step may hold.
constexpr int32_t kMinTaylorTerms = 2;
constexpr int32_t kMaxTaylorTerms = 100;

// The expansion variable and point of the running expansion (point: the integer 0 or a variable
// reference); both owned by the expansion and null outside it.
extern Obj** variable;
extern Obj** exppnt;

// The series of f (consumed) with n terms in `variable` about `exppnt`, keeping what is already
// polynomial in shape; the reserved word is passed through and not used.
Obj** DeriveTaylor(Obj** f, int n, char reserved);
// The general series: by power-series arithmetic about 0 where that applies (the same
// coefficients), else by derivatives; f consumed.
Obj** OtherTaylor(Obj** f, int n);
// The general series by repeated derivatives alone; f consumed.
Obj** DerivativeTaylor(Obj** f, int n);
// Whether h holds a derivative node on x (its parent then becomes the object of the next alert).
bool includespartial(Obj** h, Obj** x);
// The worker of step 12: asks for the variable, point and order, returns the series (e consumed;
// e itself when the dialog is cancelled).
Obj** Taylor(Obj** e);
// The dialog's lists (items 4 and 8): the variables to expand in, and the points to expand about.
oListBox* TaylorVarList(short item, int);
oListBox* TaylorPointList(short item, int);
// The order typed in dialog item 10 limited to 1..99, the number of terms shown in item 12.
void TaylorMaxTCheck(short item, int a, int b);
// The order the dialog would accept for a typed order.
int ClampTaylorOrder(long typed);
void DoTaylor();
// Replay of step 12 on its part: the recorded terms, expansion point and variable.
Obj** ReTaylor(Obj** e, const int32_t* data, int n, Obj** conc);
