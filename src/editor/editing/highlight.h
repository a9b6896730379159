// Highlighting selections by inversion: ranges as highlighted zones, carets as one-unit bars.
//
// Inverting twice restores the picture, so the highlight is shown and hidden by the same calls.
// The widget operations belong to the shell, which installs them as hooks.
#pragma once

#include "foundation/objects/zone.h"

struct esel;
class oGraphPort;

void eInvertSel(esel* sel, unsigned char carets, unsigned char ranges);
void eHiliteThem(unsigned char carets, unsigned char ranges);
// Inverts ranges, and carets while the caret is shown.
void eHiliteToggle();
// Inverts carets only and flips BlinkThere.
void eHiliteBlink();
