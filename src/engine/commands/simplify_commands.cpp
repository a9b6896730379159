// The Simplify, Rationalize Denominator and UnCalculate commands on the selection.
#include "engine/algebra/expand.h"
#include "engine/conclusions/decided_confirmation.h"
#include "engine/conclusions/mode_scope.h"
#include "engine/commands/simplify_commands.h"
#include "engine/commands/integral_hints.h"

#include "engine/rules/forward_calls.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/manipulate.h"
#include "engine/simplify/number_guess.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/selection.h"

namespace {

// The first integral node inside the selection's first entry (a whole assumption or conclusion
// counts by its expression; other statements hold none), or null.
Obj** IntegralInSelection() {
  if (SelCount(TheSelection) == 0 || !TheSelection[0].object) return nullptr;
  Obj** h = TheSelection[0].object;
  if (IsProp(h)) {
    const bool holdsExpression = ((*h)->type == 'A' || (*h)->type == 'C') && (*h)->count > 0;
    h = holdsExpression ? SubObj(h, 0) : nullptr;
  }
  return FirstIntegralIn(h);
}

constexpr short kInfoTryExpand = 13432;

// Whether Manipulate > Expand integrates what Simplify's rules left: multiplying the integrand
// out ((x^2 + 1)^2), or its split by polynomial division and partial fractions. Tried on a copy,
// asking nothing (a big expansion counts as declined) and numbering no constant of integration.
bool ExpandIntegrates(Obj** integral) {
  Obj** result = nullptr;
  DecidedConfirmation declineBigExpansions(2);
  ModeScope noConstants(HoldArbitraryConstants, 1);
  if (oCatchError([&] { result = ExpandFully(DupObj(integral)); })) {
    oDropError();
    return false;
  }
  const bool worked = result && !HoldsIntegral(result);
  DisposeObj(result);
  return worked;
}

// The note for an integral Simplify left: the command that can go on with it, when there is one.
short IntegralLeftNote(Obj** j) {
  if (ExpandIntegrates(j)) return kInfoTryExpand;
  const short technique = IntegralTechniqueNote(j);
  return technique ? technique : static_cast<short>(kInfoIntegralLeft);
}

}  // namespace

void DoSimplify() {
  const bool integral = IntegralInSelection() != nullptr;
  SingleManipulate(SimplifyManip, 1);
  if (!integral) return;
  if (Obj** left = IntegralInSelection()) oInfoDialog(IntegralLeftNote(left));
}

void DoRationalizeDenominator() {
  SingleManipulate(MultiplyByOne, 20);
  for (SelectionMove move : {SelectionMove::kWholeRelation, SelectionMove::kFirst, SelectionMove::kNext, SelectionMove::kIn})
    MoveSelection(move);
  SingleManipulate(ExpandFully, 2);
  SingleManipulate(Simplify, 1);
}

void DoUnCalculate() { SingleManipulate(UnCalculate, 14); }
