// Calculate with its operand-by-operand fallback.
#include "engine/commands/calculate.h"

#include "engine/conclusions/manipulate.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/errors.h"
#include "engine/simplify/simplify.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/tree.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/evaluator/value_stack.h"

namespace {

// Errors that mean a part has no numeric value where it stands.
bool IsFallbackError(short code) {
  switch (code) {
    case 13181: case 13222: case 13238: case 13239: case 13244: case 13245: case 13247: return true;
    default: return false;
  }
}

// An undeclared name evaluates to not-a-number; such a part is kept as it stands instead.
bool HasUndeclaredName(Obj** h) {
  if (!h) return false;
  if ((*h)->type == '\'') return EncodeVar(h) != 'v';
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (HasUndeclaredName(SubObj(h, i))) return true;
  return false;
}

// The first operand the fallback calculates: function names, integrands' and operators' first
// operands stay; a range product keeps its variable (operand 1).
void CalculateOperands(Obj** obj) {
  if (IsLeaf(obj)) return;
  const unsigned char type = (*obj)->type;
  const int first = (type == ';' || type == 'j' || type == 's' || type == 'p') ? 1 : 0;
  for (int i = first; i < (*obj)->count; ++i) {
    if (type == 'x' && i == 1) continue;
    if (SubObj(obj, i)) SetObj(obj, i, Calculate(TakeObj(obj, i)));
  }
}

}  // namespace

Obj** Calculate(Obj** obj) {
  if ((*obj)->type == '=') {
    SetObj(obj, 0, Calculate(TakeObj(obj, 0)));
    SetObj(obj, 1, Calculate(TakeObj(obj, 1)));
    return obj;
  }
  if (HasUndeclaredName(obj)) {
    CalculateOperands(obj);
    return obj;
  }
  Obj** value = nullptr;
  const short err = oCatchError([&] {
    StartCalc(true);
    CalcObj(obj);
    value = PopObj();
    EndCalc();
  });
  if (!err) {
    DisposeObj(obj);
    return value;
  }
  if (!IsFallbackError(err)) oError(err);
  oDropError();
  ResetErrorNObj();
  CalculateOperands(obj);
  return obj;
}

Obj** CalculateIt(Obj** obj) { return DoAutoSimplify(Calculate(obj)); }

namespace {

constexpr short kErrEmptyBoxCalculated = 13430;
constexpr short kErrUndeclaredCalculated = 13431;

// What Calculate cannot give a value: an empty box, or a name still undeclared after the
// declarations were asked for (the user cancelled), each with its numbered message.
void RefuseUnfinished(Obj** h) {
  if (!h) return;
  if ((*h)->type == '?') ErrorNObj(kErrEmptyBoxCalculated, (*h)->parent && !IsProp((*h)->parent) ? (*h)->parent : h);
  if ((*h)->type == '\'') {
    if (EncodeVar(h) != 'v') ErrorNObj(kErrUndeclaredCalculated, h);
    return;
  }
  if (IsLeaf(h)) return;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) RefuseUnfinished(SubObj(h, i));
}

}  // namespace

void DoCalculate() {
  if (SelCount(TheSelection) == 0) oError(kErrEmptySelection);
  CheckReCompile();
  for (int i = 0; i < SelCount(TheSelection); ++i) {
    Obj** h = TheSelection[i].object;
    RefuseUnfinished(h && IsProp(h) && (*h)->count > 0 ? SubObj(h, 0) : h);
  }
  SingleManipulate(CalculateIt, 4);
}
