// Structural equivalence of object trees in three modes: mathematical equality (Equivalent),
// "nothing changed" (IsSameThing) and pattern matching with wildcards (set up by the matcher).
//
// Comparing encodes leaves in place on the way (a declared name becomes a reference, number text
// a number), so callers must tolerate that change of representation.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

extern uint8_t SameThing;
extern uint8_t UseWild;
extern uint8_t CheckPlausible;
extern int32_t levelfromtop;

// Per-type comparison of two objects of that type.
extern ObjMsgTable<bool(Obj**, Obj**)> EquivalentMsg;

// Sets the mode flags for one comparison (same-thing mode or not, no wildcards) and puts the
// caller's back afterwards, also on an error.
class EquivModes {
 public:
  explicit EquivModes(uint8_t same);
  ~EquivModes();
  EquivModes(const EquivModes&) = delete;
  EquivModes& operator=(const EquivModes&) = delete;

 private:
  uint8_t same_, wild_;
  int32_t level_;
};

// h with the parentheses around it looked through.
Obj** SkipParens(Obj** h);

bool Equivalent(Obj** a, Obj** b);
bool IsSameThing(Obj** a, Obj** b);
// The recursion under the current mode flags.
bool Equiv(Obj** a, Obj** b);
// Both sums of equally many terms where, position by position, exactly one of the two terms is
// a negation of the other.
bool IsAddInverse(Obj** a, Obj** b);
// Whether a sub-tree of h (h itself included) is equivalent to x.
bool OccursIn(Obj** h, Obj** x);
// Replaces every sub-tree of e equivalent to pattern by a copy of replacement; consumes e.
Obj** SubstAll(Obj** e, Obj** pattern, Obj** replacement);

// Two reals equal to 13 significant digits (or both zero).
bool RealsEquivalent(double x, double y);
// Two references' declarations: the same one, or declarations of one name and kind in different theories.
bool DeclsEquivalent(Obj** da, Obj** db);

// Handlers.
bool eqUnk(Obj** a, Obj** b);
bool eqInt(Obj** a, Obj** b);
bool eqReal(Obj** a, Obj** b);
bool eqNumText(Obj** a, Obj** b);
bool eqSym(Obj** a, Obj** b);
bool eqWild(Obj** a, Obj** b);
bool eqVarRef(Obj** a, Obj** b);
bool eqVarDef(Obj** a, Obj** b);
bool eqOther(Obj** a, Obj** b);
bool eqInteg(Obj** a, Obj** b);
bool eqMat(Obj** a, Obj** b);
bool eqProp(Obj** a, Obj** b);
bool eqGraphic(Obj** a, Obj** b);
