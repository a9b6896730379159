// Questions about a variable: its value, bounds, constancy, order and differential.
#include <cmath>

#include "foundation/engine_services.h"
#include "foundation/objects/errors.h"
#include "foundation/evaluator_services.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"

// Answers questions about a variable from the fact statements cached in its knowledge record. A
// fact field holds a statement, null when a search found none, or kNotLookedUp; FactOf and
// GetVarValue resolve that last state by searching from TheTheory. The queries then read one side
// of the statement found. GetVarBounds also reports its bounds through AppendConting as premises,
// while GetVarDiff hands its result to the evaluator instead of returning it.
int32_t GetVarDiffCheat = 0;
bool CalcHack = false;

namespace {

constexpr double kCheatFraction = 1e-4;
constexpr double kCheatDefault = 1e-4;

bool IsStatement(Obj** field) { return field && field != kNotLookedUp; }

// A fact field of var, searched for (and then stored as none when missing) when not looked up.
Obj** FactOf(Obj** var, Obj** knowledge::*field, const char* rels) {
  knowledge* k = GetVarKnowledge(var);
  if (k->*field == kNotLookedUp) {
    const bool found = DigUpVarKnowledge(TheTheory, var, rels);
    k = GetVarKnowledge(var);  // digging may have moved the table
    // Storing null makes a miss stick, so later queries do not repeat the search.
    if (!found && k->*field == kNotLookedUp) k->*field = nullptr;
  }
  return IsStatement(k->*field) ? k->*field : nullptr;
}

// Reads one operand of the expression that is the statement's first child: for x < 5, side 0 is x
// and side 1 is 5. A missing or empty statement, or too few operands, gives null.
Obj** Side(Obj** statement, int side) {
  Obj** e = statement && (*statement)->count > 0 ? SubObj(statement, 0) : nullptr;
  return e && (*e)->count > side ? SubObj(e, side) : nullptr;
}

// The right side of a bound statement, recorded as a premise of the conclusion being computed.
Obj** UsedBound(Obj** statement) {
  if (!statement) return nullptr;
  if (gEngineServices.AppendConting) gEngineServices.AppendConting(statement);
  return Side(statement, 1);
}

double RealValue(Obj** h) {
  if (gEvaluatorServices.CalcReal) return gEvaluatorServices.CalcReal(h);
  double x = NAN;
  // Without an evaluator, an expression GetReal cannot read clears its error and yields NaN.
  if (oCatchError([&] { x = GetReal(h); })) ResetErrorNObj();
  return x;
}

void PushReal(double x) {
  if (gEvaluatorServices.PushReal) gEvaluatorServices.PushReal(x);
}

}  // namespace

void GetVarValue(Obj** var, Obj*** expr, char* kind, cx* complexValue, double* realValue, int32_t* intValue,
                 bool lookUp, bool noTable) {
  knowledge* k = GetVarKnowledge(var);
  // A variable that holds a temporary value is not searched for. With lookUp false, a definition
  // not yet looked up counts as none below.
  if (k->definition == kNotLookedUp && !(k->flags & kHasTemporaryValue) && lookUp) {
    if (!DigUpVarKnowledge(TheTheory, var, "=fn")) {
      k = GetVarKnowledge(var);
      if (k->definition == kNotLookedUp) k->definition = nullptr;
    }
    k = GetVarKnowledge(var);
  }
  Obj** definition = k->definition;
  if (expr) {
    if (!IsStatement(definition)) {
      *expr = CalcHack ? NewUnk() : nullptr;
    } else if ((*definition)->type == 'N') {
      *expr = noTable ? nullptr : definition;
    } else {
      // A 'C' statement that carries an error number raises that error again instead of giving a
      // value.
      if ((*definition)->type == 'C' && StateOf(definition).errorNumber)
        ErrorNObj(static_cast<short>(StateOf(definition).errorNumber), definition);
      Obj** e = SubObj(definition, 0);
      if (!e || (*e)->type != '=') ErrorNObj(kErrNotAnEquation, definition);
      *expr = SubObj(e, 1);
    }
  }
  if (!kind) return;
  *kind = 0;
  // A kind of 0 tells the caller there is no temporary value; otherwise the kind character selects
  // which one of the three outputs is written, and the others stay untouched.
  if (!(k->flags & kHasTemporaryValue)) return;
  *kind = static_cast<char>((k->flags >> kTemporaryKindShift) & 0xFF);
  if (*kind == '1' && intValue) *intValue = k->temporary.i;
  if (*kind == '2' && realValue) *realValue = k->temporary.r;
  if (*kind == '3' && complexValue) *complexValue = k->temporary.c;
}

void GetVarBounds(Obj** var, Obj*** lower, Obj*** upper, unsigned char* inclusive) {
  Obj** low = FactOf(var, &knowledge::lower, ">]");
  Obj** high = FactOf(var, &knowledge::upper, "<[");
  if (lower) *lower = UsedBound(low);
  if (upper) *upper = UsedBound(high);
  if (inclusive) {
    // The flags are fetched after both searches, because digging may move the table. Inclusive
    // lower adds 2 and inclusive upper adds 1, so 0 <= x < 1 gives 2.
    const uint32_t flags = GetVarKnowledge(var)->flags;
    *inclusive = static_cast<unsigned char>((low && (flags & kLowerInclusive) ? 2 : 0) |
                                            (high && (flags & kUpperInclusive) ? 1 : 0));
  }
}

bool GetVarConstant(Obj** var, unsigned char* isConstant) {
  Obj** differential = FactOf(var, &knowledge::differential, "d");
  // False can also mean that no differential is known, not that the variable is known to vary.
  const bool constant = differential && IsZero(Side(differential, 1));
  if (isConstant) *isConstant = constant;
  return constant;
}

int GetVarOrder(Obj** var) {
  Obj** order = FactOf(var, &knowledge::order, "o");
  Obj** power = Side(order, 0);
  // The order is the exponent on the statement's left side, so x^3 there gives 3; any other shape
  // gives -1.
  if (!power || (*power)->type != '^' || (*power)->count != 2) return -1;
  return GetInt(SubObj(power, 1));
}

void GetVarDiff(Obj** var) {
  Obj** differential = FactOf(var, &knowledge::differential, "d");
  if (differential) {
    GoDeeper(var);
    if (gEvaluatorServices.CalcObj) gEvaluatorServices.CalcObj(Side(differential, 1));
    ComeBack(0);
    return;
  }
  if (!GetVarDiffCheat) ErrorNObj(kErrNoDifferential, var);
  Obj** low = FactOf(var, &knowledge::lower, ">]");
  Obj** high = FactOf(var, &knowledge::upper, "<[");
  if (low && high) {
    const double span = RealValue(Side(high, 1)) - RealValue(Side(low, 1));
    PushReal(span * kCheatFraction);
  } else {
    PushReal(kCheatDefault);
  }
}
