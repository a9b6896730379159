// Typed statements laid out key by key, as the window lays them out between keys.
#include <random>

#include "notebook/notebook_display_services.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

class TypedLayout : public TypingTest {
 protected:
  // Types the script one key at a time, laying the notebook out after each key.
  void typeLaidOut(const std::string& script) {
    for (char c : script) {
      keys(std::string(1, c));
      layout();
    }
  }
  // The first place where a parenthesised node is narrower than what it holds, or where a
  // statement does not hold its expression with the expression's parentheses; empty when none.
  std::string misfit(Obj** h) {
    if (!h) return "";
    const unsigned char t = (*h)->type;
    if (t == '\'' || t == 'n' || t == '?' || t == 'v' || t == 'i' || t == 'r') return "";
    for (int i = FirstSubObj(h); i < (*h)->count; ++i) {
      Obj** c = SubObj(h, i);
      if (!c) continue;
      if (t == '(' && ZoneWidth(h) < ZoneWidth(c) + 2 * ExtraParens(h, c)) return Dump(h) + " is narrower than its inside";
      if (IsStatementType(t)) {
        const int32_t p = ExtraParens(h, c);
        if ((*c)->zone.left - p < 0 || (*c)->zone.right + p > ZoneWidth(h))
          return Dump(c) + " with its parentheses sticks out of its statement";
      }
      if (std::string inner = misfit(c); !inner.empty()) return inner;
    }
    return "";
  }
};

TEST_F(TypedLayout, ParenthesesHoldWhatIsTypedInsideThem) {
  // Typed key by key, the parentheses grow with their contents: (x^3) once drew the x over its
  // closing parenthesis and (x+1)^3 hid the 1 behind it.
  for (const char* script : {"(x^3)", "(x+1)^3", "((a+b)*c)", "(x)"}) {
    TearDown();
    SetUp();
    typeLaidOut(script);
    EXPECT_EQ(misfit(lastStatement()), "") << script;
  }
}

TEST_F(TypedLayout, RandomTypingKeepsParenthesesAroundTheirContents) {
  std::mt19937 random(48);
  const std::string alphabet = "x1+*(^)-/";
  for (int round = 0; round < 40; ++round) {
    TearDown();
    SetUp();
    std::string script;
    const int length = 3 + static_cast<int>(random() % 10);
    for (int i = 0; i < length; ++i) script += alphabet[random() % alphabet.size()];
    typeLaidOut(script);
    EXPECT_EQ(misfit(lastStatement()), "") << script;
  }
}

TEST_F(TypedLayout, TypingWithNothingSelectedFillsTheEmptyStatementAtTheEnd) {
  // Return leaves an empty statement; a click elsewhere deselects it; the next keys go into it
  // instead of starting another statement below an empty one left behind.
  keys("x{ret}");
  const int statements = (*main)->count;
  ASSERT_EQ(tree(), "?");
  ZeroTheSel();
  keys("y");
  EXPECT_EQ((*main)->count, statements);
  EXPECT_EQ(tree(), "y");
  // After a statement that is not empty, the keys start a new one.
  ZeroTheSel();
  keys("z");
  EXPECT_EQ((*main)->count, statements + 1);
  EXPECT_EQ(tree(), "z");
}

TEST_F(TypedLayout, TheZoneAViewFollowsIsMeasuredOnThatView) {
  // A window scrolls to keep the selection in sight; its zone is measured on the window itself,
  // whatever port measured last (a caret inside a number once measured on none and crashed).
  keys("x+12{L}");
  layout();
  SetSizePort(nullptr);
  const Sel at = TheSelection[0];
  oZone z{};
  ASSERT_TRUE(gNotebookDisplayServices.SelectionZone);
  gNotebookDisplayServices.SelectionZone(at.object, at.position, screen.get(), &z);
  const oZone statement = zoneOf(lastStatement());
  EXPECT_GE(z.left, statement.left);
  EXPECT_LE(z.right, statement.right);
  EXPECT_GE(z.top, statement.top);
  EXPECT_LE(z.bottom, statement.bottom);
}

}  // namespace
}  // namespace typingtest
