// The wildcard bindings, their classes, out-of-order matching of sums and products, plugging in.
#include "engine/rules/wildcards.h"

#include <algorithm>
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/rules/equivalence.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"

Obj** WildArgs[kWildArgs] = {};
uint8_t WildcardsFree = 1;
uint8_t TopLeftOverOpL = 0;
uint8_t TopLeftOverOpR = 0;

namespace {

constexpr int kLeftOver = 26;
constexpr int kRightOver = 27;
constexpr int kMaxOutOfOrder = 16;

unsigned char Type(Obj** h) { return (*h)->type; }

void ClearBindings() {
  for (Obj**& b : WildArgs) {
    DisposeObjSilently(b);
    b = nullptr;
  }
  WildcardsFree = 1;
  TopLeftOverOpL = TopLeftOverOpR = 0;
}

void Bind(int slot, Obj** value) {
  WildArgs[slot] = DupObj(value);
  WildcardsFree = 0;
}

// The bindings as they stand, so that a failed attempt can be undone.
struct Snapshot {
  Obj** saved[kWildArgs];
  Snapshot() {
    for (int i = 0; i < kWildArgs; ++i) saved[i] = WildArgs[i];
  }
  void restore() const {
    for (int i = 0; i < kWildArgs; ++i)
      if (WildArgs[i] != saved[i]) {
        DisposeObjSilently(WildArgs[i]);
        WildArgs[i] = saved[i];
      }
  }
};

// Compares with the wildcards of b switched off.
bool EquivPlain(Obj** a, Obj** b) {
  const uint8_t saved = UseWild;
  UseWild = 0;
  const bool same = Equiv(a, b);
  UseWild = saved;
  return same;
}

bool ProcessLEFTover(Obj** e, int slot) {
  if (WildArgs[slot]) return EquivPlain(e, WildArgs[slot]);
  Bind(slot, e);
  return true;
}

// The operands at the given target positions joined by op (identity when none).
Obj** Joined(Obj** e, const std::vector<int>& positions, unsigned char op) {
  Obj** node = NewNary(op, static_cast<int32_t>(positions.size()));
  for (size_t i = 0; i < positions.size(); ++i) SetObj(node, static_cast<int>(i), DupObj(SubObj(e, positions[i])));
  return SmoothObj(node);
}

struct NaryMatch {
  Obj** e;
  Obj** pattern;
  bool commutesAll;  // a sum, or a product whose operands all commute
  std::vector<int> assigned;  // target operand of each pattern operand
  std::vector<bool> used;
  bool boundBefore[26];  // letters bound before this sum or product was compared
};

// Whether every pair of target operands that the new arrangement swaps commutes.
bool Reachable(const NaryMatch& m, const std::vector<int>& order) {
  if (m.commutesAll) return true;
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = i + 1; j < order.size(); ++j)
      if (order[i] > order[j] && !CommutesWith(SubObj(m.e, order[j]), SubObj(m.e, order[i]))) return false;
  return true;
}

// The letter of a pattern operand that may gather several target operands: a wildcard that was
// free when this comparison began and stands once among the operands; 0 otherwise.
char GroupLetter(const NaryMatch& m, int j) {
  Obj** p = SubObj(m.pattern, j);
  if (Type(p) != '`') return 0;
  const char letter = ObjWild(p);
  if (letter < 'a' || letter > 'z' || m.boundBefore[letter - 'a']) return 0;
  for (int k = 0; k < (*m.pattern)->count; ++k)
    if (k != j && Type(SubObj(m.pattern, k)) == '`' && ObjWild(SubObj(m.pattern, k)) == letter) return 0;
  return letter;
}

// Completes an assignment: target operands left unassigned join the group of the first free
// wildcard that accepts them; the rest are left over, those before the first matched operand on
// the left.
bool FinishMatch(const NaryMatch& match) {
  NaryMatch m = match;
  const int n = (*m.e)->count;
  const int np = (*m.pattern)->count;
  std::vector<std::vector<int>> members(np);
  for (int j = 0; j < np; ++j) members[j].push_back(m.assigned[j]);
  for (int i = 0; i < n; ++i) {
    if (m.used[i]) continue;
    for (int j = 0; j < np; ++j) {
      const char letter = GroupLetter(m, j);
      if (letter && WildcardsType(SubObj(m.e, i), letter)) {
        members[j].push_back(i);
        m.used[i] = true;
        break;
      }
    }
  }
  const unsigned char op = Type(m.e);
  for (std::vector<int>& g : members) std::sort(g.begin(), g.end());
  const int first = members.empty() ? 0 : members[0][0];
  std::vector<int> left, right, order;
  for (int i = 0; i < n; ++i)
    if (!m.used[i]) (i < first ? left : right).push_back(i);
  order = left;
  for (const std::vector<int>& g : members) order.insert(order.end(), g.begin(), g.end());
  order.insert(order.end(), right.begin(), right.end());
  if (!Reachable(m, order)) return false;
  if (levelfromtop > 0 && (!left.empty() || !right.empty())) return false;
  bool ok = true;
  if (!left.empty() || !right.empty()) {
    Obj** l = Joined(m.e, left, op);
    Obj** r = Joined(m.e, right, op);
    if (!left.empty()) ok = ProcessLEFTover(l, kLeftOver);
    if (ok && !right.empty()) ok = ProcessLEFTover(r, kRightOver);
    DisposeObj(l);
    DisposeObj(r);
    if (ok) {
      TopLeftOverOpL = left.empty() ? TopLeftOverOpL : op;
      TopLeftOverOpR = right.empty() ? TopLeftOverOpR : op;
    }
  }
  if (!ok) return false;
  // A group's letter was bound to its first operand inside this comparison, after the snapshots
  // of the later operands were taken: the group replaces that binding only once the match holds,
  // so that a failed attempt never restores a binding freed here.
  for (int j = 0; j < np; ++j) {
    if (members[j].size() < 2) continue;
    const int slot = ObjWild(SubObj(m.pattern, j)) - 'a';
    DisposeObjSilently(WildArgs[slot]);
    WildArgs[slot] = Joined(m.e, members[j], op);
  }
  return true;
}

// Assigns pattern operand j and the following ones, earliest target operands first.
bool AssignFrom(NaryMatch& m, int j) {
  const int np = (*m.pattern)->count;
  if (j == np) return FinishMatch(m);
  const int n = (*m.e)->count;
  for (int i = 0; i < n; ++i) {
    if (m.used[i]) continue;
    Snapshot before;
    if (Equiv(SubObj(m.e, i), SubObj(m.pattern, j))) {
      m.used[i] = true;
      m.assigned.push_back(i);
      if (AssignFrom(m, j + 1)) return true;
      m.assigned.pop_back();
      m.used[i] = false;
    }
    before.restore();
  }
  return false;
}

bool AllCommute(Obj** e) {
  if (Type(e) == '+') return true;
  for (int i = 0; i < (*e)->count; ++i)
    for (int j = i + 1; j < (*e)->count; ++j)
      if (!CommutesWith(SubObj(e, i), SubObj(e, j))) return false;
  return true;
}

bool WildNary(Obj** e, Obj** pattern) {
  NaryMatch m{e, pattern, AllCommute(e), {}, std::vector<bool>((*e)->count, false), {}};
  for (int i = 0; i < 26; ++i) m.boundBefore[i] = WildArgs[i] != nullptr;
  return AssignFrom(m, 0);
}

// Sums and products: in order first, then out of order while wildcards are live.
bool eqNary(Obj** a, Obj** b) {
  if (!UseWild) return eqOther(a, b);
  if ((*a)->count < (*b)->count) return false;
  Snapshot before;
  if ((*a)->count == (*b)->count) {
    bool same = true;
    for (int i = 0; i < (*a)->count && same; ++i) same = Equiv(SubObj(a, i), SubObj(b, i));
    if (same) return true;
    before.restore();
  }
  // Longer sums and products match only in order, which keeps the search small.
  if ((*a)->count > kMaxOutOfOrder || (*b)->count > kMaxOutOfOrder) return false;
  if (WildNary(a, b)) return true;
  before.restore();
  return false;
}

Obj** plugin(Obj** e) {
  if (Type(e) == '`') {
    const char letter = ObjWild(e);
    if (letter >= 'a' && letter <= 'z' && WildArgs[letter - 'a']) {
      DisposeObj(e);
      return DupObj(WildArgs[letter - 'a']);
    }
    return e;
  }
  if (IsLeaf(e)) return e;
  for (int i = FirstSubObj(e); i < (*e)->count; ++i)
    if (SubObj(e, i)) SetObj(e, i, plugin(TakeObj(e, i)));
  return e;
}

Obj** JoinOver(Obj** e, int slot, unsigned char op, bool front) {
  if (!WildArgs[slot] || !op) return e;
  Obj** over = DupObj(WildArgs[slot]);
  if (Type(e) == op) {
    InsertObj(e, front ? 0 : (*e)->count, over);
    return e;
  }
  return front ? NewBin(op, over, e) : NewBin(op, e, over);
}

}  // namespace

bool ProcessWild(Obj** e, Obj** wildcard) {
  const char letter = ObjWild(wildcard);
  if (letter < 'a' || letter > 'z') return EquivalentMsg['`'](e, wildcard);
  const int slot = letter - 'a';
  if (WildArgs[slot]) return EquivPlain(e, WildArgs[slot]);
  if (!WildcardsType(e, letter)) return false;
  if (!CheckPlausible) Bind(slot, e);
  return true;
}

void InitWildcards() {
  EquivalentMsg.Register("*+", eqNary);
}

bool WildcardsType(Obj** e, char letter) {
  if (letter <= 'h') return IsConstant(e, nullptr);
  if (letter <= 'n') return Type(e) == 'i';
  if (letter <= 'r') return true;
  return IsConstant(e, nullptr) || GetClass(e) == 2;
}

bool EqWild(Obj** e, Obj** pattern) {
  if (!WildcardsFree) ClearBindings();
  if (Equivalent(e, pattern)) return true;
  const uint8_t savedPlausible = CheckPlausible, savedWild = UseWild, savedSame = SameThing;
  const int32_t savedLevel = levelfromtop;
  CheckPlausible = 0;
  UseWild = 1;
  SameThing = 0;
  levelfromtop = -1;
  bool matched = false;
  try {
    matched = Equiv(e, pattern);
  } catch (...) {
    CheckPlausible = savedPlausible, UseWild = savedWild, SameThing = savedSame, levelfromtop = savedLevel;
    throw;
  }
  CheckPlausible = savedPlausible, UseWild = savedWild, SameThing = savedSame, levelfromtop = savedLevel;
  return matched;
}

Obj** PlugInWildcards(Obj** e) {
  e = plugin(e);
  e = JoinOver(e, kLeftOver, TopLeftOverOpL, true);
  return JoinOver(e, kRightOver, TopLeftOverOpR, false);
}

bool IsIdentity(Obj** e, unsigned char op) { return op == '*' ? IsOne(e) : IsZero(e); }
