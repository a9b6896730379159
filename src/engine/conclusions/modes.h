// The automatic modes every step records: simplify until unchanged, and split into cases.
//
// Both are copied from the active notebook's preferences when it is activated or its preferences
// change, and set from each step during a replay.
#pragma once

#include <cstdint>

extern uint8_t AutoSimplifyMode;
extern uint8_t AutoCasingMode;
// 1 while a recorded conclusion is being replayed.
extern uint8_t ReManipulating;
// 1 while integration by parts works out its integrals: the integrator adds no arbitrary constant
// of its own, since the whole answer takes one.
extern uint8_t HoldArbitraryConstants;
