// The canonical order of the terms of a sum and the factors of a product, with its rank tables.
//
// Every comparison returns 1 when its first argument goes first, 2 when the second goes first and
// 3 for a tie. Comparisons read the trees in place; they never copy or allocate.
#pragma once

#include <array>

#include "foundation/objects/obj.h"

enum : int { kOrderFirst = 1, kOrderSecond = 2, kOrderTie = 3 };

// Rank of a type among factors (motab) and among terms (aotab), indexed by type code - 32;
// lower ranks go first.
extern const std::array<unsigned char, 96> motab;
extern const std::array<unsigned char, 96> aotab;

// Compares two nodes of the same rank, writing 1, 2 or 3 into the out-parameter.
extern ObjMsgTable<void(Obj**, Obj**, int*)> OrderMsg;

int AddOrder(Obj** a, Obj** b);
int MultOrder(Obj** a, Obj** b);
// The same two orders given the algebraic classes ca of a and cb of b, for callers that know them
// already (sorting computes each entry's class once rather than at every comparison).
int AddOrderOfClass(Obj** a, int ca, Obj** b, int cb);
int MultOrderOfClass(Obj** a, int ca, Obj** b, int cb);
int aorder(Obj** a, Obj** b);
int morder(Obj** a, Obj** b);
// Byte-by-byte comparison as signed characters; a prefix goes first.
int CmpStr(const char* s1, const char* s2);

// The handlers of OrderMsg.
void orUn(Obj** a, Obj** b, int* r);
void orBin(Obj** a, Obj** b, int* r);
void orTrin(Obj** a, Obj** b, int* r);
void orAssoc(Obj** a, Obj** b, int* r);
void orAdd(Obj** a, Obj** b, int* r);
void orStr(Obj** a, Obj** b, int* r);
void orInt(Obj** a, Obj** b, int* r);
void orReal(Obj** a, Obj** b, int* r);
void orVarRef(Obj** a, Obj** b, int* r);
void orUnkInf(Obj** a, Obj** b, int* r);
