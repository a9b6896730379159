// Building, sorting and combining term lists, shared by sums and products.
#include "engine/simplify/term_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/rules/algebraic_class.h"
#include "engine/simplify/canonical_order.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/forward_calls.h"
#include "engine/rules/user_rules.h"
#include "engine/rules/owned_obj.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/int_arith.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/rationals.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"

int EntryClass(TermEntry& e) {
  if (e.cls == 0) e.cls = GetClass(e.term);
  return e.cls;
}

TermList::~TermList() { DisposeHeld(); }

void TermList::DisposeHeld() {
  for (TermEntry& e : entries) {
    DisposeObjSilently(e.term);
    DisposeObjSilently(e.spare);
    e.term = e.spare = nullptr;
  }
  DisposeObjSilently(hull);
  DisposeObjSilently(spareInt);
  hull = spareInt = nullptr;
}

Obj** ProductNodeFrom(TermList* list, int n) {
  Obj** h = list->hull;
  if (!h || _GetObjHandleSize(h) < kObjHeaderSize + n * kObjSlotSize) return NewNary('*', n);
  list->hull = nullptr;
  RenewObj(h);
  (*h)->count = n;
  for (int i = 0; i < n; ++i) SubObj(h, i) = nullptr;
  return h;
}

Obj** IntLeafFrom(TermList* list, int32_t v) {
  Obj** h = list->spareInt;
  if (!h || v < 0) return NewInt(v);
  list->spareInt = nullptr;
  RenewObj(h);
  ObjInt(h) = static_cast<uint32_t>(v);
  return h;
}

namespace {

// Lists given back, emptied, ready to be handed out again (no room taken to keep them).
constexpr size_t kRecycledLists = 16;
constexpr size_t kLargestRecycledRoom = 4096;
std::array<std::unique_ptr<TermList>, kRecycledLists> recycledLists;
size_t recycledCount = 0;

TermListPtr FreshList() {
  if (recycledCount == 0) return TermListPtr(new TermList);
  return TermListPtr(recycledLists[--recycledCount].release());
}

}  // namespace

void TermListRecycler::operator()(TermList* list) const {
  if (recycledCount >= kRecycledLists || list->entries.capacity() > kLargestRecycledRoom) {
    delete list;
    return;
  }
  list->DisposeHeld();
  std::vector<TermEntry> room = std::move(list->entries);
  room.clear();
  // Made anew with every field as a new list has it, the room kept.
  list->~TermList();
  new (list) TermList();
  list->entries = std::move(room);
  recycledLists[recycledCount++].reset(list);
}

namespace {

unsigned char Type(Obj** h) { return (*h)->type; }
constexpr uint64_t Word(unsigned char type, uint32_t high) { return type | uint64_t{high} << 32; }
bool IsIntLeaf(Obj** h) { return h && Type(h) == 'i'; }
int32_t IntOf(Obj** h) { return static_cast<int32_t>(ObjInt(h)); }

// Few terms sort quickly as they are: identical ones are not gathered.
constexpr int kFewTerms = 16;

void AddEntry(TermList* list, int32_t p, int32_t q, Obj** term, Obj** spare = nullptr, int cls = 0) {
  list->entries.push_back({p, q, term, cls, -1, spare});
  list->inOrder = false;
}

// A power node emptied of its base that can hold the rebuilt power: its exponent an integer leaf.
bool IsSparePower(Obj** x) { return (*x)->count == 2 && !(*x)->parent && !SubObj(x, 0) && IsIntLeaf(SubObj(x, 1)); }

// An integer d, possibly negated: its value through *v.
bool SignedInt(Obj** d, int32_t* v) {
  int32_t s = 1;
  if (Type(d) == '-') {
    s = -1;
    d = SubObj(d, 0);
  }
  if (!IsIntLeaf(d)) return false;
  *v = s * IntOf(d);
  return true;
}

// A quotient of two integers a/b, possibly negated, within the weight bounds.
bool SignedRatio(Obj** d, int32_t* a, int32_t* b) {
  int32_t s = 1;
  if (Type(d) == '-') {
    s = -1;
    d = SubObj(d, 0);
  }
  if (Type(d) != '/' || !IsIntLeaf(SubObj(d, 0)) || !IsIntLeaf(SubObj(d, 1))) return false;
  const int64_t num = int64_t{s} * IntOf(SubObj(d, 0));
  const int64_t den = IntOf(SubObj(d, 1));
  if (std::llabs(num) > 49999999 || den >= 50000000 || den <= 0) return false;
  *a = static_cast<int32_t>(num);
  *b = static_cast<int32_t>(den);
  return true;
}

// The constant as a real, leaving exact mode for good.
void MakeReal(TermList* list) {
  if (!list->exact) return;
  list->real = static_cast<double>(list->num) / static_cast<double>(list->den);
  list->exact = false;
}

// Sum: adds sign·p/q to the exact constant, or to the real one.
void AddRatioToConstant(TermList* list, int32_t p, int32_t q, long sign) {
  if (list->exact) {
    rt r;
    if (raAdd({list->num, list->den}, {static_cast<int32_t>(sign * p), q}, &r) && raNormalize(&r)) {
      list->num = r.n;
      list->den = r.d;
      return;
    }
    MakeReal(list);
  }
  list->real += static_cast<double>(sign) * p / q;
}

// Weight of an entry as a real.
double WeightValue(const TermEntry& e) { return static_cast<double>(e.p) / e.q; }

// Products of the sum side: an optional real leading factor and the factors after it.
struct RealSplit {
  Obj** term;
  bool hasReal;
  double r;
  int first;   // index of the first factor after the real one (0 when none)
  int count;   // factors after the real one
};

RealSplit SplitReal(Obj** term) {
  if (Type(term) == '*' && (*term)->count >= 1 && Type(SubObj(term, 0)) == 'r')
    return {term, true, ObjReal(SubObj(term, 0)), 1, (*term)->count - 1};
  if (Type(term) == '*') return {term, false, 1, 0, (*term)->count};
  return {term, false, 1, 0, 1};
}

Obj** Factor(const RealSplit& s, int i) { return Type(s.term) == '*' ? SubObj(s.term, s.first + i) : s.term; }

// Sum: previous and current differ only by a real leading factor; merge them into current.
bool MergeRealCoefficients(TermEntry& prev, TermEntry& cur) {
  const RealSplit a = SplitReal(prev.term);
  const RealSplit b = SplitReal(cur.term);
  if ((!a.hasReal && !b.hasReal) || a.count != b.count || a.count == 0) return false;
  for (int i = 0; i < a.count; ++i)
    if (!Equivalent(Factor(a, i), Factor(b, i))) return false;
  const double R = WeightValue(cur) * b.r + WeightValue(prev) * a.r;
  Obj** coefficient = NewReal(std::fabs(R));
  if (b.hasReal) {
    SetObj(cur.term, 0, coefficient);
  } else if (Type(cur.term) == '*') {
    InsertObj(cur.term, 0, coefficient);
  } else {
    cur.term = nTimes(coefficient, cur.term);
  }
  cur.p = R < 0 ? -1 : (R > 0 ? 1 : 0);
  cur.q = 1;
  prev.p = 0;
  prev.q = 1;
  return true;
}

// Same terms (or opposite sums in a product): the weights accumulate into current.
void AddWeights(TermList* list, TermEntry& prev, TermEntry& cur, bool opposite) {
  rt r;
  if (raAdd({cur.p, cur.q}, {prev.p, prev.q}, &r) && raNormalize(&r)) {
    cur.p = r.n;
    cur.q = r.d;
  } else {
    const double w = WeightValue(cur) + WeightValue(prev);
    cur.term = list->isSum() ? nTimes(cur.term, NewReal(w)) : nPower(cur.term, NewReal(w));
    cur.p = 1;
    cur.q = 1;
  }
  if (opposite) {
    DisposeObj(prev.term);
    prev.term = nMOne();
  } else {
    prev.p = 0;
    prev.q = 1;
  }
}

bool IsImaginaryTerm(Obj** t) {
  if (Type(t) == '-') t = SubObj(t, 0);
  if (IsI(t)) return true;
  return Type(t) == '*' && (*t)->count > 0 && IsI(SubObj(t, (*t)->count - 1));
}

int Order(ClassMemo& memo, ClassedOrder cmp, const TermEntry& a, const TermEntry& b) {
  ClassMemo::On on(memo);
  return cmp(a.term, a.cls, b.term, b.cls);
}

// Quicksort with a middle pivot, recursing on the left part only.
void QuickSort(std::vector<TermEntry>& e, int from, int to, ClassedOrder cmp, ClassMemo& memo) {
  for (;;) {
    oTakeABreath();
    const int n = to - from;
    if (n < 2) return;
    if (n == 2) {
      if (Order(memo, cmp, e[from], e[from + 1]) == 2) std::swap(e[from], e[from + 1]);
      return;
    }
    const int mid = (from + to) / 2;
    const TermEntry pivot = e[mid];
    e[mid] = e[to - 1];
    int lo = from, hi = to - 1;  // the hole is at hi
    for (;;) {
      while (lo < hi && Order(memo, cmp, e[lo], pivot) == 1) ++lo;
      if (lo >= hi) break;
      e[hi] = e[lo];  // the hole moves to lo
      --hi;
      while (lo < hi && Order(memo, cmp, e[hi], pivot) != 1) --hi;
      if (lo >= hi) break;
      e[lo] = e[hi];  // the hole moves to hi
      ++lo;
    }
    e[lo] = pivot;
    QuickSort(e, from, lo, cmp, memo);
    from = lo + 1;
  }
}

// The starts of the maximal runs of [from, to) in strict order, and `to` last; false when two
// neighbours tie.
bool FindRuns(const std::vector<TermEntry>& e, int from, int to, ClassedOrder cmp, ClassMemo& memo, std::vector<int>* bounds) {
  bounds->push_back(from);
  for (int k = from + 1; k < to; ++k) {
    const int r = Order(memo, cmp, e[k - 1], e[k]);
    if (r == kOrderTie) return false;
    if (r == kOrderSecond) bounds->push_back(k);
  }
  bounds->push_back(to);
  return true;
}

// Merges the ordered runs [a, m) and [m, b) in place; false on a tie (e then half merged).
bool MergeRuns(std::vector<TermEntry>& e, int a, int m, int b, ClassedOrder cmp, ClassMemo& memo, std::vector<TermEntry>& left) {
  left.assign(e.begin() + a, e.begin() + m);
  const int n = m - a;
  int i = 0, j = m, k = a;
  while (i < n && j < b) {
    const int r = Order(memo, cmp, left[i], e[j]);
    if (r == kOrderTie) return false;
    e[k++] = r == kOrderFirst ? left[i++] : e[j++];
  }
  while (i < n) e[k++] = left[i++];
  return true;
}

// Sorts [from, to) by merging its ordered runs, which costs one pass over a list already in order.
// False when two terms tie (the entries then as they were). Only for terms on which the order is
// strict and transitive, such as monomials, is the order of untied terms the one every sort finds,
// the quicksort's included.
bool MergeSortWithoutTies(std::vector<TermEntry>& e, int from, int to, ClassedOrder cmp, ClassMemo& memo) {
  std::vector<int> bounds;
  if (!FindRuns(e, from, to, cmp, memo, &bounds)) return false;
  if (bounds.size() <= 2) return true;
  const std::vector<TermEntry> before(e.begin() + from, e.begin() + to);
  std::vector<TermEntry> left;
  while (bounds.size() > 2) {
    oTakeABreath();
    std::vector<int> merged;
    size_t r = 0;
    for (; r + 2 < bounds.size(); r += 2) {
      if (!MergeRuns(e, bounds[r], bounds[r + 1], bounds[r + 2], cmp, memo, left)) {
        std::copy(before.begin(), before.end(), e.begin() + from);
        return false;
      }
      merged.push_back(bounds[r]);
    }
    for (; r < bounds.size(); ++r) merged.push_back(bounds[r]);
    bounds.swap(merged);
  }
  return true;
}

// ---- Identical terms ----

// Monomials: a variable, a variable to an integer power, or a product of these. Their canonical
// order is a strict order in which only identical monomials tie, so sorting the distinct ones
// gives the order the full list would have. A sum with any other term is never gathered.
bool IsPowerOfVariable(Obj** h) {
  if (Type(h) == 'v') return true;
  return Type(h) == '^' && (*h)->count == 2 && Type(SubObj(h, 0)) == 'v' && IsIntLeaf(SubObj(h, 1));
}

// A monomial term: a power of a variable, or a product of these.
bool IsMonomial(Obj** h) {
  if (IsPowerOfVariable(h)) return true;
  if (Type(h) != '*' || (*h)->count < 1) return false;
  for (int i = 0; i < (*h)->count; ++i)
    if (!SubObj(h, i) || !IsPowerOfVariable(SubObj(h, i))) return false;
  return true;
}

bool AllMonomials(const std::vector<TermEntry>& e, int from, int to) {
  for (int k = from; k < to; ++k)
    if (!IsMonomial(e[k].term)) return false;
  return true;
}

// The flag the simplifier sets on every result it hands back: no part of what a term is.
constexpr uint16_t kIdentityFlags = static_cast<uint16_t>(~kObjCollapseWhenLarge);

// A hash of a monomial, or 0 for any other term.
uint32_t MonomialHash(Obj** h) {
  auto mix = [](uint64_t x, uint64_t v) { return (x ^ v) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull; };
  auto factor = [&](Obj** f) {
    uint64_t x = mix(Type(f), (*f)->flags & kIdentityFlags);
    Obj** v = Type(f) == 'v' ? f : SubObj(f, 0);
    x = mix(x, reinterpret_cast<uintptr_t>(ObjDecl(v)));
    x = mix(x, (*v)->flags & kIdentityFlags);
    if (Type(f) == '^') x = mix(mix(x, ObjInt(SubObj(f, 1))), (*SubObj(f, 1))->flags & kIdentityFlags);
    return x;
  };
  auto fold = [](uint64_t x) { return static_cast<uint32_t>(x ^ (x >> 32)) | 1; };
  if (IsPowerOfVariable(h)) return fold(factor(h));
  if (Type(h) != '*' || (*h)->count < 1) return 0;
  uint64_t x = mix('*', (*h)->count + (static_cast<uint64_t>((*h)->flags & kIdentityFlags) << 32));
  for (int i = 0; i < (*h)->count; ++i) {
    Obj** f = SubObj(h, i);
    if (!f || !IsPowerOfVariable(f)) return 0;
    x = mix(x, factor(f));
  }
  return fold(x);
}

// Two monomials that are the same record for record (the layout box included).
bool Identical(Obj** a, Obj** b) {
  const Obj& x = **a;
  const Obj& y = **b;
  if (x.type != y.type || x.count != y.count || ((x.flags ^ y.flags) & kIdentityFlags) || x.level != y.level ||
      std::memcmp(&x.zone, &y.zone, sizeof x.zone) != 0)
    return false;
  if (x.type == 'v') return ObjDecl(a) == ObjDecl(b);
  if (x.type == 'i') return ObjInt(a) == ObjInt(b);
  for (int i = 0; i < x.count; ++i)
    if (!Identical(SubObj(a, i), SubObj(b, i))) return false;
  return true;
}

using MonomialSlot = TermList::MonomialSlot;

// A node with no flag, level or layout box of its own.
bool IsPlainNode(Obj** h) {
  static constexpr oZone kNoZone{};
  const Obj& o = **h;
  return !(o.flags & kIdentityFlags) && o.level == 0 && std::memcmp(&o.zone, &kNoZone, sizeof kNoZone) == 0;
}

// Appends the factor f (a power of a variable) of a plain monomial: its declaration and its type
// with its exponent. False when some node of f is not plain or a leaf has slots.
bool AppendFactorSignature(Obj** f, std::vector<uint64_t>* out) {
  Obj** v = Type(f) == 'v' ? f : SubObj(f, 0);
  Obj** n = Type(f) == 'v' ? nullptr : SubObj(f, 1);
  if (!IsPlainNode(f) || !IsPlainNode(v) || (*v)->count != 0) return false;
  if (n && (!IsPlainNode(n) || (*n)->count != 0)) return false;
  out->push_back(reinterpret_cast<uintptr_t>(ObjDecl(v)));
  out->push_back(Word(Type(f), n ? ObjInt(n) : 0));
  return true;
}

// Appends the signature of the monomial h: a head word (a product's type and count, or 0 for a
// lone power of a variable) and two words for each factor. It is kept only for a plain monomial,
// one whose nodes all are plain: two plain monomials are identical exactly when their signatures
// are, and never identical to a monomial that is not plain. False (out as it was) for the others.
bool AppendSignature(Obj** h, std::vector<uint64_t>* out) {
  const size_t start = out->size();
  const bool product = Type(h) == '*';
  out->push_back(product ? Word('*', static_cast<uint32_t>((*h)->count)) : 0);
  bool plain = !product || IsPlainNode(h);
  for (int i = 0; plain && i < (product ? (*h)->count : 1); ++i) plain = AppendFactorSignature(product ? SubObj(h, i) : h, out);
  if (!plain) out->resize(start);
  return plain;
}

// The signature's length from its head word.
size_t SignatureSize(uint64_t head) { return head == 0 ? 3 : 1 + 2 * size_t{static_cast<uint32_t>(head >> 32)}; }

// The distinct monomial in slot s and the term t of entry i, whose signature starts at `signature`,
// are identical.
bool SameMonomial(const TermList* list, const MonomialSlot& s, int32_t signature, Obj** t) {
  if ((s.signature < 0) != (signature < 0)) return false;
  if (signature < 0) return Identical(list->entries[s.entry].term, t);
  const uint64_t* a = list->signatures.data() + s.signature;
  const uint64_t* b = list->signatures.data() + signature;
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, (SignatureSize(a[0]) - 1) * sizeof(uint64_t)) == 0;
}

// The slots of a sum's monomials made larger, for at least `entries` entries at half load.
void GrowMonomialSlots(TermList* list, size_t entries) {
  constexpr size_t kFirstSlots = 64;
  std::vector<MonomialSlot>& slots = list->monomials;
  size_t size = std::max(kFirstSlots, slots.size());
  while (size < 2 * entries) size *= 2;
  std::vector<MonomialSlot> grown(size, MonomialSlot{0, -1, -1});
  for (const MonomialSlot& s : slots) {
    if (s.entry < 0) continue;
    size_t k = (s.hash ^ (s.hash >> 13)) & (size - 1);
    while (grown[k].entry >= 0) k = (k + 1) & (size - 1);
    grown[k] = s;
  }
  slots.swap(grown);
}

// Finds entry i's first identical monomial among the entries before it.
void IndexMonomial(TermList* list, int32_t i) {
  TermEntry& e = list->entries[i];
  const uint32_t h = MonomialHash(e.term);
  if (h == 0) return;
  if (list->monomials.size() < 2 * static_cast<size_t>(i + 1)) GrowMonomialSlots(list, i + 1);
  const size_t start = list->signatures.size();
  const int32_t signature = AppendSignature(e.term, &list->signatures) ? static_cast<int32_t>(start) : -1;
  std::vector<MonomialSlot>& slots = list->monomials;
  const size_t mask = slots.size() - 1;
  size_t k = (h ^ (h >> 13)) & mask;
  for (; slots[k].entry >= 0; k = (k + 1) & mask) {
    if (slots[k].hash == h && SameMonomial(list, slots[k], signature, e.term)) {
      e.firstIdentical = slots[k].entry;
      // Only the distinct monomials keep their signatures.
      list->signatures.resize(start);
      return;
    }
  }
  slots[k] = {h, i, signature};
  e.firstIdentical = i;
}

// Each entry of a sum of many terms finds its first identical monomial.
void IndexMonomials(TermList* list) {
  const int32_t n = list->count();
  if (n < kFewTerms) return;
  for (; list->indexed < n; ++list->indexed) IndexMonomial(list, list->indexed);
}

// x without its operands before `from`, the rest moved down (no temporary node, unlike DeleteObj).
Obj** WithoutFirst(Obj** x, int from = 1) {
  const int n = (*x)->count;
  for (int i = 0; i < from; ++i) DisposeObj(TakeObj(x, i));
  for (int i = from; i < n; ++i) SetObj(x, i - from, TakeObj(x, i));
  (*x)->count = n - from;
  return x;
}

// The operands of a product from index `from` on, as one expression (the product itself emptied
// of the operands before).
Obj** RestOfProduct(Obj** x, int from) { return SmoothObj(WithoutFirst(x, from)); }

// A quotient of two integer leaves in a sum goes into the constant, reduced: a rational SimpOne
// made, or one met before simplifying, which then skips being built. False when x is of another
// shape (x untouched).
bool FoldPlainRatio(TermList* list, Obj** x, long sign) {
  if (Type(x) != '/' || (*x)->count != 2 || !IsIntLeaf(SubObj(x, 0)) || !IsIntLeaf(SubObj(x, 1))) return false;
  rt r{IntOf(SubObj(x, 0)), IntOf(SubObj(x, 1))};
  if (r.n < 0 || r.d <= 0 || !raNormalize(&r)) return false;
  AddRatioToConstant(list, r.n, r.d, sign);
  DisposeObj(x);
  return true;
}

// SimpOne(*x) for a factor that needs none of the handlers while no simplify rule exists: a number
// or a variable comes back as it is and a variable to an integer power as siPow would leave it,
// each flagged as SimpOne flags its result. False when *x was the power 1 of a variable: it is
// disposed of, since the factor 1 leaves the constant of a product as it is. *x is untouched when
// it is of another shape.
bool PlainFactor(Obj*** x, bool* simplified) {
  Obj** h = *x;
  const unsigned char type = Type(h);
  if (type == 'i' || type == 'v') {
    (*h)->flags |= kObjCollapseWhenLarge;
    *simplified = true;
    return true;
  }
  const int64_t n = PlainPowerOfVariable(h);
  if (n < 0) return true;
  *simplified = true;
  if (n == 0) {
    DisposeObj(h);
    return false;
  }
  (*SubObj(h, 0))->flags |= kObjCollapseWhenLarge;
  (*SubObj(h, 1))->flags |= kObjCollapseWhenLarge;
  if (n == 1) {
    *x = TakeObj(h, 0);
    DisposeObj(h);
    return true;
  }
  RenewObj(h);
  (*h)->flags |= kObjCollapseWhenLarge;
  return true;
}

}  // namespace

int CountTerms(Obj** e, unsigned char op, unsigned char inv) {
  if (!e || (Type(e) != op && Type(e) != inv && Type(e) != '-')) return 1;
  int n = 0;
  for (int i = 0; i < (*e)->count; ++i) n += CountTerms(SubObj(e, i), op, inv);
  return n;
}

TermListPtr NewTermList(Obj** e, unsigned char op, unsigned char invop, unsigned char powop) {
  TermListPtr list = FreshList();
  list->op = op;
  list->invop = invop;
  list->powop = powop;
  if (op == '*') list->num = 1;
  list->noSimplifyRules = !AnyUserRule(kRuleSimplify);
  if (list->entries.capacity() < 2 * static_cast<size_t>((*e)->count) + 16) list->entries.reserve(2 * CountTerms(e, op, invop) + 16);
  if (Type(e) == '*') {
    OwnedObj product{e};
    for (int i = 0; i < (*e)->count; ++i) AppAnyTerm(list.get(), TakeObj(e, i), 1);
    if (op == '*' && !(*e)->parent) list->hull = product.release();
  } else {
    AppAnyTerm(list.get(), e, 1);
  }
  return list;
}

void NegateConstant(TermList* list) {
  if (list->exact && list->num != INT32_MIN) {
    list->num = -list->num;
    return;
  }
  MakeReal(list);
  list->real = -list->real;
}

void AppAnyTerm(TermList* list, Obj** x, long sign) {
  bool simplified = false;
  // The term as the simplifier handed it back, and its class when the simplifier knew it.
  Obj** classed = nullptr;
  int classedCls = 0;
  for (;;) {
    if (Type(x) == list->op) {
      if (list->isSum()) {
        OwnedObj sum{x};
        for (int i = 0; i < (*x)->count; ++i) AppAnyTerm(list, TakeObj(x, i), sign);
        return;
      }
      // A product inside a product: flattened up to the first operand of class above 3.
      OwnedObj product{x};
      int i = 0;
      for (; i < (*x)->count && GetClass(SubObj(x, i)) <= 3; ++i) AppAnyTerm(list, TakeObj(x, i), sign);
      if (i == (*x)->count) return;
      product.h = nullptr;
      AppLiveTerm(list, SimpOne(RestOfProduct(x, i)), sign);
      return;
    }
    if (Type(x) == list->invop) {
      if (list->isSum()) {
        Obj** t = TakeObj(x, 0);
        DisposeObj(x);
        x = t;
        sign = -sign;
        continue;
      }
      Obj** numerator = TakeObj(x, 0);
      Obj** denominator = TakeObj(x, 1);
      DisposeObj(x);
      AppAnyTerm(list, denominator, -sign);
      x = numerator;
      continue;
    }
    if (!simplified && list->noSimplifyRules) {
      if (list->isSum() ? FoldPlainRatio(list, x, sign) : !PlainFactor(&x, &simplified)) return;
    }
    if (!simplified) {
      x = SimpOneClassed(x, &classedCls);
      classed = x;
      simplified = true;
      if (Type(x) == list->op || Type(x) == list->invop) continue;
    }
    if (!list->isSum() && Type(x) == '-') {
      NegateConstant(list);
      Obj** y = TakeObj(x, 0);
      DisposeObj(x);
      x = y;
      continue;
    }
    break;
  }
  if (Type(x) == 'i' || Type(x) == 'r' || IsInf(x)) {
    AppConstant(list, x, sign);
    return;
  }
  if (list->isSum() && FoldPlainRatio(list, x, sign)) return;
  AppLiveTerm(list, x, sign, x == classed ? classedCls : 0);
}

void AppConstant(TermList* list, Obj** n, long sign) {
  if (list->exact && Type(n) == 'i') {
    const int32_t v = IntOf(n);
    rt r{list->num, list->den};
    bool ok;
    if (list->isSum()) {
      ok = raAdd(r, {static_cast<int32_t>(sign * v), 1}, &r) && raNormalize(&r);
    } else if (sign >= 1) {
      ok = intMult(r.n, v, &r.n) && raNormalize(&r);
    } else {
      ok = intMult(r.d, v, &r.d) && raNormalize(&r);
    }
    if (ok) {
      list->num = r.n;
      list->den = r.d;
      if (!list->isSum() && !list->spareInt && !(*n)->parent) {
        list->spareInt = n;
      } else {
        DisposeObj(n);
      }
      return;
    }
  }
  double value;
  if (Type(n) == 'i') {
    value = static_cast<double>(ObjInt(n));
  } else if (Type(n) == 'r') {
    value = ObjReal(n);
  } else if (IsInf(n)) {
    value = INFINITY;
  } else {
    oAssertionFailure("AppConstant");
  }
  MakeReal(list);
  if (list->isSum()) {
    list->real += static_cast<double>(sign) * value;
  } else if (sign >= 1) {
    list->real *= value;
  } else {
    list->real /= value;
  }
  DisposeObj(n);
}

void AppLiveTerm(TermList* list, Obj** x, long sign, int cls) {
  const int32_t s32 = static_cast<int32_t>(sign);
  if (Type(x) == list->powop && (*x)->count >= 1) {
    Obj** d = list->isSum() ? SubObj(x, 0) : SubObj(x, 1);
    int32_t p = 0, q = 1;
    if (SignedInt(d, &p) || SignedRatio(d, &p, &q)) {
      p *= s32;
      rt w{p, q};
      raNormalize(&w);
      Obj** term;
      if (list->isSum()) {
        term = SmoothObj(WithoutFirst(x));
      } else {
        term = TakeObj(x, 0);
        if (IsIntLeaf(term) && w.n < 0 && w.d > 1) {
          const int32_t k = -w.n / w.d + 1;
          w.n += w.d * k;
          for (int32_t i = 0; i < k; ++i) AppConstant(list, DupObj(term), -1);
        }
        if (IsSparePower(x)) {
          AddEntry(list, w.n, w.d, term, x);
          return;
        }
        DisposeObj(x);
      }
      AddEntry(list, w.n, w.d, term);
      return;
    }
  }
  if (!list->isSum()) {
    if (Type(x) == '%' && IsIntLeaf(SubObj(x, 0))) {
      Obj** y = SubObj(x, 0);
      if (sign < 0) {
        AppConstant(list, DupObj(y), -1);
        AddEntry(list, 1, 2, TakeObj(x, 0));
        DisposeObj(x);
        return;
      }
      uint32_t v = ObjInt(y);
      while (v != 0 && v % 4 == 0) {
        AppConstant(list, NewInt(2), sign);
        v /= 4;
      }
      while (v != 0 && v % 9 == 0) {
        AppConstant(list, NewInt(3), sign);
        v /= 9;
      }
      ObjInt(y) = v;
      AddEntry(list, s32, 1, x);
      return;
    }
    if (sign < 0 && IsI(x)) {
      NegateConstant(list);
      AddEntry(list, -s32, 1, x);
      return;
    }
  }
  AddEntry(list, s32, 1, x, nullptr, cls);
}

void SetTermClasses(TermList* list) {
  if (list->count() < 2) return;
  for (TermEntry& e : list->entries) EntryClass(e);
}

void SortTerms(TermList* list, ClassedOrder cmp) {
  if (list->inOrder) {
    list->inOrder = false;
    return;
  }
  // The terms stay as they are while they are classed and sorted, so the classes of their subtrees,
  // worked out while classing the terms, are remembered for the comparisons.
  ClassMemo memo;
  // Room for the classes of a few subtrees of every term.
  constexpr size_t kRecordsPerTerm = 4;
  if (list->count() >= 2) memo.Reserve(kRecordsPerTerm * list->entries.size());
  {
    ClassMemo::On on(memo);
    SetTermClasses(list);
  }
  TermSort(list, 0, list->count(), cmp, memo);
}

namespace {

// Records every entry's class and tells whether the list is all monomials, each before the next
// under the order of sums (no ties): then no two are identical and it is sorted already.
bool MonomialsInStrictOrder(TermList* list) {
  std::vector<TermEntry>& e = list->entries;
  if (!AllMonomials(e, 0, list->count())) return false;
  ClassMemo memo;
  memo.Reserve(4 * e.size());
  {
    ClassMemo::On on(memo);
    SetTermClasses(list);
  }
  for (size_t k = 1; k < e.size(); ++k)
    if (Order(memo, AddOrderOfClass, e[k - 1], e[k]) != kOrderFirst) return false;
  return true;
}

}  // namespace

void TermSort(TermList* list, int from, int to, ClassedOrder cmp, ClassMemo& memo) {
  // On other terms the order need not be transitive, and only the quicksort gives its own result.
  if (!AllMonomials(list->entries, from, to) || !MergeSortWithoutTies(list->entries, from, to, cmp, memo))
    QuickSort(list->entries, from, to, cmp, memo);
}

void QuickTermSort(TermList* list, int from, int to, ClassedOrder cmp, ClassMemo& memo) {
  QuickSort(list->entries, from, to, cmp, memo);
}

IdenticalTerms::~IdenticalTerms() {
  for (Obj** t : duplicates) DisposeObjSilently(t);
}

bool GatherIdenticalTerms(TermList* list, IdenticalTerms* gathered) {
  const int n = list->count();
  if (n < kFewTerms) return false;
  if (MonomialsInStrictOrder(list)) {
    list->inOrder = true;
    return false;
  }
  IndexMonomials(list);
  struct Group {
    int64_t sum;     // summed weight
    int64_t sumAbs;  // summed magnitudes: any order of adding stays below it
    int members;
  };
  // Groups by the index of their first entry, the entry that keeps the group.
  std::vector<Group> groups(static_cast<size_t>(n), Group{0, 0, 0});
  bool any = false;
  for (int i = 0; i < n; ++i) {
    const TermEntry& e = list->entries[i];
    const int32_t g = e.firstIdentical;
    if (g < 0 || e.q != 1 || e.p == 0) return false;
    any = any || g != i;
    groups[g].sum += e.p;
    groups[g].sumAbs += e.p < 0 ? -int64_t{e.p} : e.p;
    ++groups[g].members;
  }
  if (!any) return false;
  // A group whose sums could leave the exact weights stays as separate entries.
  for (Group& g : groups)
    if (g.sumAbs >= INT32_MAX) g.members = 1;
  gathered->before = list->entries;
  std::vector<TermEntry> kept;
  kept.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    TermEntry& e = list->entries[i];
    const Group& g = groups[e.firstIdentical];
    if (g.members == 1) {
      kept.push_back(e);
    } else if (e.firstIdentical == i) {
      kept.push_back({static_cast<int32_t>(g.sum), 1, e.term});
    } else {
      gathered->duplicates.push_back(e.term);
    }
  }
  list->entries.swap(kept);
  return true;
}

bool HasTies(TermList* list, int from, int to, ClassedOrder cmp) {
  ClassMemo memo;
  for (int k = from + 1; k < to; ++k)
    if (Order(memo, cmp, list->entries[k - 1], list->entries[k]) == kOrderTie) return true;
  return false;
}

void UngatherTerms(TermList* list, IdenticalTerms* gathered) {
  list->entries.swap(gathered->before);
  gathered->before.clear();
  gathered->duplicates.clear();
}

void TermCombine(TermList* list, unsigned char op) {
  for (int k = 1; k < list->count(); ++k) {
    oTakeABreath();
    TermEntry& prev = list->entries[k - 1];
    TermEntry& cur = list->entries[k];
    bool changed = true;
    if (Equivalent(prev.term, cur.term)) {
      changed = op == '+' || WeightsAdd(cur.term, WeightValue(prev), WeightValue(cur), false);
      if (changed) AddWeights(list, prev, cur, false);
    } else if (op == '*' && IsAddInverse(prev.term, cur.term)) {
      changed = WeightsAdd(cur.term, WeightValue(prev), WeightValue(cur), true);
      if (changed) AddWeights(list, prev, cur, true);
    } else if (op == '+') {
      changed = MergeRealCoefficients(prev, cur);
    } else {
      changed = MergeFactors(list, k);
    }
    if (changed) prev.cls = cur.cls = 0;
  }
}

Obj** NewRatProd(Obj** x, long p, long q) {
  if (p == 1 && q == 1) return Type(x) == '*' && (*x)->count == 1 ? SmoothObj(x) : x;
  Obj** weight = q == 1 ? NewInt(static_cast<int32_t>(p)) : nDiv(NewInt(static_cast<int32_t>(p)), NewInt(static_cast<int32_t>(q)));
  if (Type(x) == '*') {
    InsertObj(x, 0, weight);
    return x;
  }
  return nTimes(weight, x);
}

void FlipForI(Obj** sum, int n) {
  if (n < 2 || !IsImaginaryTerm(SubObj(sum, n - 2))) return;
  Obj** a = TakeObj(sum, n - 2);
  Obj** b = TakeObj(sum, n - 1);
  SetObj(sum, n - 2, b);
  SetObj(sum, n - 1, a);
}

Obj** RecoverAdd(TermListPtr list) {
  Obj** sum = NewNary('+', list->count() + 1);
  int n = 0;
  for (TermEntry& e : list->entries) {
    Obj** term = e.term;
    e.term = nullptr;
    if (e.p == 0) {
      DisposeObj(term);
    } else if (e.p < 0) {
      SetObj(sum, n++, nNegate(NewRatProd(term, -e.p, e.q)));
    } else {
      SetObj(sum, n++, NewRatProd(term, e.p, e.q));
    }
  }
  Obj** constant = nullptr;
  if (list->exact && list->num != 0) {
    const int32_t a = cabs(list->num);
    constant = list->den == 1 ? NewInt(a) : nDiv(NewInt(a), NewInt(list->den));
    if (list->num < 0) constant = nNegate(constant);
  } else if (!list->exact && list->real != 0) {
    constant = NewReal(list->real);
  }
  if (constant) {
    SetObj(sum, n++, constant);
    FlipForI(sum, n);
  }
  DeleteObj(sum, n, (*sum)->count);
  return SmoothObj(sum);
}
