// The integral rule notation: rule lines read into small trees of plain nodes, and printed back.
//
// A rule file (resources/integrals/*.rules) holds one rule per line; the build checks every line
// (tools/rulegen) and a bad or repeated one stops the build with its file and line. A file:
//   # a comment                      (blank lines too)
//   numbers 1301-1355                the slice of rule numbers this file fills; slices never overlap
//   empty 1306 1322 1334             numbers of the slice that build no rule on purpose
//   reading whole-product            optional: a leading minus negates the whole product (-a*b is
//                                    -(a*b)); the default, first-factor, reads -a*b as (-a)*b
//   - 1312: ∫ x/(a - x^2)^2 dx  ->  1/(2*(a - x^2)) + C      a rule (the "- " is optional)
//   12. e^x/x => ...                                         the same, integrand alone
// Every number of a slice is a rule or listed as empty. A rule's pattern is ∫ f1*...*fk dx
// (INT[f1*...*fk dx] too): the integral over f1*(f2*(...*(fk*(diff*x)))).
//
// Expressions, loosest first: relation (< > = ≤ ≥ ≠, also <= >= !=), sum (right-nested; u - t is
// u + (-t)), product (right-nested), unary minus, quotient (one power or atom each side), power
// (one atom each side), atom. Parentheses group and make no node; a later factor or term that
// begins with a minus is written in parentheses. Atoms: a lower-case letter (a wildcard: a-h
// constants, i-n integers, o-r anything, s-z variables; e and i are the constants), a whole
// number, ? or ... (the placeholder), C (the constant of integration), pi, e, i, infinity (inf),
// a function name with its argument: log ln sin cos tan csc sec cot arcsin arccos arctan arccsc
// arcsec arccot sinh cosh tanh csch sech coth arsinh arcosh artanh arcsch arsech arcoth, sqrt(u),
// root(u, k), abs(u) or |u|, u! (u an atom), { u1 if c1; u2 if c2 } (a two-row conditional),
// ∫ F dx, and integral(T) or INT{T} for an integral node over T exactly as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One node. op: 'w' wildcard leaf (letter), 'i' integer (value), '?' placeholder, 'C' constant of
// integration, '+' '*' '/' '^' two operands, '-' negation, '%' sqrt, '$' root (radicand, index),
// '|' abs, '!' factorial, ';' call (letter names the function; one operand), 'j' integral,
// '{' conditional (value, condition, value, condition), '<' '=' '>' '[' '\\' ']' relations.
struct RuleNode {
  char op = 0;
  char letter = 0;
  int32_t value = 0;
  bool grouped = false;  // written in parentheses
  std::vector<int> kids;
};

struct RuleExpr {
  std::vector<RuleNode> nodes;
  int root = -1;
};

enum class MinusReading { FirstFactor, WholeProduct };

struct RuleLine {
  int number = 0;
  RuleExpr pattern;  // the integral node
  RuleExpr result;
};

// Reads one expression; false with a message in *error.
bool ParseRuleExpr(std::string_view text, MinusReading reading, RuleExpr* out, std::string* error);
// Reads "N: ∫ F dx -> result" or "N. F => result"; false with a message in *error.
bool ParseRuleLine(std::string_view line, MinusReading reading, RuleLine* out, std::string* error);
// The expression in the notation, with parentheses only where the tree needs them.
std::string PrintRuleExpr(const RuleExpr& e, MinusReading reading = MinusReading::FirstFactor);
// text without blanks (to compare a line with its printed tree).
std::string WithoutBlanks(std::string_view text);
// The name of a function or constant letter ("sin" for 'H'); null for a lower-case letter.
const char* RuleLetterName(char letter);
