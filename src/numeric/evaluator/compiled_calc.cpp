// Compiled evaluation: translating an expression once into a postfix program and running it per point.
#include "numeric/evaluator/compiled_calc.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/knowledge/declarations.h"
#include "foundation/engine_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/memory.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/objects/real_utils.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "numeric/functions/elementary_functions.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/evaluator/value_stack.h"

bool gCompiledCalc = true;
long gCompiledCalcRuns = 0;

namespace {

// A value as the evaluator's stack holds a scalar: a 32-bit integer (exact in v) or a real.
struct Value {
  double v;
  bool isInt;
};

bool FitsInt(double x) { return x >= -2147483648.0 && x < 2147483648.0; }

// An integer result; adding 0 turns -0 into the integer 0.
Value Int(double v) { return {v + 0.0, true}; }

// A real pushed as an integer when it is one (temporary values of variables).
Value RealOrInt(double x) {
  if (FitsInt(x) && x == static_cast<double>(static_cast<int32_t>(x))) return Int(x);
  return {x, false};
}

// The operations below give the kinds and values of the stack arithmetic for integers and reals.
Value Add(Value a, Value b) {
  const double s = a.v + b.v;  // exact for two integers
  return {s, a.isInt && b.isInt && FitsInt(s)};
}

Value Mult(Value a, Value b) {
  const double p = a.v * b.v;
  if (a.isInt && b.isInt && FitsInt(p)) return Int(p);
  return {p, false};
}

Value Div(Value a, Value b) {
  if (!a.isInt || !b.isInt) return {a.v / b.v, false};
  const auto n = static_cast<int32_t>(a.v);
  const auto d = static_cast<int32_t>(b.v);
  if (d == 0) return {n == 0 ? oNAN : n > 0 ? oInfinity : oNegInfinity, false};
  if (n == INT32_MIN && d == -1) return {2147483648.0, false};
  const int32_t q = n / d;
  if (q * d == n) return {static_cast<double>(q), true};
  return {static_cast<double>(n) / d, false};
}

Value Neg(Value a) {
  if (a.isInt && a.v != -2147483648.0) return Int(-a.v);
  return {-a.v, false};
}

// b ^ e; false when the power is complex.
bool Power(Value b, Value e, Value* r) {
  if (e.isInt && e.v != -2147483648.0) {
    const auto n = static_cast<int32_t>(e.v);
    if (n == 0) {
      *r = {1, true};
      return true;
    }
    if (b.isInt && n > 0) {
      Value power = {1, true};
      Value square = b;
      for (int32_t k = n;;) {
        if (k & 1) power = Mult(power, square);
        k /= 2;
        if (k == 0) break;
        square = Mult(square, square);
      }
      if (power.isInt) {
        *r = power;
        return true;
      }
    }
    *r = {RealIntegerPower(b.v, n), false};
    return true;
  }
  cx z;
  const unsigned char type = RealPower(b.v, e.v, &z);
  if (type == kStackComplex) return false;
  *r = {z.re, type == kStackInt};
  return true;
}

enum class Op : uint8_t {
  kConst,     // push consts[a]
  kPoint,     // push the point as an integer or real
  kTemp,      // push vars[a]'s temporary value; bail when it has none
  kNoTemp,    // bail when vars[a] has a temporary value (its definition follows)
  kLocal,     // push locals[a]
  kStore,     // pop into locals[a]
  kAdd,
  kMult,
  kDiv,
  kPow,
  kNeg,
  kSqrt,
  kAbs,
  kLess,
  kGreater,
  kLessOrEqual,
  kGreaterOrEqual,
  kFunction,  // the real formula of predefined function a; bail on NaN (the complex formula decides)
  kLibrary,   // formulas[a], a C library function, as kFunction
  // The operations with consts[a] as their right operand (a constant pushed just before them).
  kAddConst,
  kMultConst,
  kDivConst,
  kPowConst,
  kSquare,  // the top times itself: a power whose exponent is the constant 2
};

struct Instr {
  Op op;
  int32_t a;
  bool point = false;  // the point is pushed first (a kPoint folded into the operation after it)
};

// The operations that replace the top by a value made from it alone.
bool OnTop(Op op) {
  switch (op) {
    case Op::kNeg: case Op::kSqrt: case Op::kAbs: case Op::kSquare: case Op::kFunction: case Op::kLibrary:
    case Op::kAddConst: case Op::kMultConst: case Op::kDivConst: case Op::kPowConst: return true;
    default: return false;
  }
}

// A knowledge element's definition as it stood when the program was made.
struct DefinitionGuard {
  knowledge* k;
  Obj** definition;
};

}  // namespace

// A compiled expression: its postfix program and what must still hold for it to run.
struct CompiledProgram {
  Obj** expr = nullptr;
  Obj* master = nullptr;  // *expr when made: a new object at the same handle is another expression
  Obj** var = nullptr;
  int seen = 0;
  bool failed = false;
  Obj** theory = nullptr;
  knowlist* table = nullptr;
  knowledge* point = nullptr;
  std::vector<Instr> code;
  std::vector<Value> consts;
  std::vector<RealFormula> formulas;
  std::vector<knowledge*> vars;
  std::vector<DefinitionGuard> guards;
  std::vector<Obj**> contings;  // statements the tree walk would record, in its order
  std::vector<Value> stack;
  std::vector<Value> locals;
  long room = 0;  // free value-stack bytes the tree walk could need
};

namespace {

using Program = CompiledProgram;

// Scalar predefined functions whose real formula is the C library's and raises nothing.
bool PlainFunction(int id) {
  static constexpr int kIds[] = {32,  33,  34,  36,  37,  38,  40,  41,  256, 257, 258, 260, 261, 262, 272, 273, 274,
                                 276, 277, 278, 288, 289, 290, 291, 292, 293, 294, 304, 305, 306, 307, 308, 309, 310};
  for (int k : kIds)
    if (k == id) return true;
  return false;
}

constexpr int kMaxNesting = 200;
constexpr int kMaxInlining = 16;
constexpr size_t kMaxCode = 20000;

// What a wildcard letter stands for while a user function's body is compiled: one instruction.
struct Binding {
  bool bound = false;
  Instr instr{};
};

class Compiler {
 public:
  explicit Compiler(Program& p) : p_(p) {}
  bool Expression(Obj** h) {
    if (++nesting_ > kMaxNesting || p_.code.size() > kMaxCode) return false;
    const bool ok = Node(h);
    --nesting_;
    return ok;
  }
  int locals() const { return locals_; }
  int maxDepth() const { return maxDepth_; }

 private:
  void Emit(Op op, int32_t a, int effect) {
    p_.code.push_back({op, a});
    depth_ += effect;
    if (depth_ > maxDepth_) maxDepth_ = depth_;
    FoldPoint();
  }
  // An operation on the point just pushed takes the push into itself: one step less per point.
  void FoldPoint() {
    std::vector<Instr>& code = p_.code;
    const size_t n = code.size();
    if (n < 2 || !OnTop(code[n - 1].op) || code[n - 1].point || code[n - 2].op != Op::kPoint || code[n - 2].point) return;
    code[n - 2] = {code[n - 1].op, code[n - 1].a, true};
    code.pop_back();
  }
  void Const(Value v) {
    p_.consts.push_back(v);
    Emit(Op::kConst, static_cast<int32_t>(p_.consts.size() - 1), 1);
  }
  int32_t Var(knowledge* k) {
    p_.vars.push_back(k);
    return static_cast<int32_t>(p_.vars.size() - 1);
  }
  void Guard(knowledge* k, Obj** definition) {
    for (const DefinitionGuard& g : p_.guards)
      if (g.k == k) return;
    p_.guards.push_back({k, definition});
  }
  void Conting(Obj** statement) {
    if (!statement) return;
    for (Obj** s : p_.contings)
      if (s == statement) return;
    p_.contings.push_back(statement);
  }
  bool Operands(Obj** h, int from, int to) {
    for (int i = from; i < to; ++i)
      if (!Expression(SubObj(h, i))) return false;
    return true;
  }
  // A binary operation; one whose right operand is the constant just pushed takes it directly.
  void EmitBinary(Op op) {
    const Op withConst = op == Op::kAdd ? Op::kAddConst : op == Op::kMult ? Op::kMultConst : op == Op::kDiv ? Op::kDivConst
                         : op == Op::kPow ? Op::kPowConst : op;
    if (op == Op::kPow && !p_.code.empty() && p_.code.back().op == Op::kConst) {
      const Value e = p_.consts[static_cast<size_t>(p_.code.back().a)];
      if (e.isInt && e.v == 2) {
        p_.code.back() = {Op::kSquare, 0};
        --depth_;
        FoldPoint();
        return;
      }
    }
    if (withConst != op && !p_.code.empty() && p_.code.back().op == Op::kConst) {
      p_.code.back().op = withConst;
      --depth_;
      FoldPoint();
      return;
    }
    Emit(op, 0, -1);
  }
  bool Binary(Obj** h, Op op) {
    if ((*h)->count != 2 || !Operands(h, 0, 2)) return false;
    EmitBinary(op);
    return true;
  }
  bool Unary(Obj** h, Op op) {
    if ((*h)->count < 1 || !Expression(SubObj(h, 0))) return false;
    Emit(op, 0, 0);
    return true;
  }

  bool Node(Obj** h) {
    switch ((*h)->type) {
      case 'i': Const({static_cast<double>(static_cast<int32_t>(ObjInt(h))), true}); return true;
      case 'r': Const({ObjReal(h), false}); return true;
      case 'n': return Number(h);
      case '?': Const({oNAN, false}); return true;
      case 'v': return Variable(h);
      case '`': return Wildcard(h);
      case '(': return (*h)->count >= 1 && Expression(SubObj(h, 0));
      case '-': return Unary(h, Op::kNeg);
      case '+': return Sum(h);
      case '*': return Product(h);
      case '/': return Binary(h, Op::kDiv);
      case '^': return Binary(h, Op::kPow);
      case '$': return Root(h);
      case '%': return Unary(h, Op::kSqrt);
      case '|': return Unary(h, Op::kAbs);
      case '<': return Binary(h, Op::kLess);
      case '>': return Binary(h, Op::kGreater);
      case '[': return Binary(h, Op::kLessOrEqual);
      case ']': return Binary(h, Op::kGreaterOrEqual);
      case ';': return Call(h);
      default: return false;
    }
  }

  bool Number(Obj** h) {
    const double x = NumToReal(h);
    const double r = std::floor(x + 0.5);
    const int32_t n = r >= 2147483647.0 ? INT32_MAX : r <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(r);
    if (x == n) Const({static_cast<double>(n), true});
    else Const({x, false});
    return true;
  }

  bool Sum(Obj** h) {
    if ((*h)->count < 1 || !Expression(SubObj(h, 0))) return false;
    for (int i = 1; i < (*h)->count; ++i) {
      if (!Expression(SubObj(h, i))) return false;
      EmitBinary(Op::kAdd);
    }
    return true;
  }

  // The last factor first, then each factor multiplying everything after it; products with
  // operator factors (derivatives, sums) are left to the tree walk.
  bool Product(Obj** h) {
    const int n = (*h)->count;
    if (n < 1) return false;
    for (int i = 0; i < n; ++i) {
      Obj** f = SubObj(h, i);
      if ((*f)->type == 'p' || (*f)->type == 's' || IsD(f)) return false;
    }
    if (!Expression(SubObj(h, n - 1))) return false;
    for (int i = n - 2; i >= 0; --i) {
      if (!Expression(SubObj(h, i))) return false;
      EmitBinary(Op::kMult);
    }
    return true;
  }

  // radicand ^ (1 / index)
  bool Root(Obj** h) {
    if ((*h)->count != 2 || !Expression(SubObj(h, 0))) return false;
    Const({1, true});
    if (!Expression(SubObj(h, 1))) return false;
    EmitBinary(Op::kDiv);
    EmitBinary(Op::kPow);
    return true;
  }

  bool Constant(int id) {
    switch (id) {
      case kPredefPi: Const({oPi, false}); return true;
      case kPredefE: Const({oE, false}); return true;
      case kPredefInfinity: Const({oInfinity, false}); return true;
      case kPredefDegree: Const({0.017453292519943295, false}); return true;
      default: return false;  // i, the graph window's ends
    }
  }

  bool Variable(Obj** h) {
    if (const int id = PredefID(h)) return Constant(id);
    if (!ThruVars || CalcHack) return false;
    knowledge* k = GetVarKnowledge(h);
    if (k->flags & kHasTemporaryValue) {
      if (k == p_.point) Emit(Op::kPoint, 0, 1);
      else Emit(Op::kTemp, Var(k), 1);
      return true;
    }
    Obj** definition = nullptr;
    GetVarValue(h, &definition, nullptr, nullptr, nullptr, nullptr, true, false);
    if (!definition || (*definition)->type == 'N') return false;
    Guard(k, k->definition);
    Emit(Op::kNoTemp, Var(k), 0);
    if (!Expression(definition)) return false;
    Conting(GetObjProp(definition));
    Conting(GetVarDef(h));
    return true;
  }

  bool Wildcard(Obj** h) {
    const char letter = ObjWild(h);
    if (letter < 'a' || letter > 'z' || !scope_[letter - 'a'].bound) return false;
    const Instr instr = scope_[letter - 'a'].instr;
    Emit(instr.op, instr.a, 1);
    return true;
  }

  bool Call(Obj** h) {
    if ((*h)->count < 2) return false;
    Obj** f = SubObj(h, 0);
    Obj** argument = SubObj(h, 1);
    EncodeOneObj(f);
    if (const int id = PredefID(f)) {
      if (!PlainFunction(id) || !Expression(argument)) return false;
      if (const RealFormula f = LibraryRealFormula(id)) {
        p_.formulas.push_back(f);
        Emit(Op::kLibrary, static_cast<int32_t>(p_.formulas.size() - 1), 0);
      } else {
        Emit(Op::kFunction, id, 0);
      }
      return true;
    }
    if ((*f)->type != 'v' || !ThruVars || !IsKnowable(f)) return false;
    return UserFunction(f, argument);
  }

  // Compiles an actual argument into the binding of a formal parameter: a single pure instruction
  // is bound as it is, anything longer is stored in a local.
  bool Argument(Obj** actual, Obj** formal, Binding* binding) {
    if (!formal || (*formal)->type != '`') return false;
    const char letter = ObjWild(formal);
    if (letter < 'a' || letter > 'z') return false;
    const size_t start = p_.code.size();
    if (!Expression(actual)) return false;
    const Op first = p_.code[start].op;
    if (p_.code.size() == start + 1 && (first == Op::kConst || first == Op::kPoint || first == Op::kTemp || first == Op::kLocal)) {
      *binding = {true, p_.code.back()};
      p_.code.pop_back();
      --depth_;
    } else {
      *binding = {true, {Op::kLocal, locals_}};
      Emit(Op::kStore, locals_++, -1);
    }
    return true;
  }

  bool UserFunction(Obj** f, Obj** argument) {
    if (inlining_ == kMaxInlining) return false;
    knowledge* k = GetVarKnowledge(f);
    Obj** definition = nullptr;
    GetVarValue(f, &definition, nullptr, nullptr, nullptr, nullptr, true, false);
    if (!definition || (*definition)->type == 'N') return false;
    Obj** equation = (*definition)->parent;
    if (!equation || (*equation)->type != '=') return false;
    Obj** lhs = SubObj(equation, 0);
    if (!lhs || (*lhs)->type != ';' || (*lhs)->count < 2) return false;
    Obj** formal = SubObj(lhs, 1);
    Guard(k, k->definition);
    Binding inner[26];
    std::copy(std::begin(scope_), std::end(scope_), inner);
    if ((*formal)->type == 'm') {
      const int n = (*argument)->count;
      if ((*argument)->type != 'm' || n > kMaxFunctionArgs || (*formal)->count != n) return false;
      for (int i = 0; i < n; ++i) {
        Binding b;
        if (!Argument(SubObj(argument, i), SubObj(formal, i), &b)) return false;
        inner[ObjWild(SubObj(formal, i)) - 'a'] = b;
      }
    } else {
      Binding b;
      if (!Argument(argument, formal, &b)) return false;
      inner[ObjWild(formal) - 'a'] = b;
    }
    Binding outer[26];
    std::copy(std::begin(scope_), std::end(scope_), outer);
    std::copy(std::begin(inner), std::end(inner), scope_);
    ++inlining_;
    const bool ok = Expression(definition);
    --inlining_;
    std::copy(std::begin(outer), std::end(outer), scope_);
    if (!ok) return false;
    Conting(GetObjProp(definition));
    Conting(GetVarDef(f));
    return true;
  }

  Program& p_;
  Binding scope_[26];
  int nesting_ = 0;
  int inlining_ = 0;
  int depth_ = 0;
  int maxDepth_ = 0;
  int locals_ = 0;
};

// Makes p's program for its expression; false when the tree walk must evaluate it.
bool Compile(Program& p) {
  bool ok = false;
  const oErrorAuxState errorAux = oSaveErrorAux();
  uint32_t flags = 0;
  const short error = oCatchError([&] {
    p.point = GetVarKnowledge(p.var);
    p.theory = TheTheory;
    p.table = TheTheoryKnowledge();
    // The point's temporary value is set while the program is made, as it is when it runs.
    flags = p.point->flags;
    p.point->flags |= kHasTemporaryValue;
    Compiler compiler(p);
    ok = compiler.Expression(p.expr);
    p.locals.resize(static_cast<size_t>(compiler.locals()));
    p.stack.resize(static_cast<size_t>(compiler.maxDepth()) + 1);
    // Each entry of the tree walk takes at most 20 bytes; a few more for the scratch of powers.
    p.room = (compiler.maxDepth() + compiler.locals() + 8) * 20L + 100;
  });
  if (p.point) p.point->flags = flags;
  if (error) ok = false;
  oRestoreErrorAux(errorAux);
  return ok;
}

// The knowledge p was made from is unchanged, and the tree walk would have room to evaluate.
bool Ready(const Program& p) {
  if (TheTheory != p.theory || TheTheoryKnowledge() != p.table || !ThruVars || CalcHack) return false;
  if (cStackLevel - cStack <= p.room || oStackOverflow()) return false;
  for (const DefinitionGuard& g : p.guards)
    if (g.k->definition != g.definition) return false;
  return true;
}

// The program at x into *y; false when it meets what only the tree walk can do. The top of the
// stack is held in t, the entries under it in the stack from its start.
[[gnu::always_inline]] inline bool Execute(Program& p, double x, double* y) {
  Value* under = p.stack.data();
  Value t{0, false};
  Value* const locals = p.locals.data();
  const Value* const consts = p.consts.data();
  const Value point = RealOrInt(x);
  // Field by field: a whole copy of a value just written in parts would wait for the parts.
  auto push = [&](Value v) {
    under->v = t.v;
    under->isInt = t.isInt;
    ++under;
    t = v;
  };
  auto pop = [&] { return *--under; };
  for (const Instr& in : p.code) {
    if (in.point) push(point);
    switch (in.op) {
      case Op::kConst: push(consts[in.a]); break;
      case Op::kPoint: push(point); break;
      case Op::kTemp: {
        const knowledge* k = p.vars[static_cast<size_t>(in.a)];
        if (!(k->flags & kHasTemporaryValue)) return false;
        const auto kind = static_cast<unsigned char>((k->flags >> kTemporaryKindShift) & 0xFF);
        if (kind == kStackInt) push({static_cast<double>(k->temporary.i), true});
        else if (kind == kStackReal) push(RealOrInt(k->temporary.r));
        else return false;
        break;
      }
      case Op::kNoTemp:
        if (p.vars[static_cast<size_t>(in.a)]->flags & kHasTemporaryValue) return false;
        break;
      case Op::kLocal: push(locals[in.a]); break;
      case Op::kStore:
        locals[in.a] = t;
        t = pop();
        break;
      case Op::kAdd: t = Add(pop(), t); break;
      case Op::kMult: t = Mult(pop(), t); break;
      case Op::kDiv: t = Div(pop(), t); break;
      case Op::kPow:
        if (Value r; Power(pop(), t, &r)) t = r;
        else return false;
        break;
      case Op::kNeg: t = Neg(t); break;
      case Op::kSqrt:
        if (t.v < 0) return false;
        t = {std::isnan(t.v) ? t.v : std::sqrt(t.v), false};
        break;
      case Op::kAbs: t = {std::fabs(t.v), false}; break;
      case Op::kLess:
      case Op::kGreater:
      case Op::kLessOrEqual:
      case Op::kGreaterOrEqual: {
        const double l = pop().v;
        const double r = t.v;
        if (std::isnan(l) || std::isnan(r)) {
          t = {oNAN, false};
          break;
        }
        const bool holds = in.op == Op::kLess ? l < r : in.op == Op::kGreater ? l > r : in.op == Op::kLessOrEqual ? !(l > r) : !(l < r);
        t = {holds ? 1.0 : 0.0, true};
        break;
      }
      case Op::kAddConst: t = Add(t, consts[in.a]); break;
      case Op::kMultConst: t = Mult(t, consts[in.a]); break;
      case Op::kDivConst: t = Div(t, consts[in.a]); break;
      case Op::kPowConst:
        if (Value r; Power(t, consts[in.a], &r)) t = r;
        else return false;
        break;
      case Op::kSquare: t = Mult(t, t); break;
      case Op::kFunction: {
        const double v = EvRealFunction(in.a, t.v);
        if (std::isnan(v)) return false;
        t = {v, false};
        break;
      }
      case Op::kLibrary: {
        const double v = p.formulas[static_cast<size_t>(in.a)](t.v);
        if (std::isnan(v)) return false;
        t = {v, false};
        break;
      }
    }
  }
  *y = t.v;
  return true;
}

// What the tree walk leaves of an evaluation at x on the point: its temporary value stored and
// cleared.
void LeavePoint(const Program& p, double x) {
  knowledge* k = p.point;
  k->flags = (k->flags & ~(0xFFu << kTemporaryKindShift) & ~kHasTemporaryValue) | (uint32_t{kStackReal} << kTemporaryKindShift);
  k->temporary.r = x;
}

// The statements the tree walk would record as used.
void RecordContings(const Program& p) {
  if (gEngineServices.AppendConting)
    for (Obj** s : p.contings) gEngineServices.AppendConting(s);
}

void LeaveBehind(const Program& p, double x) {
  LeavePoint(p, x);
  RecordContings(p);
  ++gCompiledCalcRuns;
}

bool Run(Program& p, double x, double* y) {
  if (!Ready(p) || !Execute(p, x, y)) return false;
  LeaveBehind(p, x);
  oTakeABreath();
  return true;
}

// The expressions met since StartCalc; a few, for graphs of several expressions.
constexpr size_t kMaxPrograms = 8;
std::vector<std::unique_ptr<Program>> gPrograms;

Program* Find(Obj** var, Obj** expr) {
  for (auto& p : gPrograms)
    if (p->expr == expr && p->master == *expr && p->var == var) return p.get();
  if (gPrograms.size() == kMaxPrograms) return nullptr;
  gPrograms.push_back(std::make_unique<Program>());
  Program* p = gPrograms.back().get();
  p->expr = expr;
  p->master = *expr;
  p->var = var;
  return p;
}

}  // namespace

void ForgetCompiledCalcs() { gPrograms.clear(); }

CalcSampler::CalcSampler(Obj** var, Obj** expr) : var_(var), expr_(expr) {
  if (!gCompiledCalc || !var || !expr || !*expr) return;
  auto p = std::make_unique<Program>();
  p->expr = expr;
  p->master = *expr;
  p->var = var;
  if (!Compile(*p)) return;
  program_ = std::move(p);
  ready_ = Ready(*program_);
}

CalcSampler::~CalcSampler() {
  if (leavePoint_) LeavePoint(*program_, lastPoint_);
}

double CalcSampler::At(double x) {
  if (program_) {
    // The checks and the yield of each evaluation, once every kCheckEvery points.
    if (++points_ % kCheckEvery == 0) {
      oTakeABreath();
      ready_ = Ready(*program_);
    }
    double y;
    if (ready_ && Execute(*program_, x, &y)) {
      // The used statements are recorded once; the point's value is left as the tree walk leaves
      // it when the sampler ends or the tree walk takes over.
      if (!recorded_) RecordContings(*program_);
      recorded_ = true;
      leavePoint_ = true;
      lastPoint_ = x;
      ++gCompiledCalcRuns;
      return y;
    }
  }
  leavePoint_ = false;
  SetTempValue(var_, x);
  CalcAtValue(var_, expr_);
  return PopReal();
}

bool CompiledCalcAt(Obj** var, double x, Obj** expr, double* y) {
  if (!gCompiledCalc || !var || !expr || !*expr) return false;
  Program* p = Find(var, expr);
  if (!p || p->failed) return false;
  if (p->seen < 2) {
    // Made only once the expression comes back for another point.
    if (++p->seen < 2) return false;
    if (!Compile(*p)) {
      p->failed = true;
      return false;
    }
  }
  return Run(*p, x, y);
}
