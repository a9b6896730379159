// The automatic modes and the replay flag.
#include "engine/conclusions/modes.h"

uint8_t AutoSimplifyMode = 0;
uint8_t AutoCasingMode = 0;
uint8_t ReManipulating = 0;
uint8_t HoldArbitraryConstants = 0;
