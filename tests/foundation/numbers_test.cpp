// Number leaves, number text in both directions, and the numeric predicates.
#include "foundation/objects/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>

#include "foundation/objects/active_notebook.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/real_utils.h"
#include "foundation/knowledge/theories.h"
#include "tree_test_helpers.h"

namespace {

using treetest::NoLeakTest;

// A compact text of a number tree: integers as i7, reals as r0.4 (%.17g), texts quoted,
// references as v, the unknown as ?, nodes as type(children).
std::string Describe(Obj** h) {
  char buf[64];
  switch ((*h)->type) {
    case 'i': return "i" + std::to_string(ObjInt(h));
    // Seventeen significant digits tell any two doubles apart, so 0.4 appears as
    // r0.40000000000000002 and an error in the last bit shows up in a comparison.
    case 'r': std::snprintf(buf, sizeof buf, "r%.17g", ObjReal(h)); return buf;
    case 'n': return "\"" + std::string(ObjText(h)) + "\"";
    case '\'': return "'" + std::string(ObjText(h));
    case 'v': return "v";
    case '?': return "?";
    case '`': return "`" + std::string(1, ObjWild(h));
    default: break;
  }
  std::string s(1, static_cast<char>((*h)->type));
  s += '(';
  // Children are described recursively from the first real child slot, with commas only between
  // them: a minus over the integer 7 becomes "-(i7)".
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) s += (i > FirstSubObj(h) ? "," : "") + Describe(SubObj(h, i));
  return s + ')';
}

// Builds, describes and disposes of.
std::string Built(Obj** h) {
  std::string s = Describe(h);
  // The object is consumed here, so a caller must finish with the handle before passing it in.
  DisposeObj(h);
  return s;
}

// A real leaf holding 0.0 (NewReal(0) gives the integer).
Obj** RealZero() {
  Obj** h = NewNum("0.0");
  // EncodeNum changes the text leaf in place, so h stays valid. The decimal point keeps "0.0" from
  // looking like an integer, as "0" would.
  EncodeNum(h);
  return h;
}

std::string Formatted(double x, int mode, bool ascii = false) {
  char text[32];
  // With ascii false the exponent mark is the byte 0x90; with ascii true it is the letter e.
  FormatReal(x, text, ascii, mode);
  return text;
}

class Numbers : public NoLeakTest {
 protected:
  void SetUp() override {
    // The base class is set up first and torn down last, so the notebook made here is created and
    // disposed of entirely between the two.
    NoLeakTest::SetUp();
    saved_ = gDisplayPrecision;
    // Infinity and the imaginary unit are references to declarations, which live in a notebook.
    MainTheory = NewMainTheory(nullptr);
    GeneratePreDef(MainTheory, kPredefInfinity);
    GeneratePreDef(MainTheory, kPredefI);
  }
  void TearDown() override {
    DisposeObj(MainTheory);
    MainTheory = nullptr;
    // Tests overwrite this global, so the value saved in SetUp is put back for whatever runs next.
    gDisplayPrecision = saved_;
    NoLeakTest::TearDown();
  }
  int saved_ = 0;
};

// A negative number is a minus node over a positive leaf. INT32_MIN therefore becomes a minus over
// the real 2147483648, since that magnitude does not fit a signed 32-bit integer. A value within
// rounding of an integer, such as 3.0000000000000004, becomes the integer, and an imaginary part
// of 1e-20 beside 1 is dropped.
TEST_F(Numbers, Constructors) {
  struct Case {
    // Rows hold functions rather than objects, so each object is built only when its row is
    // checked and Built disposes of it at once.
    std::function<Obj**()> make;
    const char* expected;
  } cases[] = {
      {[] { return NewReal(3.0000000000000004); }, "i3"},
      {[] { return NewReal(2.5); }, "r2.5"},
      {[] { return NewReal(-7.0); }, "-(i7)"},
      {[] { return NewReal(-0.4); }, "-(r0.40000000000000002)"},
      {[] { return NewReal(-2147483648.0); }, "-(r2147483648)"},
      {[] { return NewInt(INT32_MIN); }, "-(r2147483648)"},
      {[] { return NewInt(INT32_MAX); }, "i2147483647"},
      {[] { return NewInt(-5); }, "-(i5)"},
      {[] { return NewReal(1e300); }, "r1.0000000000000001e+300"},
      {[] { return NewReal(0.0); }, "i0"},
      {[] { return NewReal(-0.0); }, "i0"},
      {[] { return NewReal(oInfinity); }, "v"},
      {[] { return NewReal(oNegInfinity); }, "-(v)"},
      {[] { return NewReal(oNAN); }, "?"},
      {[] { return NewComplex({0, 2}); }, "*(i2,v)"},
      {[] { return NewComplex({1, 1e-20}); }, "i1"},
      {[] { return NewComplex({0, 0}); }, "i0"},
      {[] { return NewComplex({1.5, -2}); }, "+(r1.5,*(-(i2),v))"},
      {[] { return NewNum("12.5"); }, "\"12.5\""},
      {[] { return NewSym(std::string(40, 'x').c_str()); }, "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
      {[] { return NewWild('a'); }, "`a"},
      {[] { return NewUnk(); }, "?"},
      {[] { return nMOne(); }, "-(i1)"},
      {[] { return nThree(); }, "i3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Built(c.make()), c.expected);
  // The constants are new objects on every call.
  Obj** a = nOne();
  Obj** b = nOne();
  // Both objects must be alive for this comparison, because a freed handle can be given out again
  // and would then look the same.
  EXPECT_NE(a, b);
  DisposeObj(a);
  DisposeObj(b);
}

// An exponent without digits is ignored, so "2e-" reads as 2, and text that is no number reads as
// 0. The last row has 34 digits but only the first 31 count. Literals such as "1\x90" "3" are
// split because a hex escape would otherwise swallow the digit after it.
TEST(NumberText, StringToRealTable) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {".5", 0.5},           {"1.5\x90", 1.5},        {"2e-", 2},        {"2\x90+", 2},
      {"abc", 0},            {"", 0},                 {"1\x90" "3", 1000}, {"1.5\x90-3", 0.0015},
      {"\xB0", oInfinity},   {"-\xB0", oNegInfinity}, {"12", 12},
      {"1234567890123456789012345678901234", 1234567890123456789012345678901.0},
  };
  for (const Case& c : cases) EXPECT_EQ(StringToReal(c.text), c.value) << c.text;
  // A NaN never equals itself, so the bits are compared; this also requires the exact pattern of
  // oNAN rather than just some NaN.
  EXPECT_EQ(std::bit_cast<uint64_t>(StringToReal("?")), std::bit_cast<uint64_t>(oNAN));
  EXPECT_EQ(std::bit_cast<uint64_t>(StringToReal("nan")), std::bit_cast<uint64_t>(oNAN));
}

// Mode 0 follows gDisplayPrecision, mode 1 writes up to 17 significant digits and mode 2 up to 14.
// So pi in mode 0 at precision 6 gives 3.14159, 0.1 in mode 1 shows its rounding error, and a
// third in mode 2 stops after 14 threes.
TEST(NumberText, FormatRealTable) {
  const int saved = gDisplayPrecision;
  struct Case {
    double x;
    int mode;
    int precision;
    const char* text;
  } cases[] = {
      {1e17, 2, 6, "1\x90" "17"},
      {1e7, 2, 6, "10000000"},
      {1.5e-7, 2, 6, "1.5\x90-7"},
      {2e-5, 1, 6, "2.0000000000000002\x90-5"},
      {0.1, 1, 6, "0.10000000000000001"},
      {1.0 / 3, 2, 6, "0.33333333333333"},
      {oPi, 0, 6, "3.14159"},
      {oPi, 0, 1000, "3.1415926535897931"},  // clamped to 17
      {oPi, 0, -3, "3"},                     // clamped to 1
      {123456789.0, 0, 3, "1.23\x90" "8"},
      {-2.5e300, 1, 6, "-2.5000000000000001\x90" "300"},
      // The nines rule: a mantissa of nines only is written again at 14 digits, in mode 1 and
      // in mode 0 at precision 15 only.
      {9.999999999999999e-14, 1, 6, "1\x90-13"},
      {9.99999999999999e-11, 0, 15, "1\x90-10"},
      {9.99999999999999e-11, 0, 16, "9.99999999999999\x90-11"},
      {oNAN, 1, 6, "?"},
      {oInfinity, 0, 6, "\xB0"},
      {oNegInfinity, 2, 6, "-\xB0"},
  };
  for (const Case& c : cases) {
    gDisplayPrecision = c.precision;
    EXPECT_EQ(Formatted(c.x, c.mode), c.text) << c.x << " mode " << c.mode;
  }
  // EXPECT_EQ continues after a failure, so a failing row does not keep the loop from reaching
  // this restore.
  gDisplayPrecision = saved;
  EXPECT_EQ(Formatted(1e20, 2, true), "1e20");
  EXPECT_EQ(Formatted(3e-300, 2, true), "3e-300");
}

// Any nine digits fit a signed 32-bit integer, whereas ten may not, so 1234567890 is refused by
// its length although its value would fit.
TEST(NumberText, LooksIntAcceptsOnlyOneToNineDigits) {
  struct Case {
    const char* text;
    bool looks;
  } cases[] = {{"0", true},   {"123456789", true}, {"1234567890", false}, {"", false},
               {"?", false},  {"\xB0", false},     {"-\xB0", false},      {"1.0", false},
               {"1\x90" "2", false}, {"12a", false}, {"-5", false}};
  for (const Case& c : cases) EXPECT_EQ(LooksInt(c.text), c.looks) << c.text;
  EXPECT_TRUE(OneCharSym("x"));
  // Primes after the letter do not count as further characters, but a prime alone is no symbol.
  EXPECT_TRUE(OneCharSym("x''"));
  EXPECT_FALSE(OneCharSym("xy"));
  EXPECT_FALSE(OneCharSym("'"));
}

// Nine digits become an integer leaf and ten a real one. A number beyond the range of a double,
// the unknown and both infinities stay text.
TEST_F(Numbers, EncodeNumTable) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"123456789", "i123456789"}, {"1234567890", "r1234567890"}, {"1\x90" "999", "\"1\x90" "999\""},
      {"?", "\"?\""},              {"\xB0", "\"\xB0\""},           {"-\xB0", "\"-\xB0\""},
      {".25", "r0.25"},            {"0", "i0"},
  };
  for (const Case& c : cases) {
    Obj** h = NewNum(c.text);
    int type = EncodeNum(h);
    // EncodeNum returns the type the leaf has afterwards. This must be checked before Built, which
    // disposes of the leaf.
    EXPECT_EQ(type, (*h)->type);
    EXPECT_EQ(Built(h), c.expected) << c.text;
  }
}

TEST_F(Numbers, DecodingGivesEditableText) {
  Obj** i = NewInt(42);
  EXPECT_EQ(DecodeInt(i), 'n');
  EXPECT_EQ(Built(i), "\"42\"");

  // The selection offsets below refer to the text as shown, which depends on this precision.
  gDisplayPrecision = 6;
  struct Case {
    double x;
    // A selection is packed with its start in the high 16 bits and its end in the low 16. A caret
    // after the 7 characters of "1234.57" moves to 9, the end of "1234.5678". In the longer case,
    // start 3 lies behind two digits and a point and maps to 2, behind the same two digits; end 8,
    // one before the end of the shown text, maps to 14, one before the end of the edited text.
    uint32_t where, mapped;
    const char* text;
  } cases[] = {
      // shown "1234.57", edited "1234.5678"
      {1234.5678, 7u << 16 | 7, 9u << 16 | 9, "1234.5678"},
      {1234.5678, 2u << 16 | 5, 2u << 16 | 5, "1234.5678"},
      // shown "1.23457" 0x90 "7", edited "12345678.9" gains an exponent of zeros
      {12345678.9, 0u << 16 | 9, 0u << 16 | 15, "12345678.9\x90" "0000"},
      {12345678.9, 3u << 16 | 8, 2u << 16 | 14, "12345678.9\x90" "0000"},
      // the special selection codes stay
      {2.5, static_cast<uint32_t>(-1), static_cast<uint32_t>(-1), "2.5"},
      {2.5, static_cast<uint32_t>(-8), static_cast<uint32_t>(-8), "2.5"},
  };
  for (const Case& c : cases) {
    Obj** r = NewReal(c.x);
    // DecodeReal writes the mapped selection back through the pointer, so it gets a copy and the
    // row keeps the original for the failure message.
    uint32_t where = c.where;
    EXPECT_EQ(DecodeReal(r, &where), 'n');
    EXPECT_EQ(where, c.mapped) << c.x << " " << (c.where >> 16) << ":" << (c.where & 0xFFFF);
    EXPECT_EQ(Built(r), std::string("\"") + c.text + "\"");
  }
  Obj** r = NewReal(0.5);
  // A null pointer is accepted when there is no selection to map.
  DecodeReal(r, nullptr);
  EXPECT_EQ(Built(r), "\"0.5\"");
}

// Number text is cut toward zero, so 2.9 gives 2 and its negation -2. Values too large are clamped
// before the sign is applied: 1e20 gives INT32_MAX and its negation -INT32_MAX, not INT32_MIN. The
// unknown gives INT32_MIN, whose negation does not fit and becomes INT32_MAX.
TEST_F(Numbers, GetIntAndGetReal) {
  struct Case {
    std::function<Obj**()> make;
    int32_t integer;
  } cases[] = {
      {[] { return NewNum("2.9"); }, 2},
      {[] { return nNegate(NewNum("2.9")); }, -2},
      {[] { return NewNum("1\x90" "20"); }, INT32_MAX},
      {[] { return nNegate(NewNum("1\x90" "20")); }, -INT32_MAX},
      {[] { return NewNum("?"); }, INT32_MIN},
      {[] { return nNegate(NewNum("?")); }, INT32_MAX},
      {[] { return NewNum("-\xB0"); }, INT32_MIN},
      {[] { return NewInt(-17); }, -17},
  };
  for (const Case& c : cases) {
    Obj** h = c.make();
    int32_t v = 0;
    // oCatchError returns 0 when the call raises nothing, and the error code otherwise.
    EXPECT_EQ(oCatchError([&] { v = GetInt(h); }), 0);
    EXPECT_EQ(v, c.integer) << Describe(h);
    DisposeObj(h);
  }
  Obj** real = NewReal(-0.5);
  Obj** sym = NewSym("x");
  double value = 0;
  EXPECT_EQ(oCatchError([&] { value = GetReal(real); }), 0);
  EXPECT_EQ(value, -0.5);
  EXPECT_EQ(oCatchError([&] { GetReal(sym); }), kErrNotANumber);
  EXPECT_EQ(oCatchError([&] { GetInt(sym); }), kErrNotANumber);
  // GetInt cuts number text such as "2.9" but refuses an encoded real, here a minus over the real
  // 0.5.
  EXPECT_EQ(oCatchError([&] { GetInt(real); }), kErrNotANumber);
  ResetErrorNObj();
  DisposeObj(real);
  DisposeObj(sym);
}

// IsZero looks through two minus signs and accepts a real 0.0, yet neither it nor IsOne accepts
// number text. IsInt and IsInteger differ in opposite ways: IsInt takes the text "12" but not
// minus one, while IsInteger takes minus one but not the text. IsReal also looks through the minus
// of -0.4.
TEST_F(Numbers, Predicates) {
  using Predicate = bool (*)(Obj**);
  struct Case {
    const char* name;
    Predicate predicate;
    std::function<Obj**()> make;
    bool expected;
  } cases[] = {
      {"IsZero", IsZero, [] { return nNegate(nNegate(RealZero())); }, true},
      {"IsZero", IsZero, [] { return NewNum("0"); }, false},
      {"IsZero", IsZero, [] { return nZero(); }, true},
      {"IsOne", IsOne, [] { return NewNum("1"); }, false},
      {"IsOne", IsOne, [] { return nOne(); }, true},
      {"IsMOne", IsMOne, [] { return nMOne(); }, true},
      {"IsMOne", IsMOne, [] { return nOne(); }, false},
      {"IsTwo", IsTwo, [] { return nTwo(); }, true},
      {"IsInt", IsInt, [] { return NewNum("12"); }, true},
      {"IsInt", IsInt, [] { return NewNum("?"); }, false},
      {"IsInt", IsInt, [] { return nMOne(); }, false},
      {"IsInteger", IsInteger, [] { return nMOne(); }, true},
      {"IsInteger", IsInteger, [] { return NewNum("12"); }, false},
      {"IsReal", IsReal, [] { return NewReal(-0.4); }, true},
      {"IsReal", IsReal, [] { return nTwo(); }, false},
      {"IsUnk", IsUnk, [] { return NewUnk(); }, true},
  };
  for (const Case& c : cases) {
    Obj** h = c.make();
    EXPECT_EQ(c.predicate(h), c.expected) << c.name << " " << Describe(h);
    DisposeObj(h);
  }
}

}  // namespace
