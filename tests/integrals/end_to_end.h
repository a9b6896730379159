// The user's path through an integral (typed in the rule notation, Simplify, then Expand on what
// is left) and the check that an answer differentiates back to its integrand.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/algebra/expand.h"
#include "engine/rules/owned_obj.h"
#include "engine/algebra/polynomials.h"
#include "engine/simplify/simplify.h"
#include "engine/commands/transform.h"
#include "foundation/objects/errors.h"
#include "rule_checker.h"

namespace integraltest {

class EndToEnd : public IntegralTest {
 protected:
  // Expand multiplies out large powers and splits large partial fractions without asking, as for
  // a user who said yes once.
  void SetUp() override {
    IntegralTest::SetUp();
    saved_[0] = ExpandBigThings;
    saved_[1] = AlwaysPartialFractions;
    ExpandBigThings = AlwaysPartialFractions = 1;
  }
  void TearDown() override {
    ExpandBigThings = saved_[0];
    AlwaysPartialFractions = saved_[1];
    IntegralTest::TearDown();
  }
  uint8_t saved_[2] = {};

  struct Tally {
    int solved = 0, unevaluated = 0, unchecked = 0;
    int series = 0;  // answers of the series rules, which end in the placeholder: not compared
    std::vector<std::string> wrong;  // integrand, answer and the point where they disagree
    // Answers of Expand's quotient work not real at a point where the integrand is: its logarithms
    // are of absolute values (the table's rules keep their own written forms).
    std::vector<std::string> complex;
  };
  struct Worked {
    Obj** answer = nullptr;  // owned by the caller
    std::string error;       // "error N" when Simplify or Expand raised one
    bool expanded = false;   // Simplify left an integral and Expand worked on it
  };

  // The integrand typed as text in the rule notation with x its variable (null when unreadable).
  static Obj** Typed(const std::string& text) {
    RuleExpr e;
    std::string error;
    if (!ParseRuleExpr(text, MinusReading::FirstFactor, &e, &error)) return nullptr;
    Obj** h = LocalizeLetters(BuildRuleExpr(e));
    return Rebind(RemoveParensObj(h), [](Obj** k) -> Obj** {
      return (*k)->type == '`' && ObjWild(k) == 'x' ? enginetest::AlgebraTest::X() : nullptr;
    });
  }

  // Simplify, then Expand and Simplify when an integral is left (the integral consumed).
  static Worked Solve(Obj** integral) {
    Worked w;
    const short err = oCatchError([&] {
      w.answer = DoAutoSimplify(integral);
      if (HasIntegral(w.answer)) {
        Obj** kept = w.answer;
        w.answer = nullptr;
        w.expanded = true;
        w.answer = DoAutoSimplify(ExpandFully(kept));
      }
    });
    if (err) {
      ResetErrorNObj();
      w.answer = nullptr;
      w.error = "error " + std::to_string(err);
    }
    return w;
  }

  static bool HasIntegral(Obj** h) {
    if ((*h)->type == 'j') return true;
    if (IsLeaf(h)) return false;
    for (int i = FirstSubObj(h); i < (*h)->count; ++i)
      if (SubObj(h, i) && HasIntegral(SubObj(h, i))) return true;
    return false;
  }

  // Integrates f (consumed) by the user's path and checks the answer's derivative against f at
  // points where f is real, to the relative tolerance given.
  static void Check(Obj** f, Tally* tally, const std::vector<double>& at = {-2.31, -0.73, 0.37, 1.17, 2.63, 4.41, 7.93},
                    double tolerance = 1e-6) {
    OwnedObj integrand{f};
    const std::string shown = enginetest::Show(f);
    Worked w = Solve(Int(DupObj(f)));
    OwnedObj answer{w.answer};
    if (!w.error.empty()) {
      tally->wrong.push_back(shown + " gave " + w.error);
      return;
    }
    if (HasPlaceholder(answer.h)) {
      ++tally->series;
      return;
    }
    if (HasIntegral(answer.h)) {
      if (std::getenv("SHOW_UNEVALUATED")) std::fprintf(stderr, "left: %s -> %s\n", shown.c_str(), enginetest::Show(answer.h).c_str());
      ++tally->unevaluated;
      return;
    }
    Obj** derivative = nullptr;
    if (const short err = oCatchError([&] { derivative = DoAutoSimplify(nTimes(NewUn('p', X()), DupObj(answer.h))); })) {
      ResetErrorNObj();
      tally->wrong.push_back(shown + ": the derivative of " + enginetest::Show(answer.h) + " gave error " + std::to_string(err));
      return;
    }
    OwnedObj d{derivative};
    int points = 0;
    for (double x : at) {
      // Points of the real domain only: where the integrand is complex, an antiderivative may
      // differ by a branch.
      const cx want = ValueAt(f, x);
      if (!std::isfinite(want.re) || want.im != 0 || std::fabs(want.re) > 1e6) continue;
      const cx got = ValueAt(d.h, x);
      ++points;
      if (const cx value = ValueAt(answer.h, x); w.expanded && std::fabs(value.im) > 1e-9 * (1 + std::fabs(value.re))) {
        tally->complex.push_back(shown + " gave " + enginetest::Show(answer.h) + ", not real at x = " + std::to_string(x));
        w.expanded = false;
      }
      const double scale = 1 + std::hypot(want.re, want.im);
      if (!(std::hypot(got.re - want.re, got.im - want.im) <= tolerance * scale)) {
        tally->wrong.push_back(shown + " gave " + enginetest::Show(answer.h) + ", whose derivative at x = " +
                               std::to_string(x) + " is " + std::to_string(got.re) + " + " + std::to_string(got.im) +
                               "i, not " + std::to_string(want.re) + " + " + std::to_string(want.im) + "i");
        return;
      }
    }
    if (points == 0)
      ++tally->unchecked;
    else
      ++tally->solved;
  }

  // The typed integrand's answer differentiates back; answered: it is worked out, else it may stay.
  static void CheckTyped(const char* integrand, bool answered) {
    Obj** f = Typed(integrand);
    ASSERT_NE(f, nullptr) << integrand;
    Tally tally;
    Check(f, &tally);
    for (const std::string& w : tally.wrong) ADD_FAILURE() << w;
    if (answered) {
      EXPECT_EQ(tally.solved, 1) << integrand;
    }
  }
};

}  // namespace integraltest
