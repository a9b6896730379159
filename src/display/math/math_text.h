// Math text: Mac Roman bytes in which symbols are drawn from the symbol font, measured and drawn
// by one walk so that a measured zone always matches what is drawn.
#pragma once

#include <cstdint>

#include "foundation/objects/zone.h"

// Classes of a byte of math text.
enum : int { kTxtPlain = 0, kTxtMinus, kTxtPrime, kTxtMappedPrime, kTxtSymbol, kTxtSpecial };

// The class of byte c; for kTxtSymbol *symbolByte is the symbol-font byte drawn in its place.
int TxtClass(unsigned char c, unsigned char* symbolByte);

// Width of length bytes of text at a level in fonts (a triple such as dPlain), on SizePort.
int32_t TxtWidth(int level, const int* fonts, const char* text, int length);
// Draws text on DrawPort from zone's left, baseline at zone top + axis + dQuarterSize[level].
void DrawTxt(int level, const int* fonts, const char* text, const oZone* zone);
// Completes zone for text whose left and axis line (top + axis) are given.
void SizeTxt(int level, const int* fonts, const char* text, oZone* zone);
