// Helpers that converters use to build editor trees: they append to the row in ecCurrentString.
#pragma once

class eExpr;
class eString;
class ePseudo;
struct tsts;

extern eString* ecCurrentString;
extern unsigned char ecColorByte;
// Fence kind counter: counts down from 2 and wraps below 0 back to 2 (reset to 0 per conversion).
extern int ecParenType;

// Opens a slot at the end of the current row (the row may be replaced) and sets node into it.
void ecExpr(eExpr* node);
// Appends a word (several when the text is longer than a word holds) in the zero style.
void ecString(const char* text);
// The same in the symbol style (standard style 2), or in the given style.
void ecSymbol(const char* text);
void ecStyledString(const char* text, const tsts* style);
void ecSpace();
ePseudo* ecNewSpace();
// Appends a fence around row whose opening and closing kinds are the next of 2, 7, 1.
void ec_Parens(eString* row);
