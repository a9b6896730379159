// The flat record of an expression and the same-thing comparison against it (the rules of Equiv
// in same-thing mode for the types it records).
#include "engine/same_thing_snapshot.h"

#include <array>

#include "engine/equivalence.h"
#include "foundation/knowledge_compile.h"
#include "foundation/tree.h"

namespace {

// How Record keeps a node of each type: its value (a leaf), its slots (compared slot by slot, as
// eqOther does), or not at all.
enum Kept : uint8_t { kNotKept, kLeaf, kSlots };

constexpr std::array<Kept, 128> KeptTable() {
  std::array<Kept, 128> t{};
  for (const char* c = "!$%),-/:;<=>[\\]^_acdflpsx{|*+"; *c; ++c) t[static_cast<unsigned char>(*c)] = kSlots;
  for (const char* c = "irv?"; *c; ++c) t[static_cast<unsigned char>(*c)] = kLeaf;
  return t;
}
constexpr std::array<Kept, 128> kKept = KeptTable();

}  // namespace

bool SameThingSnapshot::Take(Obj** e) {
  // Room for a small expression at once, rather than growing one node at a time.
  constexpr size_t kFirstRoom = 64;
  nodes_.clear();
  nodes_.reserve(kFirstRoom);
  if (Record(e)) return true;
  nodes_.clear();
  return false;
}

bool SameThingSnapshot::Record(Obj** e) {
  if (!e) {
    nodes_.push_back(Node{0, 0, {}});
    return true;
  }
  const Obj& o = **e;
  const Kept kept = o.type < kKept.size() ? kKept[o.type] : kNotKept;
  if (kept == kNotKept) return false;
  Node n{o.type, o.count, {}};
  if (o.type == 'i') n.integer = ObjInt(e);
  if (o.type == 'r') n.real = ObjReal(e);
  if (o.type == 'v') n.decl = ObjDecl(e);
  nodes_.push_back(n);
  if (kept == kLeaf) return true;
  for (int i = 0; i < o.count; ++i)
    if (!Record(SubObj(e, i))) return false;
  return true;
}

bool SameThingSnapshot::Matches(Obj** a) {
  EquivModes modes(1);
  next_ = 0;
  return !nodes_.empty() && Match(a);
}

bool SameThingSnapshot::Match(Obj** a) {
  const Node& b = nodes_[next_++];
  // The recorded expression holds no parentheses; those of a are looked through as Equiv does.
  a = SkipParens(a);
  if (!a || b.type == 0) return !a && b.type == 0;
  EncodeOneObj(a);
  const unsigned char ta = (*a)->type;
  if (ta != b.type) {
    if (ta == 'i' && b.type == 'r') return static_cast<double>(ObjInt(a)) == b.real;
    if (ta == 'r' && b.type == 'i') return static_cast<double>(b.integer) == ObjReal(a);
    return false;
  }
  switch (ta) {
    case 'i': return ObjInt(a) == b.integer;
    case 'r': return RealsEquivalent(ObjReal(a), b.real);
    case 'v': return DeclsEquivalent(ObjDecl(a), b.decl);
    case '?': return true;
    default: break;
  }
  if ((*a)->count != b.count) return false;
  for (int i = 0; i < b.count; ++i) {
    Obj** x = SubObj(a, i);
    // An empty slot matches only an empty slot (SlotsEquivalent), before parentheses are skipped.
    if (!x) {
      if (nodes_[next_++].type != 0) return false;
      continue;
    }
    if (nodes_[next_].type == 0) return false;
    if (!Match(x)) return false;
  }
  return true;
}
