// The Simplify, Rationalize Denominator and UnCalculate commands on the selection.
#include "engine/algebra/expand.h"
#include "engine/commands/simplify_commands.h"

#include "engine/rules/forward_calls.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/manipulate.h"
#include "engine/simplify/number_guess.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/selection.h"

namespace {

bool FirstEntryIsIntegral() {
  return SelCount(TheSelection) > 0 && TheSelection[0].object && (*TheSelection[0].object)->type == 'j';
}

}  // namespace

void DoSimplify() {
  if (SelCount(TheSelection) == 0) return;
  const bool integral = FirstEntryIsIntegral();
  SingleManipulate(SimplifyManip, 1);
  if (integral && FirstEntryIsIntegral()) oInfoDialog(kInfoIntegralLeft);
}

void DoRationalizeDenominator() {
  SingleManipulate(MultiplyByOne, 20);
  for (SelectionMove move : {SelectionMove::kWholeRelation, SelectionMove::kFirst, SelectionMove::kNext, SelectionMove::kIn})
    MoveSelection(move);
  SingleManipulate(ExpandFully, 2);
  SingleManipulate(Simplify, 1);
}

void DoUnCalculate() { SingleManipulate(UnCalculate, 14); }
