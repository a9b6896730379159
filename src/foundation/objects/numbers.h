// Number and other leaf objects, the text form of numbers, and the small numeric predicates.
//
// Numbers are leaves of three kinds: an integer 'i' (a magnitude up to 2,147,483,647), a real 'r'
// (a non-negative double) and a number text 'n' (the digits as typed). Leaves carry no sign: a
// negative number is a negation node over a leaf. Number text uses "." as the point, the byte 0x90
// as the exponent letter, "?" for not-a-number, 0xB0 for +infinity and "-" 0xB0 for -infinity,
// whatever the process locale.
#pragma once

#include <cstdint>

#include "foundation/objects/cx.h"

struct Obj;

constexpr unsigned char kExponentChar = 0x90;
constexpr unsigned char kInfinityChar = 0xB0;
// A number text holds at most this many characters (plus a NUL).
constexpr int kMaxNumberText = 31;

// Significant digits of number text on screen and in tables (FormatReal mode 0). The notebook
// layer copies it from the active notebook's preferences; it is clamped to 1..17 when used.
extern int gDisplayPrecision;

// ---- Leaf constructors (each returns a new object that the caller owns) ----
// For n < 0 a negation over the magnitude; -2,147,483,648 becomes a negation over a real.
Obj** NewInt(int32_t n);
// Infinity: the predefined infinity (negated below 0); not-a-number: the unknown box; a value
// within 1e-15 (relative) of an integer: that integer; otherwise a real leaf, negated below 0.
Obj** NewReal(double x);
// Parts below 1e-13 of the other part are dropped; the imaginary unit is predefined id 4.
Obj** NewComplex(cx z);
// Text leaves keep at most 31 characters.
Obj** NewNum(const char* text);
Obj** NewSym(const char* name);
Obj** NewWild(char letter);
// The unknown '?' (the empty box).
Obj** NewUnk();
Obj** nZero();
Obj** nOne();
Obj** nTwo();
Obj** nThree();
Obj** nMOne();

// ---- Conversions ----
// Turns a number text into an integer (1 to 9 digits) or a finite real, in place; a text whose
// value is infinite or not-a-number stays text. Returns the new type.
int EncodeNum(Obj** h);
// Turns an integer leaf into its number text. Returns 'n'.
int DecodeInt(Obj** h);
// Turns a real leaf into number text of 14 digits for editing. The selection position *where
// (start << 16 | end, within the number as displayed) moves with the text; where may be null and
// the special codes -8 .. -1 are left alone. Returns 'n'.
int DecodeReal(Obj** h, uint32_t* where);
// The value of number text; text that cannot be read is 0.
double StringToReal(const char* text);
double NumToReal(Obj** h);
// The value of an integer, real or number text, negations and the predefined infinity included;
// 13171 for anything else.
double GetReal(Obj** h);
// The value of an integer or number text (truncated toward zero, saturated to 32 bits;
// not-a-number gives -2,147,483,648), negations included; 13171 for anything else.
int32_t GetInt(Obj** h);
// Writes x into text (room for 32 bytes). Mode 0: display precision; 1: 17 digits (files);
// 2: 14 digits (editing). The exponent is the byte 0x90 unless asciiExponent, without "+" or
// leading zeros.
void FormatReal(double x, char* text, bool asciiExponent, int mode);
void FormatInt(int32_t n, char* text);
// True for 1 to 9 decimal digits and nothing else.
bool LooksInt(const char* text);
// True when name, trailing primes (apostrophes) aside, is one character.
bool OneCharSym(const char* name);

// ---- Predicates (a negation node is looked through where it says so) ----
// Integer 0 or real 0.0 under any number of negations.
bool IsZero(Obj** h);
// Integer 1 or real 1.0.
bool IsOne(Obj** h);
// A negation over integer 1 or real 1.0.
bool IsMOne(Obj** h);
bool IsTwo(Obj** h);
// An integer leaf, or a number text that LooksInt.
bool IsInt(Obj** h);
// An integer leaf or a negation over one.
bool IsInteger(Obj** h);
// A real leaf or a negation over one.
bool IsReal(Obj** h);
bool IsUnk(Obj** h);
