// Sideways drawing: port operations that swap x and y while a sideways fence or tree is drawn, so
// one piece of code draws both orientations.
#pragma once

#include <cstdint>

#include "foundation/objects/zone.h"

// Set by a sideways fence or tree while it lays out or draws.
extern unsigned char SideVertical;

// Swaps the two values only while SideVertical is set.
void SideFlip(int32_t* a, int32_t* b);
// The zone with its left/top and right/bottom swapped while SideVertical is set.
oZone SideZone(const oZone& z);
void SideMoveTo(int32_t x, int32_t y);
void SideLineTo(int32_t x, int32_t y);
void SideMove(int32_t dx, int32_t dy);
void SideLine(int32_t dx, int32_t dy);
// The port's horn (a quarter arc) in the zone, with SideVertical as its orientation.
void SideHorn(const oZone* zone, int32_t pen, int kind);

// Delimiter width for a fence of the given height and font size (kinds 0-15).
int32_t GoodFenceWidth(int32_t height, int32_t size, int kind);
// Draws one delimiter inside the zone (in the fence's frame); closing mirrors it.
void fencedraw(const oZone* zone, int32_t size, int kind, unsigned char closing);
