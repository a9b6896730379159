// The class table, the commutation rules, and the constancy and linearity walks through variables' knowledge.
#include "engine/rules/algebraic_class.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/rules/equivalence.h"
#include "engine/rules/forward_calls.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/memory.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/tree.h"

namespace {

// An operand's class; a missing one counts as a constant. A variable to an integer power, common
// in products, is classed here as the general rule for '^' finds it (GetClass answers leaves).
int Cls(Obj** h) {
  if (!h) return 1;
  if ((*h)->type == '^' && (*h)->count == 2) {
    Obj** base = SubObj(h, 0);
    Obj** exponent = SubObj(h, 1);
    if (base && exponent && (*base)->type == 'v' && (*exponent)->type == 'i') return std::max(1, DeclKind(GetVarDef(base)));
  }
  return GetClass(h);
}

// Expression nodes keep no raw words before their operands, so operands start at slot 0.
int MaxOperandClass(Obj** h, int atLeast) {
  int c = atLeast;
  for (int i = 0; i < (*h)->count; ++i) c = std::max(c, Cls(SubObj(h, i)));
  return c;
}

// A list counts as the largest class of its elements (at least 1).
int ListOrClass(Obj** h) { return h && (*h)->type == 'm' ? MaxOperandClass(h, 1) : Cls(h); }

int ProductClass(Obj** h) {
  const int n = (*h)->count;
  if (n == 0) return 1;
  const int last = Cls(SubObj(h, n - 1));
  if (last == 4 || last == 5) return last;
  // The last factor is classed once: classing it again would walk its subtree again at every
  // level of nested products.
  int c = std::max(1, last);
  for (int i = 0; i + 1 < n; ++i) {
    const int k = Cls(SubObj(h, i));
    if (k <= 3) c = std::max(c, k);
  }
  return c;
}

int CallClass(Obj** h) {
  Obj** f = SubObj(h, 0);
  Obj** arg = SubObj(h, 1);
  int c = (arg && (*arg)->type == 'm' && (*arg)->count <= 10 && [&] {
    int rows, cols;
    GetDimensions(arg, &rows, &cols);
    return rows == 1;
  }())
              ? MaxOperandClass(arg, 1)
              : Cls(arg);
  if (f && (*f)->type == '_') c = std::max(c, ListOrClass(SubObj(f, 1)));
  return c;
}

// The class of an operator binding var over body, between lo and hi (absent ends skipped).
int cmEnclosing(Obj** body, Obj** var, Obj** lo, Obj** hi) {
  const int b = Cls(body);
  const int v = Cls(var);
  int l = 1;
  if (lo) l = std::max(l, Cls(lo));
  if (hi) l = std::max(l, Cls(hi));
  if (b < v) return b;
  if (b == v && !GetAVariable(body, var, nullptr, kKindVariable, false)) return l;
  return std::max(b, l);
}

int EvalAtClass(Obj** h) {
  Obj** body = SubObj(h, 0);
  Obj** at = (*h)->count > 1 ? SubObj(h, 1) : nullptr;
  Obj** to = (*h)->count > 2 ? SubObj(h, 2) : nullptr;
  if (!at || (*at)->type != '=' || (to && (*to)->type != '=')) return Cls(body);
  return cmEnclosing(body, SubObj(at, 0), SubObj(at, 1), to ? SubObj(to, 1) : nullptr);
}

int IntegralClass(Obj** h) {
  Obj** integrand = SubObj(h, 0);
  Obj** x = GetIntegralVar(integrand);
  if (!x) return Cls(integrand);
  if ((*h)->count >= 3) return cmEnclosing(integrand, x, SubObj(h, 1), SubObj(h, 2));
  return cmEnclosing(integrand, x, x, nullptr);
}

int WildClass(Obj** h) {
  const char c = ObjWild(h);
  if (c >= 'a' && c <= 'n') return 1;
  if (c >= 'o' && c <= 'q') return 4;
  return 2;
}

bool IsMatrix(Obj** h) { return h && (*h)->type == 'm'; }

// b commutes with h, element by element when h is a list.
bool CommutesWithList(Obj** b, Obj** h) {
  if (!IsMatrix(h)) return CommutesWith(b, h);
  for (int i = 0; i < (*h)->count; ++i)
    if (!CommutesWith(b, SubObj(h, i))) return false;
  return true;
}

bool CommutesWithEveryOperand(Obj** a, Obj** b) {
  for (int i = FirstSubObj(b); i < (*b)->count; ++i)
    if (SubObj(b, i) && !CommutesWith(a, SubObj(b, i))) return false;
  return true;
}

}  // namespace

ClassMemo::ClassMemo() = default;

ClassMemo::On::On(ClassMemo& memo) : previous_(active_) { active_ = &memo; }
ClassMemo::On::~On() { active_ = previous_; }

void ClassMemo::Record(Obj** h, int cls) {
  // A class that does not fit beside the address (a declaration's kind read from a damaged file)
  // is left to be worked out again, as is a node whose address leaves no room for it.
  const uintptr_t key = reinterpret_cast<uintptr_t>(h);
  if (cls <= 0 || static_cast<uintptr_t>(cls) > kClassBits || (key & kClassBits) != 0) return;
  // At most half the slots are used, so that a probe ends soon at an empty one.
  if (used_ >= limit_) Grow();
  size_t i = SlotOf(key);
  while (slots_[i] != 0 && (slots_[i] & ~kClassBits) != key) i = (i + 1) & mask_;
  if (slots_[i] == 0) ++used_;
  slots_[i] = key | static_cast<uintptr_t>(cls);
}

void ClassMemo::Reserve(size_t n) {
  // The table of its own holds a few records, cleared when the first comes.
  if (2 * n <= kInlineSlots) return;
  size_t count = kInlineSlots;
  int shift = 64 - 5;
  for (; count < 2 * n; count *= 2) --shift;
  if (count > mask_ + 1) Resize(count, shift);
}

void ClassMemo::Grow() {
  if (slots_ == noSlots_)
    Resize(kInlineSlots, 64 - 5);
  else
    Resize(2 * (mask_ + 1), shift_ - 1);
}

void ClassMemo::Resize(size_t count, int shift) {
  const size_t oldCount = slots_ == noSlots_ ? 0 : mask_ + 1;
  std::unique_ptr<uintptr_t[]> oldHeap = std::move(heap_);
  const uintptr_t* oldSlots = slots_;
  if (count == kInlineSlots) {
    std::fill(std::begin(inline_), std::end(inline_), uintptr_t{0});
    slots_ = inline_;
  } else {
    heap_ = std::make_unique<uintptr_t[]>(count);  // zeroed: all empty
    slots_ = heap_.get();
  }
  mask_ = count - 1;
  shift_ = shift;
  limit_ = count / 2;
  for (size_t k = 0; k < oldCount; ++k) {
    if (oldSlots[k] == 0) continue;
    size_t i = SlotOf(oldSlots[k] & ~kClassBits);
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = oldSlots[k];
  }
}

namespace {

int ComputeClass(Obj** h) {
  switch ((*h)->type) {
    case 'i': case 'n': case 'r': case '?': case '[': case '\\': case ']': return 1;
    case ':': case 'p': case 's': return 4;
    case '\'':
      if (EncodeVar(h) != 'v') return 4;
      [[fallthrough]];
    case 'v': return DeclKind(GetVarDef(h));
    case '`': return WildClass(h);
    case '!': case '%': case '(': case 'a': return Cls(SubObj(h, 0));
    case '|': { const int c = Cls(SubObj(h, 0)); return c == 3 ? 2 : c; }
    case '+': case '-': case '<': case '=': case '>': return MaxOperandClass(h, 1);
    case 'm': return MaxOperandClass(h, 3);
    case '$': case '/': case '^': return MaxOperandClass(h, 1);
    case 'c': return MaxOperandClass(h, 3);
    case 'd': { const int c = MaxOperandClass(h, 1); return c == 3 ? 2 : c; }
    case '*': return ProductClass(h);
    case '_': return std::max(Cls(SubObj(h, 0)), ListOrClass(SubObj(h, 1)));
    case ';': return CallClass(h);
    case '{': return ListOrClass(SubObj(h, 0));
    case 'l': return cmEnclosing(SubObj(h, 2), SubObj(h, 0), SubObj(h, 1), nullptr);
    case 'j': return IntegralClass(h);
    case ')': return EvalAtClass(h);
    case 'x':
      if ((*h)->count >= 3) return cmEnclosing(SubObj(h, 0), SubObj(h, 1), SubObj(h, 2), (*h)->count > 3 ? SubObj(h, 3) : nullptr);
      return Cls(SubObj(h, 0));
    // Lists, functions and anything without a class of its own count as the general class.
    default: return 4;
  }
}

}  // namespace

int WorkOutClass(Obj** h) {
  const int c = ComputeClass(h);
  // Leaves are classed at once; only nodes with operands are worth remembering.
  if (ClassMemo* memo = ClassMemo::active_; memo && (*h)->count != 0) memo->Record(h, c);
  return c;
}

bool CommutesWith(Obj** a, Obj** b) {
  if (GetClass(a) + GetClass(b) < 6 || Equivalent(a, b)) return true;
  switch ((*a)->type) {
    case ';': {
      Obj** f = SubObj(a, 0);
      if ((*f)->type == '_' && !CommutesWithList(b, SubObj(f, 1))) return false;
      return CommutesWithList(b, SubObj(a, 1));
    }
    case '_':
      if (!CommutesWith(b, SubObj(a, 0)) || Equivalent(b, SubObj(a, 0))) return false;
      return CommutesWithList(b, SubObj(a, 1));
    case 'm': return !IsMatrix(b) && CommutesWith(b, a);
    case 'p': {
      Obj** x = SubObj(a, 0);
      if (!IsKnowable(x)) return false;
      if ((*b)->type == 'p') return true;
      if ((*b)->type == 's') return CommutesWithEveryOperand(a, b);
      return IsConstant(b, x);
    }
    case 's': {
      // The range variable of a sum over a range: the left side of its range equation.
      Obj** range = (*a)->count > 1 ? SubObj(a, 1) : nullptr;
      Obj** x = range && (*range)->type == '=' ? SubObj(range, 0) : nullptr;
      if (!x || !IsKnowable(x)) return false;
      if ((*b)->type == 'p' || (*b)->type == 's') return CommutesWithEveryOperand(b, a);
      return IsConstant(b, x);
    }
    case 'v':
      if (IsMatrix(b)) return false;
      if ((*b)->type != 'v') return CommutesWith(b, a);
      return IsIndependent(a, b);
    case '{': return CommutesWithList(b, SubObj(a, 0));
    default: break;
  }
  if (!IsLeaf(a)) {
    for (int i = FirstSubObj(a); i < (*a)->count; ++i)
      if (SubObj(a, i) && !CommutesWith(b, SubObj(a, i))) return false;
    return true;
  }
  if ((*b)->type == 'p' || (*b)->type == 's') return CommutesWith(b, a);
  return false;
}

bool commutesWithMaybeMatrix(Obj** a, Obj** b) { return CommutesWithList(a, b); }

// ---- Constancy ----

namespace {

// The definitions being looked into by the current test, so that a cycle of definitions ends as
// "not constant"; it empties as each test returns.
std::vector<Obj**> definitionsEntered;

struct EnterDefinition {
  explicit EnterDefinition(Obj** d) { definitionsEntered.push_back(d); }
  ~EnterDefinition() { definitionsEntered.pop_back(); }
  EnterDefinition(const EnterDefinition&) = delete;
  EnterDefinition& operator=(const EnterDefinition&) = delete;
};

bool Entered(Obj** d) { return std::find(definitionsEntered.begin(), definitionsEntered.end(), d) != definitionsEntered.end(); }

// The right side of v's definition (not a table), or null.
Obj** DefinitionOf(Obj** v) {
  Obj** expr = nullptr;
  char kind = 0;
  cx c{};
  double r = 0;
  int32_t n = 0;
  GetVarValue(v, &expr, &kind, &c, &r, &n, true, true);
  return expr;
}

// Whether the knowledge of v answers the question; *constant holds the answer.
bool icKnowable(Obj** v, Obj** x, bool* constant) {
  *constant = true;
  if (x && Equivalent(v, x)) {
    *constant = false;
    return true;
  }
  unsigned char known = 0;
  if (GetVarConstant(v, &known) && known) return true;
  Obj** expr = nullptr;
  char kind = 0;
  cx c{};
  double r = 0;
  int32_t n = 0;
  GetVarValue(v, &expr, &kind, &c, &r, &n, false, true);
  if (kind == '1' || kind == '2' || kind == '3') return true;
  if (x && IsKnowable(x) && IsIndependent(v, x)) return true;
  if (Obj** definition = DefinitionOf(v)) {
    if (oStackOverflow() || Entered(definition)) {
      *constant = false;
      return false;
    }
    EnterDefinition entered(definition);
    *constant = IsConstant(definition, x);
    return true;
  }
  *constant = false;
  return false;
}

bool AllOperandsConstant(Obj** h, Obj** x) {
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i) && !IsConstant(SubObj(h, i), x)) return false;
  return true;
}

bool VarRefConstant(Obj** h, Obj** x) {
  if (DeclKind(GetVarDef(h)) == kKindConstant) return true;
  if (PredefID(h)) return false;
  bool constant = false;
  const short err = oCatchError([&] { icKnowable(h, x, &constant); });
  return err == 0 && constant;
}

}  // namespace

bool IsConstant(Obj** h, Obj** x) {
  if (!h) return true;
  switch ((*h)->type) {
    case 'i': case 'n': case 'r': case 'p': return true;
    case '&': case '?': case 's': case 'l': return false;
    case '`': return ObjWild(h) < 'o';
    case ';': {
      Obj** f = SubObj(h, 0);
      if ((*f)->type == '_' && !IsConstant(SubObj(f, 1), x)) return false;
      if (IsConstant(SubObj(h, 1), x)) return true;
      const int id = PredefID(f);
      return id >= 144 && id <= 159;
    }
    case '_':
      if (IsKnowable(h)) {
        bool constant = false;
        bool answered = false;
        if (oCatchError([&] { answered = icKnowable(h, x, &constant); }) == 0 && answered) return constant;
      }
      return AllOperandsConstant(h, x);
    case '\'':
      if (EncodeVar(h) != 'v') {
        RequestReCompile();
        return true;
      }
      return VarRefConstant(h, x);
    case 'v': return VarRefConstant(h, x);
    default:
      if (IsLeaf(h)) return false;
      return AllOperandsConstant(h, x);
  }
}

// ---- Linearity ----

namespace {

bool LinearKnowable(Obj** v, Obj** x) {
  if (IsConstant(v, x)) return true;
  Obj** definition = DefinitionOf(v);
  if (!definition || oStackOverflow() || Entered(definition)) return false;
  EnterDefinition entered(definition);
  return IsLinear(definition, x);
}

bool AllOperandsLinear(Obj** h, Obj** x) {
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i) && !IsLinear(SubObj(h, i), x)) return false;
  return true;
}

// At most one operand depends on x, and that one is linear.
bool ilMult(Obj** h, Obj** x) {
  bool seen = false;
  for (int i = 0; i < (*h)->count; ++i) {
    Obj** f = SubObj(h, i);
    if (!f || IsConstant(f, x)) continue;
    if (seen || !IsLinear(f, x)) return false;
    seen = true;
  }
  return true;
}

bool ilPow(Obj** h, Obj** x) {
  Obj** base = SubObj(h, 0);
  Obj** exponent = SubObj(h, 1);
  if (!IsConstant(exponent, x)) return false;
  return IsZero(exponent) || IsConstant(base, x) || (IsOne(exponent) && IsLinear(base, x));
}

bool ilVarRef(Obj** h, Obj** x) {
  if (x && Equivalent(h, x)) return true;
  if (PredefID(h)) return IsConstant(h, x);
  // A reference to a declaration whose name is emptied stands for a placeholder until a name is
  // typed: not linear, as a placeholder is not, and nothing to look up.
  if (!IsKnowable(h)) return false;
  return LinearKnowable(h, x);
}

}  // namespace

bool IsLinear(Obj** h, Obj** x) {
  if (!h) return true;
  switch ((*h)->type) {
    case 'i': case 'n': case 'r': return true;
    case '+': case ',': case '-': case ':': case 'a': case 'm': return AllOperandsLinear(h, x);
    case '*': case 'c': case 'd': return ilMult(h, x);
    case '/': return IsLinear(SubObj(h, 0), x) && IsConstant(SubObj(h, 1), x);
    case '^': return ilPow(h, x);
    case '$': return IsConstant(SubObj(h, 0), x) && IsConstant(SubObj(h, 1), x);
    case '!': case '%': case ';': return IsConstant(h, x);
    case '(': return IsLinear(SubObj(h, 0), x);
    case '_':
      if (IsKnowable(h)) {
        if (x && Equivalent(h, x)) return true;
        if (LinearKnowable(h, x)) return true;
      }
      return IsLinear(SubObj(h, 0), x) && IsConstant(SubObj(h, 1), x);
    case '\'':
      if (EncodeVar(h) != 'v') {
        RequestReCompile();
        ErrorNObj(kErrUndeclaredName, h);
      }
      return ilVarRef(h, x);
    case 'v': return ilVarRef(h, x);
    // Relations, integrals, derivatives, sums, limits, evaluated-at, conditionals, wildcards and
    // any other type are not linear.
    default: return false;
  }
}
