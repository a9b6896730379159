// Rank tables, the per-type comparisons and the term and factor orders built on them.
#include "engine/simplify/canonical_order.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/rules/algebraic_class.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/forward_calls.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/tree.h"

namespace {

// A 96-entry table of 255 with the listed (rank, types) rows filled in.
constexpr std::array<unsigned char, 96> RankTable(std::initializer_list<std::pair<int, const char*>> rows) {
  std::array<unsigned char, 96> t{};
  for (auto& v : t) v = 255;
  for (const auto& [rank, types] : rows)
    for (const char* c = types; *c; ++c) t[static_cast<unsigned char>(*c) - 32] = static_cast<unsigned char>(rank);
  return t;
}

}  // namespace

const std::array<unsigned char, 96> motab = RankTable({
    {5, "i"},   {7, "n"},   {9, "r"},   {10, "^"},  {12, "!"},  {13, "_"},     {15, "+"},  {16, "-"},  {17, ":"},
    {18, "%"},  {19, "$(|"}, {20, ","}, {21, "/"},  {22, "?"},  {45, "v"},     {48, "'"},  {51, "`"},  {57, "d"},
    {61, "c"},  {66, "a"},  {72, "]"},  {73, "\\"}, {74, "["},  {75, ">"},     {76, "="},  {78, "<"},  {81, "m"},
    {83, "j"},  {85, "f"},  {87, "l"},  {91, ";"},  {94, "x"},  {96, "s"},     {100, "p"}, {101, "*"},
});

const std::array<unsigned char, 96> aotab = RankTable({
    {10, "^"},  {12, "!"},  {13, "_"},  {15, "+"},  {16, "-"},  {17, ":"},  {19, "(|"}, {20, ","},  {21, "/"},
    {22, "?"},  {23, "$%"}, {27, ";"},  {29, "*"},  {40, "inr"}, {45, "v"}, {49, "'"},  {51, "`"},  {72, "]"},
    {73, "\\"}, {74, "["},  {75, ">"},  {76, "="},  {78, "<"},  {110, "p"},
});

constinit ObjMsgTable<void(Obj**, Obj**, int*)> OrderMsg("UnOrder");

namespace {

unsigned char Type(Obj** h) { return (*h)->type; }
int Rank(const std::array<unsigned char, 96>& table, Obj** h) { return table[Type(h) - 32]; }

// The OrderMsg handler of a's type.
int Dispatch(Obj** a, Obj** b) {
  int r = kOrderTie;
  OrderMsg[Type(a)](a, b, &r);
  return r;
}

// Lower rank first; a tie of ranks goes to the OrderMsg handler of a's type.
int ByRank(const std::array<unsigned char, 96>& table, Obj** a, Obj** b) {
  const int ra = Rank(table, a);
  const int rb = Rank(table, b);
  if (ra != rb) return ra < rb ? kOrderFirst : kOrderSecond;
  return Dispatch(a, b);
}

int OperandOrder(Obj** a, Obj** b) { return a && b ? MultOrder(a, b) : kOrderTie; }

// Compares the first n operands in turn; the first non-tie decides. A missing operand ties.
int Operands(Obj** a, Obj** b, int n) {
  n = std::min({n, (*a)->count, (*b)->count});
  for (int i = 0; i < n; ++i) {
    const int r = OperandOrder(SubObj(a, i), SubObj(b, i));
    if (r != kOrderTie) return r;
  }
  return kOrderTie;
}

bool IsPowerOrRoot(Obj** h) { return Type(h) == '^' || Type(h) == '%' || Type(h) == '$'; }
bool IsPowerLike(Obj** h) { return Type(h) == '^' || Type(h) == '_' || Type(h) == '%' || Type(h) == '$'; }
// The number a real-number leaf stands for.
bool LeafValue(Obj** h, double* v) {
  if (!h || (Type(h) != 'i' && Type(h) != 'r' && Type(h) != 'n')) return false;
  *v = GetReal(h);
  return true;
}

// Step 5 of MultOrder: two roots, or a root and a variable reference.
int RootOrder(Obj** a, Obj** b) {
  Obj** x = SubObj(a, 0);
  Obj** y = Type(b) == 'v' ? b : SubObj(b, 0);
  double vx = 0, vy = 0;
  bool neitherSmaller;
  if (LeafValue(x, &vx) && LeafValue(y, &vy))
    neitherSmaller = !(vx < vy) && !(vy < vx);
  else
    neitherSmaller = x && y && IsLeaf(x) && IsLeaf(y) && Type(x) == Type(y) && Equivalent(x, y);
  if (!neitherSmaller) return morder(a, b);
  if (Type(a) == Type(b)) return kOrderTie;
  return Type(a) > Type(b) ? kOrderFirst : kOrderSecond;
}

const char* DeclaredName(Obj** ref) {
  Obj** name = SubObj(GetVarDef(ref), 0);
  return name && Type(name) == '\'' ? ObjText(name) : "";
}

}  // namespace

int CmpStr(const char* s1, const char* s2) {
  for (;; ++s1, ++s2) {
    const signed char c1 = static_cast<signed char>(*s1);
    const signed char c2 = static_cast<signed char>(*s2);
    if (c1 != c2) {
      if (c1 == 0) return kOrderFirst;
      if (c2 == 0) return kOrderSecond;
      return c1 < c2 ? kOrderFirst : kOrderSecond;
    }
    if (c1 == 0) return kOrderTie;
  }
}

void orUn(Obj** a, Obj** b, int* r) { *r = Operands(a, b, 1); }
void orBin(Obj** a, Obj** b, int* r) { *r = Operands(a, b, 2); }
void orTrin(Obj** a, Obj** b, int* r) { *r = Operands(a, b, 3); }

void orAssoc(Obj** a, Obj** b, int* r) {
  int i = (*a)->count - 1;
  int j = (*b)->count - 1;
  for (; i >= 0 && j >= 0; --i, --j) {
    const int k = OperandOrder(SubObj(a, i), SubObj(b, j));
    if (k != kOrderTie) {
      *r = k;
      return;
    }
  }
  const int na = (*a)->count;
  const int nb = (*b)->count;
  *r = na == nb ? kOrderTie : (na < nb ? kOrderFirst : kOrderSecond);
}

void orAdd(Obj** a, Obj** b, int* r) {
  const int na = (*a)->count;
  const int nb = (*b)->count;
  for (int i = 0; i < na && i < nb; ++i) {
    Obj** x = SubObj(a, i);
    Obj** y = SubObj(b, i);
    const bool xNeg = Type(x) == '-';
    const bool yNeg = Type(y) == '-';
    if (xNeg && !yNeg) {
      const int k = MultOrder(SubObj(x, 0), y);
      *r = k == kOrderTie ? kOrderSecond : k;
      return;
    }
    if (!xNeg && yNeg) {
      const int k = MultOrder(x, SubObj(y, 0));
      *r = k == kOrderTie ? kOrderFirst : k;
      return;
    }
    const int k = xNeg ? MultOrder(SubObj(x, 0), SubObj(y, 0)) : MultOrder(x, y);
    if (k != kOrderTie) {
      *r = k;
      return;
    }
  }
  *r = na == nb ? kOrderTie : (na < nb ? kOrderFirst : kOrderSecond);
}

void orStr(Obj** a, Obj** b, int* r) { *r = CmpStr(ObjText(a), ObjText(b)); }

void orInt(Obj** a, Obj** b, int* r) {
  const uint32_t x = ObjInt(a);
  const uint32_t y = ObjInt(b);
  *r = x == y ? kOrderTie : (x > y ? kOrderFirst : kOrderSecond);
}

void orReal(Obj** a, Obj** b, int* r) {
  const double x = ObjReal(a);
  const double y = ObjReal(b);
  *r = x < y ? kOrderFirst : (y < x ? kOrderSecond : kOrderTie);
}

void orVarRef(Obj** a, Obj** b, int* r) {
  if (ObjDecl(a) == ObjDecl(b)) {
    *r = kOrderTie;
  } else if (IsI(a)) {
    *r = kOrderSecond;
  } else if (IsI(b)) {
    *r = kOrderFirst;
  } else {
    *r = CmpStr(DeclaredName(a), DeclaredName(b));
  }
}

void orUnkInf(Obj**, Obj**, int* r) { *r = kOrderTie; }

namespace {

// Fills OrderMsg once, before the first comparison.
const bool kOrderTableFilled = [] {
  OrderMsg.Register("!$%(-ap{|", orUn);
  OrderMsg.Register("/:;<=>[\\]^_cdf", orBin);
  OrderMsg.Register('l', orTrin);
  OrderMsg.Register(")*jmsx", orAssoc);
  OrderMsg.Register('+', orAdd);
  OrderMsg.Register("'n`", orStr);
  OrderMsg.Register('i', orInt);
  OrderMsg.Register('r', orReal);
  OrderMsg.Register('v', orVarRef);
  OrderMsg.Register('?', orUnkInf);
  return true;
}();

}  // namespace

int aorder(Obj** a, Obj** b) {
  const bool pa = IsPowerOrRoot(a);
  const bool pb = IsPowerOrRoot(b);
  if (!pa && !pb) return ByRank(aotab, a, b);
  if (!pa) {
    const int k = ByRank(aotab, a, SubObj(b, 0));
    return k == kOrderTie ? kOrderSecond : k;
  }
  if (!pb) {
    const int k = ByRank(aotab, SubObj(a, 0), b);
    return k == kOrderTie ? kOrderFirst : k;
  }
  const int k = ByRank(aotab, SubObj(a, 0), SubObj(b, 0));
  if (k != kOrderTie) return k;
  Obj** ea = Type(a) == '^' ? SubObj(a, 1) : a;
  Obj** eb = Type(b) == '^' ? SubObj(b, 1) : b;
  return ByRank(aotab, ea, eb);
}

int AddOrder(Obj** a, Obj** b) { return AddOrderOfClass(a, GetClass(a), b, GetClass(b)); }

int AddOrderOfClass(Obj** a, int ca, Obj** b, int cb) {
  if (ca != cb) return ca > cb ? kOrderFirst : kOrderSecond;
  const bool ma = Type(a) == '*';
  const bool mb = Type(b) == '*';
  if (ma && mb) {
    for (int i = (*a)->count - 1, j = (*b)->count - 1; i >= 0 && j >= 0; --i, --j) {
      const int k = aorder(SubObj(a, i), SubObj(b, j));
      if (k != kOrderTie) return k;
    }
    return aorder(a, b);
  }
  if (ma || mb) {
    const int k = ma ? aorder(SubObj(a, (*a)->count - 1), b) : aorder(a, SubObj(b, (*b)->count - 1));
    return k == kOrderTie ? aorder(a, b) : k;
  }
  return aorder(a, b);
}

int morder(Obj** a, Obj** b) {
  const int ra = Rank(motab, a);
  const int rb = Rank(motab, b);
  if (ra != rb) return ra < rb ? kOrderFirst : kOrderSecond;
  if (Type(a) == '*' && Type(b) == '*') {
    const bool da = IsDifferential(a);
    const bool db = IsDifferential(b);
    if (da != db) return da ? kOrderSecond : kOrderFirst;
  }
  return Dispatch(a, b);
}

namespace {

// The types MultOrderOfClass or morder treat apart from their OrderMsg handler.
bool IsSpecialFactor(unsigned char type) {
  return type == 'v' || type == '^' || type == '_' || type == '%' || type == '$' || type == '*';
}

// A variable reference whose declaration is in place (GetVarDef accepts it).
bool IsDeclaredRef(Obj** h) {
  Obj** decl = ObjDecl(h);
  return decl && (*decl)->type == 'V';
}

}  // namespace

int MultOrder(Obj** a, Obj** b) {
  // Two pairs of leaves settle without classing them: integers (both of class 1) by value, and two
  // references to one declaration as a tie, which is what the general path below finds for them.
  if (Type(a) == Type(b)) {
    if (Type(a) == 'i') {
      int r;
      orInt(a, b, &r);
      return r;
    }
    if (Type(a) == 'v' && ObjDecl(a) == ObjDecl(b) && IsDeclaredRef(a)) return kOrderTie;
    // Two nodes of one type that MultOrderOfClass has no rule for: after the classes, the handler
    // of the type decides (morder finds their ranks equal).
    if (!IsSpecialFactor(Type(a))) {
      const int ca = GetClass(a);
      const int cb = GetClass(b);
      if (ca != cb) return ca < cb ? kOrderFirst : kOrderSecond;
      return Dispatch(a, b);
    }
  }
  return MultOrderOfClass(a, GetClass(a), b, GetClass(b));
}

int MultOrderOfClass(Obj** a, int ca, Obj** b, int cb) {
  if (ca != cb) return ca < cb ? kOrderFirst : kOrderSecond;
  if (Type(a) == 'v' && Type(b) == '+') return kOrderFirst;
  if (Type(a) == '+' && Type(b) == 'v') return kOrderSecond;
  auto isI = [](Obj** h) { return Type(h) == 'v' && IsI(h); };
  auto beforeI = [&](Obj** h) { return !isI(h) && (Type(h) == 'i' || Type(h) == 'v' || Type(h) == '%' || Type(h) == '$'); };
  if (isI(b) && beforeI(a)) return kOrderFirst;
  if (isI(a) && beforeI(b)) return kOrderSecond;
  if (Type(a) == '^' || Type(a) == '_') {
    if (!IsPowerLike(b)) {
      const int k = morder(SubObj(a, 0), b);
      return k == kOrderTie ? kOrderSecond : k;
    }
    const int k = morder(SubObj(a, 0), SubObj(b, 0));
    if (k != kOrderTie) return k;
    if (Type(a) == Type(b)) return morder(SubObj(a, 1), SubObj(b, 1));
    return Type(a) > Type(b) ? kOrderFirst : kOrderSecond;
  }
  if (Type(a) == '%' || Type(a) == '$') {
    if (!IsPowerLike(b) && Type(b) != 'v') {
      const int k = morder(SubObj(a, 0), b);
      return k == kOrderTie ? kOrderSecond : k;
    }
    return RootOrder(a, b);
  }
  if (Type(b) == '^' || Type(b) == '_') {
    const int k = morder(a, SubObj(b, 0));
    return k == kOrderTie ? kOrderFirst : k;
  }
  if (Type(b) == '%' || Type(b) == '$') return kOrderFirst;
  return morder(a, b);
}
