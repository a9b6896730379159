// Scores pasted text by its characters: signs of mathematics, digits per line, two-byte bytes.
#include "notebook/comments/text_resemblance.h"

#include <cctype>
#include <cstdint>

#include "shell/menus/language.h"

namespace {

constexpr std::string_view kMathSigns = "+/*^_~";
constexpr std::string_view kProseSigns = " []{}%&\"\\|";

bool Has(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

struct Counts {
  int64_t score = 0, significant = 0, digits = 0, lines = 0, balance = 0, escapes = 0, twoByte = 0;
  bool parentheses = false, address = false;
  int64_t scanned = 0;
};

// A byte gains 2 when it looks like a lead byte or stands before one in 128 to 252, and otherwise
// costs 1, so ASCII pulls the sum down. The bytes 130, 160 and a blank give 2 - 1 - 1 = 0, which
// is not enough for two-byte text.
void CountTwoByte(std::string_view text, size_t i, Counts* c) {
  const auto b = static_cast<unsigned char>(text[i]);
  const int next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : -1;
  const bool lead = (b >= 129 && b <= 159) || (b >= 224 && b <= 239 && next >= 64 && next <= 126);
  c->twoByte += lead || (next >= 128 && next <= 252) ? 2 : -1;
}

// One character at i; returns the characters taken (CR LF counts as one line end).
size_t CountChar(std::string_view text, size_t i, Counts* c) {
  const char ch = text[i];
  const char next = i + 1 < text.size() ? text[i + 1] : '\0';
  if (Has(kMathSigns, ch)) {
    ++c->score;
    ++c->significant;
  } else if (Has(kProseSigns, ch)) {
    --c->score;
    ++c->significant;
  } else if (ch == '(' || ch == ')') {
    c->balance += ch == '(' ? 1 : -1;
    c->parentheses = true;
    ++c->significant;
  } else if (ch == '\'') {
    if (std::isalpha(static_cast<unsigned char>(next))) ++c->escapes;
    else c->score -= 100;
    ++c->significant;
  } else if (ch == '?') {
    ++c->significant;
    if (std::islower(static_cast<unsigned char>(next))) ++c->score;
  } else if (std::isdigit(static_cast<unsigned char>(ch))) {
    // Digits leave significant alone: a table of numbers must end with significant at 0. Tabs,
    // points, commas and minus signs fall through uncounted for the same reason, while a blank is
    // a prose sign and rules a table out.
    ++c->digits;
  } else if (ch == '\r' || ch == '\n') {
    ++c->lines;
    if (ch == '\r' && next == '\n') return 2;
  } else if (std::isalpha(static_cast<unsigned char>(ch)) && ch != 'e' && ch != 'E') {
    // The letter e is left out so that exponents such as 1e5 can stand in a table of numbers.
    ++c->significant;
  }
  return 1;
}

}  // namespace

int TextResemblance(std::string_view text, bool twoByteMode) {
  Counts c;
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, 3) == "://") {
      c.address = true;
      break;
    }
    if (twoByteMode) CountTwoByte(text, i, &c);
    const size_t taken = CountChar(text, i, &c);
    i += taken;
    c.scanned += static_cast<int64_t>(taken);
  }
  if (c.twoByte > 0) return kTextTwoByte;
  // "12\t34\n" has 4 digits in 6 characters and one line end: 8 > 6 and 6 < 64, so it is numbers.
  // Without a line end the second test fails, as nothing is below 64 * 0.
  if (c.digits * 2 > c.scanned && c.scanned < 64 * c.lines && c.significant == 0) return kTextNumbers;
  if (c.address) return kTextPlain;
  int64_t score = c.score + (c.parentheses ? 20 : 0) + (c.balance != 0 ? -100 : 0) + 3 * c.escapes;
  // An odd count of escapes lowers the bar: one escape with 12 prose signs scores 3 - 12 = -9 and
  // still passes as mathematics, with 13 it does not.
  const int64_t threshold = c.escapes % 2 ? -10 : 0;
  return score > threshold ? kTextMath : kTextPlain;
}

int TextResemblance(std::string_view text) {
  const char category = oGetLanguageCategory();
  return TextResemblance(text, category == 106 || category == 97);
}
