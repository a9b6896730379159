// Number and other leaf objects, number text in both directions, and the numeric predicates.
#include "foundation/objects/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/streams/c_locale.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/obj.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/real_utils.h"

// Builds leaf objects for numbers, symbols and wildcards, converts number leaves to and from text,
// and tests their values. The integer and real constructors put the sign in a negation node, so
// readers and predicates reach a negative value's magnitude through `Negated`. `EncodeNum` turns a
// text leaf into 'i' or 'r' and `DecodeInt` and `DecodeReal` turn it back, all in place, so the
// handle stays the same. `StringToReal` and `FormatReal` hold the text rules for reals in the two
// directions; the precision set here matters to `FormatReal` mode 0 alone.
int gDisplayPrecision = 6;

namespace {

constexpr int kEditDigits = 14;
constexpr int kFileDigits = 17;

// Copies at most kMaxNumberText characters and a NUL.
void CopyText(char* to, const char* from) {
  // The target needs room for kMaxNumberText + 1 bytes; longer text is cut without notice.
  size_t n = 0;
  while (n < kMaxNumberText && from[n]) ++n;
  std::memcpy(to, from, n);
  to[n] = 0;
}

Obj** NewIntLeaf(uint32_t magnitude) {
  Obj** h = NewObj('i', sizeof(uint32_t));
  ObjInt(h) = magnitude;
  return h;
}

Obj** NewRealLeaf(double magnitude) {
  Obj** h = NewObj('r', sizeof(double));
  ObjReal(h) = magnitude;
  return h;
}

Obj** NewTextLeaf(unsigned char type, const char* text) {
  Obj** h = NewObj(type, kObjTextSize);
  CopyText(ObjText(h), text ? text : "");
  return h;
}

// Gives 0 for a null handle or an empty one, which lets the predicates take the null that
// `Negated` may return.
unsigned char TypeOf(Obj** h) { return h && *h ? (*h)->type : 0; }

// The operand of a negation, or null.
Obj** Negated(Obj** h) {
  // The count test keeps a negation that has no operand slot from being read past its end.
  if (TypeOf(h) != '-' || (*h)->count <= FirstSubObj(h)) return nullptr;
  return SubObj(h, FirstSubObj(h));
}

// Number text does not match here, so a leaf still holding the text "0" is not zero to `IsZero`
// until `EncodeNum` has run.
bool IsLeafValue(Obj** h, uint32_t integer, double real) {
  switch (TypeOf(h)) {
    case 'i': return ObjInt(h) == integer;
    case 'r': return ObjReal(h) == real;
    default: return false;
  }
}

// floor(x + 0.5) as a 32-bit integer, saturated at the ends of the range.
int32_t NearestInt32(double x) {
  const double n = std::floor(x + 0.5);
  // Written as a negated comparison so that not-a-number also ends here, before the cast, which
  // would be undefined for it.
  if (!(n > INT32_MIN)) return INT32_MIN;
  if (n >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(n);
}

int32_t SaturatedInt32(double x) {
  if (std::isnan(x)) return INT32_MIN;
  const double t = std::trunc(x);
  if (t <= INT32_MIN) return INT32_MIN;
  if (t >= INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(t);
}

// Plain negation of INT32_MIN would overflow.
int32_t SaturatedNegation(int32_t v) { return v == INT32_MIN ? INT32_MAX : -v; }

// Formats with "%-1.*Lg" in the C locale.
void FormatDigits(char* out, size_t size, double x, int digits) {
  oCLocaleScope cLocale;
  std::snprintf(out, size, "%-1.*Lg", digits, static_cast<long double>(x));
}

// True when the mantissa (before any "e") has no digit from 0 to 8.
bool MantissaAllNines(const char* text) {
  for (const char* p = text; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '8') return false;
  }
  // "9.99e+20" passes, since the scan stops at the "e"; "0.99" fails because of its zero.
  return true;
}

// "e+07" becomes the exponent character and "7"; "e-05" becomes it and "-5".
void RewriteExponent(char* text, bool asciiExponent) {
  char* e = std::strchr(text, 'e');
  if (!e) return;
  if (!asciiExponent) *e = static_cast<char>(kExponentChar);
  char* digits = e + 1;
  if (*digits == '+') std::memmove(digits, digits + 1, std::strlen(digits + 1) + 1);
  if (*digits == '-') ++digits;
  // Skips leading zeros but keeps the last digit, so an exponent of "00" would leave "0". The
  // moves take the NUL along.
  char* first = digits;
  while (*first == '0' && first[1] != 0) ++first;
  if (first != digits) std::memmove(digits, first, std::strlen(first) + 1);
}

int IndexOf(const char* text, unsigned char ch) {
  const char* p = std::strchr(text, ch);
  return p ? static_cast<int>(p - text) : -1;
}

// Moves one selection position from the displayed text onto the editing text.
int MapPosition(int position, const char* shown, const char* edited) {
  const int shownLength = static_cast<int>(std::strlen(shown));
  const int shift = static_cast<int>(std::strlen(edited)) - shownLength;
  const int exponent = IndexOf(shown, kExponentChar);
  // Positions in the exponent or at the end keep their distance from the end of the text. With
  // "3.14159" shown and "3.1415926535898" edited, the shift is 8 and position 7 becomes 15.
  if ((exponent >= 0 && position > exponent) || position >= shownLength) return position + shift;
  const int shownPoint = IndexOf(shown, '.');
  const int editedPoint = IndexOf(edited, '.');
  // Elsewhere the digits before the position are what counts: the shown point is taken out and the
  // edited point, if passed, put back. Position 3 in "1.23457" becomes 2 in "1234567890", after
  // the same two digits.
  if (shownPoint >= 0 && shownPoint < position) {
    --position;
    if (editedPoint >= 0 && editedPoint <= position) ++position;
    return position;
  }
  if (editedPoint >= 0 && editedPoint < position) ++position;
  return position;
}

}  // namespace

// ---- Leaf constructors ----

Obj** NewInt(int32_t n) {
  // The magnitude does not fit an int32_t. `NewReal` does not call back here for this value,
  // because it excludes INT32_MIN from its integer case.
  if (n == INT32_MIN) return NewReal(-2147483648.0);
  if (n >= 0) return NewIntLeaf(static_cast<uint32_t>(n));
  return nNegate(NewIntLeaf(static_cast<uint32_t>(-n)));
}

Obj** NewReal(double x) {
  if (oIsInfinity(x)) {
    Obj** infinity = NewPredef(kPredefInfinity);
    return x < 0 ? nNegate(infinity) : infinity;
  }
  if (oIsNAN(x)) return NewUnk();
  // Also catches negative zero, and keeps the quotient below from being 0/0.
  if (x == 0) return NewIntLeaf(0);
  const int32_t n = NearestInt32(x);
  // The divisor is about twice x, so this is a relative test. 0.3 rounds to 0 and gives 1, so it
  // stays real; 1e10 saturates to INT32_MAX and fails as well.
  if (n != INT32_MIN && std::fabs((n - x) / (x + n)) < 1e-15) return NewInt(n);
  Obj** leaf = NewRealLeaf(std::fabs(x));
  return x < 0 ? nNegate(leaf) : leaf;
}

Obj** NewComplex(cx z) {
  if (z.re == 0 && z.im == 0) return NewIntLeaf(0);
  // With a zero real part the quotient is infinite and fails here, and the next test returns the
  // imaginary term alone. Both parts zero would give not-a-number, hence the earlier exit.
  if (std::fabs(z.im / z.re) < 1e-13) return NewReal(z.re);
  Obj** imaginary = nTimes(NewReal(z.im), NewPredef(kPredefI));
  if (std::fabs(z.re / z.im) < 1e-13) return imaginary;
  return nPlus(NewReal(z.re), imaginary);
}

Obj** NewNum(const char* text) { return NewTextLeaf('n', text); }

Obj** NewSym(const char* name) { return NewTextLeaf('\'', name); }

Obj** NewWild(char letter) {
  Obj** h = NewObj('`', 2);
  ObjWild(h) = letter;
  (&ObjWild(h))[1] = 0;
  return h;
}

Obj** NewUnk() { return NewObj('?', 0); }

Obj** nZero() { return NewInt(0); }
Obj** nOne() { return NewInt(1); }
Obj** nTwo() { return NewInt(2); }
Obj** nThree() { return NewInt(3); }
Obj** nMOne() { return NewInt(-1); }

// ---- Conversions ----

int EncodeNum(Obj** h) {
  const char* text = ObjText(h);
  if (LooksInt(text)) {
    // The value must be read before it is stored, since the number overwrites the text in the same
    // payload. Nine digits at most, so it fits 32 bits.
    const uint32_t value = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
    (*h)->type = 'i';
    ObjInt(h) = value;
    return 'i';
  }
  const double value = StringToReal(text);
  if (oIsWicked(value)) return 'n';
  (*h)->type = 'r';
  ObjReal(h) = value;
  return 'r';
}

int DecodeInt(Obj** h) {
  const uint32_t value = ObjInt(h);
  // An integer leaf is too small for text. Growing may replace the block behind the handle, so the
  // value is read before and `ObjText` is taken after.
  _ResizeObjHandle(h, kObjHeaderSize + kObjTextSize, 0);
  std::snprintf(ObjText(h), kObjTextSize, "%-1lu", static_cast<unsigned long>(value));
  (*h)->type = 'n';
  return 'n';
}

int DecodeReal(Obj** h, uint32_t* where) {
  const double x = ObjReal(h);
  char shown[kObjTextSize], edited[kObjTextSize + 8];
  FormatReal(x, shown, false, 0);
  FormatReal(x, edited, false, 2);
  // When only the displayed form has an exponent, a zero one is added to the editing text, so
  // positions in the exponent have somewhere to land and the value is unchanged. The literal is
  // split so that the zeros are not read as part of the hex escape.
  if (IndexOf(shown, kExponentChar) >= 0 && IndexOf(edited, kExponentChar) < 0) {
    std::strncat(edited, "\x90" "0000", sizeof edited - std::strlen(edited) - 1);
  }
  // As unsigned numbers the special codes would look like a start of 65535, so they are recognized
  // by their signed value.
  if (where && !(static_cast<int32_t>(*where) >= -8 && static_cast<int32_t>(*where) <= -1)) {
    const int start = MapPosition(static_cast<int>(*where >> 16), shown, edited);
    const int end = MapPosition(static_cast<int>(*where & 0xFFFF), shown, edited);
    *where = static_cast<uint32_t>(start < 0 ? 0 : start) << 16 | static_cast<uint32_t>(end < 0 ? 0 : end);
  }
  _ResizeObjHandle(h, kObjHeaderSize + kObjTextSize, 0);
  CopyText(ObjText(h), edited);
  (*h)->type = 'n';
  return 'n';
}

double StringToReal(const char* text) {
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  if (t[0] == '?') return oNAN;
  if (t[0] == kInfinityChar) return oInfinity;
  if (t[0] != 0 && t[1] == kInfinityChar) return oNegInfinity;

  // Room for a "0" put before a leading point, 31 characters and the NUL.
  char work[kMaxNumberText + 2];
  char* w = work;
  if (t[0] == '.') *w++ = '0';
  CopyText(w, text);
  if (char* e = std::strchr(work, static_cast<char>(kExponentChar))) *e = 'e';
  if (char* e = std::strchr(work, 'e')) {
    // An exponent still being typed, as in "3e-", is cut off, and the text reads as 3.
    if (e[1] == 0 || ((e[1] == '-' || e[1] == '+') && e[2] == 0)) *e = 0;
  }
  double value;
  {
    oCLocaleScope cLocale;
    value = std::strtod(work, nullptr);
  }
  return oIsNAN(value) ? oNAN : value;
}

double NumToReal(Obj** h) { return StringToReal(ObjText(h)); }

double GetReal(Obj** h) {
  switch (TypeOf(h)) {
    case 'r': return ObjReal(h);
    case 'i': return ObjInt(h);
    case 'n': return NumToReal(h);
    case '-':
      // Recurses, so nested negations cancel in pairs.
      if (Obj** operand = Negated(h)) return -GetReal(operand);
      break;
    default:
      if (IsInf(h)) return oInfinity;
      break;
  }
  ErrorNObj(kErrNotANumber, h);
}

// Real leaves have no case here and raise the error; only integers and number text are read. Text
// "2.9" gives 2, and a negation over it -2.
int32_t GetInt(Obj** h) {
  switch (TypeOf(h)) {
    case 'i': return ObjInt(h) > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ObjInt(h));
    case 'n': return SaturatedInt32(NumToReal(h));
    case '-':
      if (Obj** operand = Negated(h)) return SaturatedNegation(GetInt(operand));
      break;
    default: break;
  }
  ErrorNObj(kErrNotANumber, h);
}

void FormatReal(double x, char* text, bool asciiExponent, int mode) {
  if (oIsNAN(x)) {
    std::strcpy(text, "?");
    return;
  }
  if (oIsInfinity(x)) {
    std::strcpy(text, x > 0 ? "\xB0" : "-\xB0");
    return;
  }
  char work[64];
  int digits = mode == 0 ? gDisplayPrecision : mode == 2 ? kEditDigits : kFileDigits;
  digits = digits < 1 ? 1 : digits > kFileDigits ? kFileDigits : digits;
  FormatDigits(work, sizeof work, x, digits);
  // When rounding leaves nothing but nines, the number is formatted again with 14 digits. At
  // display precision 15, 999999999999999 becomes "1e+15"; a plain 9 comes out the same.
  const bool ninesRule = mode == 0 ? digits == 15 : mode != 2;
  if (ninesRule && MantissaAllNines(work)) FormatDigits(work, sizeof work, x, kEditDigits);
  // Must follow the nines test, which looks for the "e" that this step may replace.
  RewriteExponent(work, asciiExponent);
  CopyText(text, work);
}

// Twelve bytes hold the longest case, "-2147483648" and its NUL.
void FormatInt(int32_t n, char* text) { std::snprintf(text, 12, "%-1ld", static_cast<long>(n)); }

bool LooksInt(const char* text) {
  int length = 0;
  for (const char* p = text; *p; ++p, ++length) {
    if (*p < '0' || *p > '9' || length >= 9) return false;
  }
  return length > 0;
}

bool OneCharSym(const char* name) {
  size_t length = std::strlen(name);
  while (length > 0 && name[length - 1] == '\'') --length;
  return length == 1;
}

// ---- Predicates ----

bool IsZero(Obj** h) {
  while (Obj** operand = Negated(h)) h = operand;
  // A null handle, or a negation without an operand, ends the loop and gives false.
  return IsLeafValue(h, 0, 0.0);
}

bool IsOne(Obj** h) { return IsLeafValue(h, 1, 1.0); }

bool IsMOne(Obj** h) { return IsOne(Negated(h)); }

bool IsTwo(Obj** h) { return IsLeafValue(h, 2, 2.0); }

// Accepts unsigned digit text but no negation; `IsInteger` does the reverse.
bool IsInt(Obj** h) { return TypeOf(h) == 'i' || (TypeOf(h) == 'n' && LooksInt(ObjText(h))); }

bool IsInteger(Obj** h) { return TypeOf(h) == 'i' || TypeOf(Negated(h)) == 'i'; }

bool IsReal(Obj** h) { return TypeOf(h) == 'r' || TypeOf(Negated(h)) == 'r'; }

bool IsUnk(Obj** h) { return TypeOf(h) == '?'; }
