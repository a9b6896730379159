// Placement of the active document window around the floating tool palette: moved or shortened
// when the palette is shown over it, grown back when the palette is hidden.
#pragma once

#include "foundation/objects/zone.h"

class oWindow;

// The widths of a document window's frame around its content (left, top with the title bar,
// right, bottom) when the window system does not tell them.
extern const oZone gap;

// The frame widths of w as the window system draws them, else gap.
oZone WindowFrameMargins(oWindow* w);

// The palette is about to stand at *palette (global; brought onto the screen in place). When it
// overlaps the active window horizontally and would cover the window's top, the window's top
// moves below the palette's bottom edge; when it would cover the window's bottom, the bottom
// moves above the palette. The window is moved, sized and told the change only when it changed.
void MakeRoomForPalette(oZone* palette);
// The palette stood at *palette and is hidden: a window whose top sat near the palette's lower
// edge grows up to where the palette's frame began; a tall window whose bottom sat near the palette's
// upper edge grows down to where the palette's bottom was.
void FillInBehindPalette(const oZone* palette);

// The rules alone, on a window zone w (global content), for the frame widths given; true when w
// changed. The window keeps at least 30 units of height.
bool RoomForPalette(const oZone& palette, const oZone& frame, oZone* w);
bool FillBehindPalette(const oZone& palette, const oZone& frame, oZone* w);
