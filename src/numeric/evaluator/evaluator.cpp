// Computations and their entry points, temporary values, variables and predefined constants.
#include "numeric/evaluator/evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/engine_services.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/real_utils.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "numeric/evaluator/compiled_calc.h"
#include "numeric/evaluator/eval_guards.h"
#include "numeric/numeric_services.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/evaluator/value_stack.h"
#include "numeric/install.h"

oNumericServices gNumericServices;
bool ThruVars = true;
unsigned char* CurrentArgs[26] = {};

namespace {

// One entry-point evaluation. It evaluates above whatever entries it finds, so that it may run
// inside another evaluation (range ends, declared bounds), and puts the level, ThruVars and the
// bindings back at the end, on success and on error.
class CalcScope {
 public:
  CalcScope() : level_(cStackLevel), thruVars_(ThruVars), errorAux_(oSaveErrorAux()) {
    std::copy(std::begin(CurrentArgs), std::end(CurrentArgs), args_);
    ThruVars = true;
    std::fill(std::begin(CurrentArgs), std::end(CurrentArgs), nullptr);
  }
  ~CalcScope() {
    cStackLevel = level_;
    ThruVars = thruVars_;
    std::copy(std::begin(args_), std::end(args_), CurrentArgs);
  }
  CalcScope(const CalcScope&) = delete;
  CalcScope& operator=(const CalcScope&) = delete;
  // The "EndCalc" check against the level the scope started from; the caller's error object back.
  void Done() const {
    if (cStackLevel != level_) oAssertionFailure("EndCalc");
    oRestoreErrorAux(errorAux_);
  }

 private:
  unsigned char* level_;
  bool thruVars_;
  oErrorAuxState errorAux_;
  unsigned char* args_[26];
};

template <class Pop>
auto Calculate(Obj** obj, Pop pop) {
  CalcScope scope;
  CalcObj(obj);
  auto value = pop();
  scope.Done();
  return value;
}

knowledge* KnowledgeOfVar(Obj** var) {
  EncodeObj(var);
  return GetVarKnowledge(var);
}

void StoreTemp(Obj** var, unsigned char kind, const unsigned char* value) {
  knowledge* k = KnowledgeOfVar(var);
  k->flags = (k->flags & ~(0xFFu << kTemporaryKindShift)) | kHasTemporaryValue | (uint32_t{kind} << kTemporaryKindShift);
  std::memcpy(&k->temporary, value, static_cast<size_t>(ScalarLength(kind)));
}

// Pushes a real as an integer when it is one.
void PushRealOrInt(double x) {
  if (x >= -2147483648.0 && x < 2147483648.0 && x == static_cast<double>(static_cast<int32_t>(x)))
    return PushInt(static_cast<int32_t>(x));
  PushReal(x);
}

// The base variable of x_i_j...: slot 0 followed through index nodes.
Obj** BaseVariable(Obj** v) {
  while (v && (*v)->type == '_') v = SubObj(v, 0);
  return v;
}

// The innermost graph above the current theory, or null.
Obj** CurrentGraph() {
  for (Obj** g = TheTheory; g; g = (*g)->parent)
    if ((*g)->type == 'G' || (*g)->type == 'Z') return g;
  return nullptr;
}

// Pushes an end (0 lower, 1 upper) of range k of a graph; NaN when the graph has no such range.
void PushGraphEnd(Obj** graph, int k, int end) {
  const int slot = FirstSubObj(graph) + k;
  Obj** range = slot < (*graph)->count ? SubObj(graph, slot) : nullptr;
  // A graph's range child is a statement var = lo .. hi; its ends are the right side's.
  if (range && (*range)->type == '=' && (*range)->count >= 2) range = SubObj(range, 1);
  if (!range || (*range)->type != ':' || (*range)->count < 2) return PushReal(oNAN);
  CalcObj(SubObj(range, end));
}

// |lower - upper| of range k.
void PushGraphSpan(Obj** graph, int k) {
  PushGraphEnd(graph, k, 0);
  PushGraphEnd(graph, k, 1);
  NegStack();
  AddStack();
  AbsStack();
}

void EvGraphConstant(int id) {
  Obj** graph = CurrentGraph();
  if (!graph) return PushReal(oNAN);
  const bool threeD = (*graph)->type == 'Z';
  // Per id 64 .. 71: the range and end of a 2-D graph, then of a 3-D graph; -1 for NaN.
  static constexpr int k2D[8][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
  static constexpr int k3D[8][2] = {{-1, 0}, {-1, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}};
  if (id == 72) {
    PushGraphSpan(graph, 0);
    PushGraphSpan(graph, 1);
    AddStack();
    PushReal(0.25);
    return MultStack();
  }
  const int* which = threeD ? k3D[id - 64] : k2D[id - 64];
  if (which[0] < 0) return PushReal(oNAN);
  PushGraphEnd(graph, which[0], which[1]);
}

}  // namespace

// ---- Computations ----

void StartCalc(bool thruVars) {
  ThruVars = thruVars;
  cStackLevel = cStackEnd;
  std::fill(std::begin(CurrentArgs), std::end(CurrentArgs), nullptr);
  ForgetCompiledCalcs();
}

void EndCalc() {
  if (!StackEmpty()) oAssertionFailure("EndCalc");
}

void CalcObj(Obj** h) {
  if (!h) oAssertionFailure("CalcObj");
  const oErrorAuxState saved = oSaveErrorAux();
  SetErrorNObj(h);
  CalcMsg[(*h)->type](h);
  oRestoreErrorAux(saved);
}

double CalcToReal(Obj** obj) { return Calculate(obj, PopReal); }

bool TryCalcToReal(Obj** obj, double* value) {
  const short err = oCatchError([&] { *value = CalcToReal(obj); });
  if (err == kErrUserAbort) oError(err);
  if (err) oDropError();
  return err == 0;
}
cx CalcToComplex(Obj** obj) { return Calculate(obj, PopComplex); }
int32_t CalcToInt(Obj** obj) { return Calculate(obj, PopInt); }

void CalcTo2Vector(Obj** obj, double* x, double* y) {
  Calculate(obj, [&] {
    Pop2Vector(x, y);
    return 0;
  });
}

void CalcTo3Vector(Obj** obj, double* x, double* y, double* z) {
  Calculate(obj, [&] {
    Pop3Vector(x, y, z);
    return 0;
  });
}

// ---- Temporary values ----

void SetTempValue(Obj** var, double x) {
  unsigned char bytes[8];
  WriteReal(bytes, x);
  StoreTemp(var, kStackReal, bytes);
}

void PopTempValue(Obj** var) {
  unsigned char bytes[16];
  const unsigned char* e = GetEntry(0);
  const unsigned char kind = e[0];
  std::memcpy(bytes, e + 4, static_cast<size_t>(ScalarLength(kind)));
  PopBytes();
  StoreTemp(var, kind, bytes);
}

void ResetTempValue(Obj** var) { KnowledgeOfVar(var)->flags &= ~kHasTemporaryValue; }

void CalcAtValue(Obj** var, Obj** expr) {
  TempValueScope clear(var);
  CalcObj(expr);
}

void CalcAtOne(Obj** var, Obj** valueExpr, Obj** expr) {
  CalcObj(valueExpr);
  PopTempValue(var);
  CalcAtValue(var, expr);
}

double CalcAtOneToReal(Obj** var, double x, Obj** expr) {
  double y;
  if (CompiledCalcAt(var, x, expr, &y)) return y;
  SetTempValue(var, x);
  CalcAtValue(var, expr);
  return PopReal();
}

// ---- Variables and constants ----

bool EvaluatingForGraph() { return CurrentGraph() != nullptr; }

namespace {
// Above zero while a look-up tries a definition out: what that trial evaluates is not used by the
// conclusion or graph being built, and a warm look-up cache would skip the trial anyway.
int gTrialDepth = 0;

struct TrialScope {
  TrialScope() { ++gTrialDepth; }
  ~TrialScope() { --gTrialDepth; }
  TrialScope(const TrialScope&) = delete;
  TrialScope& operator=(const TrialScope&) = delete;
};
}  // namespace

void RecordUsedStatement(Obj** statement) {
  if (statement && gTrialDepth == 0 && gEngineServices.AppendConting) gEngineServices.AppendConting(statement);
}

bool eElement(Obj** v) {
  if (const int id = PredefID(v)) {
    EvIntConstant(id);
    return true;
  }
  if (!ThruVars) return false;
  Obj** definition = nullptr;
  char kind = 0;
  cx c{};
  double r = 0;
  int32_t i = 0;
  GetVarValue(v, &definition, &kind, &c, &r, &i, true, false);
  switch (kind) {
    case kStackInt: PushInt(i); return true;
    case kStackReal: PushRealOrInt(r); return true;
    case kStackComplex: PushComplex(c); return true;
    default: break;
  }
  if (!definition) return false;
  if ((*definition)->type == 'N') {
    GoDeeper(definition);
    if (!gNumericServices.CalcTabulation) ErrorNObj(kErrNoValue, definition);
    gNumericServices.CalcTabulation(nullptr, definition);
    RecordUsedStatement(definition);
    return true;
  }
  GoDeeper(definition);
  Obj** base = BaseVariable(v);
  CalcDefinition(GetObjProp(definition), base && (*base)->type == 'v' ? GetVarDef(base) : nullptr,
                 [definition] { CalcObj(definition); });
  return true;
}

void EvIntConstant(int id) {
  switch (id) {
    case kPredefPi: return PushReal(oPi);
    case kPredefE: return PushReal(oE);
    case kPredefInfinity: return PushReal(oInfinity);
    case kPredefI: return PushComplex({0, 1});
    case kPredefDegree: return PushReal(0.017453292519943295);
    default:
      if (id >= 64 && id <= 72) return EvGraphConstant(id);
      oError(kErrNotAConstant);
  }
}

unsigned char* GetCalcWild(Obj** wild) {
  const char letter = ObjWild(wild);
  return letter >= 'a' && letter <= 'z' ? CurrentArgs[letter - 'a'] : nullptr;
}

intptr_t WordAfterSlots(Obj** node) {
  const long needed = kObjHeaderSize + ((*node)->count + 1) * kObjSlotSize;
  return _GetObjHandleSize(node) >= needed ? SlotWord(node, (*node)->count) : 0;
}

bool NotRecursive(Obj** var, char rel) {
  if (rel != '=' && rel != 'f' && rel != 'd') return true;
  Obj** probe = nullptr;
  const TrialScope trial;
  const short error = oCatchError([&] {
    if (rel == 'f') probe = NewBin(';', DupObj(var), NewInt(0));
    if (rel == 'd') probe = nTimes(NewPredef(kPredefD), DupObj(var));
    const DisposeScope dispose(probe);
    CalcScope scope;
    CalcObj(probe ? probe : var);
  });
  if (error) ResetErrorNObj();
  return error != kErrTooDeep;
}

double CalcRealOrNaN(Obj** h) {
  double x = oNAN;
  if (oCatchError([&] { x = CalcToReal(h); })) ResetErrorNObj();
  return x;
}

void InitNumeric() {
  InitNumStack();
  RegisterCalcHandlers();
  InstallNumeric();
}

void ExitNumeric() {
  ForgetCompiledCalcs();
  UninstallNumeric();
  FreeNumStack();
}
