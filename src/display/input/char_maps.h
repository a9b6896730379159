// Character classes of typing, the Symbol-font and apostrophe maps, the typed names that build
// operators, and the typed characters that stand for operators.
#pragma once

#include <cstdint>

// Typing classes of a MacRoman byte.
enum : uint8_t { kCharNone = 0, kCharSymbolic = 1, kCharNumeric = 2, kCharOperator = 3, kCharClosing = 5 };
extern const uint8_t keycharmap[256];
// The class of a code; a code with a nonzero high byte has none.
int CharClass(int code);
bool IsSymbolicChar(int code);
bool IsNumericChar(int code);

// Byte conversions (0 when there is no pair).
unsigned char SymbolToVand(unsigned char ch);
unsigned char VandToSymbol(unsigned char ch);
unsigned char ApostropheToVand(unsigned char ch);
unsigned char VandToApostrophe(unsigned char ch);
extern const unsigned char Symbol2VandMap[];      // 57 pairs then 0
extern const unsigned char Apostrophe2VandMap[];  // 60 pairs then 0

// A typed name that builds an operator node when '(' follows it.
struct OpFunction {
  uint8_t count;
  char type;
  char name[14];
};
extern const OpFunction OpFunctionList[];  // 19 entries, then one with count 0
const OpFunction* FindOpFunction(const char* name);

// The operator type a typed character stands for (itself when not listed), and whether it
// selects the operator's alternate form.
unsigned char TypedOperator(unsigned char ch);
bool TypedAlternate(unsigned char ch);
