// Tweaks: nudging selected parts away from their laid-out place, in 1/64 of their font size.
#pragma once

#include "foundation/objects/zone.h"

struct esel;

// Each tweak component stays within -kTweakLimit..kTweakLimit (half the font size either way).
constexpr int kTweakLimit = 32;

// Adds amount to the tweaks of the selected nodes (a partly selected word is cut first), or with
// remove resets them (with super, whole subtrees); with reselect, selects the result.
void SetTweak(esel* sel, const oPoint* amount, unsigned char remove, unsigned char super,
              unsigned char reselect);
// The nudge commands: one screen unit in direction (dx, dy).
void DoTweak(esel* sel, int dx, int dy);
void DoUntweak(esel* sel, unsigned char super);
// A Command-press at p: drag to tweak, or with Shift to remove tweaks (with Option, deep).
void DoDragTweak(oPoint* p);
// Draws or erases the ghost trail of every selection, after moving the widget's content by delta.
void AllTweakGhosts(const oPoint* delta);
