// The flat record of an expression and the same-thing comparison against it (the rules of Equiv
// in same-thing mode for the types it records).
#include "engine/same_thing_snapshot.h"

#include "engine/equivalence.h"
#include "foundation/knowledge_compile.h"
#include "foundation/tree.h"

namespace {

// Types whose comparison is slot by slot (eqOther), parentheses excepted.
bool ComparedBySlots(unsigned char type) {
  for (const char* t = "!$%),-/:;<=>[\\]^_acdflpsx{|*+"; *t; ++t)
    if (static_cast<unsigned char>(*t) == type) return true;
  return false;
}

Obj** SkipParens(Obj** h) {
  while (h && (*h)->type == '(' && (*h)->count > 0) h = SubObj(h, 0);
  return h;
}

// Restores the comparison modes of the caller on leaving, also on an error.
class SameThingModes {
 public:
  SameThingModes() : same_(SameThing), wild_(UseWild), level_(levelfromtop) {
    SameThing = 1;
    UseWild = 0;
    levelfromtop = -1;
  }
  ~SameThingModes() {
    SameThing = same_;
    UseWild = wild_;
    levelfromtop = level_;
  }
  SameThingModes(const SameThingModes&) = delete;
  SameThingModes& operator=(const SameThingModes&) = delete;

 private:
  uint8_t same_, wild_;
  int32_t level_;
};

}  // namespace

bool SameThingSnapshot::Take(Obj** e) {
  nodes_.clear();
  if (Record(e)) return true;
  nodes_.clear();
  return false;
}

bool SameThingSnapshot::Record(Obj** e) {
  if (!e) {
    nodes_.push_back(Node{0, 0, {}});
    return true;
  }
  const unsigned char type = (*e)->type;
  Node n{type, (*e)->count, {}};
  switch (type) {
    case 'i': n.integer = ObjInt(e); break;
    case 'r': n.real = ObjReal(e); break;
    case 'v': n.decl = ObjDecl(e); break;
    case '?': break;
    default:
      if (!ComparedBySlots(type)) return false;
  }
  nodes_.push_back(n);
  if (type == 'i' || type == 'r' || type == 'v' || type == '?') return true;
  for (int i = 0; i < (*e)->count; ++i)
    if (!Record(SubObj(e, i))) return false;
  return true;
}

bool SameThingSnapshot::Matches(Obj** a) {
  SameThingModes modes;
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
