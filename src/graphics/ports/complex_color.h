// The colour that stands for a complex value: its phase on an eight-sector colour wheel.
#pragma once

#include "foundation/objects/cx.h"
#include "graphics/ports/colors.h"

// Sets red, green and blue of colour from the phase of z (muted: a darker yellow near the positive
// real axis); colour->set is left alone. The size of z plays no part; zero is green.
void SetComplexColoring(cx z, oColor* colour, unsigned char muted);
