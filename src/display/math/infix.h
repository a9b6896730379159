// Operators written in one row: sums, products, negation, ranges, cross and dot products,
// relations and lists, laid out by one pair of routines from an operator table.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

// Spaces before and after the operator text are in sixteenths of the node's dSize.
void SizeInfix(Obj** node, const char* text, int32_t before, int32_t after);
void DrawInfix(Obj** node, const char* text, int32_t before);
// A number, a power of a number or a quotient of two numbers: gets a dot in a product.
bool looksLikeANumber(Obj** obj);
// Registers the handlers of every infix type.
void InstallInfixHandlers();
