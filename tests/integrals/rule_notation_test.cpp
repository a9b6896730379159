// The rule notation: how lines read into trees, what it refuses, and that every rule line of the
// table prints back as written.
#include <gtest/gtest.h>

#include <string>

#include "integrals/rule_notation.h"
#include "integrals/rule_rows.h"

namespace {

// A tree in constructor form: nPlus(a, nNegate(b)) is "+(a,-(b))".
std::string Shape(const RuleExpr& e, int k) {
  // Kids are indices into e.nodes, not pointers, so the recursion hands down the same e with
  // another index, starting from e.root in Read.
  const RuleNode& n = e.nodes[k];
  std::string s;
  switch (n.op) {
    // Leaves return at once and so carry no parentheses; the other cases fall through to the
    // shared list of kids.
    case 'w': return std::string(1, n.letter);
    case 'i': return std::to_string(n.value);
    case '?': return "?";
    case 'C': return "C";
    // A function node has op ';' and keeps which function it is in letter. The colon sets it apart
    // from an operator: ln(x) gives "G:(x)".
    case ';': s = std::string(1, n.letter) + ":"; break;
    default: s = std::string(1, n.op);
  }
  s += "(";
  for (size_t i = 0; i < n.kids.size(); ++i) s += (i ? "," : "") + Shape(e, n.kids[i]);
  return s + ")";
}

// A failed parse comes back as text starting with "error", which no tree from Shape can start
// with, so one string comparison covers both outcomes.
std::string Read(const char* text, MinusReading reading = MinusReading::FirstFactor) {
  RuleExpr e;
  std::string error;
  if (!ParseRuleExpr(text, reading, &e, &error)) return "error: " + error;
  return Shape(e, e.root);
}

// Sums and products nest to the right unless parentheses group them: "a - b + c" is
// +(a,+(-(b),c)), but "(a + b) + c" keeps its left sum. A leading minus takes only the first
// factor, while a subtraction negates the whole term after it. Under an integral, dx becomes two
// last factors, E and x.
TEST(RuleNotation, ReadsEachConstructFromItsText) {
  const struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {"-a*b + u", "+(*(-(a),b),u)"},
      {"u - a*b", "+(u,-(*(a,b)))"},
      {"(-x^2)/2", "/(-(^(x,2)),2)"},
      {"-x^2/2", "-(/(^(x,2),2))"},
      {"a - b + c", "+(a,+(-(b),c))"},
      {"(a + b) + c", "+(+(a,b),c)"},
      {"a*b/c", "*(a,/(b,c))"},
      {"a/b*c", "*(/(a,b),c)"},
      {"(a*b)*c", "*(*(a,b),c)"},
      {"1/(2*a)*(u - v)", "*(/(1,*(2,a)),+(u,-(v)))"},
      {"e^(a*x)", "^(B,*(a,x))"},
      {"sin(a*x)^2", "^(H:(*(a,x)),2)"},
      {"root(a, 3) + abs(x) + |x|", "+($(a,3),+(|(x),|(x)))"},
      {"2*2! + (n + 1)!", "+(*(2,!(2)),!(+(n,1)))"},
      {"? + ... + C", "+(?,+(?,C))"},
      {"pi + i + infinity + inf", "+(A,+(D,+(C,C)))"},
      {"{ a if a ≠ b; 1 if a = b }", "{(a,\\(a,b),1,=(a,b))"},
      {"{x if n != -1; y if x <= 2}", "{(x,\\(n,-(1)),y,[(x,2))"},
      {"∫ (u*v)*w dx", "j(*(*(u,v),*(w,*(E,x))))"},
      {"∫ (u*v) dx", "j(*(*(u,v),*(E,x)))"},
      {"INT[u*v dx]", "j(*(u,*(v,*(E,x))))"},
      {"integral(g + C)", "j(+(g,C))"},
      {"arcoth(x) + ln(x)", "+(5:(x),G:(x))"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text), c.tree) << c.text;
}

TEST(RuleNotation, WholeProductReadingNegatesTheProduct) {
  EXPECT_EQ(Read("-1/2*e^x", MinusReading::WholeProduct), "-(*(/(1,2),^(B,x)))");
  EXPECT_EQ(Read("-1/2*e^x"), "*(-(/(1,2)),^(B,x))");
  // Written parentheses win over the reading: the minus stays on b even here.
  EXPECT_EQ(Read("(-b)*x", MinusReading::WholeProduct), "*(-(b),x)");
}

TEST(RuleNotation, RefusesWhatHasNoSingleReading) {
  // Chains such as a/b/c and x^2^3 could group either way, so they are refused rather than given a
  // default.
  for (const char* text : {"a*-b", "a + -b", "a/b/c", "x^2^3", "x^-1", "sin x", "Q", "foo(x)", "(a + b", "a b",
                           "{a if b; c}", "diff"})
    EXPECT_EQ(Read(text).rfind("error", 0), 0u) << text;
}

TEST(RuleNotation, ReadsBothLineForms) {
  RuleLine a, b;
  std::string error;
  ASSERT_TRUE(ParseRuleLine("- 1312: ∫ x/(a - x^2)^2 dx  ->  1/(2*(a - x^2)) + C", MinusReading::FirstFactor, &a, &error))
      << error;
  ASSERT_TRUE(ParseRuleLine("1312. x/(a - x^2)^2 => 1/(2*(a - x^2)) + C", MinusReading::FirstFactor, &b, &error)) << error;
  EXPECT_EQ(a.number, 1312);
  EXPECT_EQ(Shape(a.pattern, a.pattern.root), "j(*(/(x,^(+(a,-(^(x,2))),2)),*(E,x)))");
  // The short form has neither ∫ nor dx; equal shapes show that the parser supplies both.
  EXPECT_EQ(Shape(a.pattern, a.pattern.root), Shape(b.pattern, b.pattern.root));
  EXPECT_EQ(Shape(a.result, a.result.root), Shape(b.result, b.result.root));
  for (const char* bad : {"1312 x => 1", "- 1312: x/(a - x^2) dx -> 1", "- 1312: ∫ x dx", "- 1312: ∫ x dx -> 1 +"})
    EXPECT_FALSE(ParseRuleLine(bad, MinusReading::FirstFactor, &a, &error)) << bad;
}

// Every rule of the table, read and printed again, is its line: the tree holds exactly what the
// line says, with no parenthesis of the line left unexplained.
TEST(RuleNotation, EveryRulePrintsBackAsItsLine) {
  // Without this, an empty table would pass the loop unchecked.
  ASSERT_GT(kRuleRowCount, 0);
  for (int k = 0; k < kRuleRowCount; ++k) {
    const oRuleRow& row = kRuleRows[k];
    RuleLine line;
    std::string error;
    ASSERT_TRUE(ParseRuleLine(row.line, row.reading, &line, &error)) << row.where << ": " << error;
    const std::string text = row.line;
    const size_t arrow = text.find("->");
    // Printing needs the row's own reading, since "-1/2*e^x" stands for a different tree under
    // each.
    const std::string printed =
        PrintRuleExpr(line.pattern, row.reading) + "  ->  " + PrintRuleExpr(line.result, row.reading);
    // The text after the first colon drops the rule number, and blanks are removed on both sides
    // so that spacing does not count.
    EXPECT_EQ(WithoutBlanks(printed), WithoutBlanks(text.substr(text.find(':') + 1))) << row.where;
    EXPECT_NE(arrow, std::string::npos);
  }
}

TEST(RuleNotation, RowsAreSortedAndInsideTheirSlices) {
  // Strictly less, so a duplicate number fails as well as a misplaced one.
  for (int k = 1; k < kRuleRowCount; ++k) EXPECT_LT(kRuleRows[k - 1].number, kRuleRows[k].number);
  for (int k = 0; k < kRuleRowCount; ++k) {
    bool inside = false;
    // Both ends of a slice belong to it, and one matching slice is enough.
    for (int s = 0; s < kRuleSliceCount; ++s)
      inside |= kRuleSlices[s].first <= kRuleRows[k].number && kRuleRows[k].number <= kRuleSlices[s].last;
    EXPECT_TRUE(inside) << kRuleRows[k].where;
  }
  // A number with no row gives null, even between numbers that have one.
  EXPECT_EQ(FindRuleRow(1306), nullptr);
  ASSERT_NE(FindRuleRow(1312), nullptr);
}

}  // namespace
