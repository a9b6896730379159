// Character search across a subtree (the walks themselves are node operations).
#pragma once

#include <cstdint>

class eExpr;

// The horizontal position of the first ch in the node, from its left edge; half its width when
// the node does not hold ch.
int32_t WhereChar(eExpr* node, char ch);
