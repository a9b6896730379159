// Every rule reached from what a user types: each rule's integrand, with its letters given small
// numbers, goes through Simplify (then Expand) like a typed integral; an answer must differentiate
// back, and the rules that no instance reaches are printed and must be the listed ones.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "end_to_end.h"

namespace integraltest {
namespace {

// Rules whose instance stays unevaluated on the user's path, by reason. A rule that is reached
// again is taken off; a new miss fails the test.
struct KnownMiss {
  int number;
  const char* reason;
};
#include "reachability_misses.h"

// Rules with a condition on their constants (the integrator's rule conditions) get numbers inside
// it: the default numbers lie outside, where the rule rightly stays unused.
struct InstanceValue {
  int rule;
  char letter;
  int numerator, denominator;
};
constexpr InstanceValue kInstanceValues[] = {
    {831, 'b', 1, 2}, {833, 'a', 3, 1}, {833, 'b', 2, 1}, {835, 'a', 1, 2},
};

class Reachability : public EndToEnd {
 protected:
  // The integrand of rule n with its letters bound (a = 2, b = 3, c = 5, d = 7, f = 6, g = 9, h = 4,
  // j = 3, k = 2, l = 3, m = 5, n = 4, o = 17, p = 11, q = 13, r = 19, x the variable); null when a
  // letter is left.
  static Obj** Instance(int n) {
    Obj** pattern = SubObj(irule[n], 0);
    Obj** product = DupObj(SubObj(pattern, 0));
    const int count = (*product)->count;
    DeleteObj(product, count - 2, count);
    bool unbound = false;
    Obj** f = Rebind(SmoothObj(product), [&](Obj** h) -> Obj** {
      if ((*h)->type != '`') return nullptr;
      for (const InstanceValue& v : kInstanceValues)
        if (v.rule == n && v.letter == ObjWild(h))
          return v.denominator == 1 ? NewInt(v.numerator) : nDiv(NewInt(v.numerator), NewInt(v.denominator));
      switch (ObjWild(h)) {
        case 'a': return NewInt(2);
        case 'b': return NewInt(3);
        case 'c': return NewInt(5);
        case 'd': return NewInt(7);
        case 'f': return NewInt(6);
        case 'g': return NewInt(9);
        case 'h': return NewInt(4);
        case 'j': return NewInt(3);
        case 'k': return NewInt(2);
        case 'l': return NewInt(3);
        case 'm': return NewInt(5);
        case 'n': return NewInt(4);
        case 'o': return NewInt(17);
        case 'p': return NewInt(11);
        case 'q': return NewInt(13);
        case 'r': return NewInt(19);
        case 'x': return X();
        default: unbound = true; return nullptr;
      }
    });
    if (!unbound) return f;
    DisposeObj(f);
    return nullptr;
  }
};

TEST_F(Reachability, EveryRuleIsReachedFromATypedInstanceOrListed) {
  Load();
  std::set<int> known, partial;
  for (const KnownMiss& m : kKnownMisses) known.insert(m.number);
  for (const KnownMiss& m : kPartialDomain) partial.insert(m.number);
  std::string missed, newlyReached, newlyRight;
  int instances = 0;
  for (int n = 1; n <= kLastRule; ++n) {
    if (!irule[n] || (*irule[n])->count < 2) continue;
    Obj** f = Instance(n);
    if (!f) continue;
    ++instances;
    Tally tally;
    Check(f, &tally);
    // A truncated series is compared by the rule checker near 0, not here.
    const RuleDomain* domain = FindRuleDomain(n);
    const bool series = tally.series > 0 || (domain && domain->series);
    if (!series && !partial.count(n))
      for (const std::string& w : tally.wrong) ADD_FAILURE() << "rule " << n << ": " << w;
    const bool reached = series || tally.solved + tally.unchecked > 0 || !tally.wrong.empty();
    if (!reached) {
      missed += " " + std::to_string(n);
      EXPECT_TRUE(known.count(n)) << "rule " << n << " is no longer reached";
    }
    if (reached && known.count(n)) newlyReached += " " + std::to_string(n);
    if (!series && partial.count(n) && tally.solved > 0 && tally.wrong.empty()) newlyRight += " " + std::to_string(n);
  }
  std::printf("%d instances; rules no instance reaches:%s\n", instances, missed.c_str());
  EXPECT_TRUE(newlyReached.empty()) << "reached now, take off the list of misses:" << newlyReached;
  EXPECT_TRUE(newlyRight.empty()) << "right on the whole domain now, take off the partial list:" << newlyRight;
}

}  // namespace
}  // namespace integraltest
