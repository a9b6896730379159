// Matching of an expression against a pattern with wildcards, with sums and products matched out
// of order and operands left over at the top level, and plugging the bindings into a result.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

// Bindings of the letters a..z, then the operands left over on the left (26) and right (27).
constexpr int kWildArgs = 28;
extern Obj** WildArgs[kWildArgs];
extern uint8_t WildcardsFree;
// The operators ('+' or '*') that join the left and right left-overs to a result; 0 when none.
extern uint8_t TopLeftOverOpL;
extern uint8_t TopLeftOverOpR;

// Registers the matcher of sums and products with the structural comparison.
void InitWildcards();
// Compares e with one wildcard of a pattern, binding its letter (the comparison's wildcard case).
bool ProcessWild(Obj** e, Obj** wildcard);
// Whether e matches pattern; the bindings stay until the next call.
bool EqWild(Obj** e, Obj** pattern);
// Whether e is of the class a wildcard letter accepts.
bool WildcardsType(Obj** e, char letter);
// e with every bound wildcard replaced by its binding and the left-overs joined back; consumes e.
Obj** PlugInWildcards(Obj** e);
// e is 1 for '*' or 0 for '+'.
bool IsIdentity(Obj** e, unsigned char op);
